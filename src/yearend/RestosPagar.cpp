/*
 * Backs the unpaid-commitments screen: the SQL of its list, the flags and checks a row is measured
 * by, the writes and the problem list. carregaReferencias reads the chart and the units once in a
 * read transaction, and erros compares a row's fields with that snapshot, while
 * confereAntesDeGravar asks the year's tables again right before a save. gravaLinha, corrige99 and
 * copiaParaAnulacoes each run their statements inside trabalho::executa under a scope from escopo.
 * verificacoesErros describes the problem list as sections formatted by formaA, formaB and formaC,
 * and escreveErros runs them and writes the file.
 */
#include "RestosPagar.h"

#include "common/Rotinas.h"
#include "common/Verificacoes.h"
#include "data/Configuracao.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

namespace restospagar {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString c(const db::Query& q, const char* coluna) { return verificacoes::campo(q, QString::fromLatin1(coluna)); }

// The head shared by every problem-list entry: a fixed label, then NEMPG passed through
// CompletaDireita with a space and width 10 so the dates that follow line up, then DATAE.
QString inicioEntrada(const db::Query& q)
{
    return QStringLiteral(" EMPENHO N ->") + funcoes::CompletaDireita(c(q, "NEMPG"), QStringLiteral(" "), 10) + QLatin1Char(' ') + c(q, "DATAE");
}

// VADEM with thousands separators and two decimals, then passed through AlinhaDireita with width
// 15, so the amounts form a column.
QString valor(const db::Query& q)
{
    return funcoes::AlinhaDireita(text::formatFloat(QStringLiteral("#,##0.00"), q.field(QStringLiteral("VADEM")).toDouble()), 15);
}

// formaA and formaB differ only in the spaces before the amount, one or two.
QString formaA(const db::Query& q) { return inicioEntrada(q) + QLatin1Char(' ') + valor(q) + QLatin1Char(' ') + c(q, "NOME"); }
QString formaB(const db::Query& q) { return inicioEntrada(q) + QStringLiteral("  ") + valor(q) + QLatin1Char(' ') + c(q, "NOME"); }
// formaC puts CATEC_ANT before the amount; kSemClassificacao does not select CATEC_ANT, so only
// the per-commitment query, which does, can use it.
QString formaC(const db::Query& q)
{
    return inicioEntrada(q) + QStringLiteral("  ") + c(q, "CATEC_ANT") + QStringLiteral("  ") + valor(q) + QLatin1Char(' ') + c(q, "NOME");
}

// Shared head of the four section statements, ending in WHERE so each section appends only its
// condition; PRODU is cut to its first 250 characters as VARCHAR(250).
const QString kSemClassificacao = QStringLiteral("SELECT NEMPG,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CODLO_ANT,VADEM FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE ");

} // namespace

const QString kNadaAlterado = QStringLiteral("A correção foi desfeita: nenhum empenho foi alterado.");

// Commitments of the budget accounts starting 3211 with VADEM of zero or more; rows with negative
// VADEM, which copiaParaAnulacoes treats as the annulments, stay out.
QString sqlLista()
{
    return QStringLiteral("SELECT DESPES.*,DESFOR.NOME FROM DESPES ") + kCrLf + QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA") + kCrLf
           + QStringLiteral("INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF") + kCrLf + QStringLiteral("WHERE DESDIS.BALCO LIKE '3211%' AND VADEM>=0")
           + kCrLf;
}

Referencias carregaReferencias(db::Connection& year)
{
    Referencias r;
    // One read transaction for the three queries, so the flags measure every row against the same
    // state of the tables.
    db::Transaction instantaneo(year, db::Modo::Leitura);
    db::Query q(year);
    // BALCO is trimmed as a key in despesa and contas, but CODLO goes into unidades as read, and
    // erros compares codlo untrimmed too.
    for (q.open(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'")); !q.eof(); q.next())
        r.despesa.insert(c(q, "BALCO").trimmed(), c(q, "GRUPO"));
    for (q.open(QStringLiteral("SELECT * FROM DESDIS")); !q.eof(); q.next())
        r.unidades.insert(c(q, "CODLO"));
    for (q.open(QStringLiteral("SELECT * FROM CONPLA_TCE")); !q.eof(); q.next())
        r.contas.insert(c(q, "BALCO").trimmed());
    q.close();
    return r;
}

// Example: a functional whose unmasked form keeps 17 characters passes; one keeping 12 is flagged.
bool funcionalInvalida(const QString& cfpro) { return funcoes::TiraMascara(cfpro).trimmed().size() < 13; }

// A true flag marks a problem. balcoTce is trimmed before the look-up and codlo is not; catec is
// flagged for any outcome of confereCategoria other than Valida.
Erros erros(const Referencias& r, const QString& codlo, const QString& balcoTce, const QString& catec, const QString& cfpro)
{
    Erros e;
    e.codlo = !r.unidades.contains(codlo);
    e.balcoTce = !r.contas.contains(balcoTce.trimmed());
    e.catec = classificacao::confereCategoria(r.despesa, catec) != classificacao::Categoria::Valida;
    e.cfpro = funcionalInvalida(cfpro);
    return e;
}

// Unlike erros, asks the database at the moment of the save, against TABUNIDADE and TABCATEC; a
// missing row gives an invalid scalar. The unit is checked first, so when both fail only its
// message returns.
QString confereAntesDeGravar(db::Connection& year, const QString& codlo, const QString& catec)
{
    if (!year.scalar(QStringLiteral("SELECT CODLO FROM TABUNIDADE WHERE CODLO=") + db::quoted(codlo)).isValid())
        return QStringLiteral("Unidade orçamentária inválida para o atual exercício! Pressione F1 para consultar!");
    if (!year.scalar(QStringLiteral("SELECT CATEC FROM TABCATEC WHERE CATEC=") + db::quoted(catec)).isValid())
        return QStringLiteral("Categoria inválida para o atual exercício! Pressione F2 para consultar!");
    return QString();
}

QString comSubelemento99(const QString& catec) { return catec.left(10) + QStringLiteral("99"); }

QString sqlFrespa(const QString& codlo, const QString& pkempr)
{
    // A blank PKEMPR means no FRESPA row to follow, and the empty result tells callers to skip the
    // statement.
    if (pkempr.trimmed().isEmpty())
        return QString();
    return QStringLiteral("UPDATE FRESPA SET CODLO_ANT=") + db::quoted(codlo) + QStringLiteral(" WHERE PKEMP=") + db::quoted(pkempr.trimmed());
}

namespace {

// Built from the list's current row, so it must be called while that row is current and after its
// values are set.
QString frespaDaLinha(db::ClientDataSet& lista)
{
    return sqlFrespa(lista.fieldByName(QStringLiteral("CODLO_ANT")).asString(), lista.fieldByName(QStringLiteral("PKEMPR")).asString());
}

trabalho::Escopo escopo(const QString& descricao)
{
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Restos a pagar");
    e.descricao = descricao;
    e.chaves = {kChave};
    return e;
}

} // namespace

trabalho::Resultado gravaLinha(db::Connection& year, db::ClientDataSet& lista, const trabalho::Progresso& p)
{
    const QString frespa = frespaDaLinha(lista);
    const QString empenho = lista.fieldByName(QStringLiteral("NEMPG")).asString().trimmed();
    return trabalho::executa(year, escopo(QStringLiteral("classificação do empenho %1").arg(empenho)), p, [&](trabalho::Execucao& ex) {
        // The pending change of DESPES goes first; its messages join the job's whatever the
        // outcome, and FRESPA is touched only once DESPES was written.
        const mensagens::Gravacao g = data::aplicaAlteracoes(lista, 0);
        for (const mensagens::Mensagem& m : g.mensagens.itens())
            ex.mensagens().acrescenta(m);
        if (!g.gravou)
            return trabalho::Fim::Falhou; // undone: the change stays pending
        if (!frespa.isEmpty())
            year.execute(frespa);
        return trabalho::Fim::Concluido;
    });
}

Correcao corrige99(db::Connection& year, db::ClientDataSet& lista, const Referencias& r, const trabalho::Progresso& p)
{
    Correcao c;
    const int atual = lista.recNo();
    // in fetch order, so that a changed row does not move under the walk
    const QString indice = lista.indexFieldNames();
    lista.setIndexFieldNames(QString());
    // Only the trabalho::Resultado part of c takes executa's result; alterados, counted inside the
    // job, stays as the walk set it.
    static_cast<trabalho::Resultado&>(c) =
        trabalho::executa(year, escopo(QStringLiteral("subelemento 99 nas categorias inválidas")), p, [&](trabalho::Execucao& ex) {
            QStringList frespa;
            // Each failing row is edited and posted in the client list only; nothing reaches
            // DESPES until aplicaAlteracoes after the walk. Its FRESPA statement is taken right
            // after the post, while the row is still current.
            for (lista.first(); !lista.eof(); lista.next()) {
                db::Field& catec = lista.fieldByName(QStringLiteral("CATEC_ANT"));
                if (classificacao::confereCategoria(r.despesa, catec.asString()) == classificacao::Categoria::Valida)
                    continue;
                lista.edit();
                catec.setValue(comSubelemento99(catec.asString()));
                lista.post();
                frespa << frespaDaLinha(lista);
                ++c.alterados;
            }
            const mensagens::Gravacao g = data::aplicaAlteracoes(lista, 0);
            for (const mensagens::Mensagem& m : g.mensagens.itens())
                ex.mensagens().acrescenta(m);
            if (!g.gravou)
                return trabalho::Fim::Falhou;
            for (const QString& sql : frespa)
                if (!sql.isEmpty())
                    year.execute(sql);
            return trabalho::Fim::Concluido;
        });
    if (!c.alterou()) {
        // nothing of the walk was kept: the list shows the stored values again
        lista.cancel();
        lista.cancelUpdates();
        c.alterados = 0;
        c.mensagens.aviso(mensagens::kAtencao, kNadaAlterado);
    }
    lista.setIndexFieldNames(indice);
    // recNo is 1-based; the saved position is restored only when it still lies within
    // 1..recordCount.
    if (atual > 0 && atual <= lista.recordCount())
        lista.setRecNo(atual);
    return c;
}

QList<verificacoes::Verificacao> verificacoesErros()
{
    using verificacoes::Verificacao;
    QList<Verificacao> t;
    // a section: its heading lines when the statement has rows, then an entry and an empty line per row
    auto secao = [&](const QStringList& cabecalho, const QString& onde, QString (*entrada)(const db::Query&)) {
        Verificacao v;
        v.cabecalho = cabecalho;
        v.sql = kSemClassificacao + onde;
        v.linhas = [entrada](const db::Query& q) { return QStringList{entrada(q), QString()}; };
        t.append(v);
    };
    secao({QStringLiteral("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA DOS EMPENHOS A SEGUIR...")},
          QStringLiteral("(DESPES.CODLO_ANT IS NULL OR DESPES.CODLO_ANT='') AND DESDIS.BALCO LIKE '3211%' and vadem>0"), formaA);
    secao({QStringLiteral("<<  EMPENHOS SEM FUNCIONAL PROGRAMÁTICA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A FUNCIONAL DOS EMPENHOS A SEGUIR...")},
          QStringLiteral("(DESPES.CFPRO_ANT IS NULL OR DESPES.CFPRO_ANT='') AND DESDIS.BALCO LIKE '3211%' and vadem>0 "), formaB);
    secao({QStringLiteral("<<  EMPENHOS SEM CATEGORIA ECÔNOMICA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A CATEGORIA DOS EMPENHOS A SEGUIR...")},
          QStringLiteral("(DESPES.CATEC_ANT IS NULL OR DESPES.CATEC_ANT='') AND DESDIS.BALCO LIKE '3211%'  and vadem>0"), formaB);
    // The empty first and last heading lines set this section apart. A null CODLO_ANT never
    // satisfies NOT IN, so it is reported only by the first section.
    secao({QString(), QStringLiteral("<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA VÁLIDA PARA O EXERCÍCIO .. "),
           QString()},
          QStringLiteral("DESPES.CODLO_ANT NOT IN (SELECT CODLO FROM DESDIS) AND DESDIS.BALCO LIKE '3211%'  and vadem>0"), formaB);
    // per commitment: the category against the chart of this snapshot, and the functional's length
    Verificacao porEmpenho;
    // Reloads the class-3 chart through the check's own connection instead of using Referencias,
    // so the file reflects the state the checks run in. One commitment can add both a category
    // entry and a functional entry, three lines each.
    porEmpenho.calcula = [](db::Connection& year, verificacoes::Saida& s) {
        classificacao::Contas contas;
        db::Query q(year);
        for (q.open(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'")); !q.eof(); q.next())
            contas.insert(c(q, "BALCO").trimmed(), c(q, "GRUPO"));
        q.open(QStringLiteral("SELECT FRG,DESPES.VINGRUPO,DESPES.VINCODIGO,NEMPG,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CATEC_ANT,CFPRO_ANT,VADEM FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE  DESDIS.BALCO LIKE '3211%'  and vadem>0"));
        for (; !q.eof(); q.next()) {
            switch (classificacao::confereCategoria(contas, c(q, "CATEC_ANT"))) {
            case classificacao::Categoria::Valida: break;
            case classificacao::Categoria::SemSubelemento:
                s.acrescenta(QStringLiteral("<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> "));
                s.acrescenta(formaC(q));
                s.acrescenta(QString());
                break;
            case classificacao::Categoria::NaoExiste:
                s.acrescenta(QStringLiteral("<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO XJQ) >> "));
                s.acrescenta(formaC(q));
                s.acrescenta(QString());
                break;
            }
            if (funcionalInvalida(c(q, "CFPRO_ANT"))) {
                s.acrescenta(QStringLiteral("<<  FUNCIONAL INVÁLIDA (") + c(q, "CFPRO_ANT") + QStringLiteral(") >> "));
                s.acrescenta(formaC(q));
                s.acrescenta(QString());
            }
        }
    };
    t.append(porEmpenho);
    return t;
}

QString arquivoErros() { return data::CaminhoSistema(QStringLiteral("D")) + QStringLiteral("RPAUDESP.TXT"); }

// r.ok turns true only after the file was written; r.linhas are then the lines written, which the
// caller prints.
Impressao escreveErros(db::Connection& year, const QString& arquivo)
{
    Impressao r;
    const QList<verificacoes::Verificacao> tabela = verificacoesErros();
    const verificacoes::Resultado v = verificacoes::executa(year, tabela);
    if (!v.falha.isEmpty()) {
        r.mensagens.aviso(mensagens::kAtencao, v.falha);
        return r;
    }
    const QStringList linhas = verificacoes::texto(tabela, v);
    QString falhaArquivo;
    if (!verificacoes::grava(arquivo, linhas, &falhaArquivo)) {
        r.mensagens.erro(mensagens::kAtencao, falhaArquivo); // the old file stays
        return r;
    }
    r.linhas = linhas;
    r.ok = true;
    return r;
}

trabalho::Resultado copiaParaAnulacoes(db::Connection& year, const trabalho::Progresso& p)
{
    return trabalho::executa(year, escopo(QStringLiteral("classificação copiada para as anulações")), p, [&](trabalho::Execucao&) {
        // Each annulment (VADEM < 0) of a 3211 account takes the three fields of the DESPES row
        // whose PKEMP is its PKEMPA; when no such row exists, each subquery yields NULL and the
        // fields become NULL.
        year.execute(QStringLiteral("UPDATE DESPES B SET B.CODLO_ANT=(SELECT A.CODLO_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA),B.CFPRO_ANT=(SELECT A.CFPRO_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA),B.CATEC_ANT=(SELECT A.CATEC_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA) WHERE B.FICHA IN (SELECT FICHA FROM DESDIS WHERE DESDIS.BALCO LIKE '3211%') AND B.VADEM<0 "));
        return trabalho::Fim::Concluido;
    });
}

} // namespace restospagar

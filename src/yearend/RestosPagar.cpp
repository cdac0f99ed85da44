#include "RestosPagar.h"

#include "common/Rotinas.h"
#include "common/Verificacoes.h"
#include "data/Configuracao.h"
#include "data/Udados.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/text/AnsiFile.h"
#include "platform/text/Formats.h"

namespace restospagar {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString c(const db::Query& q, const char* coluna) { return verificacoes::campo(q, QString::fromLatin1(coluna)); }

QString inicioEntrada(const db::Query& q)
{
    return QStringLiteral(" EMPENHO N ->") + funcoes::CompletaDireita(c(q, "NEMPG"), QStringLiteral(" "), 10) + QLatin1Char(' ') + c(q, "DATAE");
}

QString valor(const db::Query& q)
{
    return funcoes::AlinhaDireita(text::formatFloat(QStringLiteral("#,##0.00"), q.field(QStringLiteral("VADEM")).toDouble()), 15);
}

QString formaA(const db::Query& q) { return inicioEntrada(q) + QLatin1Char(' ') + valor(q) + QLatin1Char(' ') + c(q, "NOME"); }
QString formaB(const db::Query& q) { return inicioEntrada(q) + QStringLiteral("  ") + valor(q) + QLatin1Char(' ') + c(q, "NOME"); }
QString formaC(const db::Query& q)
{
    return inicioEntrada(q) + QStringLiteral("  ") + c(q, "CATEC_ANT") + QStringLiteral("  ") + valor(q) + QLatin1Char(' ') + c(q, "NOME");
}

const QString kSemClassificacao = QStringLiteral("SELECT NEMPG,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CODLO_ANT,VADEM FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE ");

// One section: its heading lines when the statement has rows, then an
// entry and an empty line per row.
void secao(db::Connection& year, QStringList& out, const QString& sql, const QStringList& cabecalho,
           QString (*entrada)(const db::Query&))
{
    db::Query q(year);
    q.open(sql);
    if (!q.eof())
        out += cabecalho;
    for (; !q.eof(); q.next())
        out << entrada(q) << QString();
    q.close();
}

struct RecusaDaCorrecao {};

} // namespace

const QString kNadaAlterado = QStringLiteral("A correção foi desfeita: nenhum empenho foi alterado.");

QString sqlLista()
{
    return QStringLiteral("SELECT DESPES.*,DESFOR.NOME FROM DESPES ") + kCrLf + QStringLiteral("INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA") + kCrLf
           + QStringLiteral("INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF") + kCrLf + QStringLiteral("WHERE DESDIS.BALCO LIKE '3211%' AND VADEM>=0")
           + kCrLf;
}

Referencias carregaReferencias(db::Connection& year)
{
    Referencias r;
    db::Transaction instantaneo(year, db::Modo::Leitura);
    db::Query q(year);
    for (q.open(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'")); !q.eof(); q.next())
        r.despesa.insert(c(q, "BALCO").trimmed(), c(q, "GRUPO"));
    for (q.open(QStringLiteral("SELECT * FROM DESDIS")); !q.eof(); q.next())
        r.unidades.insert(c(q, "CODLO"));
    for (q.open(QStringLiteral("SELECT * FROM CONPLA_TCE")); !q.eof(); q.next())
        r.contas.insert(c(q, "BALCO").trimmed());
    q.close();
    return r;
}

bool funcionalInvalida(const QString& cfpro) { return funcoes::TiraMascara(cfpro).trimmed().size() < 13; }

Erros erros(const Referencias& r, const QString& codlo, const QString& balcoTce, const QString& catec, const QString& cfpro)
{
    Erros e;
    e.codlo = !r.unidades.contains(codlo);
    e.balcoTce = !r.contas.contains(balcoTce.trimmed());
    e.catec = classificacao::confereCategoria(r.despesa, catec) != classificacao::Categoria::Valida;
    e.cfpro = funcionalInvalida(cfpro);
    return e;
}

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
    if (pkempr.trimmed().isEmpty())
        return QString();
    return QStringLiteral("UPDATE FRESPA SET CODLO_ANT=") + db::quoted(codlo) + QStringLiteral(" WHERE PKEMP=") + db::quoted(pkempr.trimmed());
}

namespace {

QString frespaDaLinha(db::ClientDataSet& lista)
{
    return sqlFrespa(lista.fieldByName(QStringLiteral("CODLO_ANT")).asString(), lista.fieldByName(QStringLiteral("PKEMPR")).asString());
}

} // namespace

mensagens::Gravacao gravaLinha(db::Connection& year, db::ClientDataSet& lista)
{
    const QString frespa = frespaDaLinha(lista);
    mensagens::Gravacao g;
    {
        db::Transaction t(year);
        g = data::aplicaAlteracoes(lista, 0);
        if (!g.gravou)
            return g; // rolled back: the change stays pending
        t.commit();
    }
    if (!frespa.isEmpty()) {
        db::Transaction t(year);
        year.execute(frespa);
        t.commit();
    }
    return g;
}

Correcao corrige99(db::Connection& year, db::ClientDataSet& lista, const Referencias& r)
{
    Correcao c;
    const int atual = lista.recNo();
    // in fetch order, so that a changed row does not move under the walk
    const QString indice = lista.indexFieldNames();
    lista.setIndexFieldNames(QString());
    try {
        auto t = db::Transaction::propria(year);
        QStringList frespa;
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
        if (!g.gravou) {
            c.gravacao = g;
            throw RecusaDaCorrecao();
        }
        for (const QString& sql : frespa)
            if (!sql.isEmpty())
                year.execute(sql);
        t.commit();
        c.gravacao.gravou = true;
    } catch (const RecusaDaCorrecao&) {
    } catch (const db::DbError& e) {
        c.gravacao.mensagens.aviso(mensagens::kAtencao, data::Tdm::textoErroGravacao(e.text()));
    }
    if (!c.gravacao.gravou) {
        // nothing of the walk was kept: the list shows the stored values again
        lista.cancel();
        lista.cancelUpdates();
        c.alterados = 0;
        c.gravacao.mensagens.aviso(mensagens::kAtencao, kNadaAlterado);
    }
    lista.setIndexFieldNames(indice);
    if (atual > 0 && atual <= lista.recordCount())
        lista.setRecNo(atual);
    return c;
}

QStringList linhasErros(db::Connection& year)
{
    QStringList out;
    db::Transaction instantaneo(year, db::Modo::Leitura);
    secao(year, out, kSemClassificacao + QStringLiteral("(DESPES.CODLO_ANT IS NULL OR DESPES.CODLO_ANT='') AND DESDIS.BALCO LIKE '3211%' and vadem>0"),
          {QStringLiteral("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA DOS EMPENHOS A SEGUIR...")},
          formaA);
    secao(year, out, kSemClassificacao + QStringLiteral("(DESPES.CFPRO_ANT IS NULL OR DESPES.CFPRO_ANT='') AND DESDIS.BALCO LIKE '3211%' and vadem>0 "),
          {QStringLiteral("<<  EMPENHOS SEM FUNCIONAL PROGRAMÁTICA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A FUNCIONAL DOS EMPENHOS A SEGUIR...")},
          formaB);
    secao(year, out, kSemClassificacao + QStringLiteral("(DESPES.CATEC_ANT IS NULL OR DESPES.CATEC_ANT='') AND DESDIS.BALCO LIKE '3211%'  and vadem>0"),
          {QStringLiteral("<<  EMPENHOS SEM CATEGORIA ECÔNOMICA  >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A CATEGORIA DOS EMPENHOS A SEGUIR...")},
          formaB);
    secao(year, out, kSemClassificacao + QStringLiteral("DESPES.CODLO_ANT NOT IN (SELECT CODLO FROM DESDIS) AND DESDIS.BALCO LIKE '3211%'  and vadem>0"),
          {QString(), QStringLiteral("<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> "),
           QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA VÁLIDA PARA O EXERCÍCIO .. "),
           QString()},
          formaB);

    classificacao::Contas contas;
    db::Query q(year);
    for (q.open(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'")); !q.eof(); q.next())
        contas.insert(c(q, "BALCO").trimmed(), c(q, "GRUPO"));
    q.open(QStringLiteral("SELECT FRG,DESPES.VINGRUPO,DESPES.VINCODIGO,NEMPG,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CATEC_ANT,CFPRO_ANT,VADEM FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE  DESDIS.BALCO LIKE '3211%'  and vadem>0"));
    for (; !q.eof(); q.next()) {
        switch (classificacao::confereCategoria(contas, c(q, "CATEC_ANT"))) {
        case classificacao::Categoria::Valida: break;
        case classificacao::Categoria::SemSubelemento:
            out << QStringLiteral("<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> ") << formaC(q) << QString();
            break;
        case classificacao::Categoria::NaoExiste:
            out << QStringLiteral("<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO XJQ) >> ") << formaC(q) << QString();
            break;
        }
        if (funcionalInvalida(c(q, "CFPRO_ANT")))
            out << QStringLiteral("<<  FUNCIONAL INVÁLIDA (") + c(q, "CFPRO_ANT") + QStringLiteral(") >> ") << formaC(q) << QString();
    }
    q.close();
    return out;
}

QString arquivoErros() { return data::CaminhoSistema(QStringLiteral("D")) + QStringLiteral("RPAUDESP.TXT"); }

Impressao escreveErros(db::Connection& year, const QString& arquivo)
{
    Impressao r;
    QString falha;
    try {
        r.linhas = linhasErros(year);
    } catch (const db::DbError& e) {
        falha = e.text();
    }
    if (!falha.isEmpty())
        r.linhas << QStringLiteral("FALHA-> ") + falha;
    QString falhaArquivo;
    const bool gravou = text::writeAnsiLines(arquivo, r.linhas, &falhaArquivo);
    if (!falha.isEmpty())
        r.mensagens.aviso(mensagens::kAtencao, falha);
    if (!gravou)
        r.mensagens.erro(mensagens::kAtencao, falhaArquivo); // the old file stays
    r.ok = falha.isEmpty() && gravou;
    return r;
}

void copiaParaAnulacoes(db::Connection& year)
{
    db::Transaction t(year);
    year.execute(QStringLiteral("UPDATE DESPES B SET B.CODLO_ANT=(SELECT A.CODLO_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA),B.CFPRO_ANT=(SELECT A.CFPRO_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA),B.CATEC_ANT=(SELECT A.CATEC_ANT FROM DESPES A WHERE A.PKEMP=B.PKEMPA) WHERE B.FICHA IN (SELECT FICHA FROM DESDIS WHERE DESDIS.BALCO LIKE '3211%') AND B.VADEM<0 "));
    t.commit();
}

} // namespace restospagar

/*
 * Writes kind-30 automatic entries into CONDIA: an asset-system movement plus counterpart lines
 * taken from the CONAUT rule table. verificaCondicao, saiDebito and saiCredito judge the screen's
 * fields as each is left, and tell which side, origin choice and fields apply. salva then picks
 * the rule row, builds the block with linhas and sends it through the journal writer as one job.
 * exclui and organiza change existing lines as jobs on the same key, so only one of these writes
 * runs at a time.
 */
#include "LancAutomatico.h"

#include "common/Rotinas.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

namespace lancautomatico {

namespace {

const QString kDiversas = QStringLiteral("Variacoes economicas diversas");

// The edits take digits and the comma only.
double numero(const QString& texto)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// Returns the first rule row, in the order the query gave the rows, whose side matches and, when a
// condition letter is given, whose letter matches too.
std::optional<Regra> primeira(const QList<Regra>& rs, const QString& lado, const std::optional<QString>& condi = std::nullopt)
{
    for (const Regra& r : rs)
        if (r.dc == lado && (!condi || r.condi == *condi))
            return r;
    return std::nullopt;
}

} // namespace

QString grupoDaRegra(const QString& conta)
{
    const QString t = conta.trimmed();
    // For example, "343103" stays whole as its own group, while "331101" falls to "3311".
    if (t.startsWith(QLatin1String("3431")) || t.startsWith(QLatin1String("3346")))
        return t;
    return t.left(4);
}

QList<Regra> regras(db::Connection& c, const QString& grupo)
{
    QList<Regra> rs;
    db::Query q(c);
    for (q.open(QStringLiteral("select * from conaut where grupo=") + db::quoted(grupo)); !q.eof(); q.next())
        rs.append({q.text(QStringLiteral("GRUPO")).trimmed(), q.text(QStringLiteral("D_C")).trimmed(), q.text(QStringLiteral("CONDI")).trimmed(),
                   q.text(QStringLiteral("BALCO")).trimmed(), q.text(QStringLiteral("DISCRI"))});
    return rs;
}

QString filtroRegras(db::Connection& c, mensagens::Lista& m)
{
    QStringList termos;
    try {
        db::Query q(c);
        // Reads at most 100 groups. Each becomes a prefix term, so groups 3311 and 3346 give "
        // Balco='3311*' or  Balco='3346*'".
        for (q.open(QStringLiteral("select distinct grupo from conaut")); !q.eof() && termos.size() < 100; q.next())
            termos << QStringLiteral(" Balco='%1*'").arg(db::escaped(q.text(QStringLiteral("GRUPO")).trimmed()));
    } catch (const db::DbError&) {
        m.simples(QStringLiteral("A tabela CONAUT.db que possui as configurações para lançamento automático não foi encontrada! Entre na opção "
                                 "<Utilitarios> - <Correção da estrutura> e corrija a tabela <CONAUT>!"));
        return {};
    }
    if (termos.isEmpty())
        m.simples(QStringLiteral("A tabela CONAUT.db que possui as configurações para lançamento automático está vazia! Entre em contato com seu fornecedor!"));
    // An empty table gives an empty join, which is returned together with its message.
    return termos.join(QStringLiteral(" or "));
}

Condicao verificaCondicao(db::Connection& c, const QString& conta, double debito, double credito, const QString& ladoAnterior)
{
    Condicao r;
    r.lado = ladoAnterior;
    // An empty account, or two zero values, keeps the previous side and leaves the condition
    // unchecked.
    if (conta.trimmed().isEmpty() || (debito == 0 && credito == 0))
        return r;
    r.verificou = true;
    const QList<Regra> rs = regras(c, grupoDaRegra(conta));
    if (rs.isEmpty()) {
        r.mensagens.simples(QStringLiteral("Código patrimonial não encontrado para lançamento automático."));
        return r;
    }
    // Debit wins when both values are positive. When neither is positive, for example with a
    // negative value, the previous side stays.
    if (debito > 0)
        r.lado = QStringLiteral("D");
    else if (credito > 0)
        r.lado = QStringLiteral("C");
    if (r.lado == QLatin1String("C")) {
        r.legenda1 = QStringLiteral("Venda");
        r.legenda2 = QStringLiteral("Inservível");
    } else if (r.lado == QLatin1String("D")) {
        r.legenda1 = QStringLiteral("Compra");
        r.legenda2 = QStringLiteral("Doação");
    }
    // The side's first rule row decides the origin choice. No row hides it. An empty letter leaves
    // the shown group as it is. C, D or R shows the purchase/donation/revaluation group, P or L
    // shows the cancellation/payment group, and any other letter hides it.
    r.regra = primeira(rs, r.lado);
    if (!r.regra) {
        r.origem = Origem::Oculta;
        return r;
    }
    const QString condi = r.regra->condi;
    if (condi.isEmpty())
        r.origem = Origem::Mantem;
    else if (condi == QLatin1String("C") || condi == QLatin1String("D") || condi == QLatin1String("R"))
        r.origem = Origem::CompraDoacaoReavaliacao;
    else if (condi == QLatin1String("P") || condi == QLatin1String("L"))
        r.origem = Origem::CancelamentoPagamento;
    else
        r.origem = Origem::Oculta;
    return r;
}

Valores saiDebito(const QString& conta, const QString& debito, const QString& credito)
{
    Valores v;
    v.debito = debito;
    v.credito = credito;
    const double d = numero(debito);
    // The negative account takes no debit: a nonzero debit is cleared to "0" and the check is not
    // run.
    if (conta.trimmed() == kContaNegativa) {
        if (d != 0) {
            v.mensagens.simples(QStringLiteral("Valor para a conta ") + conta.trimmed()
                                + QStringLiteral(" deve ser lançada como crédito negativo e não a debito."));
            v.debito = QStringLiteral("0");
        } else
            v.verifica = true;
        return v;
    }
    if (d < 0) {
        v.mensagens.simples(QStringLiteral("Valor não pode ser negativo"));
        v.debito = QStringLiteral("0");
        return v;
    }
    // The credit field is enabled only while the debit is zero, so only one side holds the value.
    v.creditoHabilitado = d == 0;
    v.verifica = true;
    return v;
}

Valores saiCredito(const QString& conta, const QString& debito, const QString& credito)
{
    Valores v;
    v.debito = debito;
    v.credito = credito;
    double c = numero(credito);
    if (conta.trimmed() == kContaNegativa) {
        // A positive credit on the negative account is made negative in both text and value:
        // "150,00" becomes "-150,00".
        if (c > 0) {
            v.mensagens.simples(QStringLiteral("Valor para a conta ") + conta.trimmed() + QStringLiteral(" deve ser negativo"));
            v.credito = QStringLiteral("-") + credito.trimmed();
            c = -c;
        }
        // The debit field stays enabled only while the credit is zero.
        v.debitoHabilitado = c >= 0;
        v.verifica = true;
        return v;
    }
    if (c < 0) {
        v.mensagens.simples(QStringLiteral("Valor não pode ser negativo"));
        v.credito = QStringLiteral("0");
        return v;
    }
    v.debitoHabilitado = c == 0;
    v.verifica = true;
    return v;
}

Contadores contadores(db::Connection& c)
{
    db::Query q(c);
    q.open(QStringLiteral("select max(imp) as bloco from condia where ie=30"));
    Contadores r;
    // With no kind-30 line yet, the maximum is null and reads as 0, so the first block gets entry
    // 1.
    r.entrada = q.field(QStringLiteral("BLOCO")).toInt() + 1;
    return r;
}

QList<escritordiario::Linha> linhas(const Movimento& m, const Regra& regra, int bloco, Contadores& cont)
{
    const QString conta = m.conta.trimmed();
    const bool especial = conta == kContaNegativa;
    const bool porDebito = m.debito > 0;
    const double valor = porDebito ? m.debito : m.credito;
    // Every line is dated on the day UltimoDiaMes gives for the movement's month and year.
    const QDate data(m.data.year(), m.data.month(), funcoes::UltimoDiaMes(m.data.month(), m.data.year()));
    QList<escritordiario::Linha> ls;
    auto nova = [&](const QString& imp) {
        escritordiario::Linha l;
        l.ie = kIe;
        l.imp = imp;
        l.automa = bloco;
        l.data = QDateTime(data, QTime(0, 0));
        l.vinGrupo = m.vinGrupo.trimmed().isEmpty() ? QStringLiteral("001") : m.vinGrupo;
        l.vinCodigo = m.vinCodigo.trimmed().isEmpty() ? QStringLiteral("001") : m.vinCodigo;
        return l;
    };
    auto titulo = [&](const QString& texto) {
        escritordiario::Linha l = nova(QString::number(cont.entrada));
        l.titulo = texto;
        ls << l;
    };
    auto conta_ = [&](const QString& c, bool debito, double v, const QString& historico) {
        escritordiario::Linha l = nova(QString::number(cont.entrada));
        l.conta = c;
        l.debito = debito;
        l.valor = v;
        l.historico = historico;
        ls << l;
    };
    titulo(QStringLiteral("SISTEMA PATRIMONIAL"));
    // The negative account's own line is always a credit; any other account keeps the movement's
    // side.
    conta_(conta, especial ? false : porDebito, valor, m.historico);
    // When the rule's account starts with the same digit as the movement's account, the
    // counterpart sits in the same system. The block then ends at three lines (heading, account,
    // counterpart), all under one entry number.
    const bool mesmoSistema = !regra.balco.isEmpty() && !conta.isEmpty() && regra.balco[0] == conta[0];
    if (mesmoSistema) {
        // For rule group 3731, the counterpart appends digits five and six of the account: rule
        // account "1234" with account "373107" gives "123407".
        const QString contra = regra.grupo == QLatin1String("3731") ? regra.balco + conta.mid(4, 2) : regra.balco;
        conta_(contra, !porDebito, valor, regra.discri);
        return ls;
    }
    // Otherwise 391101 balances the patrimonial side; then the entry number advances and the
    // economic heading and two more lines follow, six lines in all. For the negative account with
    // a credit of -150, 391101 is credited 150, the rule account is debited 150 and 491101 is
    // credited 150.
    if (especial)
        conta_(QStringLiteral("391101"), false, -valor, m.historico);
    else
        conta_(QStringLiteral("391101"), !porDebito, valor, kDiversas);
    ++cont.entrada;
    titulo(QStringLiteral("SISTEMA ECONOMICO"));
    conta_(regra.balco, especial ? true : porDebito, especial ? -valor : valor, regra.discri);
    conta_(QStringLiteral("491101"), especial ? false : !porDebito, especial ? -valor : valor, kDiversas);
    return ls;
}

trabalho::Resultado salva(data::Tdm& dm, const Movimento& m, const std::optional<Regra>& ultima, const trabalho::Progresso& p)
{
    mensagens::Lista recusa;
    auto recusado = [&](const QString& texto) {
        recusa.simples(texto);
        if (p.mensagem)
            p.mensagem(recusa.itens().last());
        return trabalho::recusado(recusa);
    };
    // These checks run before any database write, and each refusal is also passed to the progress
    // message callback.
    if (m.debito == 0 && m.credito == 0)
        return recusado(QStringLiteral("Valor deve ser informado!"));
    if (m.conta.trimmed().isEmpty())
        return recusado(QStringLiteral("Código patrimonial deve ser informado!"));
    const QString lado = m.debito > 0 ? QStringLiteral("D") : QStringLiteral("C");
    const QList<Regra> rs = regras(dm.Conexao, grupoDaRegra(m.conta));
    std::optional<Regra> regra;
    // When an origin group is shown, the checked button picks the rule letter: escolha 1 in the
    // C/D/R group asks for a row with letter D. No checked button refuses the save.
    if (m.origem == Origem::CompraDoacaoReavaliacao || m.origem == Origem::CancelamentoPagamento) {
        const QString letras = m.origem == Origem::CompraDoacaoReavaliacao ? QStringLiteral("CDR") : QStringLiteral("LP");
        if (m.escolha < 0 || m.escolha >= letras.size())
            return recusado(QStringLiteral("Origem deve ser informada!"));
        regra = primeira(rs, lado, QString(letras[m.escolha]));
    } else
        regra = primeira(rs, lado);
    // When no row matches, the row kept from the last condition check is used instead.
    if (!regra)
        regra = ultima;
    if (!regra) // no rule at all: there is no counterpart to write
        return recusado(QStringLiteral("Código patrimonial não encontrado para lançamento automático."));
    if (!dm.Conexao.inTransaction())
        data::garanteColunaAutoma(dm.Conexao); // a schema step, before the job's transaction uses the column

    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Lançamento automático");
    e.descricao = QStringLiteral("conta %1, %2").arg(m.conta.trimmed(), text::dateToStr(m.data));
    e.chaves = {kChave};
    return trabalho::executa(dm.Conexao, e, p, [&](trabalho::Execucao& ex) {
        // the numbers after every block already written, in the transaction that writes this one
        Contadores cont = contadores(ex.conexao());
        // The block number is the highest kind-30 AUTOMA plus one. It is read inside the job's
        // transaction, together with the entry number.
        const int bloco = ex.conexao().scalar(QStringLiteral("select max(AUTOMA) AUTOMA from condia where ie=30")).toInt() + 1;
        escritordiario::Regras regras;
        regras.tabela = QStringLiteral("CONDIA");
        regras.paraNaRecusa = true; // a block is written whole or not at all
        // the six-digit accounts of the older chart
        regras.plano = QStringLiteral("SELECT BALCO, TITCO FROM CONPLA");
        // An account missing from CONPLA is reported with this warning. The writer's semConta
        // count then ends the job as ComAchados.
        regras.semConta = [](const QString& conta) {
            return mensagens::aviso(QStringLiteral("Erro de lançamento"), QStringLiteral("O código ") + conta
                                        + QStringLiteral(" não foi encontrado para lançamento automático! Para evitar erros cadastre-o!"));
        };
        escritordiario::Escritor w(dm, regras);
        // The writer's messages are forwarded into the job's list as they arrive.
        w.mensagens.aoAcrescentar = [&ex](const mensagens::Mensagem& msg) { ex.mensagens().acrescenta(msg); };
        w.abre();
        if (ex.progresso().etapa)
            ex.progresso().etapa(QStringLiteral("Bloco %1").arg(bloco));
        for (const escritordiario::Linha& l : linhas(m, *regra, bloco, cont))
            w.escreve(l);
        if (w.envia() > 0)
            return trabalho::Fim::Falhou; // the writer told the database's refusal
        ex.ponto("gravando");
        ex.gravou(trabalho::Somas{w.gravadas, w.debito, w.credito});
        ex.semConta(w.semConta);
        return w.semConta > 0 ? trabalho::Fim::ComAchados : trabalho::Fim::Concluido;
    });
}

trabalho::Resultado exclui(db::Connection& c, double sequencia, const QVariant& automa, bool temConta, const trabalho::Progresso& p)
{
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Exclusão de lançamento automático");
    // The description names the block when the line has an account and a positive block number;
    // otherwise it names the line's sequence.
    e.descricao = temConta && automa.toInt() > 0 ? QStringLiteral("bloco %1").arg(automa.toInt()) : QStringLiteral("linha %1").arg(qint64(sequencia));
    e.chaves = {kChave};
    return trabalho::executa(c, e, p, [&](trabalho::Execucao& ex) {
        // Deleting by block removes every kind-30 line that has an account and this AUTOMA;
        // otherwise only the one line with this SEQUENCIA goes.
        if (temConta && automa.toInt() > 0)
            ex.exclui(QStringLiteral("CONDIA"), QStringLiteral("IE=30 AND BALCO IS NOT NULL AND AUTOMA=%1").arg(automa.toInt()));
        else
            ex.exclui(QStringLiteral("CONDIA"), QStringLiteral("SEQUENCIA=%1").arg(qint64(sequencia)));
        return trabalho::Fim::Concluido;
    });
}

trabalho::Resultado organiza(db::Connection& c, const trabalho::Progresso& p)
{
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Organização dos lançamentos automáticos");
    e.descricao = QStringLiteral("lançamentos 30 do diário anterior");
    e.chaves = {kChave};
    return trabalho::executa(c, e, p, [&](trabalho::Execucao& ex) {
        // Numbering starts from the highest entry number, or from 1 when that is not positive.
        int a = c.scalar(QStringLiteral("SELECT MAX(IMP) IMP FROM CONDIA WHERE IE=30")).toInt();
        if (a <= 0)
            a = 1;
        // The keys are read into a list, and the query is closed before the updates run.
        QList<qint64> chaves;
        {
            db::Query q(c);
            for (q.open(kSqlLista + QStringLiteral(" ORDER BY SEQUENCIA")); !q.eof(); q.next())
                chaves << q.field(QStringLiteral("SEQUENCIA")).toLongLong();
        }
        db::Statement up(c, QStringLiteral("UPDATE CONDIA SET IMP=? WHERE SEQUENCIA=?"));
        for (int i = 0; i < chaves.size(); ++i) {
            // Lines are numbered in pairs: with a = 5, the first and second lines get 5 and the
            // third and fourth get 6.
            up.setValue(0, a + i / 2);
            up.setValue(1, chaves[i]);
            up.execute();
            if (i == 0)
                ex.ponto("gravando");
        }
        return trabalho::Fim::Concluido;
    });
}

} // namespace lancautomatico

/*
 * Carries out the journal's final closing up to a date for one scope: consolidated, direct
 * administration, indirect administration (optionally one vínculo), one entity, or an entity
 * group. confere checks the typed fields without the database, and confereNaBase checks them
 * against the fiscal year and the registry tables. executa reruns confere and repairs FINAL, then
 * in one job deletes the scope's earlier rows in CONDIA_TCE, runs TOTALIZA_DIARIO_TCE, recomputes
 * the bank account totals and records the run in FINAL. faixa turns FINAL back into banner text,
 * and palavrasDoBanco with mensagemErro turn a database error into the user's message.
 */
#include "ClosingRun.h"

#include "data/EsquemaAnual.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QDate>
#include <QRegularExpression>

namespace fechamento {

namespace {

using mensagens::kAtencao;

// Only the two entity scopes carry a numeric code in p.entidade; the other scopes ignore it.
bool porEntidade(int escopo) { return escopo == Entidade || escopo == GrupoEntidade; }

// The entity code as a number; the checks let only digits through.
qint64 numeroEntidade(const Parametros& p) { return porEntidade(p.escopo) ? p.entidade.trimmed().toLongLong() : 0; }

// Accepts 1 to 9 ASCII digits only. For example, "123" passes, while "12a" and "1234567890" fail.
// Nine digits always stay below the 32-bit integer limit.
bool somenteDigitos(const QString& t)
{
    if (t.isEmpty() || t.size() > 9) // INTEGER column
        return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// Returns VINCODIGO of the first row, or a null QString when the query yields no row;
// codigoVinculo tells the two apart with isNull.
QString primeiroCodigo(db::Connection& c, const QString& sql)
{
    db::Query q(c);
    q.open(sql);
    return q.eof() ? QString() : q.text(QStringLiteral("VINCODIGO"));
}

} // namespace

Conferencia confere(const Parametros& p)
{
    Conferencia c;
    // The date counts as empty when it is blank or holds only the mask "/  /". That case focuses
    // Data, while an unparsable date returns with no focus set.
    if (p.data.trimmed() == QLatin1String("/  /") || p.data.trimmed().isEmpty()) {
        c.mensagens.simples(QStringLiteral("Entre com a data de finalização do diário a ser lançada!!!"));
        c.foco = Campo::Data;
        return c;
    }
    QDate d;
    if (!text::strToDate(p.data, d)) {
        c.mensagens.informacao(QStringLiteral("Data inválida! Verifique!"), QStringLiteral("ATENÇÃO"));
        return c;
    }
    // The code is checked only in the two entity scopes. An empty code and a non-digit code both
    // put the focus on Entidade.
    if (porEntidade(p.escopo)) {
        const bool ent = p.escopo == Entidade;
        const QString codigo = p.entidade.trimmed();
        if (codigo.isEmpty()) {
            c.mensagens.aviso(kAtencao, ent ? QStringLiteral("Digite o Código da Entidade!") : QStringLiteral("Digite o Código do Grupo de Entidade(s)!"));
            c.foco = Campo::Entidade;
        } else if (!somenteDigitos(codigo)) {
            c.mensagens.aviso(kAtencao, ent ? QStringLiteral("O código da Entidade deve conter somente números!")
                                            : QStringLiteral("O código do Grupo de Entidade(s) deve conter somente números!"));
            c.foco = Campo::Entidade;
        }
    }
    return c;
}

// Relies on confere having passed, since the strToDate result is ignored here. The date's year,
// written as digits, must equal the MEXER text of the first CADCLI row exactly.
Conferencia confereNaBase(db::Connection& c, const Parametros& p)
{
    Conferencia r;
    QDate d;
    text::strToDate(p.data, d);
    const QString exercicio = c.scalar(QStringLiteral("SELECT FIRST 1 MEXER FROM CADCLI")).toString().trimmed();
    if (QString::number(d.year()) != exercicio) {
        r.mensagens.aviso(kAtencao, QStringLiteral("A data %1 está fora do exercício %2! Nada foi alterado.").arg(p.data.trimmed(), exercicio));
        r.foco = Campo::Data;
        return r;
    }
    auto existe = [&c](const QString& sql) {
        db::Query q(c);
        q.open(sql);
        return !q.eof();
    };
    // n is 0 outside the entity scopes; it is used only in the two entity branches.
    const QString n = QString::number(numeroEntidade(p));
    if (p.escopo == Entidade && !existe(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA = ") + n)) {
        r.mensagens.aviso(kAtencao, QStringLiteral("Entidade %1 não cadastrada! Nada foi alterado.").arg(n));
        r.foco = Campo::Entidade;
    } else if (p.escopo == GrupoEntidade && !existe(QStringLiteral("SELECT GRUPO FROM TABEMPGRUPO WHERE GRUPO = ") + n)) {
        r.mensagens.aviso(kAtencao, QStringLiteral("Grupo de Entidade(s) %1 não cadastrado! Nada foi alterado.").arg(n));
        r.foco = Campo::Entidade;
    } else if (p.escopo == Indireta && !p.vinGrupo.trimmed().isEmpty()) {
        const QString grupo = db::quoted(p.vinGrupo.trimmed());
        if (!existe(QStringLiteral("SELECT VINGRUPO FROM VINGRUPO WHERE VINGRUPO = ") + grupo))
            r.mensagens.aviso(kAtencao, QStringLiteral("Grupo de vínculo %1 não cadastrado! Nada foi alterado.").arg(p.vinGrupo.trimmed()));
        else if (p.porVinculo && !existe(QStringLiteral("SELECT VINCODIGO FROM VINCODIGO WHERE VINGRUPO = ") + grupo
                                         + QStringLiteral(" AND VINCODIGO = ") + db::quoted(p.vinCodigo.trimmed())))
            r.mensagens.aviso(kAtencao, QStringLiteral("Vínculo %1/%2 não cadastrado! Nada foi alterado.").arg(p.vinGrupo.trimmed(), p.vinCodigo.trimmed()));
    }
    return r;
}

// Chooses the vínculo code. With a group, it takes the lowest code of that group, and keeps
// `anterior` if the group has none. Without a group, the first code of the whole table, ordered by
// group then code, replaces `anterior`. A typed code overrides both; for example, group "A" with
// codes "02" and "05" and nothing typed gives "02".
QString codigoVinculo(db::Connection& c, const QString& grupo, const QString& codigoDigitado, const QString& anterior)
{
    QString codigo = anterior;
    if (!grupo.isEmpty()) {
        const QString achado = primeiroCodigo(c, QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO=") + db::quoted(grupo)
                                                               + QStringLiteral(" ORDER BY VINCODIGO"));
        if (!achado.isNull())
            codigo = achado;
    } else {
        codigo = primeiroCodigo(c, QStringLiteral("SELECT * FROM VINCODIGO ORDER BY VINGRUPO,VINCODIGO"));
    }
    if (!codigoDigitado.isEmpty())
        codigo = codigoDigitado;
    return codigo;
}

// The order matters: credits, then debits, then SALDO as credit minus debit, which needs the two
// sums above already written. Outside the entity scopes the filter is empty, so every DESCON row
// is recomputed.
QStringList comandosContasBancarias(int escopo, const QString& entidade)
{
    QString filtro;
    const qint64 numero = entidade.trimmed().toLongLong();
    if (escopo == Entidade)
        filtro = QStringLiteral(" WHERE DESCON.EMPRESA = %1 ").arg(numero);
    else if (escopo == GrupoEntidade)
        filtro = QStringLiteral(" WHERE DESCON.EMPRESA IN (SELECT TABEMPREL.EMPRESA FROM TABEMPREL WHERE TABEMPREL.GRUPO = %1) ").arg(numero);
    return {
        QStringLiteral("UPDATE DESCON SET DESCON.CREDI=(SELECT SUM(ORDCAI.CREDI) FROM ORDCAI WHERE ORDCAI.CONTA=DESCON.CONTA) ") + filtro,
        QStringLiteral("UPDATE DESCON SET DESCON.DEBIT=(SELECT SUM(ORDCAI.DEBIT) FROM ORDCAI WHERE ORDCAI.CONTA=DESCON.CONTA) ") + filtro,
        QStringLiteral("UPDATE DESCON SET DESCON.SALDO=DESCON.CREDI-DESCON.DEBIT ") + filtro,
    };
}

// Every scope keeps only IE 35 or 36. executa uses the same condition both to delete the earlier
// closing and to count the new one. Direct also excludes rows whose VINGRUPO is a group marked
// ADMINISTRACAO 'I'.
QString condicaoEscopo(const Parametros& p, const QString& codigo)
{
    // as TOTALIZA_DIARIO_TCE removes the scope's earlier closing
    const qint64 n = numeroEntidade(p);
    switch (p.escopo) {
    case Direta:
        return QStringLiteral("IE IN (35, 36) AND NOT EXISTS (SELECT 1 FROM VINGRUPO G WHERE G.VINGRUPO = CONDIA_TCE.VINGRUPO AND G.ADMINISTRACAO = 'I')");
    case Indireta: {
        QString c = QStringLiteral("IE IN (35, 36) AND VINGRUPO = ") + db::quoted(p.vinGrupo);
        if (p.porVinculo && !codigo.trimmed().isEmpty())
            c += QStringLiteral(" AND VINCODIGO = ") + db::quoted(codigo);
        return c;
    }
    case Entidade: return QStringLiteral("IE IN (35, 36) AND UG = %1").arg(n);
    case GrupoEntidade: return QStringLiteral("IE IN (35, 36) AND UG IN (SELECT R.EMPRESA FROM TABEMPREL R WHERE R.GRUPO = %1)").arg(n);
    default: return QStringLiteral("IE IN (35, 36)");
    }
}

namespace {

QString nomeEscopo(const Parametros& p, const QString& codigo)
{
    switch (p.escopo) {
    case Direta: return QStringLiteral("administração direta");
    case Indireta:
        return p.porVinculo ? QStringLiteral("vínculo %1/%2").arg(p.vinGrupo.trimmed(), codigo.trimmed())
                            : QStringLiteral("administração indireta, grupo %1").arg(p.vinGrupo.trimmed());
    case Entidade: return QStringLiteral("entidade %1").arg(numeroEntidade(p));
    case GrupoEntidade: return QStringLiteral("grupo de entidades %1").arg(numeroEntidade(p));
    default: return QStringLiteral("consolidado");
    }
}

// COALESCE keeps the sums at 0 when the scope has no rows; the count and the two sums go to
// ex.gravou.
trabalho::Somas somas(db::Connection& c, const QString& onde)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT COUNT(*) N, COALESCE(SUM(DEBIT), 0) D, COALESCE(SUM(CREDI), 0) C FROM CONDIA_TCE WHERE ") + onde);
    trabalho::Somas s;
    s.linhas = long(q.field(QStringLiteral("N")).toLongLong());
    s.debito = q.field(QStringLiteral("D")).toDouble();
    s.credito = q.field(QStringLiteral("C")).toDouble();
    return s;
}

} // namespace

trabalho::Resultado executa(db::Connection& c, const Parametros& p, const QString& codigo, const trabalho::Progresso& progresso)
{
    // A refusal returns before any database work.
    const Conferencia conf = confere(p);
    if (!conf.aceita())
        return trabalho::recusado(conf.mensagens);
    QDate data;
    // The parse cannot fail here, because confere has just accepted the date.
    text::strToDate(p.data, data);

    // an older FINAL is rebuilt before the run (schema work commits on its own);
    // a repair that fails is told, and the run's insert says whether it matters
    QString falhaReparo;
    try {
        db::Transaction::recusaSeAberta(c);
        data::garanteTabelaFinal(c); // each step its own unit of work
    } catch (const db::DbError& e) {
        falhaReparo = e.text();
    }

    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Lançamentos finais");
    e.descricao = QStringLiteral("até %1, %2").arg(p.data.trimmed(), nomeEscopo(p, codigo));
    // it reads the whole journal: nothing else writes it meanwhile
    e.chaves = trabalho::chavesDiario(data.year());
    // The job covers the date's year from 1 January up to the closing date.
    e.de = QDate(data.year(), 1, 1);
    e.ate = data;
    e.substituiEncerramento = true;
    // The lambda's return value ends the job as Concluido or Falhou.
    trabalho::Resultado r = trabalho::executa(c, e, progresso, [&](trabalho::Execucao& ex) {
        db::Connection& cn = ex.conexao();
        if (!falhaReparo.isEmpty())
            ex.mensagens().aviso(kAtencao, falhaReparo);
        // The progress callbacks are optional, so each one is checked before it is called.
        if (ex.progresso().maximo)
            ex.progresso().maximo(100);
        const QString escopo = condicaoEscopo(p, codigo);
        try {
            // the earlier closing of the scope, counted; the procedure then finds none
            ex.exclui(QStringLiteral("CONDIA_TCE"), escopo);
            // The parameters are the date, the group (only for Indireta), the resolved code, the
            // scope number, and the entity number (0 outside the entity scopes).
            db::Statement proc(cn, QStringLiteral("EXECUTE PROCEDURE TOTALIZA_DIARIO_TCE(?,?,?,?,?)"));
            proc.setDate(0, data);
            proc.setString(1, p.escopo == Indireta ? p.vinGrupo : QString());
            // the code narrows the closing only when the user asked for one vínculo
            proc.setString(2, p.escopo == Indireta && p.porVinculo ? codigo : QString());
            proc.setInt(3, p.escopo);
            proc.setInt(4, numeroEntidade(p));
            proc.execute();
            // Counted after the procedure with the same condition, so the totals are those of the
            // rows it wrote.
            ex.gravou(somas(cn, escopo));
            ex.ponto("gravando");
            if (ex.progresso().feitos)
                ex.progresso().feitos(100);
            for (const QString& sql : comandosContasBancarias(p.escopo, p.entidade))
                cn.execute(sql);
            // the last closing is the one FINAL claims
            cn.execute(QStringLiteral("DELETE FROM FINAL"));
            // Records the typed p.vinCodigo and the date as typed text; textoFaixa later uses an
            // empty vinCodigo to tell indirect-by-group from by-vínculo.
            db::Statement ins(cn, QStringLiteral("INSERT INTO FINAL (TIPO, VINGRUPO, VINCODIGO, EMPRESA, DATA) VALUES (?, ?, ?, ?, ?)"));
            ins.setInt(0, p.escopo);
            ins.setString(1, p.vinGrupo);
            ins.setString(2, p.vinCodigo);
            ins.setInt(3, numeroEntidade(p));
            ins.setString(4, p.data);
            ins.execute();
        } catch (const db::DbError& err) {
            // A lost connection is rethrown to the job; any other database error becomes the
            // user's message and ends the job as Falhou.
            if (err.connectionLost())
                throw;
            ex.mensagens().simples(mensagemErro(palavrasDoBanco(err.text())));
            return trabalho::Fim::Falhou;
        }
        return trabalho::Fim::Concluido;
    });
    if (r.alterou()) {
        // told once it is committed
        r.mensagens.simples(mensagemConcluido(p.data));
        // The completion message just added is also passed to the progress callback, when one is
        // set.
        if (progresso.mensagem)
            progresso.mensagem(r.mensagens.itens().last());
    }
    return r;
}

// Builds the banner text. For example, tipo Indireta with group "G1" and an empty code gives
// "Diário está finalizado em " + data + " ADMINISTRAÇÃO INDIRETA -> Entidade:G1". The entity
// scopes fall to default and get no suffix.
QString textoFaixa(int tipo, const QString& data, const QString& vinGrupo, const QString& vinCodigo)
{
    QString sufixo;
    switch (tipo) {
    case Consolidado: sufixo = QStringLiteral(" CONSOLIDADO"); break;
    case Direta: sufixo = QStringLiteral(" SOMENTE ADMINISTRAÇÃO DIRETA"); break;
    case Indireta:
        // by entity of the indirect administration the vínculo group names the
        // entity; by vínculo the code is recorded too
        if (vinCodigo.trimmed().isEmpty())
            sufixo = QStringLiteral(" ADMINISTRAÇÃO INDIRETA -> Entidade:") + vinGrupo.trimmed();
        else
            sufixo = QStringLiteral(" POR VINCULO -> Vinculo:") + vinGrupo.trimmed() + QLatin1Char(' ') + vinCodigo.trimmed();
        break;
    default: break;
    }
    return QStringLiteral("Diário está finalizado em ") + data + sufixo;
}

// Returns an empty string both when FINAL has no row and when the query fails.
QString faixa(db::Connection& c)
{
    try {
        db::Query q(c);
        q.open(QStringLiteral("select * from final"));
        if (q.eof())
            return QString();
        return textoFaixa(q.field(QStringLiteral("TIPO")).toInt(), q.text(QStringLiteral("DATA")), q.text(QStringLiteral("VINGRUPO")),
                          q.text(QStringLiteral("VINCODIGO")));
    } catch (const db::DbError&) {
        return QString(); // no FINAL yet
    }
}

// Drops blank lines, the "At procedure/trigger/block" location lines, "exception N" lines and the
// all-caps name right after one. The rest is joined with spaces after a leading space, which
// follows the colon in mensagemErro. For example, "exception 5", "MY_EXC", "Saldo negativo" gives
// " Saldo negativo". If nothing is left, the raw error is returned.
QString palavrasDoBanco(const QString& erro)
{
    static const QRegularExpression numero(QStringLiteral("^exception \\d+$"));
    static const QRegularExpression nome(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    QStringList ficam;
    bool aposNumero = false;
    for (const QString& bruta : erro.split(QLatin1Char('\n'))) {
        const QString l = bruta.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1String("At procedure")) || l.startsWith(QLatin1String("At trigger"))
            || l.startsWith(QLatin1String("At block")) || numero.match(l).hasMatch()) {
            // aposNumero is set only when the skipped line was an exception number, so an all-caps
            // line after a location line is kept.
            aposNumero = numero.match(l).hasMatch();
            continue;
        }
        if (aposNumero && nome.match(l).hasMatch()) {
            aposNumero = false;
            continue;
        }
        aposNumero = false;
        ficam << l;
    }
    return ficam.isEmpty() ? erro : QLatin1Char(' ') + ficam.join(QLatin1Char(' '));
}

QString mensagemErro(const QString& erro)
{
    // The text starts right after the colon, so the erro it receives is expected to bring its own
    // leading space.
    return QStringLiteral("Atualize a Definição das Tabelas (TABDEF). O seguinte erro ocorreu:") + erro
           + QStringLiteral("\n\nNada foi alterado: o diário, o plano de contas e as contas bancárias estão como antes da finalização.");
}

QString mensagemConcluido(const QString& data)
{
    return QStringLiteral("Lançamentos finais efetuados! Diário Razão finalizado até ") + data + QStringLiteral(" ! Verifique abaixo se ocorreu algum erro!");
}

} // namespace fechamento

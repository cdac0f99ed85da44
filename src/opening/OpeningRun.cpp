/*
 * Writes the opening journal lines of the year and can then refresh the chart of accounts and run
 * the opening checks, each as a trabalho job. Kind 1 lines come from the current accounts'
 * balances and kind 2 lines from the event groups' SQL. OpeningRun::executa runs these in that
 * order and stops after a journal or chart job that changed nothing. The journal job reads and
 * validates everything through leSaldos and leEventos into the shared writer diario, wrapped in an
 * EscritorDiario. Only then does it delete the replaced lines and send. The job's totals are the
 * differences of the writer's counters before and after.
 */
#include "OpeningRun.h"

#include "OpeningChecks.h"
#include "data/Udados.h"

#include <cmath>

namespace abertura {

namespace {
using mensagens::kAtencao;

// Surrounding spaces are ignored; anything else that is not an integer throws with the original
// text, e.g. " 2024 " gives 2024 and "" throws.
int inteiro(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("'%1' não é um valor inteiro válido").arg(s).toStdString());
    return v;
}

// The text of a result column, found case-insensitively; empty when absent.
QString coluna(db::Query& q, const QString& nome)
{
    return q.hasField(nome) ? q.text(nome) : QString();
}

// The last column of that name: the group's, where the event has one too.
QString doGrupo(db::Query& q, const QString& nome)
{
    // Scans from the last column down and compares names case-insensitively. Under SELECT * of
    // EVENTO joined to GRUPO, GRUPO's columns come after EVENTO's, so its NOME wins.
    db::Statement& s = *q.statement();
    for (int i = s.columnCount() - 1; i >= 0; --i)
        if (s.columnName(i).compare(nome, Qt::CaseInsensitive) == 0)
            return s.value(i).toString();
    return QString();
}
} // namespace

void EscritorDiario::salva_condia(const QString& vingrupo, const QString& vincodigo, const QString& conta, const QString& historico,
                                  const QString& lado, int ie, double valor, const QString& evento, const QString& grupo, const QVariant& ug)
{
    // A zero amount writes nothing, so an account with a null or zero balance and an empty group
    // total leave no line.
    if (valor == 0)
        return;
    escritordiario::Linha l;
    l.vinGrupo = vingrupo;
    l.vinCodigo = vincodigo;
    l.conta = conta;
    l.historico = historico;
    // Only "D" makes a debit; any other side text, including an empty one, is written as credit.
    l.debito = lado == QLatin1String("D");
    l.valor = valor;
    // Every line is dated at midnight of the writer's date, and imp carries its block number as
    // text.
    l.data = QDateTime(data, QTime(0, 0));
    l.ie = ie;
    l.imp = QString::number(bloco);
    l.evento = evento;
    l.grupo = grupo;
    l.ug = ug;
    escritor.escreve(l);
}

namespace {
escritordiario::Regras regrasAbertura()
{
    escritordiario::Regras r;
    r.paraNaRecusa = true;
    return r;
}

// Kind-1 lines a balances step replaces: those of accounts without link,
// of the bank accounts and their balancing account, and of current accounts
// linked outside the bank accounts; a second run must not double them.
const QString kSaldosSubstituidos = QStringLiteral(
    "(balco like '1111%') OR (balco like '24320%') OR (balco IS NULL) OR (balco = '') "
    "OR (balco IN (SELECT balco_TCE FROM descon) AND discri STARTING WITH 'SALDO DE BALANÇO - ')");

// Refusals told one by one up to this many; the rest as a count.
constexpr int kRecusasMostradas = 30;

// The size of a text column of the year's table, from the catalogue; 0 when unknown.
int tamanhoColuna(db::Connection& c, const QString& tabela, const QString& coluna)
{
    // This reads the Firebird catalogue, where unquoted names are stored in upper case, so the
    // callers pass "CONDIA_TCE", "VINGRUPO" and "VINCODIGO" in upper case.
    db::Statement s(c, QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                      "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"));
    s.setString(0, tabela);
    s.setString(1, coluna);
    s.execute();
    // No row or a NULL length, as for a non-text column, gives 0; leEventos then skips that length
    // check.
    return s.fetch() && !s.isNull(0) ? int(s.asInt64(0)) : 0;
}

// For example, 1 January 2024 gives "01/01/2024".
QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace

// The writer is built with the opening rules. m_dm is kept as a reference, so dm must outlive the
// run.
OpeningRun::OpeningRun(data::Tdm& dm) : diario(dm, regrasAbertura()), m_dm(dm) {}

bool OpeningRun::existemLinhas(int ie)
{
    db::Query q(m_dm.Conexao);
    // The kind ie is formatted as an integer into the query; one row is enough to answer.
    q.open(QStringLiteral("SELECT FIRST 1 IE from condia_TCE where ie=%1").arg(ie));
    return !q.isEmpty();
}

void OpeningRun::abreBuffer()
{
    diario.abre();
}

// A failed step marks the whole result as failed but does not stop anything; executa decides where
// to stop. onPasso is optional.
void OpeningRun::passo(Passo p, bool ok, Resultado& r)
{
    if (!ok)
        r.falhou = true;
    if (onPasso)
        onPasso(p, ok);
}

QStringList perguntasReinicializacao()
{
    return {QStringLiteral("Lançamentos iniciais já existentes no diário! Deseja Reinicializar?"),
            QStringLiteral("Caso existam lançamentos iniciais manuais os mesmos serão excluidos! Deseja Continuar?")};
}

// A refused run, or one in which no job ran, gives 2. Otherwise it is the highest job code, e.g.
// jobs ending with 0 and 1 give 1.
int Resultado::codigoSaida() const
{
    if (recusado || trabalhos.isEmpty())
        return 2;
    int codigo = 0;
    for (const trabalho::Resultado& t : trabalhos)
        codigo = std::max(codigo, t.codigoSaida());
    return codigo;
}

Resultado OpeningRun::executa(const Opcoes& opcoes, const trabalho::Progresso& p)
{
    Resultado r;
    // Refused up front when a journal step is asked without reinicializar while kind 1 lines
    // already exist. The inner lancaDiario repeats this test under the job's lock.
    if ((opcoes.saldos || opcoes.eventos) && !opcoes.reinicializar && existemLinhas(1)) {
        r.recusado = true;
        return r;
    }
    // each job's messages reached `p.mensagem` as they came; here they are kept in order
    auto terminou = [&](const trabalho::Resultado& t, std::initializer_list<Passo> passos, bool ok) {
        r.trabalhos << t;
        for (const mensagens::Mensagem& m : t.mensagens.itens())
            r.mensagens.acrescenta(m);
        for (Passo ps : passos)
            passo(ps, ok, r);
        if (onTrabalho)
            onTrabalho(t);
    };
    if (opcoes.saldos || opcoes.eventos) {
        const trabalho::Resultado t = lancaDiario(opcoes, p);
        // One job serves both journal steps, so both steps share its outcome. A job that changed
        // nothing (refused, failed or stopped) skips the chart and the checks.
        const bool ok = t.alterou();
        if (opcoes.saldos && opcoes.eventos)
            terminou(t, {Passo::Saldos, Passo::Eventos}, ok);
        else
            terminou(t, {opcoes.saldos ? Passo::Saldos : Passo::Eventos}, ok);
        if (!ok)
            return r;
    }
    if (opcoes.plano) {
        const trabalho::Resultado t = atualizaPlano(m_dm, p);
        terminou(t, {Passo::Plano}, t.alterou());
        if (!t.alterou())
            return r;
    }
    if (opcoes.conferencia) {
        const trabalho::Resultado t = conferenciaabertura::executa(m_dm.Conexao, conferenciaabertura::arquivoErros(), p);
        // Findings count as a failed step, which sets r.falhou through passo, yet the run still
        // ends as concluded.
        r.problemas = t.fim == trabalho::Fim::ComAchados;
        // the checks that could not run say so in the step; the opening stands
        terminou(t, {Passo::Conferencia}, t.fim == trabalho::Fim::Concluido);
    }
    r.concluido = true;
    return r;
}

trabalho::Resultado OpeningRun::lancaDiario(const Opcoes& opcoes, const trabalho::Progresso& p)
{
    // the year read first: its 1 January is the period the job writes
    QDate dia;
    try {
        // The fiscal year is read from cadcli.MEXER before any job starts. A database error gives
        // its own text; any other error gives what().
        dia = QDate(inteiro(m_dm.Conexao.scalar(QStringLiteral("select FIRST 1 MEXER from cadcli")).toString()), 1, 1);
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        mensagens::Lista m;
        m.aviso(kAtencao, QStringLiteral("Exercício não informado no cadastro do cliente (CADCLI.MEXER): %1. Nada foi alterado.")
                              .arg(d ? d->text() : QString::fromUtf8(e.what())));
        // No job has run yet, so the message is sent to p.mensagem here, or it would not reach the
        // caller as it happens.
        if (p.mensagem)
            p.mensagem(m.itens().last());
        return trabalho::recusado(m);
    }
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Lançamentos iniciais");
    QStringList passos;
    if (opcoes.saldos)
        passos << QStringLiteral("saldos das contas correntes");
    if (opcoes.eventos)
        passos << QStringLiteral("eventos de abertura");
    e.descricao = QStringLiteral("%1, %2").arg(dataTexto(dia), passos.join(QStringLiteral(" e ")));
    e.chaves = {trabalho::kAbertura};
    // The job covers the single day of 1 January.
    e.de = e.ate = dia;
    e.refazerEncerramento = opcoes.refazerEncerramento;
    return trabalho::executa(m_dm.Conexao, e, p, [&](trabalho::Execucao& ex) { return lancaDiario(ex, opcoes, dia); });
}

// Runs inside the job; it returns Recusado, Interrompido, Falhou or Concluido.
trabalho::Fim OpeningRun::lancaDiario(trabalho::Execucao& ex, const Opcoes& opcoes, const QDate& dia)
{
    // asked before the run; here it is taken again under the opening's lock
    if (!opcoes.reinicializar && existemLinhas(1)) {
        ex.mensagens().aviso(kAtencao, QStringLiteral("Lançamentos iniciais já existentes no diário! Nada foi alterado: confirme a "
                                                      "reinicialização para refazê-los."));
        return trabalho::Fim::Recusado;
    }
    diario.abre(); // the chart as it is now
    // The writer is shared across runs, so its counters are taken here and the job's totals are
    // computed as differences.
    const long gravadas = diario.gravadas, semConta = diario.semConta;
    const double debito = diario.debito, credito = diario.credito;
    // the lines without account and the refused ones are told with the run's other messages
    diario.mensagens.aoAcrescentar = [&ex](const mensagens::Mensagem& m) { ex.mensagens().acrescenta(m); };
    struct Solta {
        escritordiario::Escritor& e;
        ~Solta()
        {
            e.mensagens.aoAcrescentar = nullptr;
            e.descarta(); // lines left unsent by a refusal, a stop or an error
        }
    } solta{diario};
    // w binds the shared writer to the journal date. leSaldos may change its block before writing.
    EscritorDiario w{diario, dia, 1};

    // everything read and checked before anything is deleted
    if (opcoes.saldos)
        leSaldos(w, ex, kSaldosSubstituidos);
    QStringList recusas;
    long totalRecusas = 0;
    // leEventos returns false only when a stop was asked between event groups.
    if (opcoes.eventos && !leEventos(w, ex, recusas, totalRecusas))
        return trabalho::Fim::Interrompido;
    // For example, 45 refusals show 30 messages, then "... e mais 15", then the total of 45;
    // nothing is deleted or sent.
    if (totalRecusas > 0) {
        for (const QString& t : recusas)
            ex.mensagens().aviso(kAtencao, t);
        if (totalRecusas > recusas.size())
            ex.mensagens().aviso(kAtencao, QStringLiteral("... e mais %1 linhas recusadas.").arg(totalRecusas - recusas.size()));
        ex.mensagens().aviso(kAtencao, QStringLiteral("Lançamentos iniciais não gravados: %1 linhas dos eventos de abertura não podem ser "
                                                      "lançadas. Corrija as instruções dos grupos acima. Nada foi alterado.")
                                           .arg(totalRecusas));
        return trabalho::Fim::Recusado;
    }
    // The last stop check before the deletes, since after them the run has to send.
    if (ex.parar())
        return trabalho::Fim::Interrompido;

    // All kind 2 lines go, but only the kind 1 lines matched by kSaldosSubstituidos; other kind 1
    // lines stay.
    if (opcoes.eventos)
        ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("IE = 2"));
    if (opcoes.saldos)
        ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("IE = 1 AND (%1)").arg(kSaldosSubstituidos));
    // envia returns how many lines the database refused.
    const int recusadas = diario.envia();
    ex.ponto("gravando");
    if (recusadas > 0) {
        // the year never keeps half of it
        ex.mensagens().simples(QStringLiteral("Nada foi gravado: os lançamentos iniciais estão como antes."));
        return trabalho::Fim::Falhou;
    }
    // Only this run's share of the counters is reported, together with the lines written without
    // an account.
    trabalho::Somas s;
    s.linhas = diario.gravadas - gravadas;
    s.debito = diario.debito - debito;
    s.credito = diario.credito - credito;
    ex.gravou(s);
    ex.semConta(diario.semConta - semConta);
    return trabalho::Fim::Concluido;
}

void OpeningRun::leSaldos(EscritorDiario& w, trabalho::Execucao& ex, const QString& substituidas)
{
    db::Connection& c = ex.conexao();
    if (ex.progresso().etapa)
        ex.progresso().etapa(QStringLiteral("Saldos das contas correntes"));
    // Every balances run warns that only the current accounts' balances are posted.
    ex.mensagens().aviso(kAtencao, QStringLiteral("Balanço patrimonial do ano anterior inexistente! Serão efetuados somente os lançamentos de saldo inicial das contas correntes encontradas no exercício atual! Efetue Manualmente o restante dos Lançamentos Iniciais de acordo com o balanço patrimonial do exercício anterior!"));
    {
        // the block of the kind-1 lines this step keeps
        db::Query q(c);
        // "IS NOT TRUE" also treats an unknown condition as kept. The imp of the row returned
        // first becomes the block, or 401 when no such line exists.
        q.open(QStringLiteral("select imp from condia_TCE where ie=1 and balco like '11%' and (%1) IS NOT TRUE").arg(substituidas));
        w.bloco = q.isEmpty() ? 401 : inteiro(q.text(QStringLiteral("imp")));
    }
    db::Query q(c);
    // The ordering keeps each link group's accounts together, so a single credit line on
    // 24320000000 can balance each group.
    q.open(QStringLiteral("select * from descon ORDER BY VINGRUPO,VINCODIGO"));
    double soma = 0;
    QString grupo, codigo;
    QVariant empresa;
    // Writes the group's running sum as a credit and resets it; a zero sum writes nothing.
    auto credito = [&] {
        w.salva_condia(grupo, codigo, QStringLiteral("24320000000"), QStringLiteral("SALDO DE BALANÇO"), QStringLiteral("C"), 1, soma,
                       QStringLiteral("0"), QStringLiteral("0"), empresa);
        soma = 0;
    };
    while (!q.eof()) {
        grupo = q.text(QStringLiteral("VINGRUPO"));
        codigo = q.text(QStringLiteral("VINCODIGO"));
        empresa = q.field(QStringLiteral("EMPRESA"));
        // an account without opening balance (NULL) has no line
        const double saldo = q.field(QStringLiteral("saldoINICIAL")).toDouble();
        w.salva_condia(grupo, codigo, q.text(QStringLiteral("balco_TCE")), QStringLiteral("SALDO DE BALANÇO - ") + q.text(QStringLiteral("CONTA")),
                       QStringLiteral("D"), 1, saldo, QStringLiteral("0"), QStringLiteral("0"), empresa);
        soma += saldo;
        q.next();
        // For example, rows (G1,C1,100), (G1,C1,50) and (G2,C1,30) give debits of 100 and 50 and a
        // credit of 150 when G2 starts, then a debit of 30 credited by the call after the loop.
        if (!q.eof() && q.text(QStringLiteral("VINGRUPO")) + q.text(QStringLiteral("VINCODIGO")) != grupo + codigo)
            credito();
    }
    credito();
    ex.mensagens().aviso(kAtencao, QStringLiteral("Foram lançados somente as contas correntes. Efetue manualmente o restante dos lançamentos com base no fechamento do balanço patrimonial do exercício anterior!"));
}

bool OpeningRun::leEventos(EscritorDiario& w, trabalho::Execucao& ex, QStringList& recusas, long& totalRecusas)
{
    db::Connection& c = ex.conexao();
    // A size of 0 turns off the matching length check below.
    const int tamGrupo = tamanhoColuna(c, QStringLiteral("CONDIA_TCE"), QStringLiteral("VINGRUPO"));
    const int tamCodigo = tamanhoColuna(c, QStringLiteral("CONDIA_TCE"), QStringLiteral("VINCODIGO"));
    auto recusa = [&](const QString& t) {
        if (recusas.size() < kRecusasMostradas)
            recusas << t;
        ++totalRecusas;
    };
    // The events come from their own connection; only LANCAMENTO='I' groups are read, and each
    // group's SQL runs on the job's connection.
    db::Query ev(m_dm.Conexao_TABELA_EVENTOS);
    ev.open(QStringLiteral("SELECT * FROM EVENTO INNER JOIN GRUPO ON EVENTO.EVENTO=GRUPO.EVENTO  WHERE EVENTO.LANCAMENTO='I' "));
    for (; !ev.eof(); ev.next()) {
        if (ex.parar())
            return false;
        const QString sql = ev.text(QStringLiteral("SQL"));
        // A group with blank SQL is skipped without a refusal.
        if (sql.trimmed().isEmpty())
            continue;
        const QString evento = ev.text(QStringLiteral("EVENTO"));
        const QString grupo = ev.text(QStringLiteral("GRUPO"));
        const QString onde = QStringLiteral("Evento %1 grupo %2").arg(evento.trimmed(), grupo.trimmed());
        if (ex.progresso().etapa)
            ex.progresso().etapa(onde);
        // A non-blank DESDOBRAR takes each line's account from the row's own DESDOBRAR column
        // instead of the event's CONTA.
        const bool desdobra = !ev.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
        db::Query q(c);
        try {
            q.open(sql);
        } catch (const db::DbError& e) {
            // A lost connection propagates unchanged; any other database error leaves this method
            // with the event and group put before its text.
            if (e.connectionLost())
                throw;
            throw std::runtime_error((onde + QStringLiteral(": ") + e.text()).toStdString());
        }
        // the columns first: a statement without them cannot make a line
        const db::Statement& st = *q.statement();
        QStringList faltam;
        QStringList precisa{QStringLiteral("VALOR"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO")};
        if (desdobra)
            precisa << QStringLiteral("DESDOBRAR");
        for (const QString& col : precisa)
            if (st.columnIndex(col) < 0)
                faltam << col;
        // One refusal covers the whole group, and none of its rows are read.
        if (!faltam.isEmpty()) {
            recusa(QStringLiteral("%1: a instrução não traz a(s) coluna(s) %2.").arg(onde, faltam.join(QStringLiteral(", "))));
            continue;
        }
        const int iValor = st.columnIndex(QStringLiteral("VALOR"));
        const int iEmpresa = st.columnIndex(QStringLiteral("EMPRESA"));
        const QString historicoGrupo = doGrupo(ev, QStringLiteral("NOME"));
        for (long linha = 1; !q.eof(); q.next(), ++linha) {
            const QString local = QStringLiteral("%1, linha %2").arg(onde).arg(linha);
            double valor = 0;
            // Fails for NULL and for values that are not finite numbers; a refused row is skipped,
            // but the group continues.
            if (!st.tryDouble(iValor, valor)) {
                recusa(st.isNull(iValor) ? QStringLiteral("%1: VALOR nulo.").arg(local)
                                         : QStringLiteral("%1: VALOR '%2' não é um número finito.").arg(local, st.asString(iValor).trimmed()));
                continue;
            }
            const QString vinGrupo = q.text(QStringLiteral("VINGRUPO"));
            const QString vinCodigo = q.text(QStringLiteral("VINCODIGO"));
            // Lengths are counted in characters and compared with the catalogue size.
            if (tamGrupo > 0 && vinGrupo.size() > tamGrupo) {
                recusa(QStringLiteral("%1: VINGRUPO '%2' tem mais de %3 caracteres.").arg(local, vinGrupo).arg(tamGrupo));
                continue;
            }
            if (tamCodigo > 0 && vinCodigo.size() > tamCodigo) {
                recusa(QStringLiteral("%1: VINCODIGO '%2' tem mais de %3 caracteres.").arg(local, vinCodigo).arg(tamCodigo));
                continue;
            }
            QVariant ug;
            // A null or blank EMPRESA leaves ug null. Otherwise the value must be whole and of
            // magnitude at most 2147483647: "12" passes, while "12.5" and "3000000000" are
            // refused.
            if (iEmpresa >= 0 && !st.isNull(iEmpresa) && !st.asString(iEmpresa).trimmed().isEmpty()) {
                double n = 0;
                if (!st.tryDouble(iEmpresa, n) || n != std::floor(n) || std::abs(n) > 2147483647.0) {
                    recusa(QStringLiteral("%1: EMPRESA '%2' não é um código de entidade.").arg(local, st.asString(iEmpresa).trimmed()));
                    continue;
                }
                ug = q.field(QStringLiteral("EMPRESA"));
            }
            // DESCRICAO is optional; when it is missing or empty, the group's NOME is the history.
            // The side comes from the event's D_C.
            const QString descricao = coluna(q, QStringLiteral("DESCRICAO"));
            w.salva_condia(vinGrupo, vinCodigo, desdobra ? q.text(QStringLiteral("DESDOBRAR")) : ev.text(QStringLiteral("CONTA")),
                           descricao.isEmpty() ? historicoGrupo : descricao, ev.text(QStringLiteral("D_C")), 2, valor, evento, grupo, ug);
        }
    }
    return true;
}

trabalho::Resultado OpeningRun::atualizaPlano(data::Tdm& dm, const trabalho::Progresso& p)
{
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Atualização do plano de contas");
    e.descricao = QStringLiteral("plano único do tribunal de contas");
    e.chaves = {kChavePlano};
    const trabalho::Resultado r = trabalho::executa(dm.Conexao, e, p, [&dm](trabalho::Execucao& ex) {
        // The import's messages are copied to the job, which ends Concluido unless the import
        // throws.
        const mensagens::Lista avisos = dm.ImportaPlanoContas();
        for (const mensagens::Mensagem& m : avisos.itens())
            ex.mensagens().acrescenta(m);
        return trabalho::Fim::Concluido;
    });
    // the chart as the database holds it now, kept or undone
    dm.cdsConpla.close();
    dm.cdsConpla.open();
    return r;
}

} // namespace abertura

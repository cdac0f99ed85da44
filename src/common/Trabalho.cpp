/*
 * Runs a writing job under a database lock and keeps a record of it. `executa` first builds a
 * `Trava`, which opens a second no-wait attachment, commits the run's row in EXECUCOES, writes
 * each scope key into TRAVA_TRABALHO, and then keeps those rows locked in a transaction that stays
 * open until the `Trava` is destroyed. A conflict while taking keys becomes an `Ocupado` carrying
 * the holder's description. The job's work then runs in one transaction of the year's connection
 * through an `Execucao`, which adds what it deletes and writes into the shared `Resultado`. The
 * end is recorded with the work when it commits, or in a fresh transaction after the rollback;
 * only after the commit is the lock released and the optional books check run and stored.
 */
#include "Trabalho.h"

#include "data/EsquemaAnual.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <csignal>
#include <optional>

namespace trabalho {

QString textoFim(Fim f)
{
    switch (f) {
    case Fim::Concluido: return QStringLiteral("concluído");
    case Fim::ComAchados: return QStringLiteral("com achados");
    case Fim::Recusado: return QStringLiteral("recusado");
    case Fim::Falhou: return QStringLiteral("falhou");
    case Fim::Interrompido: return QStringLiteral("interrompido");
    }
    // Reached only for a value outside the enumerators, and then gives an empty text. Because
    // every enumerator is listed without a default, the compiler can warn when one is added.
    return {};
}

// Only the two enumerators that `alterou()` treats as committed give 0 or 1. Every other one,
// including any added later, gives 2.
int Resultado::codigoSaida() const
{
    switch (fim) {
    case Fim::Concluido: return 0;
    case Fim::ComAchados: return 1;
    default: return 2;
    }
}

// Starts at the first day of `de`'s month, so a period that begins mid-month still yields its
// month, and stops after the month holding `ate`. Example: ROTINA from 15/01/2008 to 10/03/2008
// visits 01/01, 01/02 and 01/03, which is not after 10/03; 01/04 then ends the loop, giving
// ROTINA:200801, ROTINA:200802 and ROTINA:200803. An `ate` before that first day gives an empty
// list.
QStringList chavesMeses(const QString& area, const QDate& de, const QDate& ate)
{
    QStringList chaves;
    if (!de.isValid() || !ate.isValid())
        return chaves;
    for (QDate d(de.year(), de.month(), 1); d <= ate; d = d.addMonths(1))
        chaves << QStringLiteral("%1:%2%3").arg(area).arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month(), 2, 10, QLatin1Char('0'));
    return chaves;
}

QStringList chavesDiario(int ano)
{
    // The three area keys plus twelve ROTINA month keys make fifteen keys for any year.
    QStringList chaves{kAbertura, kIncorporacao, kEncerramento};
    chaves += chavesMeses(kRotina, QDate(ano, 1, 1), QDate(ano, 12, 31));
    return chaves;
}

void ponto(const char* nome)
{
    // Read once, on the first call; a later change to the variable is not seen.
    static const QByteArray alvo = qgetenv("DIARIO_TESTE_PARADA");
    // SIGKILL cannot be caught, so no destructor runs and no transaction commits; the database
    // only sees the attachment vanish.
    if (!alvo.isEmpty() && alvo == nome)
        ::raise(SIGKILL);
}

namespace {

// Appended to every failure message built by `executa`, after a blank line.
const QString kNadaAlterado = QStringLiteral("Nada foi alterado.");
// A run whose process ended without recording its end (killed, power cut):
// the database undid its work.
const QString kSemTermino = QStringLiteral("sem término");

QString estacao()
{
    // Host name plus process id, so two processes on the same machine show up as different
    // holders.
    return QStringLiteral("%1 (processo %2)").arg(QSysInfo::machineHostName()).arg(QCoreApplication::applicationPid());
}

// This is the form written into the refusal message, e.g. 05/02/2008 14:03:09.
QString dataHora(const QDateTime& d) { return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")); }

// Another job holds a key of the scope.
struct Ocupado {
    // The full refusal message built by `quemOcupa`, shown to the user as a warning.
    QString texto;
    qint64 execucao = 0; // the refused run's record
};

bool conflito(const db::DbError& e)
{
    // a row another transaction holds: lock conflict, update conflict or deadlock, or its insert
    return e.sqlCode() == -913 || e.sqlCode() == -901 || e.sqlCode() == -803;
}

// The scope's keys, held by a no-wait transaction of an attachment of its own
// from the constructor to the destructor. The run's row in EXECUCOES is
// written here first, committed, so that a refused second job can name it.
class Trava {
public:
    // Order matters here. The run's row is committed first, in its own transaction, so that it
    // survives a refusal. Then the earlier holders are read, the keys are written and the dead
    // runs are marked, and that transaction is committed so a refused job can read who holds each
    // key. Finally a new transaction touches every key and stays open, holding the row locks. A
    // failure to open the attachment or to insert the row propagates unchanged.
    Trava(const db::Connection& ano, const Escopo& e, const QDateTime& inicio) : m_c(QStringLiteral("Trabalho"))
    {
        // The lock lives on an attachment of its own with the year connection's credentials. It
        // therefore stays held whatever the job's transaction does, and it is freed when this
        // attachment ends.
        m_c.database = ano.database;
        m_c.user = ano.user;
        m_c.password = ano.password;
        m_c.role = ano.role;
        m_c.charset = ano.charset;
        m_c.waitOnLocks = false; // the second workstation is told at once
        m_c.open();
        data::garanteTrabalhos(m_c);
        {
            db::Transaction t(m_c);
            // GEN_ID advances the generator outside transaction control, so an id is never handed
            // out twice, even when the run is later rolled back.
            execucao = m_c.scalar(QStringLiteral("SELECT GEN_ID(GEN_EXECUCOES, 1) FROM RDB$DATABASE")).toLongLong();
            db::Statement ins(m_c, QStringLiteral("INSERT INTO EXECUCOES (ID, TRABALHO, ESCOPO, USUARIO, ESTACAO, INICIO, RESULTADO) "
                                                  "VALUES (?, ?, ?, ?, ?, ?, 'em curso')"));
            ins.setInt(0, execucao);
            // Texts are cut to 60, 200, 63 and 80 characters, the same widths this file uses
            // wherever it writes these columns.
            ins.setString(1, e.trabalho.left(60));
            ins.setString(2, e.descricao.left(200));
            ins.setString(3, ano.user.left(63));
            ins.setString(4, estacao().left(80));
            ins.setDateTime(5, inicio);
            ins.execute();
            // Committed here so that other attachments can see the row. A refused job names it
            // through TRAVA_TRABALHO.EXECUCAO, and this run's own refusal is written onto it.
            t.commit();
        }
        // first who holds it, committed: what a refused job reads
        QString chave;
        try {
            db::Transaction t(m_c);
            // runs that held these keys and never ended: their process died
            QList<qint64> anteriores;
            {
                // Holders are read before the keys are overwritten. Each distinct run id is kept
                // once, and a key with no row adds nothing.
                db::Statement q(m_c, QStringLiteral("SELECT EXECUCAO FROM TRAVA_TRABALHO WHERE CHAVE = ?"));
                for (const QString& k : e.chaves) {
                    q.setString(0, k);
                    q.execute();
                    if (q.fetch() && !q.isNull(0) && !anteriores.contains(q.asInt64(0)))
                        anteriores << q.asInt64(0);
                    // Closed so the same statement can be executed again for the next key.
                    q.close();
                }
            }
            // If another live transaction holds the key's row, the no-wait attachment fails at
            // once instead of waiting, and the error reaches the catch below.
            db::Statement s(m_c, QStringLiteral("UPDATE OR INSERT INTO TRAVA_TRABALHO (CHAVE, TRABALHO, ESTACAO, USUARIO, INICIO, EXECUCAO) "
                                                "VALUES (?, ?, ?, ?, ?, ?) MATCHING (CHAVE)"));
            for (const QString& k : e.chaves) {
                chave = k;
                s.setString(0, k);
                s.setString(1, e.trabalho.left(60));
                s.setString(2, estacao().left(80));
                s.setString(3, ano.user.left(63));
                s.setDateTime(4, inicio);
                s.setInt(5, execucao);
                s.execute();
            }
            // every key taken: none of those runs is alive
            db::Statement fim(m_c, QStringLiteral("UPDATE EXECUCOES SET RESULTADO = ? WHERE ID = ? AND RESULTADO = 'em curso'"));
            for (qint64 id : anteriores) {
                fim.setString(0, kSemTermino);
                fim.setInt(1, id);
                fim.execute();
            }
            // The commit makes this run the committed holder of every key, which is what
            // `quemOcupa` in another process reads.
            t.commit();
            // then held until the end
            m_c.startTransaction();
            // The no-op update takes each row's lock without changing the row. This transaction
            // stays open until the destructor rolls it back, so any other job writing these rows
            // conflicts.
            db::Statement h(m_c, QStringLiteral("UPDATE TRAVA_TRABALHO SET EXECUCAO = EXECUCAO WHERE CHAVE = ?"));
            for (const QString& k : e.chaves) {
                chave = k;
                h.setString(0, k);
                h.execute();
            }
        } catch (const db::DbError& err) {
            // The lock attachment's open transaction is undone first, whichever step failed.
            if (m_c.inTransaction())
                m_c.rollback();
            // Errors other than a conflict, such as a lost connection, propagate unchanged and end
            // the run as failed.
            if (!conflito(err))
                throw;
            // Read after the rollback, so only the committed holder is seen. `execucao` is this
            // run's own row, passed on as the refused run.
            const Ocupado o{quemOcupa(chave), execucao};
            // Best effort: marks this run's row as refused with the message, in a transaction of
            // its own.
            try {
                db::Transaction t(m_c);
                db::Statement up(m_c, QStringLiteral("UPDATE EXECUCOES SET FIM = ?, RESULTADO = ?, MENSAGEM = ? WHERE ID = ?"));
                up.setDateTime(0, QDateTime::currentDateTime());
                up.setString(1, textoFim(Fim::Recusado));
                up.setString(2, o.texto.left(1000));
                up.setInt(3, execucao);
                up.execute();
                t.commit();
            } catch (const db::DbError&) {
                // the refusal stands; its record keeps "em curso"
            }
            // The constructor does not complete, so `~Trava` never runs; the already built `m_c`
            // is still destroyed as a member.
            throw o;
        }
    }

    // One more key, taken inside the held transaction (its holder's name is
    // not committed for others to read: a rare path, refused all the same).
    void tomaMais(const QString& chave, const QString& trabalho, const QDateTime& inicio)
    {
        // Runs inside the transaction held since the constructor, so the new key stays locked with
        // the others until the destructor.
        try {
            db::Statement s(m_c, QStringLiteral("UPDATE OR INSERT INTO TRAVA_TRABALHO (CHAVE, TRABALHO, ESTACAO, INICIO, EXECUCAO) "
                                                "VALUES (?, ?, ?, ?, ?) MATCHING (CHAVE)"));
            s.setString(0, chave);
            s.setString(1, trabalho.left(60));
            s.setString(2, estacao().left(80));
            s.setDateTime(3, inicio);
            s.setInt(4, execucao);
            s.execute();
        } catch (const db::DbError& err) {
            if (!conflito(err))
                throw;
            // Caught by `executa`, which ends the run as refused; the job's transaction unwinds
            // with nothing committed.
            throw Ocupado{quemOcupa(chave), execucao};
        }
    }

    ~Trava()
    {
        // Rolling back releases every key row. The held transaction only made no-op updates, so
        // nothing the run wrote is lost.
        try {
            if (m_c.inTransaction())
                m_c.rollback();
            m_c.close();
        } catch (...) {
            // the attachment's end frees the rows all the same
        }
    }

    // Id of this run's EXECUCOES row. It is set before any key is taken, so it is also valid
    // inside an `Ocupado`.
    qint64 execucao = 0;

private:
    // Always returns the refusal text. The holder's details appear only when a committed row
    // exists for the key and that row belongs to another run; otherwise `quem` stays empty and the
    // sentence reads without them.
    QString quemOcupa(const QString& chave)
    {
        QString quem;
        try {
            db::Query q(m_c);
            q.open(QStringLiteral("SELECT T.TRABALHO, T.ESTACAO, T.USUARIO, T.INICIO, T.EXECUCAO, E.ESCOPO FROM TRAVA_TRABALHO T "
                                  "LEFT JOIN EXECUCOES E ON E.ID = T.EXECUCAO WHERE T.CHAVE = ")
                   + db::quoted(chave));
            if (!q.eof() && q.field(QStringLiteral("EXECUCAO")).toLongLong() != execucao) {
                const QString escopo = q.text(QStringLiteral("ESCOPO")).trimmed();
                // Gives e.g. ": Lançamento de rotina (01/01/2008 a 31/01/2008), iniciado em
                // 05/02/2008 14:03:09 na estação HOST (processo 812) pelo usuário X". The scope
                // part is left out when the run's ESCOPO is empty or the LEFT JOIN found no run.
                quem = QStringLiteral(": %1%2, iniciado em %3 na estação %4 pelo usuário %5")
                           .arg(q.text(QStringLiteral("TRABALHO")).trimmed(),
                                escopo.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(escopo),
                                dataHora(q.field(QStringLiteral("INICIO")).toDateTime()), q.text(QStringLiteral("ESTACAO")).trimmed(),
                                q.text(QStringLiteral("USUARIO")).trimmed());
            }
        } catch (const db::DbError&) {
            // the refusal stands without the name
        }
        return QStringLiteral("Outro trabalho está em andamento sobre o mesmo período ou os mesmos lançamentos%1. "
                              "Aguarde o término e execute de novo; nada foi alterado.")
            .arg(quem);
    }

    db::Connection m_c;
};

QString textoDe(const std::exception& e)
{
    // Database errors carry their own text; any other exception gives its what(), read as UTF-8.
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}

// The closing FINAL claims, when it lies on or after `de`.
QDate encerramentoApos(db::Connection& c, const QDate& de)
{
    // FINAL may not exist in a year's database, so the system table is checked first; a year that
    // was never closed then gives no closing without an error.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='FINAL'")).toInt() == 0)
        return {};
    QDate d;
    // The first row's DATA is read as text; a date that does not parse counts as no closing.
    if (!text::strToDate(c.scalar(QStringLiteral("SELECT FIRST 1 DATA FROM FINAL")).toString().trimmed(), d))
        return {};
    // Only a closing on or after `de` affects the job. Example: a closing on 31/12/2008 is
    // returned for de 01/01/2008 and gives null for de 01/01/2009.
    return d >= de ? d : QDate();
}

void registraFim(db::Connection& c, qint64 id, const Resultado& r, const QDateTime& fim)
{
    QString texto;
    // Picks the last error or warning. When the run failed, every kind of message counts, so the
    // last message of any kind wins. If nothing was picked, the last message is used, and an empty
    // list leaves the text empty.
    for (const mensagens::Mensagem& m : r.mensagens.itens())
        if (m.tipo == mensagens::Tipo::Erro || m.tipo == mensagens::Tipo::Aviso || r.fim == Fim::Falhou)
            texto = m.texto; // the last warning says most about the end
    if (texto.isEmpty() && !r.mensagens.vazia())
        texto = r.mensagens.itens().last().texto;
    db::Statement up(c, QStringLiteral("UPDATE EXECUCOES SET FIM = ?, RESULTADO = ?, EXCLUIDAS = ?, EXCL_DEBITO = ?, EXCL_CREDITO = ?, "
                                       "GRAVADAS = ?, GRAV_DEBITO = ?, GRAV_CREDITO = ?, MENSAGEM = ? WHERE ID = ?"));
    // Counts are written only for a run that commits. Otherwise its deletions and writes were
    // undone, so zeros are stored: a run that deleted 10 lines and was then stopped records 0.
    const bool alterou = r.alterou();
    up.setDateTime(0, fim);
    up.setString(1, textoFim(r.fim));
    up.setInt(2, qint64(alterou ? r.excluidas.linhas : 0));
    up.setDouble(3, alterou ? r.excluidas.debito : 0);
    up.setDouble(4, alterou ? r.excluidas.credito : 0);
    up.setInt(5, qint64(alterou ? r.gravadas.linhas : 0));
    up.setDouble(6, alterou ? r.gravadas.debito : 0);
    up.setDouble(7, alterou ? r.gravadas.credito : 0);
    up.setString(8, texto.left(1000));
    up.setInt(9, id);
    up.execute();
}

} // namespace

// ------------------------------------------------------------------ Execucao

Somas Execucao::exclui(const QString& tabela, const QString& onde)
{
    // Counts and sums are read before deleting, and the DELETE is skipped when no row matches.
    // `tabela` and `onde` go into both statements as text. The totals are added to the result even
    // though a later rollback undoes the deletion; `registraFim` writes zeros in that case.
    Somas s;
    {
        db::Query q(m_conexao);
        q.open(QStringLiteral("SELECT COUNT(*) N, COALESCE(SUM(DEBIT), 0) D, COALESCE(SUM(CREDI), 0) C FROM %1 WHERE %2").arg(tabela, onde));
        s.linhas = long(q.field(QStringLiteral("N")).toLongLong());
        s.debito = q.field(QStringLiteral("D")).toDouble();
        s.credito = q.field(QStringLiteral("C")).toDouble();
    }
    if (s.linhas > 0)
        m_conexao.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tabela, onde));
    m_res.excluidas.linhas += s.linhas;
    m_res.excluidas.debito += s.debito;
    m_res.excluidas.credito += s.credito;
    ponto("excluido");
    return s;
}

void Execucao::gravou(const Somas& s)
{
    // Adds the job's own counts; nothing here reads the database.
    m_res.gravadas.linhas += s.linhas;
    m_res.gravadas.debito += s.debito;
    m_res.gravadas.credito += s.credito;
}

bool Execucao::parar()
{
    // Once the callback answers yes, the answer is latched and later calls return true without
    // asking again. An empty callback never stops the run.
    if (!m_parado && m_progresso.parar && m_progresso.parar())
        m_parado = true;
    return m_parado;
}

bool Execucao::pergunta(const QString& titulo, const QString& texto)
{
    // An empty callback answers No.
    return m_progresso.pergunta && m_progresso.pergunta(titulo, texto);
}

void Execucao::ponto(const char* nome) { trabalho::ponto(nome); }

// The name goes into the statement as text, so it must be a valid savepoint identifier.
void Execucao::marca(const QString& nome) { m_conexao.execute(QStringLiteral("SAVEPOINT ") + nome); }
void Execucao::voltaPara(const QString& nome) { m_conexao.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome); }
// With ONLY, just the named savepoint is released, and earlier ones stay usable for `voltaPara`.
void Execucao::libera(const QString& nome) { m_conexao.execute(QStringLiteral("RELEASE SAVEPOINT ") + nome + QStringLiteral(" ONLY")); }

// ------------------------------------------------------------------- executa

Resultado recusado(const mensagens::Lista& mensagens)
{
    Resultado r;
    r.fim = Fim::Recusado;
    r.mensagens = mensagens;
    // Without this the copied list would keep forwarding to the caller's callback; clearing it
    // means the returned result calls nothing.
    r.mensagens.aoAcrescentar = nullptr;
    return r;
}

Resultado executa(db::Connection& ano, const Escopo& e, const Progresso& p, const std::function<Fim(Execucao&)>& trabalho)
{
    Resultado r;
    // Every message added during the run reaches the caller as it comes.
    r.mensagens.aoAcrescentar = p.mensagem;
    // Clears the forwarding on every return path, so the returned result no longer calls into `p`.
    struct Solta {
        Resultado& r;
        ~Solta() { r.mensagens.aoAcrescentar = nullptr; }
    } solta{r};
    auto falha = [&](const QString& texto) {
        r.fim = Fim::Falhou;
        r.mensagens.simples(QStringLiteral("O seguinte erro ocorreu: ") + texto + QStringLiteral("\n\n") + kNadaAlterado);
    };
    // Refused here because the job's transaction would otherwise take in the connection's pending
    // changes. No EXECUCOES row exists yet, so `r.execucao` stays 0 and nothing is recorded.
    if (ano.inTransaction()) {
        falha(QStringLiteral("há uma transação aberta nesta conexão; confirme ou cancele as alterações pendentes antes."));
        return r;
    }
    const QDateTime inicio = QDateTime::currentDateTime();
    std::optional<Trava> trava;
    // A job that may remove the closing takes its key too: two of them
    // would both clear FINAL and the closing's lines.
    Escopo comTrava = e;
    try {
        // Read on the year's connection before the lock is taken. A closing made later is caught
        // again inside the transaction below.
        if (e.de.isValid() && !e.substituiEncerramento && !e.chaves.contains(kEncerramento) && encerramentoApos(ano, e.de).isValid())
            comTrava.chaves << kEncerramento;
        // If the constructor throws, `trava` stays empty.
        trava.emplace(ano, comTrava, inicio);
    } catch (const Ocupado& o) {
        // `r.fim` keeps its default, Recusado. The id is this run's own row, which `Trava` has
        // already marked as refused.
        r.execucao = o.execucao;
        r.mensagens.aviso(mensagens::kAtencao, o.texto);
        return r;
    } catch (const std::exception& err) {
        falha(textoDe(err));
        return r;
    }
    r.execucao = trava->execucao;
    ponto("bloqueado");

    Execucao ex(ano, e, p, r);
    try {
        // Everything from here to the commit is one transaction; leaving the block without a
        // commit, by return value or by exception, undoes it.
        db::Transaction t(ano);
        Fim fim = Fim::Concluido;
        bool seguir = true;
        if (e.de.isValid() && !e.substituiEncerramento) {
            // Read again inside the transaction, now that the keys are held.
            const QDate encerrado = encerramentoApos(ano, e.de);
            if (encerrado.isValid()) {
                const QString data = encerrado.toString(QStringLiteral("dd/MM/yyyy"));
                const QString texto = QStringLiteral("O diário está encerrado em %1 e este trabalho grava lançamentos a partir de %2: "
                                                     "o encerramento de %1 será removido (o diário deixará de constar como finalizado). "
                                                     "Deseja continuar?")
                                          .arg(data, e.de.toString(QStringLiteral("dd/MM/yyyy")));
                // The batch's flag answers without asking; otherwise an empty `pergunta` callback
                // means No.
                if (e.refazerEncerramento || ex.pergunta(QStringLiteral("Continua?"), texto)) {
                    // closed since the scope was taken: the closing's key now
                    if (!comTrava.chaves.contains(kEncerramento))
                        trava->tomaMais(kEncerramento, e.trabalho, inicio);
                    // Deleted closing lines count in `excluidas`; FINAL itself is cleared next
                    // without being counted.
                    ex.exclui(QStringLiteral("CONDIA_TCE"),
                              QStringLiteral("IE IN (35,36) AND DATAE >= '%1'").arg(text::sqlDateMDY(e.de)));
                    ano.execute(QStringLiteral("DELETE FROM FINAL"));
                    // Kept only if the run commits, and cleared below otherwise.
                    r.encerramentoRemovido = encerrado;
                } else {
                    r.mensagens.aviso(mensagens::kAtencao,
                                      QStringLiteral("Nada foi alterado: o diário está encerrado em %1. Confirme a remoção do encerramento "
                                                     "para gravar lançamentos a partir de %2.")
                                          .arg(data, e.de.toString(QStringLiteral("dd/MM/yyyy"))));
                    // Nothing has been deleted yet, so refusing here changes nothing.
                    fim = Fim::Recusado;
                    seguir = false;
                }
            }
        }
        if (seguir)
            fim = trabalho(ex);
        r.fim = fim;
        // The record is written in the job's transaction so it commits together with the work; a
        // kill at "antes-commit" leaves neither.
        if (r.alterou()) {
            registraFim(ano, r.execucao, r, QDateTime::currentDateTime());
            ponto("antes-commit");
            t.commit();
        } else if (fim == Fim::Interrompido) {
            r.mensagens.informacao(QStringLiteral("Trabalho interrompido pelo usuário. ") + kNadaAlterado);
        }
    } catch (const Ocupado& o) {
        r.fim = Fim::Recusado;
        r.mensagens.aviso(mensagens::kAtencao, o.texto);
    } catch (const std::exception& err) {
        falha(textoDe(err));
    }
    // The work was rolled back, so the end is recorded in a fresh transaction and the cleared
    // closing is forgotten.
    if (!r.alterou()) {
        r.encerramentoRemovido = QDate();
        try {
            db::Transaction t(ano);
            registraFim(ano, r.execucao, r, QDateTime::currentDateTime());
            t.commit();
        } catch (const std::exception&) {
            // a lost connection: the row keeps "em curso", which the record shows as unfinished
        }
        return r;
    }
    trava.reset(); // the books are written: the check reads them as anyone would
    // The check runs only when the scope asks for it, has a start date and the caller gave a
    // check; it never changes `r.fim`. Because the lock was released just above, another job may
    // start while the check runs.
    if (e.confere && e.de.isValid() && p.confereLivros) {
        try {
            const QStringList achados = p.confereLivros(ano, e.de, e.ate);
            r.conferenciaComAchados = !achados.isEmpty();
            r.conferencia = achados.isEmpty() ? QStringList{QStringLiteral("Livros conferidos: sem divergências")}
                                              : QStringList{QStringLiteral("Livros conferidos: divergências encontradas")} + achados;
        } catch (const std::exception& err) {
            // A check that throws counts as findings, and the committed run stands.
            r.conferenciaComAchados = true;
            r.conferencia = {QStringLiteral("Livros não conferidos: ") + textoDe(err)};
        }
        try {
            db::Transaction t(ano);
            db::Statement up(ano, QStringLiteral("UPDATE EXECUCOES SET CONFERENCIA = ? WHERE ID = ?"));
            // Lines are joined by newlines and cut to 1000 characters.
            up.setString(0, r.conferencia.join(QLatin1Char('\n')).left(1000));
            up.setInt(1, r.execucao);
            up.execute();
            t.commit();
        } catch (const std::exception&) {
            // the run stands; only its record lacks the check
        }
    }
    return r;
}

QList<Registro> registros(db::Connection& ano, int limite)
{
    QList<Registro> lista;
    db::Query q(ano);
    // Newest first by id, with at most `limite` rows; the number goes into the statement as text.
    // MENSAGEM and CONFERENCIA are kept untrimmed, since they may hold several lines.
    q.open(QStringLiteral("SELECT FIRST %1 * FROM EXECUCOES ORDER BY ID DESC").arg(limite));
    for (; !q.eof(); q.next()) {
        Registro g;
        g.id = q.field(QStringLiteral("ID")).toLongLong();
        g.trabalho = q.text(QStringLiteral("TRABALHO")).trimmed();
        g.escopo = q.text(QStringLiteral("ESCOPO")).trimmed();
        g.usuario = q.text(QStringLiteral("USUARIO")).trimmed();
        g.estacao = q.text(QStringLiteral("ESTACAO")).trimmed();
        g.resultado = q.text(QStringLiteral("RESULTADO")).trimmed();
        g.mensagem = q.text(QStringLiteral("MENSAGEM"));
        g.conferencia = q.text(QStringLiteral("CONFERENCIA"));
        g.inicio = q.field(QStringLiteral("INICIO")).toDateTime();
        g.fim = q.field(QStringLiteral("FIM")).toDateTime();
        g.excluidas = long(q.field(QStringLiteral("EXCLUIDAS")).toLongLong());
        g.gravadas = long(q.field(QStringLiteral("GRAVADAS")).toLongLong());
        g.exclDebito = q.field(QStringLiteral("EXCL_DEBITO")).toDouble();
        g.exclCredito = q.field(QStringLiteral("EXCL_CREDITO")).toDouble();
        g.gravDebito = q.field(QStringLiteral("GRAV_DEBITO")).toDouble();
        g.gravCredito = q.field(QStringLiteral("GRAV_CREDITO")).toDouble();
        lista << g;
    }
    return lista;
}

} // namespace trabalho

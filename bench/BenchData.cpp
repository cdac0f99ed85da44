/*
 * Builds and reads back the benchmarks' shared data. instalacao creates a demo installation only
 * when its year database file is missing. year then writes the journal table CONDIA_TCE
 * server-side, but only right after that creation, so an existing directory is reused as it
 * stands. Each benchmark's main calls args, then instalacao or year, then connectYear, and times
 * its own work against bareFetch, residentKb and processorSeconds.
 */
#include "BenchData.h"

#include "data/Credentials.h"
#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <ctime>

namespace bench {

// Returns the number after the first line of /proc/self/status that starts with key, or -1 when
// the file cannot be opened or no line matches. For example, "VmRSS:   123456 kB" is cut after the
// key, trimmed and split at the space, giving 123456.
long residentKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // For example, tv_sec 2 and tv_nsec 500000000 give 2.5 s.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double bareFetch(db::Connection& c, const QString& sql, int* rows)
{
    QElapsedTimer t;
    // The timer starts before the statement is built, so preparation and execution count along
    // with the fetch loop.
    t.start();
    db::Statement s(c, sql);
    s.execute();
    int n = 0;
    while (s.fetch())
        ++n;
    if (rows)
        *rows = n;
    return t.elapsed() / 1000.0;
}

namespace {
// Journal lines from every routine group, written server-side.
void fillJournal(db::Connection& year, db::Connection& events)
{
    db::Query g(events);
    g.open(QStringLiteral("SELECT EVENTO.EVENTO, GRUPO.GRUPO, GRUPO.D_C, GRUPO.DESDOBRAR, GRUPO.CONTA, GRUPO.SQL, EVENTO.NOME "
                          "FROM EVENTO JOIN GRUPO ON GRUPO.EVENTO = EVENTO.EVENTO WHERE EVENTO.LANCAMENTO = 'D'"));
    db::Transaction tr(year);
    // Runs one INSERT ... SELECT per group, all inside one transaction on the year database. The
    // group's own SQL becomes the derived table S, so it must yield DTLAN, DESCRICAO, VALOR,
    // DESDOBRAR, VINGRUPO, VINCODIGO and EMPRESA.
    for (; !g.eof(); g.next()) {
        // A non-blank DESDOBRAR takes each row's account from S.DESDOBRAR, right-padded with '0'
        // to 11 characters; otherwise every row gets the group's CONTA. A D_C of exactly "D" puts
        // VALOR in DEBIT; any other value puts it in CREDI.
        const bool desd = !g.text(QStringLiteral("DESDOBRAR")).trimmed().isEmpty();
        const bool debit = g.text(QStringLiteral("D_C")) == QLatin1String("D");
        const QString account = desd ? QStringLiteral("RPAD(COALESCE(S.DESDOBRAR, ''), 11, '0')") : db::quoted(g.text(QStringLiteral("CONTA")));
        year.execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DISCRI, DEBIT, CREDI, IE, IMP, EVENTO, GRUPO, VINGRUPO, VINCODIGO, UG) "
                                    "SELECT 0, %1, S.DTLAN, SUBSTRING(COALESCE(S.DESCRICAO, %2) FROM 1 FOR 180), %3, %4, 3, '100', %5, %6, S.VINGRUPO, S.VINCODIGO, S.EMPRESA "
                                    "FROM (%7) S")
                         .arg(account, db::quoted(g.text(QStringLiteral("NOME"))), debit ? QStringLiteral("S.VALOR") : QStringLiteral("NULL"),
                              debit ? QStringLiteral("NULL") : QStringLiteral("S.VALOR"), db::quoted(g.text(QStringLiteral("EVENTO"))),
                              g.text(QStringLiteral("GRUPO")), g.text(QStringLiteral("SQL"))));
    }
    // Copies SEQUENCIA into SEQ on every line of the table, not only the new ones, before the
    // single commit.
    year.execute(QStringLiteral("UPDATE CONDIA_TCE SET SEQ = SEQUENCIA"));
    tr.commit();
}

} // namespace

void args(const QStringList& args, QString& dir, int& tamanho)
{
    // Any argument other than "--tamanho" followed by a value becomes dir, so the last one wins. A
    // trailing "--tamanho" with nothing after it is taken as dir.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--tamanho") && i + 1 < args.size())
            tamanho = args[++i].toInt();
        else
            dir = args[i];
    }
}

std::unique_ptr<db::Connection> connectYear(const demo::Paths& p)
{
    auto c = std::make_unique<db::Connection>();
    c->database = p.yearDb;
    c->user = data::yearCredential().user;
    c->password = data::yearCredential().password;
    c->open();
    return c;
}

demo::Paths instalacao(const QString& dir, int tamanho, bool* criada)
{
    demo::Options opt;
    opt.dir = dir;
    opt.tamanho = tamanho;
    opt.pendencias = false;
    const demo::Paths p = demo::pathsFor(opt);
    const bool cria = !QFile::exists(p.yearDb);
    if (criada)
        *criada = cria;
    if (!cria)
        return p;
    QElapsedTimer t;
    t.start();
    demo::createInstallation(opt, [](const QString& s) { std::fprintf(stdout, "%s\n", qPrintable(s)); std::fflush(stdout); });
    std::fprintf(stdout, "installation created in %.1f s\n", t.elapsed() / 1000.0);
    std::fflush(stdout);
    return p;
}

demo::Paths year(const QString& dir, int tamanho)
{
    bool criada = false;
    const demo::Paths p = instalacao(dir, tamanho, &criada);
    if (!criada)
        return p;
    QElapsedTimer t;
    t.start();
    db::Connection year;
    year.database = p.yearDb;
    year.user = data::yearCredential().user;
    year.password = data::yearCredential().password;
    db::Connection events;
    events.database = p.eventsDb;
    events.user = data::auxiliaryCredential().user;
    events.password = data::auxiliaryCredential().password;
    fillJournal(year, events);
    std::fprintf(stdout, "journal written in %.1f s\n", t.elapsed() / 1000.0);
    return p;
}

} // namespace bench

// The opening services on real databases: the checks and their error file,
// the current-account and event steps, the reinitialization, block numbers and
// the all-or-nothing write of a run.
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "demo/Demo.h"
#include "opening/OpeningChecks.h"
#include "opening/OpeningRun.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// Drives the opening services against real Firebird databases and checks the journal rows in
// CONDIA_TCE, the messages, the step callbacks, the exit codes and the erroini.txt file they
// leave. TstOpening builds a fresh installation in init, seeds it with kBase, and plants accounts
// and event groups through its helpers before it calls OpeningRun or the checks. Some tests
// release every connection with solta, run the diario-cli binary, and reconnect to read the books.
// TstOpeningDemo works on the demo installation instead. main runs both classes in one process.
const char* kBase =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '2008');"
    "INSERT INTO BANCOS VALUES ('001', 'BANCO DO BRASIL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO DO BRASIL S.A. - MOVIMENTO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111020000', 'F', 'CAIXA ECONOMICA FEDERAL - MOVIMENTO COM UM TITULO LONGO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11112010000', 'F', 'BANCO DO BRASIL - VINCULADA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11211000000', 'F', 'CREDITOS A RECEBER');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11121010000', 'F', 'APLICACOES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21810010000', 'F', 'INSS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21810020000', 'F', 'IRRF');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24320000000', 'F', 'SALDO PATRIMONIAL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('19110010000', 'F', 'RECEITA A REALIZAR');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('29110010000', 'F', 'PREVISAO INICIAL DA RECEITA');"
    "INSERT INTO TABUNIDADE VALUES ('020201', '02', '02', '01', 'SECRETARIA DE FINANCAS');";

// Planted in the demo year: a problem for each section of the checks.
const char* kProblemasDemo =
    "INSERT INTO BANCOS VALUES ('999', 'BANCO D''OESTE');"
    "INSERT INTO TABUNIDADE (CODLO, PODER, ORGAO, UNIDADE, NOME) VALUES ('090901', '09', '09', '01', 'SECRETARIA D''ÁGUA E SAÚDE');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9.9.01', 'RETENÇÃO D''ÁGUA E ESGOTO');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9.9.02', 'CAUÇÃO DE OBRAS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11211990000', 'F', 'CRÉDITOS D''ÁGUA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21899010000', 'F', 'RETENÇÕES A RECOLHER');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21899020000', 'F', 'CONSIGNAÇÕES');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, RESTOS) VALUES (9001, 1, '090901', '211301', 'S', 'N');"
    "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, EXTRA) VALUES (9002, 1, '9.9.01', '211301', 'S');"
    "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, BALCO_TCE, EXTRA) VALUES (9003, 1, '9.9.02', '211301', '21899010000', 'S');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, BALCO_TCE, EXTRA, RESTOS) VALUES (9004, 1, '090901', '211301', '21899020000', 'S', 'N');"
    "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO, EMPRESA) VALUES ('5010-X', '211201', '11211990000', 'SAÚDE D''ÁGUA', '999', 1);"
    // links to accounts the chart lacks, as in databases without the foreign keys
    "ALTER TABLE DESDIS DROP CONSTRAINT FK_DESDIS_BALCO_TCE;"
    "ALTER TABLE RECDIS DROP CONSTRAINT FK_RECDIS_BALCO_TCE;"
    "ALTER TABLE DESCON DROP CONSTRAINT FK_DESCON_BALCO_TCE;"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, BALCO_TCE, EXTRA, RESTOS) VALUES (9005, 2, '090901', '211301', '21899990000', 'S', 'N');"
    "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, BALCO_TCE, EXTRA) VALUES (9006, 1, '9.9.02', '211301', '21899980000', 'S');"
    "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO, EMPRESA) VALUES ('7777-0', '211201', '11111990000', 'EDUCAÇÃO', '999', 1);";

// The two warnings of the current-account step.
const QList<mensagens::Mensagem> kAvisosSaldos = {
    mensagens::aviso(QStringLiteral("Atenção"),
                     QStringLiteral("Balanço patrimonial do ano anterior inexistente! Serão efetuados somente os lançamentos de saldo inicial das "
                                    "contas correntes encontradas no exercício atual! Efetue Manualmente o restante dos Lançamentos Iniciais de "
                                    "acordo com o balanço patrimonial do exercício anterior!")),
    mensagens::aviso(QStringLiteral("Atenção"),
                     QStringLiteral("Foram lançados somente as contas correntes. Efetue manualmente o restante dos lançamentos com base no "
                                    "fechamento do balanço patrimonial do exercício anterior!"))};

// Header line that opens every finding block of the error file; cruzadas and the expected lists
// place it after an empty line.
const QString kProblema = QStringLiteral("----------------------PROBLEMA---------------------------");
// Rule printed under the two-line title of the numbered problem sections and before their
// findings.
const QString k57 = QString(57, QLatin1Char('-'));
// Rule framing the block for a expense ficha whose code the chart lacks, as in the "prints as 007"
// row.
const QString k50 = QString(50, QLatin1Char('-'));
// Rule framing the current-account blocks: the misclassified code and the code missing from the
// chart.
const QString k70 = QString(70, QLatin1Char('-'));

// One CONDIA_TCE row as linhas reads it; fields follow the SELECT column order in linhas, so
// adding a field means adding its column there in the same place.
struct Linha {
    QString balco, vg, vc, discri, imp, evento, grupo;
    double debit, credi;
    int ie, ug;
    // Only the date part of DATAE is kept, so the tests compare against QDate(2008, 1, 1) without
    // a time.
    QDate data;
};

// Returns every journal row matching a raw SQL condition, in SEQ order, so list indexes in the
// tests follow the order in which the run numbered the lines.
QList<Linha> linhas(db::Connection& c, const QString& where)
{
    db::Query q(c);
    // where is pasted as is into the statement; every caller passes a fixed literal condition such
    // as "IE = 1".
    q.open(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE ") + where + QStringLiteral(" ORDER BY SEQ"));
    QList<Linha> out;
    // Walks the cursor until eof, appending one Linha per row with fields in the struct's
    // declaration order.
    for (; !q.eof(); q.next())
        out.append({q.text(QStringLiteral("BALCO")), q.text(QStringLiteral("VINGRUPO")), q.text(QStringLiteral("VINCODIGO")),
                    q.text(QStringLiteral("DISCRI")), q.text(QStringLiteral("IMP")), q.text(QStringLiteral("EVENTO")), q.text(QStringLiteral("GRUPO")),
                    q.field(QStringLiteral("DEBIT")).toDouble(), q.field(QStringLiteral("CREDI")).toDouble(), q.field(QStringLiteral("IE")).toInt(),
                    q.field(QStringLiteral("UG")).toInt(), q.field(QStringLiteral("DATAE")).toDateTime().date()});
    return out;
}

// Sections 3 and 4, each with one finding.
QStringList cruzadas(const QString& soReceita, const QString& soDespesa)
{
    return {QString(), kProblema, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA RECEITA"),
            QStringLiteral("          E NÃO ENCONTRADO NAS DA DESPESA"), k57, soReceita,
            QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA DESPESA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA."),
            QString(), kProblema, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA DESPESA"),
            QStringLiteral("          E NÃO ENCONTRADO NAS DA RECEITA"), k57, soDespesa,
            QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA RECEITA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.")};
}

// Reads a file whole; when it cannot be opened it returns the marker "<sem arquivo>", so a missing
// file never compares equal to written content and the failure output shows why.
QByteArray arquivoBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// The journal's count and sums, and those of each opening kind, as one text to compare.
QString livros(db::Connection& c)
{
    QString t;
    db::Query q(c);
    // The four conditions are fixed literals; each yields one "cond: N D C" line, such as "IE IN
    // (35, 36): 2 500 500" after the closing in closedYearAsksBeforeTheOpening.
    for (const char* onde : {"1 = 1", "IE = 1", "IE = 2", "IE IN (35, 36)"}) {
        q.open(QStringLiteral("SELECT COUNT(*) N, SUM(DEBIT) D, SUM(CREDI) C FROM CONDIA_TCE WHERE ") + QLatin1String(onde));
        t += QStringLiteral("%1: %2 %3 %4\n").arg(QLatin1String(onde), q.text(QStringLiteral("N")), q.text(QStringLiteral("D")), q.text(QStringLiteral("C")));
    }
    return t;
}

// diario-cli as a user runs it; stopped by SIGKILL at `parada` when one is named.
testing::Execucao cli(const QStringList& args, const QString& parada = QString())
{
    const testing::ParadaEm paraEm(parada);
    return testing::executa(QStringLiteral(DIARIO_CLI), args);
}

// Reads the error file as the checks write it: Windows-1252 bytes and CR LF endings. The text must
// end in CR LF, otherwise the result is a single marker line that fails any comparison. The final
// CR LF is chopped before splitting, so no empty last item appears. Example: "\r\n---\r\nX\r\n"
// becomes {"", "---", "X"}. An unopenable file gives an empty list.
QStringList arquivo(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder dec("windows-1252");
    QString t = dec(bytes);
    // A file whose last line lacks its CR LF cannot match any expected list, since the marker text
    // is not among them.
    if (!t.endsWith(QLatin1String("\r\n")))
        return {QStringLiteral("<sem CR LF final>")};
    t.chop(2);
    return t.split(QStringLiteral("\r\n"));
}

} // namespace

// Per-test fixture: init rebuilds the installation and all connections before each test function,
// and cleanup tears them down after it. m_inst owns the installation and its year connection. m_dm
// is the data module whose Conexao OpeningRun writes through. m_events reaches the events database
// where evento plants the EVENTO and GRUPO rows.
class TstOpening : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;
    std::unique_ptr<db::Connection> m_events;
    // Borrowed from m_inst->year. It is null after solta until reconecta, and it dangles after a
    // bare m_inst->year.reset() until the next reconecta, so no test touches it in between.
    db::Connection* m_year = nullptr;

    // Plants one group of an opening event in the events database. The EVENTO row is upserted with
    // MATCHING (EVENTO), so several calls for one event code share a single row. Each call inserts
    // one more GRUPO row with SISTEMA 4. A null desdobrar is written as SQL NULL rather than an
    // empty string.
    void evento(const QString& evento, int grupo, const QString& dc, const QString& conta, const QString& desdobrar, const QString& nome,
                const QString& sql)
    {
        // The event row is always of launch kind 'I' with a fixed name; only the code varies
        // between tests.
        testing::exec(*m_events, QStringLiteral("UPDATE OR INSERT INTO EVENTO (EVENTO, NOME, LANCAMENTO) VALUES (%1, 'EVENTO INICIAL', 'I') MATCHING (EVENTO)")
                              .arg(db::quoted(evento)));
        // grupo fills %1 first; the six quoted strings then fill %2 to %7 in one multi-argument
        // pass, so a percent sign inside the planted SQL text is not read as a placeholder.
        testing::exec(*m_events, QStringLiteral("INSERT INTO GRUPO (GRUPO, EVENTO, SISTEMA, DESDOBRAR, D_C, CONTA, NOME, SQL) VALUES (%1, %2, 4, %3, %4, %5, %6, %7)")
                              .arg(grupo)
                              .arg(db::quoted(evento), desdobrar.isNull() ? QStringLiteral("NULL") : db::quoted(desdobrar), db::quoted(dc),
                                   db::quoted(conta), db::quoted(nome), db::quoted(sql)));
    }
    // Inserts one current account into DESCON of the year database, always on BALCO '211201',
    // resource 'TESOURO' and bank '001'. An empty balco leaves BALCO_TCE NULL, which is the
    // unlinked account of accountWithoutLinkIsWrittenWithoutAccount. saldo is printed with two
    // decimals, so 100 goes in as 100.00. empresa becomes the UG of the written lines.
    void conta(const QString& conta, const QString& balco, const QString& vg, const QString& vc, double saldo, int empresa = 1)
    {
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO, EMPRESA, VINGRUPO, VINCODIGO, SALDOINICIAL) "
                                       "VALUES (%1, '211201', %2, 'TESOURO', '001', %3, %4, %5, %6)")
                            .arg(db::quoted(conta), balco.isEmpty() ? QStringLiteral("NULL") : db::quoted(balco))
                            .arg(empresa)
                            .arg(db::quoted(vg), db::quoted(vc))
                            .arg(saldo, 0, 'f', 2));
    }
    // A fresh OpeningRun on m_dm for each call, with no onPasso handler and no abreBuffer; tests
    // that need either build the run themselves.
    abertura::Resultado roda(abertura::Opcoes o, const trabalho::Progresso& p = {})
    {
        abertura::OpeningRun run(*m_dm);
        return run.executa(o, p);
    }
    // The program opens the databases alone: the test lets them go.
    void solta()
    {
        m_dm.reset();
        m_events.reset();
        m_inst->year.reset();
        m_year = nullptr;
    }
    // Reopens the year database with the year credential so the test can read what a child process
    // wrote.
    void reconecta()
    {
        // The old year connection must already be released; tests reset m_inst->year before each
        // cli run and call this only after it ends.
        m_inst->year = testing::connect(m_inst->yearFile(), data::yearCredential());
        m_year = m_inst->year.get();
    }
    // Prefixes the installation's configuration folder and the "abertura" command to the step
    // options, as the batch expects them.
    QStringList args(const QStringList& resto) const
    {
        return QStringList{QStringLiteral("--dir"), m_inst->conf.path(), QStringLiteral("abertura")} + resto;
    }
    // Builds options that run only the chosen steps. The chart and the checks are always off, so a
    // test sees just the lines and messages of the steps it names. reinicializar defaults to
    // false, which refuses a run when kind-1 lines exist.
    static abertura::Opcoes so(bool saldos, bool eventos, bool reinicializar = false)
    {
        abertura::Opcoes o;
        o.saldos = saldos;
        o.eventos = eventos;
        o.plano = false;
        o.conferencia = false;
        o.reinicializar = reinicializar;
        return o;
    }

private slots:
    // QtTest calls this before each test function, so every test starts from a new installation
    // with only kBase in its year database.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        // kBase goes in before the data module exists, so m_dm opens on a database that already
        // has the chart, the bank and the unit.
        testing::exec(*m_year, QString::fromUtf8(kBase));
        // Events and their groups live in a separate database under the installation's TABDEF
        // folder, reached with the auxiliary credential.
        m_events = testing::connect(m_inst->base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        m_dm = std::make_unique<data::Tdm>();
    }
    // Connections are closed before the installation that owns the database files is destroyed;
    // m_year needs no reset because m_inst owns its target.
    void cleanup()
    {
        m_dm.reset();
        m_events.reset();
        m_inst.reset();
    }

    // Four accounts: A and B share vínculo 001/001 with 100 and 50; C is in 002/005 under entity 2
    // with 30; Z has a zero balance and writes nothing. Each vínculo gets its debits plus one
    // balancing credit on 24320000000: 150 for the first, 30 for the second. That makes five
    // lines.
    void currentAccountsBalancePerVinculo()
    {
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 100);
        conta(QStringLiteral("B"), QStringLiteral("11111020000"), QStringLiteral("001"), QStringLiteral("001"), 50);
        conta(QStringLiteral("C"), QStringLiteral("11111010000"), QStringLiteral("002"), QStringLiteral("005"), 30, 2);
        conta(QStringLiteral("Z"), QStringLiteral("11111010000"), QStringLiteral("003"), QStringLiteral("001"), 0);
        const abertura::Resultado r = roda(so(true, false));
        QVERIFY(r.concluido);
        QVERIFY(!r.falhou);
        QCOMPARE(r.mensagens.itens(), kAvisosSaldos);
        QList<Linha> l = linhas(*m_year, QStringLiteral("IE = 1"));
        // 2 debits + 1 credit for 001/001 and 1 debit + 1 credit for 002/005; Z's zero balance
        // adds no line.
        QCOMPARE(l.size(), 5);
        // accounts of one vínculo come in the order the server returns them
        std::stable_sort(l.begin(), l.end(), [](const Linha& a, const Linha& b) {
            return std::tie(a.vg, a.vc, a.credi, a.balco) < std::tie(b.vg, b.vc, b.credi, b.balco);
        });
        const QList<std::tuple<QString, QString, QString, double, double, int>> esperado = {
            {"11111010000", "001", "001", 100, 0, 1}, {"11111020000", "001", "001", 50, 0, 1}, {"24320000000", "001", "001", 0, 150, 1},
            {"11111010000", "002", "005", 30, 0, 2}, {"24320000000", "002", "005", 0, 30, 2}};
        for (int i = 0; i < l.size(); ++i) {
            const auto& [balco, vg, vc, d, c, ug] = esperado[i];
            QCOMPARE(l[i].balco, balco);
            QCOMPARE(l[i].vg, vg);
            QCOMPARE(l[i].vc, vc);
            QCOMPARE(l[i].debit, d);
            QCOMPARE(l[i].credi, c);
            QCOMPARE(l[i].ug, ug);
            // Every balance line is dated 1 January of the year, with IMP 401, event "0" and group
            // 0, whatever the account.
            QCOMPARE(l[i].data, QDate(2008, 1, 1));
            QCOMPARE(l[i].imp, QStringLiteral("401"));
            QCOMPARE(l[i].evento, QStringLiteral("0"));
            QCOMPARE(l[i].grupo.toDouble(), 0.0);
        }
        QCOMPARE(l[0].discri, QStringLiteral("SALDO DE BALANÇO - A"));
        QCOMPARE(l[1].discri, QStringLiteral("SALDO DE BALANÇO - B"));
        // The balancing line's history has no account suffix, unlike the debit lines.
        QCOMPARE(l[2].discri, QStringLiteral("SALDO DE BALANÇO"));
        // The account title copied into the journal is cut to 30 characters: "CAIXA ECONOMICA
        // FEDERAL - MOVI" is exactly 30.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT TITCO FROM CONDIA_TCE WHERE BALCO = '11111020000'")).toString(),
                 QStringLiteral("CAIXA ECONOMICA FEDERAL - MOVI"));
    }

    // An account with no chart link still gets its debit, on an empty BALCO, plus its balancing
    // credit, and the run warns that the account was not found.
    void accountWithoutLinkIsWrittenWithoutAccount()
    {
        conta(QStringLiteral("SEM-LINK"), QString(), QStringLiteral("001"), QStringLiteral("001"), 75);
        const abertura::Resultado r = roda(so(true, false));
        QVERIFY(r.mensagens.itens().contains(
            mensagens::aviso(QStringLiteral("Atenção"), QStringLiteral("Conta não encontrada no plano de contas para lançamento! "))));
        const QList<Linha> l = linhas(*m_year, QStringLiteral("IE = 1"));
        QCOMPARE(l.size(), 2);
        // A NULL BALCO comes back empty; QCOMPARE of QString treats null and empty as equal.
        QCOMPARE(l[0].balco, QString());
        QCOMPARE(l[0].debit, 75.0);
        QCOMPARE(l[1].credi, 75.0);
        // run again: replaced, not doubled
        roda(so(true, false, true));
        QCOMPARE(linhas(*m_year, QStringLiteral("IE = 1")).size(), 2);
    }

    // One event with three groups. Group 1 takes each line's account from the DESDOBRAR column,
    // its history from a lower-case descricao column, and drops the row whose VALOR is 0. Group 2
    // has an empty DESCRICAO, so the group's name becomes the history. Group 3 has no SQL and
    // writes nothing. The result is two lines and no messages.
    void eventStep()
    {
        testing::exec(*m_year, QStringLiteral("INSERT INTO RECTAB VALUES ('1112.02.00', 'IPTU')"));
        // DESDOBRAR from the result, DESCRICAO in lower case, a zero VALOR, the group's name as history
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QStringLiteral("S"), QStringLiteral("RECEITA A REALIZAR"),
               QStringLiteral("SELECT CAST(250.5 AS DOUBLE PRECISION) AS VALOR, 3 AS EMPRESA, '001' AS VINGRUPO, '002' AS VINCODIGO, "
                              "'21810010000' AS DESDOBRAR, 'texto do resultado' AS descricao FROM RDB$DATABASE "
                              "UNION ALL SELECT 0, 3, '001', '002', '21810020000', 'zero' FROM RDB$DATABASE"));
        evento(QStringLiteral("101"), 2, QStringLiteral("C"), QStringLiteral("29110010000"), QString(), QStringLiteral("PREVISAO INICIAL"),
               QStringLiteral("SELECT CAST(250.5 AS DOUBLE PRECISION) AS VALOR, 3 AS EMPRESA, '001' AS VINGRUPO, '002' AS VINCODIGO, '' AS DESCRICAO FROM RDB$DATABASE"));
        evento(QStringLiteral("101"), 3, QStringLiteral("C"), QStringLiteral("29110010000"), QString(), QStringLiteral("VAZIO"), QString());
        const abertura::Resultado r = roda(so(false, true));
        QVERIFY(!r.falhou);
        QVERIFY(r.mensagens.vazia());
        const QList<Linha> l = linhas(*m_year, QStringLiteral("IE = 2"));
        // Group 1's zero row and the empty group 3 add nothing, leaving one debit from group 1 and
        // one credit from group 2.
        QCOMPARE(l.size(), 2);
        // The row's DESDOBRAR value replaces the group's own account 19110010000.
        QCOMPARE(l[0].balco, QStringLiteral("21810010000"));
        QCOMPARE(l[0].debit, 250.5);
        QCOMPARE(l[0].discri, QStringLiteral("texto do resultado"));
        // UG comes from the EMPRESA column of the row, here 3.
        QCOMPARE(l[0].ug, 3);
        QCOMPARE(l[0].vc, QStringLiteral("002"));
        QCOMPARE(l[0].evento, QStringLiteral("101"));
        // The line keeps the event code and group number it came from; event lines get IMP "1" in
        // a run with no earlier block.
        QCOMPARE(l[0].grupo.toDouble(), 1.0);
        QCOMPARE(l[0].imp, QStringLiteral("1"));
        QCOMPARE(l[1].balco, QStringLiteral("29110010000"));
        QCOMPARE(l[1].credi, 250.5);
        QCOMPARE(l[1].discri, QStringLiteral("PREVISAO INICIAL"));
    }

    // A failing group undoes the whole opening like a refused line: the
    // balances and the groups before it are not kept, and the message names
    // the event and group with the database's text.
    void failingEventStatementUndoesTheOpening()
    {
        // A 600 balance for the balances step, and an existing kind-2 line 'ANTIGA', show that
        // neither the new balances nor the old event lines change when group 2 fails.
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT, DISCRI) VALUES (0, 2, '2008-01-01', '19110010000', 5, 'ANTIGA');"));
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("BOA"),
               QStringLiteral("SELECT 10 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        evento(QStringLiteral("101"), 2, QStringLiteral("C"), QStringLiteral("29110010000"), QString(), QStringLiteral("RUIM"),
               QStringLiteral("SELECT VALOR FROM TABELA_QUE_NAO_EXISTE"));
        // Snapshot of the whole journal to compare row counts after the refused run.
        const QList<Linha> antes = linhas(*m_year, QStringLiteral("1 = 1"));
        QList<std::pair<abertura::Passo, bool>> passos;
        abertura::OpeningRun run(*m_dm);
        // Records each step's report in order, with its success flag.
        run.onPasso = [&](abertura::Passo p, bool ok) { passos.append({p, ok}); };
        run.abreBuffer();
        const abertura::Resultado r = run.executa(so(true, true));
        QVERIFY(r.falhou);
        QVERIFY(!r.concluido);
        const QStringList t = r.mensagens.textos();
        QVERIFY2(!t.isEmpty() && t.last().startsWith(QStringLiteral("O seguinte erro ocorreu: Evento 101 grupo 2: "))
                     && t.last().contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")) && t.last().endsWith(QStringLiteral("Nada foi alterado.")),
                 qPrintable(t.join(QLatin1Char('|'))));
        // Both steps report failure, Saldos included even though its own lines were valid, since
        // the whole opening was undone.
        QCOMPARE(passos, (QList<std::pair<abertura::Passo, bool>>{{abertura::Passo::Saldos, false}, {abertura::Passo::Eventos, false}}));
        const QList<Linha> depois = linhas(*m_year, QStringLiteral("1 = 1"));
        QCOMPARE(depois.size(), antes.size());
        // The old kind-2 line is still there, so nothing was deleted before the failure.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DISCRI = 'ANTIGA' AND IE = 2")), 1.0);
        // No transaction may be left open on the data module's connection after a refused run.
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    // All or nothing: a run inside a transaction someone else began is
    // refused, and that transaction is left as it was.
    void refusedInsideAnotherTransaction()
    {
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        // A transaction begun outside the run, holding an uncommitted CONHIS row, stands for other
        // work in progress.
        m_dm->Conexao.startTransaction();
        m_dm->Conexao.execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (77, 'PENDENTE')"));
        // The serial identifies this transaction; an unchanged serial after the run proves it was
        // neither ended nor replaced.
        const quint64 serie = m_dm->Conexao.transactionSerial();
        const abertura::Resultado r = roda(so(true, false));
        QVERIFY(r.falhou && !r.concluido);
        // A refusal inside another transaction is a failure with exit code 2 and a message
        // mentioning the open transaction.
        QCOMPARE(r.codigoSaida(), 2);
        QVERIFY2(r.mensagens.textos().join(QString()).contains(QStringLiteral("transação aberta")), qPrintable(r.mensagens.textos().join(QString())));
        QVERIFY(m_dm->Conexao.inTransaction());
        QCOMPARE(m_dm->Conexao.transactionSerial(), serie);
        // Committing afterwards keeps the pending CONHIS row and shows that the refused run wrote
        // no balance lines into it.
        m_dm->Conexao.commit();
        QCOMPARE(linhas(*m_year, QStringLiteral("IE = 1")).size(), 0);
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS WHERE HISTO = 77")).toInt(), 1);
    }

    // Only the event step runs. kind1 and kind2 plant existing IE 1 and IE 2 lines. The rows show
    // that kind-2 lines alone are regenerated without the flag, and that only kind-1 lines without
    // reinicializar refuse the run.
    void reinitialization_data()
    {
        QTest::addColumn<bool>("kind1");
        QTest::addColumn<bool>("kind2");
        QTest::addColumn<bool>("reinicializar");
        QTest::addColumn<bool>("changed");
        QTest::newRow("empty journal") << false << false << false << true;
        QTest::newRow("kind 2 only: regenerated") << false << true << false << true;
        QTest::newRow("kind 1 present, reinitialized") << true << true << true << true;
        QTest::newRow("kind 1 present, not reinitialized: refused") << true << true << false << false;
    }
    // A refused run gives no messages and no step callbacks, and the journal keeps its old lines.
    void reinitialization()
    {
        QFETCH(bool, kind1);
        QFETCH(bool, kind2);
        QFETCH(bool, reinicializar);
        QFETCH(bool, changed);
        if (kind1)
            testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, DEBIT) VALUES (0, '11211000000', 1, '3', 1, 10)"));
        if (kind2)
            testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, DEBIT, DISCRI) VALUES (0, '19110010000', 2, '1', 2, 99, 'ANTIGA')"));
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("NOVA"),
               QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        QList<abertura::Passo> passos;
        abertura::OpeningRun run(*m_dm);
        run.onPasso = [&](abertura::Passo p, bool) { passos.append(p); };
        run.abreBuffer();
        const abertura::Resultado r = run.executa(so(false, true, reinicializar));
        // recusado and concluido are exclusive here: changed gives concluido, otherwise recusado.
        QCOMPARE(r.recusado, !changed);
        QCOMPARE(r.concluido, changed);
        QVERIFY(r.mensagens.vazia());
        // A refused run stops before any step starts, so onPasso is never called.
        QCOMPARE(passos.isEmpty(), !changed);
        const QList<Linha> l2 = linhas(*m_year, QStringLiteral("IE = 2"));
        if (changed) {
            QCOMPARE(l2.size(), 1);
            // The old 'ANTIGA' line is gone and only the one line from group NOVA remains.
            QCOMPARE(l2[0].discri, QStringLiteral("NOVA"));
            QCOMPARE(l2[0].imp, QStringLiteral("1"));
        } else {
            QCOMPARE(l2.size(), kind2 ? 1 : 0);
            if (kind2)
                QCOMPARE(l2[0].discri, QStringLiteral("ANTIGA"));
        }
        // The event step never touches kind-1 lines, even when reinitialized.
        QCOMPARE(linhas(*m_year, QStringLiteral("IE = 1")).size(), kind1 ? 1 : 0); // kind 1 kept
    }

    // What the user is told comes between the steps' results, as it happens.
    void messagesInterleaveWithSteps()
    {
        // Account A makes the balances step emit its two warnings, and the unlinked extra ficha 12
        // gives the checks a finding.
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 100);
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S')"));
        QStringList ouvido;
        abertura::OpeningRun run(*m_dm);
        // Each step is logged with Passo as an int and ok as 0 or 1, next to the message lines, so
        // the order of both kinds of callback can be compared.
        run.onPasso = [&](abertura::Passo p, bool ok) { ouvido << QStringLiteral("passo %1 %2").arg(int(p)).arg(ok); };
        trabalho::Progresso p;
        p.mensagem = [&](const mensagens::Mensagem& m) { ouvido << mensagens::linha(m); };
        abertura::Opcoes o = so(true, true);
        // The checks run too, after the balances and event steps.
        o.conferencia = true;
        const abertura::Resultado r = run.executa(o, p);
        const mensagens::Mensagem problemas = mensagens::aviso(
            QStringLiteral("ATENÇÃO!"), QStringLiteral("Foram detectados alguns problemas que precisam ser resolvidos antes de lançar o diário!"));
        // The balances step's warnings arrive before its step report, and the checks' warning
        // before theirs. The checks step reports 0 because it found problems.
        QCOMPARE(ouvido, (QStringList{mensagens::linha(kAvisosSaldos[0]), mensagens::linha(kAvisosSaldos[1]), "passo 0 1", "passo 1 1",
                                      mensagens::linha(problemas), "passo 3 0"}));
        // The result keeps the same messages in the same order, without the step reports.
        QCOMPARE(r.mensagens.itens(), kAvisosSaldos + QList<mensagens::Mensagem>{problemas});
        QVERIFY(r.concluido);
        // Findings of the checks mark r.problemas but do not stop the run from being concluded.
        QVERIFY(r.problemas);
    }

    // The block number of a kept kind-1 line is reused for every new line. The manual line on
    // 11211000000 with IMP '7' stays, and the earlier line on 11111010000 with IMP '9' is
    // replaced. So A's debit, its balancing credit and the event line all carry '7'.
    void blockOfExistingLinesCarries()
    {
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, DEBIT) VALUES (0, '11211000000', 1, '7', 1, 10)"));
        // an earlier automatic line: replaced
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, DEBIT) VALUES (0, '11111010000', 1, '9', 2, 55)"));
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 100);
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("EV"),
               QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        roda(so(true, true, true));
        const QList<Linha> novas = linhas(*m_year, QStringLiteral("BALCO <> '11211000000'"));
        // A's debit, the balancing credit and the event's debit: the replaced 55 line is not among
        // them.
        QCOMPARE(novas.size(), 3);
        for (const Linha& l : novas)
            QCOMPARE(l.imp, QStringLiteral("7"));
        // 100, not 155, so the earlier 55 line on the same account was removed.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE BALCO = '11111010000'")), 100.0);
        QCOMPARE(linhas(*m_year, QStringLiteral("BALCO = '11211000000'")).size(), 1);
    }

    // The check constraint caps a credit below 1000. A and B put 600 each in vínculo 001/001, so
    // their balancing credit of 1200 is refused by the database in the middle of the run.
    void refusedLineUndoesTheOpening()
    {
        // earlier kind-2 lines and the ones this run writes
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, DEBIT, DISCRI) VALUES (0, '19110010000', 2, '1', 1, 99, 'ANTIGA')"));
        testing::exec(*m_year, QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE_VALOR CHECK (CREDI IS NULL OR CREDI < 1000)"));
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        conta(QStringLiteral("B"), QStringLiteral("11111020000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        conta(QStringLiteral("C"), QStringLiteral("11111010000"), QStringLiteral("002"), QStringLiteral("001"), 10);
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("EV"),
               QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        // Rebuilt after the ALTER so the run's connection works against the constrained table.
        m_dm = std::make_unique<data::Tdm>(); // sees the constraint
        QList<std::pair<abertura::Passo, bool>> passos;
        abertura::OpeningRun run(*m_dm);
        run.onPasso = [&](abertura::Passo p, bool ok) { passos.append({p, ok}); };
        run.abreBuffer();
        const abertura::Resultado r = run.executa(so(true, true));
        QVERIFY(!r.concluido);
        QVERIFY(r.falhou);
        bool mensagem = false;
        // Looks for the one warning that names the refused constraint, with its fixed prefix and
        // its "Operação Cancelada !!!" ending.
        for (const mensagens::Mensagem& m : r.mensagens.itens())
            mensagem = mensagem
                       || (m.tipo == mensagens::Tipo::Aviso && m.titulo == QStringLiteral("Atenção")
                           && m.texto.startsWith(QStringLiteral("Atenção: O seguinte erro ocorreu: ")) && m.texto.contains(QStringLiteral("CK_TESTE_VALOR"))
                           && m.texto.endsWith(QStringLiteral("Operação Cancelada !!!")));
        QVERIFY2(mensagem, qPrintable(r.mensagens.textos().join(QLatin1Char('|'))));
        QCOMPARE(passos, (QList<std::pair<abertura::Passo, bool>>{{abertura::Passo::Saldos, false}, {abertura::Passo::Eventos, false}}));
        // Of IE 1 and 2, only the old 'ANTIGA' line is left: the balances of this run were undone
        // and the old kind-2 line was not deleted.
        const QList<Linha> l = linhas(*m_year, QStringLiteral("IE IN (1, 2)"));
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].discri, QStringLiteral("ANTIGA"));
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    // Every row of every opening event is read and checked before anything is
    // deleted: a row that cannot become a line refuses the whole opening,
    // named by event, group and row, and the books stay as they were.
    void eventRowsCheckedBeforeAnythingIsDeleted_data()
    {
        // Each row plants a faulty SQL in event 102 group 2 and gives the message it must cause.
        // Row faults carry a 1-based row number: a NULL in the second row gives "linha 2". A
        // broken statement checks only the prefix, since the rest is the database's text.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("mensagem");
        // Shared tail that gives a row its entity and vínculo columns after the amount.
        const QString resto = QStringLiteral(", 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE");
        QTest::newRow("NULL amount in the second row")
            << "SELECT CAST(5 AS DOUBLE PRECISION) AS VALOR" + resto + " UNION ALL SELECT CAST(NULL AS DOUBLE PRECISION)" + resto
            << "Evento 102 grupo 2, linha 2: VALOR nulo.";
        QTest::newRow("text amount") << "SELECT 'abc' AS VALOR" + resto << "Evento 102 grupo 2, linha 1: VALOR 'abc' não é um número finito.";
        // 'inf' and 'nan' as text are rejected like 'abc', so a value must be a finite number, not
        // merely parseable.
        QTest::newRow("infinite amount") << "SELECT 'inf' AS VALOR" + resto << "Evento 102 grupo 2, linha 1: VALOR 'inf' não é um número finito.";
        QTest::newRow("not a number") << "SELECT 'nan' AS VALOR" + resto << "Evento 102 grupo 2, linha 1: VALOR 'nan' não é um número finito.";
        QTest::newRow("no amount column") << "SELECT 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"
                                          << "Evento 102 grupo 2: a instrução não traz a(s) coluna(s) VALOR.";
        QTest::newRow("vínculo group past its column")
            << "SELECT 5 AS VALOR, 1 AS EMPRESA, '0011' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"
            << "Evento 102 grupo 2, linha 1: VINGRUPO '0011' tem mais de 3 caracteres.";
        QTest::newRow("entity that is no code") << "SELECT 5 AS VALOR, 'X' AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"
                                                << "Evento 102 grupo 2, linha 1: EMPRESA 'X' não é um código de entidade.";
        QTest::newRow("broken statement") << "SELECT VALOR FROM TABELA_QUE_NAO_EXISTE" << "Evento 102 grupo 2: ";
    }
    // Event 101 and group 1 of event 102 are valid and come before the fault, so the test shows
    // that the check of every row runs before any line is deleted or written. livros then has to
    // match its snapshot exactly.
    void eventRowsCheckedBeforeAnythingIsDeleted()
    {
        QFETCH(QString, sql);
        QFETCH(QString, mensagem);
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        // An existing balance line of 80 and an event line 'ANTIGA' that a successful
        // reinitializing run would replace.
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI, DISCRI) "
                                              "VALUES (0, 1, 1, '401', '2008-01-01', '11111010000', 80, 0, 'SALDO DE BALANÇO - A');"
                                              "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI, DISCRI) "
                                              "VALUES (0, 2, 2, '1', '2008-01-01', '19110010000', 5, 0, 'ANTIGA');"));
        const QString bom = QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE");
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("BOA"), bom);
        evento(QStringLiteral("102"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("BOA"), bom);
        evento(QStringLiteral("102"), 2, QStringLiteral("C"), QStringLiteral("29110010000"), QString(), QStringLiteral("RUIM"), sql);
        const QString antes = livros(*m_year);
        QList<std::pair<abertura::Passo, bool>> passos;
        abertura::OpeningRun run(*m_dm);
        run.onPasso = [&](abertura::Passo p, bool ok) { passos.append({p, ok}); };
        const abertura::Resultado r = run.executa(so(true, true, true));
        QVERIFY(!r.concluido);
        QCOMPARE(r.codigoSaida(), 2);
        QCOMPARE(passos, (QList<std::pair<abertura::Passo, bool>>{{abertura::Passo::Saldos, false}, {abertura::Passo::Eventos, false}}));
        const QString t = r.mensagens.textos().join(QLatin1Char('|'));
        // "ada foi alterado" matches both "Nada foi alterado" and a lower-case "nada".
        QVERIFY2(t.contains(mensagem) && t.contains(QStringLiteral("ada foi alterado")), qPrintable(t));
        QCOMPARE(livros(*m_year), antes);
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    // Killed at any point, the process leaves the books as they were and the
    // next run takes the opening at once.
    void killedRunLeavesTheBooks_data()
    {
        // One row for each stop point the cli run is killed at.
        QTest::addColumn<QString>("ponto");
        for (const char* p : {"bloqueado", "excluido", "gravando", "antes-commit"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    // The child process is killed at the chosen point. Afterwards livros must match its snapshot,
    // and a second run must succeed at once, with no leftover lock or half-written lines blocking
    // it.
    void killedRunLeavesTheBooks()
    {
        QFETCH(QString, ponto);
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI, DISCRI) "
                                              "VALUES (0, 1, 1, '401', '2008-01-01', '11111010000', 80, 0, 'SALDO DE BALANÇO - A');"
                                              "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI, DISCRI) "
                                              "VALUES (0, 2, 2, '1', '2008-01-01', '19110010000', 5, 0, 'ANTIGA');"));
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("EV"),
               QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        const QString antes = livros(*m_year);
        // The child process must open the databases itself, so the test releases its own
        // connections first.
        solta();
        const QStringList passos{QStringLiteral("--saldos"), QStringLiteral("--eventos"), QStringLiteral("--reinicializar")};
        const testing::Execucao morto = cli(args(passos), ponto);
        // -1 is the code the test harness reports for a process that did not exit on its own.
        QVERIFY2(morto.codigo == -1, qPrintable(morto.erros));
        reconecta();
        QCOMPARE(livros(*m_year), antes);
        // Released again before the second run, for the same reason as solta.
        m_inst->year.reset();
        const testing::Execucao depois = cli(args(passos));
        QVERIFY2(depois.codigo == 0, qPrintable(depois.erros));
        reconecta();
        // The second run reinitialized: 'ANTIGA' is gone, balances total 600 instead of the old
        // 80, and the event line is 20.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DISCRI = 'ANTIGA'")), 0.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 1")), 600.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 2")), 20.0);
        // The killed run stays recorded in EXECUCOES as one run with no end.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM EXECUCOES WHERE RESULTADO = 'sem término'")), 1.0);
    }

    // The checks killed once they hold their scope: the last erroini.txt
    // stays as it was; the next run writes this year's.
    void killedChecksKeepTheirFile()
    {
        // An unlinked extra ficha, so a complete run of the checks has findings to write.
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S');"));
        const QString path = conferenciaabertura::arquivoErros();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Known old content, so it is clear whether the killed run touched the file.
            f.write("antigo\r\n");
        }
        solta();
        // Killed at "bloqueado"; the file must still hold the old bytes afterwards.
        const testing::Execucao morto = cli(args({QStringLiteral("--conferencia")}), QStringLiteral("bloqueado"));
        QVERIFY2(morto.codigo == -1, qPrintable(morto.erros));
        QCOMPARE(arquivoBytes(path), QByteArray("antigo\r\n"));
        const testing::Execucao depois = cli(args({QStringLiteral("--conferencia")}));
        // Exit 1 is the checks ending with findings, unlike the exit 2 of a failure in
        // checksFileNotWritten.
        QVERIFY2(depois.codigo == 1, qPrintable(depois.erros));
        QVERIFY(arquivoBytes(path) != QByteArray("antigo\r\n"));
    }

    // A second opening, on another workstation, while one runs: refused at
    // once, and the opening is written once.
    void secondOpeningRefusedWhileOneRuns()
    {
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        evento(QStringLiteral("101"), 1, QStringLiteral("D"), QStringLiteral("19110010000"), QString(), QStringLiteral("EV"),
               QStringLiteral("SELECT 20 AS VALOR, 1 AS EMPRESA, '001' AS VINGRUPO, '001' AS VINCODIGO FROM RDB$DATABASE"));
        // A second data module with its own connection stands for another workstation.
        data::Tdm outra;
        abertura::OpeningRun segunda(outra);
        bool tentou = false;
        trabalho::Resultado dentro;
        trabalho::Progresso p;
        // The first run's progress callback fires while that run holds its work. std::exchange
        // makes only the first call start the second opening, so later steps do not retry it.
        p.etapa = [&](const QString&) {
            if (!std::exchange(tentou, true))
                dentro = segunda.lancaDiario(so(true, true, true));
        };
        const abertura::Resultado r = roda(so(true, true, true), p);
        QVERIFY(r.concluido);
        QVERIFY(tentou);
        // The second opening is refused, not failed, with a message naming the job in progress and
        // its 1 January date.
        QCOMPARE(dentro.fim, trabalho::Fim::Recusado);
        const QString texto = dentro.mensagens.textos().join(QLatin1Char('\n'));
        QVERIFY2(texto.contains(QStringLiteral("Outro trabalho está em andamento")) && texto.contains(QStringLiteral("Lançamentos iniciais (01/01/2008")),
                 qPrintable(texto));
        // Balances and event lines appear once, as written by the first run alone.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 1")), 600.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 2")), 20.0);
    }

    // A closed year: the opening writes on 1 January, inside the closing, so
    // the batch refuses unless told to redo the closing, which then goes.
    void closedYearAsksBeforeTheOpening()
    {
        // Adds the accounts the closing needs and a balanced movement of 500 on 10 March, so the
        // closing has something to close.
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24310010000', 'F', 'RESULTADO PATRIMONIAL');"
                                              "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112020000', 'F', 'IPTU');"
                                              "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI) "
                                              "VALUES (0, 1, 3, '100', '2008-03-10', '11111010000', 500, 0);"
                                              "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI) "
                                              "VALUES (0, 2, 3, '100', '2008-03-10', '41112020000', 0, 500);"));
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 600);
        solta();
        // Closes the year on 31/12/2008 through the batch's "final" command, with no stop point.
        testing::Execucao e = testing::executa(QStringLiteral(DIARIO_CLI), {QStringLiteral("--dir"), m_inst->conf.path(), QStringLiteral("final"),
                                                                           QStringLiteral("--data"), QStringLiteral("31/12/2008")});
        QVERIFY2(e.codigo == 0, qPrintable(e.erros));
        reconecta();
        const QString fechado = livros(*m_year);
        // The closing wrote two lines of kinds 35 and 36, carrying 500 debit and 500 credit.
        QVERIFY(fechado.contains(QStringLiteral("IE IN (35, 36): 2 500 500")));
        m_inst->year.reset();
        const QStringList passos{QStringLiteral("--saldos"), QStringLiteral("--reinicializar")};
        e = cli(args(passos));
        // Without --refazer-encerramento the opening is refused with exit 2, and the message names
        // the closing date and the option.
        QCOMPARE(e.codigo, 2);
        QVERIFY2(e.erros.contains(QStringLiteral("O diário está encerrado em 31/12/2008")) && e.erros.contains(QStringLiteral("--refazer-encerramento")),
                 qPrintable(e.erros));
        reconecta();
        // The refused run changed neither the journal nor the closing date in FINAL.
        QCOMPARE(livros(*m_year), fechado);
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DATA FROM FINAL")).toString(), QStringLiteral("31/12/2008"));
        m_inst->year.reset();
        // With the option, the closing is undone: FINAL is emptied, its lines are removed, and the
        // opening writes its 600 balance.
        e = cli(args(passos + QStringList{QStringLiteral("--refazer-encerramento")}));
        QVERIFY2(e.codigo == 0, qPrintable(e.erros));
        reconecta();
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")), 0.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 1")), 600.0);
    }

    // ----------------------------------------------------------- the checks

    void checksNothingFound()
    {
        // A linked account on a valid code, so the checks have nothing to report.
        conta(QStringLiteral("A"), QStringLiteral("11111010000"), QStringLiteral("001"), QStringLiteral("001"), 100);
        const QString path = conferenciaabertura::arquivoErros();
        // The error file lives in the year's ARQ folder under the fixed name erroini.txt.
        QVERIFY(path.endsWith(QStringLiteral("ARQ2008/erroini.txt")));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo\r\n");
        old.close();
        const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(*m_year, path);
        QVERIFY(r.ok());
        // With nothing found, an old error file is removed, so a leftover file never signals
        // problems that are gone.
        QVERIFY(!QFile::exists(path));
        QVERIFY(r.mensagens.vazia());
    }

    // Each row plants rows in the year database and lists the exact lines of the error file, as
    // arquivo reads them. Rows cover the sections one by one. An unlinked ficha also appears in
    // both cross sections. An expense ficha with RESTOS 'S' never counts in section 4. A current
    // account outside the bank group gives section 5 and its detail block. Codes the chart lacks
    // give their own framed blocks.
    void checksSections_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("expected");
        // Ficha 12 has no BALCO_TCE: section 1, then cruzadas with no revenue finding and ficha 12
        // with an empty code in section 4.
        QTest::newRow("extra expense ficha without link")
            << "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S');"
            << QStringList{QString(), kProblema, "CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA DESPESA", "               NÃO FORAM ENCONTRADOS", k57,
                           "FICHA:12 - 020201 SECRETARIA DE FINANCAS",
                           "SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA DESPESA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO DE CONTAS!"}
                   + cruzadas("FICHA: -   ", "FICHA:12 - 020201 SECRETARIA DE FINANCAS ");
        // The revenue twin of the row above; the unlinked revenue ficha prints "FICHA 4" without
        // the colon in its own section.
        QTest::newRow("extra revenue ficha without link")
            << "INSERT INTO RECTAB VALUES ('9.1.00', 'RETENÇÃO D''ÁGUA');"
               "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, EXTRA, BALCO_TCE) VALUES (4, 1, '9.1.00', '211301', 'S', NULL);"
            << QStringList{QString(), kProblema, "CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA RECEITA", "               NÃO FORAM ENCONTRADOS", k57,
                           "FICHA 4 - 9.1.00 RETENÇÃO D'ÁGUA",
                           "SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA RECEITA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO!"}
                   + cruzadas("FICHA:4 - 9.1.00 RETENÇÃO D'ÁGUA ", "FICHA: -   ");
        // Ficha 30 has RESTOS 'S', so its code 21810020000 is not reported in section 4 and only
        // section 3 appears, for revenue ficha 4.
        QTest::newRow("revenue account without expense ficha; restos never in section 4")
            << "INSERT INTO RECTAB VALUES ('9.1.00', 'RETENCAO INSS');"
               "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, EXTRA, BALCO_TCE) VALUES (4, 1, '9.1.00', '211301', 'S', '21810010000');"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, RESTOS, BALCO_TCE) VALUES (30, 1, '020201', '211301', 'S', 'S', '21810020000');"
            << QStringList{QString(), kProblema, "CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA RECEITA", "          E NÃO ENCONTRADO NAS DA DESPESA", k57,
                           "FICHA:4 - 9.1.00 RETENCAO INSS 21810010000",
                           "SOLUÇÃO: ENCONTRE A FICHA DA DESPESA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA."};
        QTest::newRow("expense account without revenue ficha")
            << "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, RESTOS, BALCO_TCE) VALUES (31, 1, '020201', '211301', 'S', 'N', '21810020000');"
            << QStringList{QString(), kProblema, "CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA DESPESA", "          E NÃO ENCONTRADO NAS DA RECEITA", k57,
                           "FICHA:31 - 020201 SECRETARIA DE FINANCAS 21810020000",
                           "SOLUÇÃO: ENCONTRE A FICHA DA RECEITA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA."};
        // A current account coded 11121010000 gives both the section 5 finding and the framed
        // detail block ending in a line with one space.
        QTest::newRow("current account on 1112: sections 5 and D")
            << "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO) VALUES ('5010-0', '211201', '11121010000', 'EDUCAÇÃO', '001');"
            << QStringList{QString(), kProblema, "CÓDIGO PATRIMONIAL DAS SEGUINTES CONTAS CORRENTES ESTÃO ", "               COM PROBLEMA DE CLASSIFICAÇÃO", k57,
                           "CONTA:5010-0           RECURSO:EDUCAÇÃO             PLANO CONTA: 11121010000",
                           "SOLUÇÃO: ENTRE ALTERANDO AS CONTAS CORRENTES ACIMA RELACIONADAS E ",
                           "         CLASSIFIQUE UM CÓDIGO DO PLANO DE CONTA CORRENTE VÁLIDO PARA ELAS.",
                           k70, "CÓDIGO PATRIMONIAL CLASSIFICADO INCORRETAMENTE NA", "                CONTA CORRENTE", k70,
                           " Conta: 5010-0         Recurso: EDUCAÇÃO       Código: 11121010000", k70, " "};
        // databases without the foreign keys on the links
        QTest::newRow("ficha 7 on an account the chart lacks prints as 007")
            << "ALTER TABLE DESDIS DROP CONSTRAINT FK_DESDIS_BALCO_TCE;"
               "INSERT INTO RECTAB VALUES ('9.1.00', 'RETENCAO');"
               "INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, BALCO, EXTRA, BALCO_TCE) VALUES (8, 1, '9.1.00', '211301', 'S', '21810010000');"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, BALCO_TCE) VALUES (7, 1, '020201', '211301', 'S', '21899990000');"
               "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA, BALCO_TCE) VALUES (9, 1, '020201', '211301', 'S', '21810010000');"
               "UPDATE DESDIS SET RESTOS = 'S' WHERE FICHA = 7;"
            << QStringList{k50, "CÓDIGO PATRIMONIAL ENCONTRADO NA FICHA DA DESPESA", "     E NÃO CADASTRADO NO PLANO DE CONTAS", k50,
                           "   Ficha: 007 Código: 21899990000", k50, " "};
        // A current account on a code absent from the chart gives only its k70 block, with conta
        // and resource padded to fixed widths.
        QTest::newRow("current account on an account the chart lacks")
            << "ALTER TABLE DESCON DROP CONSTRAINT FK_DESCON_BALCO_TCE;"
               "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO) VALUES ('77', '211201', '11111990000', 'TESOURO', '001');"
            << QStringList{k70, "CÓDIGO PATRIMONIAL ENCONTRADO NA CONTA CORRENTE", "     E NÃO CADASTRADO NO PLANO DE CONTAS", k70,
                           "   Conta: 77               Recur: TESOURO        Código: 11111990000", k70, " "};
    }
    // Any finding sets encontrou with no failure, writes exactly the expected lines, and gives the
    // single "ATENÇÃO!" warning.
    void checksSections()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, expected);
        testing::exec(*m_year, rows);
        const QString path = conferenciaabertura::arquivoErros();
        const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(*m_year, path);
        QVERIFY(r.encontrou);
        QVERIFY(r.falha.isEmpty());
        QCOMPARE(arquivo(path), expected);
        QCOMPARE(r.mensagens.itens(),
                 QList<mensagens::Mensagem>{mensagens::aviso(
                     QStringLiteral("ATENÇÃO!"), QStringLiteral("Foram detectados alguns problemas que precisam ser resolvidos antes de lançar o diário!"))});
    }

    // The raw bytes, not decoded text, prove the encoding and line endings the file is written
    // with.
    void checksFileIsWindows1252()
    {
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S');"));
        const QString path = conferenciaabertura::arquivoErros();
        conferenciaabertura::conferencia(*m_year, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The first line is empty, so the file begins with CR LF followed by the kProblema dashes.
        QVERIFY(b.startsWith("\r\n---"));
        QVERIFY(b.contains("C\xD3" "DIGO PATRIMONIAL")); // Ó in one byte
        QVERIFY(!b.contains("\xC3\x93"));                // not UTF-8
        // Every LF belongs to a CR LF pair; no bare LF line endings.
        QCOMPARE(b.count("\n"), b.count("\r\n"));
    }

    // An error file that cannot be written (here a folder stands in its
    // place) is a failure naming the file, never findings.
    void checksFileNotWritten_data()
    {
        // Run with and without a finding, so both writing a new file and deleting an old one are
        // blocked.
        QTest::addColumn<QString>("rows");
        QTest::newRow("with findings") << "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S');";
        QTest::newRow("nothing found: the old file cannot go") << "";
    }
    void checksFileNotWritten()
    {
        QFETCH(QString, rows);
        if (!rows.isEmpty())
            testing::exec(*m_year, rows);
        const QString path = conferenciaabertura::arquivoErros();
        // A folder at the file's path, with a child inside, can neither be opened as a file nor
        // removed as one.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/ocupado")));
        const conferenciaabertura::ResultadoConferencia c = conferenciaabertura::conferencia(*m_year, path);
        // A failed write gives no findings and no messages, only the falha text naming the path.
        QVERIFY(!c.encontrou);
        QVERIFY(c.mensagens.vazia());
        QVERIFY2(c.falha.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + path), qPrintable(c.falha));
        // the job: failed, one message naming the file
        const trabalho::Resultado r = conferenciaabertura::executa(*m_year, path);
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QCOMPARE(r.codigoSaida(), 2);
        QCOMPARE(r.mensagens.textos(), QStringList{c.falha});
        // and the batch says so with exit 2
        solta();
        // The batch, run on its own connections, reports the same failure with exit 2, never the
        // findings warning, and marks the checks as an error in its summary.
        const testing::Execucao e = cli(args({QStringLiteral("--conferencia")}));
        QCOMPARE(e.codigo, 2);
        QVERIFY2(e.erros.contains(QStringLiteral("Não foi possível gravar o arquivo ") + path) && !e.erros.contains(QStringLiteral("Foram detectados")),
                 qPrintable(e.erros));
        QVERIFY2(e.erros.contains(QStringLiteral("Conferencias de Contas: Erro")), qPrintable(e.erros));
    }

    // The test expects the checks to fail once these two views are gone.
    void checksFailureCountsAsError()
    {
        testing::exec(*m_year, QStringLiteral("DROP VIEW VIEWVAPAG"));
        testing::exec(*m_year, QStringLiteral("DROP VIEW VIEWDESDIS"));
        // a run that did not end cannot say that nothing is left: the last file stays
        const QString path = conferenciaabertura::arquivoErros();
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("antigo\r\n");
        old.close();
        const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(*m_year, path);
        // A failed run reports falha, no messages, and leaves the old file's bytes alone.
        QVERIFY(!r.ok());
        QVERIFY(!r.falha.isEmpty());
        QVERIFY(r.mensagens.vazia());
        QCOMPARE(arquivoBytes(path), QByteArray("antigo\r\n"));
    }

    // Findings that cannot be written are a failure that says why, not findings.
    void checksFileUnderAFile()
    {
        // A finding to write, on a path whose parent folder is an ordinary file.
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S');"));
        QTemporaryDir dir;
        QFile comum(dir.filePath(QStringLiteral("comum")));
        QVERIFY(comum.open(QIODevice::WriteOnly)); // a file where the folder should be
        comum.close();
        // Opening under a regular file fails with ENOTDIR, so the expected text can be built from
        // that error.
        const QString path = comum.fileName() + QStringLiteral("/erroini.txt");
        const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(*m_year, path);
        // Failure text format: fixed prefix, path, ": ", the system's error text, and a final full
        // stop.
        const QString esperado = QStringLiteral("Não foi possível gravar o arquivo ") + path + QStringLiteral(": ") + qt_error_string(ENOTDIR) + QLatin1Char('.');
        QVERIFY(!r.ok());
        QVERIFY(!r.encontrou);
        QCOMPARE(r.falha, esperado);
        // falhaArquivo carries the same text as falha when the file is the cause.
        QCOMPARE(r.falhaArquivo, esperado);
        QVERIFY(r.mensagens.vazia()); // the job tells the failure
    }
};

// The demo installation, with and without its pending links.
class TstOpeningDemo : public QObject {
    Q_OBJECT
private slots:
    // The demo with its planted pending links, and with --sem-pendencias, which must pass the
    // checks clean.
    void demoChecks_data()
    {
        QTest::addColumn<bool>("pendencias");
        QTest::newRow("default demo") << true;
        QTest::newRow("--sem-pendencias") << false;
    }
    void demoChecks()
    {
        QFETCH(bool, pendencias);
        // The demo stays alive for the whole test, and the Tdm inside the inner block closes
        // first.
        const testing::DemoInstallation demo(pendencias);
        {
            data::Tdm dm;
            const QString path = conferenciaabertura::arquivoErros();
            const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(dm.Conexao, path);
            QVERIFY(r.falha.isEmpty());
            // Without pending links nothing is found and no error file is left behind.
            if (!pendencias) {
                QVERIFY(r.ok());
                QVERIFY(!QFile::exists(path));
            } else {
                QVERIFY(r.encontrou);
                // the planted findings: an extra revenue ficha whose account no
                // extra expense ficha shares, a current account outside the banks
                const QString ficha = dm.Conexao.scalar(QStringLiteral("SELECT R.FICHA FROM RECDIS R WHERE R.EXTRA = 'S' AND NOT EXISTS "
                                                                       "(SELECT 1 FROM DESDIS D WHERE D.EXTRA = 'S' AND D.BALCO_TCE = R.BALCO_TCE)")).toString();
                QVERIFY(!ficha.isEmpty());
                // A local width-70 rule, equal to the file-scope k70.
                const QString k70(70, QLatin1Char('-'));
                // The demo's findings: that ficha in section 3, and current account 6099-3 in
                // section 5 with its detail block.
                const QStringList esperado = {
                    QString(), kProblema, "CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA RECEITA", "          E NÃO ENCONTRADO NAS DA DESPESA", k57,
                    "FICHA:" + ficha + " - 999 RETENCOES DIVERSAS 11210030000",
                    "SOLUÇÃO: ENCONTRE A FICHA DA DESPESA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.",
                    QString(), kProblema, "CÓDIGO PATRIMONIAL DAS SEGUINTES CONTAS CORRENTES ESTÃO ", "               COM PROBLEMA DE CLASSIFICAÇÃO", k57,
                    "CONTA:6099-3           RECURSO:SAUDE MAC            PLANO CONTA: 11210020000",
                    "SOLUÇÃO: ENTRE ALTERANDO AS CONTAS CORRENTES ACIMA RELACIONADAS E ",
                    "         CLASSIFIQUE UM CÓDIGO DO PLANO DE CONTA CORRENTE VÁLIDO PARA ELAS.",
                    k70, "CÓDIGO PATRIMONIAL CLASSIFICADO INCORRETAMENTE NA", "                CONTA CORRENTE", k70,
                    " Conta: 6099-3         Recurso: SAUDE MAC      Código: 11210020000", k70, " "};
                QCOMPARE(arquivo(path), esperado);
            }
        }
    }

    // The error file of a demo year with a problem in every section, names
    // with apostrophes and accents, against the one written before the checks
    // became a table.
    void demoChecksFileUnchanged()
    {
        // The demo year gets kProblemasDemo, a problem for every section, with apostrophes and
        // accents in names, and its error file must match the stored golden file byte for byte.
        const testing::DemoInstallation demo;
        // A temporary connection runs the rows and is destroyed at the end of the statement,
        // before the data module opens.
        testing::exec(*testing::connect(demo.paths.yearDb, data::yearCredential()), QString::fromUtf8(kProblemasDemo));
        data::Tdm dm;
        const QString path = conferenciaabertura::arquivoErros();
        const conferenciaabertura::ResultadoConferencia r = conferenciaabertura::conferencia(dm.Conexao, path);
        QVERIFY(r.encontrou);
        QVERIFY(r.falha.isEmpty());
        // The golden file is compared raw, so encoding, line endings and padding all have to
        // match.
        QFile escrito(path), golden(QStringLiteral(DIARIO_TESTS_DIR "/opening/golden/erroini.txt"));
        QVERIFY(escrito.open(QIODevice::ReadOnly));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        QCOMPARE(escrito.readAll(), golden.readAll());
    }
};

// Runs both test classes in one process with the same command line. Each object is destroyed
// before the next starts, and the statuses are OR-ed, so any failure gives a non-zero exit.
int main(int argc, char** argv)
{
    // QtTest and the Qt file and string classes used here need a core application object.
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TstOpening t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstOpeningDemo t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_opening_abertura.moc"

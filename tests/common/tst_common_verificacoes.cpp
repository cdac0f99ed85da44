// The checks runner on a real database: how each kind of check frames what
// it found, the one read-only snapshot of a run, a failing statement and the
// file it writes.
#include "TestDatabases.h"

#include "common/Verificacoes.h"

#include <QFile>
#include <QtTest>

using verificacoes::Estilo;
using verificacoes::Verificacao;

namespace {

// Three units, one name with an apostrophe written as a doubled SQL quote, and accented names to
// test the file encoding.
const char* kUnidades = "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('01', 'SAÚDE D''ÁGUA');"
                        "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('02', 'EDUCAÇÃO');"
                        "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('03', 'OBRAS');";

// ORDER BY fixes the order of the findings that the expected lists rely on.
const QString kUnidadesSql = QStringLiteral("SELECT CODLO, NOME FROM TABUNIDADE ORDER BY CODLO");

// Every row a finding: "01 SAÚDE D'ÁGUA".
QStringList unidade(const db::Query& q)
{
    // One finding per row: the code, a space, then the name.
    return {q.text(QStringLiteral("CODLO")) + QLatin1Char(' ') + q.text(QStringLiteral("NOME"))};
}

} // namespace

// Each test gets fresh databases and a year connection seeded with the three units.
class TstVerificacoes : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestDatabases> m_dbs;
    // Owned here. It is reset before m_dbs, which it was opened from.
    std::unique_ptr<db::Connection> m_ano;

private slots:
    void init()
    {
        m_dbs = std::make_unique<testing::TestDatabases>();
        m_ano = m_dbs->year();
        testing::exec(*m_ano, QString::fromUtf8(kUnidades));
    }
    void cleanup()
    {
        m_ano.reset();
        m_dbs.reset();
    }

    // Secao puts an empty line, the PROBLEMA banner, the header lines and 57 dashes before the
    // rows, then the solution. Moldura with width 50 frames the header in 50 dashes, closes the
    // rows with another, and ends with " ". Linhas with limit 1 keeps only the first row.
    void framing_data()
    {
        QTest::addColumn<int>("estilo");
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("onde");
        QTest::addColumn<QStringList>("esperado");
        const QStringList tres = {"01 SAÚDE D'ÁGUA", "02 EDUCAÇÃO", "03 OBRAS"};
        QTest::newRow("section") << int(Estilo::Secao) << 0 << 0 << QString()
                                 << QStringList{QString(), "----------------------PROBLEMA---------------------------", "TÍTULO", "  SEGUNDA",
                                                QString(57, QLatin1Char('-'))}
                                        + tres + QStringList{"SOLUÇÃO: UMA", "         DUAS"};
        const QString r50(50, QLatin1Char('-'));
        QTest::newRow("frame of 50") << int(Estilo::Moldura) << 50 << 0 << QString()
                                     << QStringList{r50, "TÍTULO", "  SEGUNDA", r50} + tres + QStringList{r50, " "};
        QTest::newRow("plain lines, first row only") << int(Estilo::Linhas) << 0 << 1 << QString()
                                                     << QStringList{"TÍTULO", "  SEGUNDA", "01 SAÚDE D'ÁGUA", "SOLUÇÃO: UMA", "         DUAS"};
        // A query with no rows gives no output at all, not even the header or solution.
        QTest::newRow("no rows: nothing") << int(Estilo::Secao) << 0 << 0 << QStringLiteral("CODLO = 'XX'") << QStringList{};
        QTest::newRow("rows that pass: nothing") << int(Estilo::Moldura) << 70 << 0 << QStringLiteral("passam") << QStringList{};
    }
    void framing()
    {
        QFETCH(int, estilo);
        QFETCH(int, largura);
        QFETCH(int, limite);
        QFETCH(QString, onde);
        QFETCH(QStringList, esperado);
        Verificacao v;
        v.cabecalho = {QStringLiteral("TÍTULO"), QStringLiteral("  SEGUNDA")};
        // "passam" is a marker, not SQL: it keeps the full query, but the row function below
        // returns no lines. Rows alone therefore do not count as findings.
        v.sql = onde.isEmpty() || onde == QLatin1String("passam")
                    ? kUnidadesSql
                    : QStringLiteral("SELECT CODLO, NOME FROM TABUNIDADE WHERE %1").arg(onde);
        v.linhas = onde == QLatin1String("passam") ? [](const db::Query&) { return QStringList(); } : unidade;
        v.solucao = {QStringLiteral("SOLUÇÃO: UMA"), QStringLiteral("         DUAS")};
        v.estilo = Estilo(estilo);
        v.largura = largura;
        v.limite = limite;
        // A run of this single check.
        const verificacoes::Resultado r = verificacoes::executa(*m_ano, {v});
        QVERIFY(r.falha.isEmpty());
        // encontrou and ok are expected to be opposites here.
        QCOMPARE(r.encontrou(), !esperado.isEmpty());
        QCOMPARE(r.ok(), esperado.isEmpty());
        // The rendered text depends on both the check's framing and the run's result.
        QCOMPARE(verificacoes::texto({v}, r), esperado);
    }

    // Every check of a run reads the same read-only snapshot.
    void oneReadOnlySnapshot()
    {
        // Reads the current transaction's id, read-only flag and isolation mode from the Firebird
        // monitoring table.
        Verificacao v;
        v.sql = QStringLiteral("SELECT CURRENT_TRANSACTION AS T, MON$READ_ONLY AS RO, MON$ISOLATION_MODE AS MODO "
                               "FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
        v.linhas = [](const db::Query& q) {
            return QStringList{q.text(QStringLiteral("T")) + QLatin1Char('/') + q.text(QStringLiteral("RO")) + QLatin1Char('/')
                               + q.text(QStringLiteral("MODO"))};
        };
        // The same check twice: identical findings mean both ran in one transaction.
        const verificacoes::Resultado r = verificacoes::executa(*m_ano, {v, v});
        QVERIFY2(r.falha.isEmpty(), qPrintable(r.falha));
        QCOMPARE(r.achados.size(), 2);
        QCOMPARE(r.achados[0], r.achados[1]);
        const QStringList partes = r.achados[0].value(0).split(QLatin1Char('/'));
        QCOMPARE(partes.size(), 3);
        QCOMPARE(partes[1], QStringLiteral("1")); // read only
        QCOMPARE(partes[2], QStringLiteral("1")); // concurrency: a snapshot
        // The run leaves no transaction open.
        QVERIFY(!m_ano->inTransaction());
    }

    // A failing statement stops the run with the database's text; what the
    // checks before it found stays, and goes to the file.
    void failingStatementKeepsWhatWasFound()
    {
        // Three checks with the failing one in the middle. The third is never run, so only the
        // first check's findings remain.
        Verificacao antes;
        antes.cabecalho = {QStringLiteral("UNIDADES")};
        antes.sql = kUnidadesSql;
        antes.linhas = unidade;
        // A copy with only the SQL changed, so the failure comes from the table alone.
        Verificacao falha = antes;
        falha.sql = QStringLiteral("SELECT CODLO FROM TABELA_QUE_NAO_EXISTE");
        const Verificacao depois = antes;
        const QList<Verificacao> tabela = {antes, falha, depois};
        const verificacoes::Resultado r = verificacoes::executa(*m_ano, tabela);
        QVERIFY2(r.falha.contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(r.falha));
        QCOMPARE(r.achados.size(), 1);
        QVERIFY(r.encontrou());
        QVERIFY(!r.ok());
        // Only the first check's block is rendered. No solution was set, so none follows the rows.
        const QStringList linhas = verificacoes::texto(tabela, r);
        QCOMPARE(linhas, (QStringList{"UNIDADES", "01 SAÚDE D'ÁGUA", "02 EDUCAÇÃO", "03 OBRAS"}));
        QVERIFY(!m_ano->inTransaction());

        // The file is written in Windows-1252 with CR LF after every line. Each accented letter
        // takes one byte.
        const QString arquivo = m_dbs->dir() + QStringLiteral("/ERROS.TXT");
        QVERIFY(verificacoes::grava(arquivo, linhas));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("UNIDADES\r\n01 SA\xDA" "DE D'\xC1" "GUA\r\n02 EDUCA\xC7\xC3O\r\n03 OBRAS\r\n"));
    }

    // A computed check writes its lines with the records they point at; when
    // failures do not stop the run, a failing check keeps what it wrote
    // before the failure and the next one still runs.
    void computedChecksGoOnAfterAFailure()
    {
        Verificacao unidades;
        // The header is given on every row, but it appears once in the findings. Each line carries
        // a record pair, here the unit code as a number and 3.
        unidades.calcula = [](db::Connection& c, verificacoes::Saida& s) {
            db::Query q(c);
            for (q.open(kUnidadesSql); !q.eof(); q.next()) {
                s.cabecalho(QStringLiteral("* UNIDADES"));
                // "01" becomes 1, so the pairs run {1, 3} to {3, 3}. The header's entry in
                // registros is empty.
                s.acrescenta(unidade(q).value(0), {q.field(QStringLiteral("CODLO")).toLongLong(), 3});
            }
        };
        Verificacao falha;
        // The line written before the failing statement is kept. The line after it is never
        // reached.
        falha.calcula = [](db::Connection& c, verificacoes::Saida& s) {
            s.acrescenta(QStringLiteral("ANTES DA FALHA"));
            db::Query q(c);
            q.open(QStringLiteral("SELECT CODLO FROM TABELA_QUE_NAO_EXISTE"));
            s.acrescenta(QStringLiteral("NUNCA"));
        };
        Verificacao nada;
        // Writes nothing, so its code is 0.
        nada.calcula = [](db::Connection&, verificacoes::Saida&) {};
        QList<int> ouvidos;
        // Continua lets later checks run after a failure. The callback receives each check's index
        // and the partial result.
        const verificacoes::Resultado r = verificacoes::executa(*m_ano, {unidades, falha, nada}, verificacoes::AoFalhar::Continua,
                                                                [&](int i, const verificacoes::Resultado& parcial) { ouvidos << parcial.codigo(i); });
        // With Continua, the run-wide falha stays empty, and the failure is held per check in
        // falhas.
        QVERIFY(r.falha.isEmpty());
        // Codes per check: 1 for findings, -1 for a failure, 0 for nothing.
        QCOMPARE(ouvidos, (QList<int>{1, -1, 0}));
        QCOMPARE(r.achados[0], (QStringList{"* UNIDADES", "01 SAÚDE D'ÁGUA", "02 EDUCAÇÃO", "03 OBRAS"}));
        QCOMPARE(r.registros[0], (QList<verificacoes::Registros>{{}, {1, 3}, {2, 3}, {3, 3}}));
        QCOMPARE(r.achados[1], QStringList{"ANTES DA FALHA"});
        QVERIFY2(r.falhas[1].contains(QStringLiteral("TABELA_QUE_NAO_EXISTE")), qPrintable(r.falhas[1]));
        QVERIFY(r.falhas[0].isEmpty() && r.falhas[2].isEmpty());
        QVERIFY(!m_ano->inTransaction());
    }
};

QTEST_GUILESS_MAIN(TstVerificacoes)
#include "tst_common_verificacoes.moc"

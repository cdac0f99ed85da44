// diario-cli incorpora on demo installations, run as a separate program:
// a rerun leaves the same lines, every month balances per system, and a
// group without economic account makes the exit code 1.
#include "Programa.h"
#include "TestDatabases.h"

#include <QProcess>
#include <QtTest>

namespace {

using Resultado = testing::Execucao;

Resultado roda(const QString& dir, const QStringList& args)
{
    return testing::executa(QStringLiteral(DIARIO_CLI), QStringList{QStringLiteral("--dir"), dir} + args);
}

// Count and sums of kinds 37 and 38 per entry number. The engine keeps a
// database to one process: each look connects and lets go.
QString resumo(const QString& banco)
{
    auto conexao = testing::connect(banco, data::yearCredential());
    db::Connection& c = *conexao;
    QStringList r;
    db::Query q(c);
    for (q.open(QStringLiteral("SELECT IE, IMP, COUNT(*) N, SUM(DEBIT) D, SUM(CREDI) C FROM CONDIA_TCE WHERE IE IN (37, 38) GROUP BY 1, 2")); !q.eof(); q.next())
        r << QStringLiteral("%1/%2: %3 %4 %5").arg(q.text(QStringLiteral("IE")), q.text(QStringLiteral("IMP")), q.text(QStringLiteral("N")))
                 .arg(q.field(QStringLiteral("D")).toDouble(), 0, 'f', 2).arg(q.field(QStringLiteral("C")).toDouble(), 0, 'f', 2);
    return r.join(QLatin1Char('\n'));
}

double desequilibrados(const QString& banco)
{
    auto c = testing::connect(banco, data::yearCredential());
    return testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM (SELECT IE, EXTRACT(MONTH FROM DATAE) M, IMP FROM CONDIA_TCE WHERE IE IN (37, 38) "
                                             "GROUP BY 1, 2, 3 HAVING ABS(SUM(COALESCE(DEBIT, 0)) - SUM(COALESCE(CREDI, 0))) > 0.001)"));
}

} // namespace

class TstCliIncorpora : public QObject {
    Q_OBJECT
private slots:
    void duasVezesEBaixas()
    {
        const testing::DemoInstallation demo(false);
        const QString c = demo.paths.yearDb;
        const QString dir = demo.dir.path();
        Resultado r = roda(dir, {QStringLiteral("incorpora"), QStringLiteral("aquisicoes")});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        QVERIFY(r.erros.contains(QStringLiteral("Incorporação efetuada com sucesso! Foram Incorporados")));
        const QString uma = resumo(c);
        QVERIFY(!uma.isEmpty());
        QCOMPARE(roda(dir, {QStringLiteral("incorpora"), QStringLiteral("aquisicoes")}).codigo, 0);
        QCOMPARE(resumo(c), uma);
        QCOMPARE(desequilibrados(c), 0.0);
        r = roda(dir, {QStringLiteral("incorpora"), QStringLiteral("baixas")});
        QCOMPARE(r.codigo, 0);
        QVERIFY(resumo(c).startsWith(uma + QLatin1Char('\n') + QStringLiteral("38/600: ")));
        QCOMPARE(desequilibrados(c), 0.0);
        QCOMPARE(roda(dir, {QStringLiteral("incorpora"), QStringLiteral("tudo")}).codigo, 2);
    }

    void grupoSemContaSai1()
    {
        const testing::DemoInstallation demo(true);
        const Resultado r = roda(demo.dir.path(), {QStringLiteral("incorpora"), QStringLiteral("aquisicoes")});
        QCOMPARE(r.codigo, 1);
        QVERIFY(r.erros.contains(QStringLiteral("3346 COMPRA (05/2008)")));
        QVERIFY(r.erros.contains(QStringLiteral("339999")));
    }
};

QTEST_GUILESS_MAIN(TstCliIncorpora)
#include "tst_cli_incorpora.moc"

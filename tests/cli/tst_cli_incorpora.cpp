// diario-cli incorpora run as a separate program: on demo installations a
// rerun leaves the same lines, every month balances per system, and a group
// without economic account makes the exit code 1; on a small year, an asset
// without value refuses the run, a closed year needs --refazer-encerramento,
// and a process killed at any point of the run leaves the books as they were.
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

// The journal's count and sums, the closing's record, the runs' records and
// the assets without origin, as one text to compare.
QString livros(const QString& banco)
{
    return testing::livros(*testing::connect(banco, data::yearCredential()),
                           {QStringLiteral("SELECT COUNT(*) FROM FINAL"), QStringLiteral("SELECT COUNT(*) FROM CADPAT WHERE ORIG IS NULL")});
}

// A year with a few assets of 2008, one of them without origin; the
// program opens the database itself.
struct AnoPequeno {
    testing::Installation inst;
    AnoPequeno()
    {
        testing::exec(*inst.year, QStringLiteral(
            "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('MUNICIPIO', '2008');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('331101', 'MOVEIS E UTENSILIOS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('391101', 'VARIACOES PATRIMONIAIS', 'C');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('491101', 'VARIACOES ECONOMICAS', 'D');"
            "INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('412101', 'AQUISICAO DE BENS MOVEIS', 'D');"
            "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) VALUES ('01', 1, 'MESA', '2008-01-10', '331101', 100, 'C');"
            "INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) VALUES ('01', 2, 'CADEIRA', '2008-02-10', '331101', 40.5, NULL);"));
        inst.year.reset();
    }
    void exec(const QString& sql)
    {
        auto c = testing::connect(banco(), data::yearCredential());
        testing::exec(*c, sql);
    }
    QString banco() const { return inst.yearFile(); }
    Resultado roda(const QStringList& extra = {}) const
    {
        return ::roda(inst.conf.path(), QStringList{QStringLiteral("incorpora"), QStringLiteral("aquisicoes")} + extra);
    }
};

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

    // An asset without value: the run is refused naming it, exit 2, and
    // nothing changed (the origin mark included).
    void bemSemValorSai2()
    {
        AnoPequeno ano;
        QCOMPARE(ano.roda().codigo, 0);
        ano.exec(QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) VALUES ('01', 3, 'ESTANTE', '2008-03-03', '331101', NULL, NULL)"));
        const QString antes = livros(ano.banco());
        const Resultado r = ano.roda();
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(QStringLiteral("Chapa 3 (natureza 01) \"ESTANTE\", 03/03/2008: sem valor")), qPrintable(r.erros));
        QVERIFY(r.saida.contains(QStringLiteral("Resultado: recusado")));
        QCOMPARE(livros(ano.banco()), antes);
    }

    // After a closing of the year the run is refused unless the option
    // answers the question; with it, the closing goes with the old lines.
    void anoEncerrado()
    {
        AnoPequeno ano;
        ano.exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 7, 35, '2008-12-31', 5, 0);"
                                "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT, CREDI) VALUES (0, 8, 36, '2008-12-31', 0, 5);"
                                "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        const QString antes = livros(ano.banco());
        Resultado r = ano.roda();
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(QStringLiteral("o diário está encerrado em 31/12/2008")), qPrintable(r.erros));
        QCOMPARE(livros(ano.banco()), antes);
        r = ano.roda({QStringLiteral("--refazer-encerramento")});
        QVERIFY2(r.codigo == 0 || r.codigo == 1, qPrintable(r.erros));
        QVERIFY(r.saida.contains(QStringLiteral("Bens: 2")));
        auto c = testing::connect(ano.banco(), data::yearCredential());
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")), 0.0);
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 37 AND IMP = '600'")), 140.5);
    }

    // The process killed at each point of the run: the books, the earlier
    // incorporation and the marks are as before; the next run works and
    // records the dead one as unfinished.
    void processoMorto_data()
    {
        QTest::addColumn<QString>("ponto");
        for (const char* p : {"bloqueado", "excluido", "gravando", "antes-commit"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void processoMorto()
    {
        QFETCH(QString, ponto);
        AnoPequeno ano;
        QCOMPARE(ano.roda().codigo, 0);
        ano.exec(QStringLiteral("INSERT INTO CADPAT (NATUR, CHAPA, DISCR, DATAE, BALCO, VATO3, ORIG) VALUES ('01', 3, 'ESTANTE', '2008-03-03', '331101', 60, NULL)"));
        const QString antes = livros(ano.banco());
        const Resultado morto = [&] {
            const testing::ParadaEm paraEm(ponto);
            return ano.roda();
        }();
        QCOMPARE(morto.codigo, -1);
        QCOMPARE(livros(ano.banco()), antes);
        const Resultado r = ano.roda();
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        QVERIFY(r.saida.contains(QStringLiteral("Bens: 3")));
        auto c = testing::connect(ano.banco(), data::yearCredential());
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 37 AND IMP = '600'")), 200.5);
        QCOMPARE(testing::number(*c, QStringLiteral("SELECT COUNT(*) FROM EXECUCOES WHERE RESULTADO = 'sem término'")), 1.0);
    }
};

QTEST_GUILESS_MAIN(TstCliIncorpora)
#include "tst_cli_incorpora.moc"

// The ledger by system over the older journal CONDIA, on a real year
// database: the dialog's selection, the title of each system, the
// restriction to one system and a period, and the order of the lines.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "platform/report/PageList.h"
#include "platform/ui/Messages.h"
#include "reports/ui/UrazaoSistema.h"

#include <QtTest>

namespace {

// Builds one CONDIA insert ending in ';', so several can be concatenated into one script.
// SEQUENCIA and SEQ share the number, TITCO is "CONTA" plus the account, and both vínculo fields
// are '001'. The amounts use arg's default shortest form, so 1000 is written as 1000.
QString linha(int seq, const char* balco, const char* data, int ie, int imp, double debito, double credito, const char* discri)
{
    return QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, SEQ, BALCO, TITCO, DATAE, IE, IMP, DEBIT, CREDI, DISCRI, VINGRUPO, VINCODIGO) "
                          "VALUES (%1, %1, '%2', 'CONTA %2', '%3', %4, %5, %6, %7, '%8', '001', '001');")
        .arg(seq)
        .arg(QLatin1String(balco), QLatin1String(data))
        .arg(ie)
        .arg(imp)
        .arg(debito)
        .arg(credito)
        .arg(QLatin1String(discri));
}

// Account 211201 on 10/03 has three lines whose record numbers run against
// their kind and entry: the ledger prints C (ie 7), A (ie 8, imp 4), B (ie 8, imp 5).
QString diario()
{
    // The client row, then two opening lines, three same-day lines on 211201, two on 242101 (one
    // before March), one on 391101 and one with no account. No expected list contains that last
    // line.
    return QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');")
           + linha(1, "131101", "2008-01-01", 1, 1, 1000, 0, "ABERTURA") + linha(2, "121101", "2008-01-01", 1, 1, 0, 1000, "ABERTURA")
           + linha(3, "211201", "2008-03-10", 8, 4, 100, 0, "LINHA A") + linha(4, "211201", "2008-03-10", 8, 5, 50, 0, "LINHA B")
           + linha(5, "211201", "2008-03-10", 7, 9, 0, 30, "LINHA C") + linha(6, "242101", "2008-02-01", 13, 6, 30, 0, "FORA DO PERIODO")
           + linha(7, "242101", "2008-03-15", 13, 7, 20, 0, "PAGAMENTO") + linha(8, "391101", "2008-03-15", 10, 8, 0, 120, "VARIACAO")
           + QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, SEQ, BALCO, DATAE, IE, IMP, DEBIT, DISCRI) VALUES (9, 9, NULL, '2008-03-15', 10, 8, 5, 'SEM CONTA');");
}

QStringList textos(report::Report& r)
{
    // Every text item of every page, in page order and then item order. Images and other kinds are
    // skipped.
    const report::PageList pages = report::layout(r);
    QStringList t;
    for (int i = 0; i < pages.count(); ++i)
        for (const report::Placed& p : pages.items(i))
            if (p.kind == report::Placed::Text)
                t << pages.textOf(p, i);
    return t;
}

} // namespace

class TstRazaoSistema : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

private slots:
    void init()
    {
        // Each test function gets a new installation with the same journal, written through the
        // year connection before the data module is opened over it.
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, diario());
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    void selecao_data()
    {
        // The combo index: system = index + 1, which is also the first digit of the accounts kept.
        // Index 1 keeps 211201 and 242101, and the March period then drops "FORA DO PERIODO".
        QTest::addColumn<int>("item"); // -1: none chosen
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("contas");
        QTest::addColumn<QStringList>("historicos"); // in printing order
        QTest::newRow("no system: every account, design caption")
            << -1 << "  /  /    " << "  /  /    " << "R  A  Z  Ã  O      P  A  T  R  I  M  O  N  I  A  L"
            << QStringList{"121101", "131101", "211201", "242101", "391101"}
            << QStringList{"ABERTURA", "ABERTURA", "LINHA C", "LINHA A", "LINHA B", "FORA DO PERIODO", "PAGAMENTO", "VARIACAO"};
        QTest::newRow("financial system within March")
            << 1 << "01/03/2008" << "31/03/2008" << "R A Z Ã O   F I N A N C E I R O" << QStringList{"211201", "242101"}
            << QStringList{"LINHA C", "LINHA A", "LINHA B", "PAGAMENTO"};
        QTest::newRow("budgetary") << 0 << "" << "" << "R A Z Ã O   O R Ç A M E N T A R I O" << QStringList{"121101", "131101"}
                                   << QStringList{"ABERTURA", "ABERTURA"};
        QTest::newRow("patrimonial") << 2 << "" << "" << "R A Z Ã O   P A T R I M O N I A L" << QStringList{"391101"} << QStringList{"VARIACAO"};
        QTest::newRow("economic: no lines, a blank report") << 3 << "" << "" << QString() << QStringList{} << QStringList{};
    }
    // Replaces mostra so that clicking OK hands over the report instead of showing it. Accounts
    // are the six-digit texts in order of first appearance, and histories are the known texts in
    // printed order.
    void selecao()
    {
        QFETCH(int, item);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, titulo);
        QFETCH(QStringList, contas);
        QFETCH(QStringList, historicos);
        TFrmrazaoSistema dlg(*m_dm);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Impressão por Sistema"));
        // The dialog opens with no system chosen and four entries.
        QCOMPARE(dlg.ComboPlano->currentIndex(), -1);
        QCOMPARE(dlg.ComboPlano->count(), 4);
        QCOMPARE(dlg.ComboPlano->itemText(3), QStringLiteral("4 - Econômico"));
        dlg.ComboPlano->setCurrentIndex(item);
        dlg.de->setValue(de);
        dlg.ate->setValue(ate);
        QStringList t;
        QString nome;
        dlg.mostra = [&](report::Report& r, const QString& n) {
            nome = n;
            t = textos(r);
        };
        dlg.btnok->click();
        QCOMPARE(nome, QStringLiteral("Razão por Sistema"));
        if (!titulo.isEmpty())
            QVERIFY2(t.contains(titulo), qPrintable(t.join(QLatin1Char('|'))));
        QStringList vistas, hist;
        for (const QString& x : std::as_const(t)) {
            if (QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(x).hasMatch() && !vistas.contains(x))
                vistas << x;
            if (x == QLatin1String("ABERTURA") || x.startsWith(QLatin1String("LINHA")) || x == QLatin1String("FORA DO PERIODO") || x == QLatin1String("PAGAMENTO")
                || x == QLatin1String("VARIACAO") || x == QLatin1String("SEM CONTA"))
                hist << x;
        }
        QCOMPARE(vistas, contas);
        QCOMPARE(hist, historicos);
        // The query must be closed again once the report has been built.
        QVERIFY(!dlg.Query1.isActive());
    }

    // In the system list a digit picks the system, a letter does nothing,
    // the arrows choose and Enter moves to the period.
    void teclasDoPlano()
    {
        TFrmrazaoSistema dlg(*m_dm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.ComboPlano->setFocus();
        // A letter leaves the choice unset, a digit picks the system that starts with it, and Down
        // moves to the next entry.
        QTest::keyClick(dlg.ComboPlano, Qt::Key_F);
        QCOMPARE(dlg.ComboPlano->currentIndex(), -1);
        QTest::keyClick(dlg.ComboPlano, Qt::Key_3);
        QCOMPARE(dlg.ComboPlano->currentText(), QStringLiteral("3 - Patrimonial"));
        QTest::keyClick(dlg.ComboPlano, Qt::Key_Down);
        QCOMPARE(dlg.ComboPlano->currentText(), QStringLiteral("4 - Econômico"));
        QTest::keyClick(dlg.ComboPlano, Qt::Key_Return);
        QVERIFY(!dlg.ComboPlano->hasFocus());
        // Return leaves the list, and the choice then reads as system 4.
        QCOMPARE(dlg.escolhas().sistema, 4);
    }

    // Typed vínculo text reaches the statement quoted.
    void vinculoQuoted()
    {
        // The apostrophe in the typed group is doubled inside the LIKE literal. System 2 adds the
        // '2%' account prefix. The query must run and find nothing, since the fixture's groups are
        // '001'.
        razaosistema::Selecao s;
        s.sistema = 2;
        s.vinculo.grupo = QStringLiteral("0'1");
        QCOMPARE(razaosistema::condicoes(s), QStringLiteral(" AND balco LIKE '2%' AND VINGRUPO LIKE '0''1'"));
        db::ClientDataSet q;
        razaosistema::abre(q, m_dm->Conexao, s);
        QCOMPARE(q.recordCount(), 0);
    }
};

QTEST_MAIN(TstRazaoSistema)
#include "tst_reports_razaosistema.moc"

// Helper routines, the masked edit and the browse/edit switch.
#include "common/ui/funcoes.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

using namespace funcoes;

// Each slot ending in _data fills a table of rows, and QtTest feeds that table one row at a time
// to the slot with the same name minus the suffix.
class TstFuncoes : public QObject {
    Q_OBJECT
private slots:
    void montaFiltroLike_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("expected");
        // The first term gets only a trailing %, so it matches the start of the column, while
        // later terms get % on both sides and match anywhere. Terms are joined by " AND ", and the
        // comparison checks exact spacing, including the leading blank.
        QTest::newRow("one term") << "abc" << " (Upper(COL) like 'ABC%')";
        // Worked case: "abc;" splits into "abc" and an empty second term, and the empty term still
        // produces a condition, '%%'.
        QTest::newRow("final semicolon: empty second term") << "abc;" << " (Upper(COL) like 'ABC%') AND  (Upper(COL) like '%%')";
        QTest::newRow("two terms") << "caixa;banco" << " (Upper(COL) like 'CAIXA%') AND  (Upper(COL) like '%BANCO%')";
        QTest::newRow("blanks: first trimmed, last kept") << " abc ; def " << " (Upper(COL) like 'ABC%') AND  (Upper(COL) like '% DEF %')";
        // The apostrophe is doubled so the term stays a valid SQL string literal.
        QTest::newRow("apostrophe doubled") << "d'agua" << " (Upper(COL) like 'D''AGUA%')";
    }
    void montaFiltroLike()
    {
        QFETCH(QString, search);
        QFETCH(QString, expected);
        // The first argument is the column name, placed inside Upper(), and the search text comes
        // back upper-cased to match.
        QCOMPARE(MontaFiltroLike(QStringLiteral("COL"), search), expected);
    }

    void ultimoDiaMes_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("day");
        // 2008 is divisible by 4, so its February ends on the 29th; 2007 is not, so on the 28th.
        QTest::newRow("leap February") << 2 << 2008 << 29;
        QTest::newRow("February") << 2 << 2007 << 28;
        QTest::newRow("December") << 12 << 2007 << 31;
        QTest::newRow("April") << 4 << 2008 << 30;
    }
    void ultimoDiaMes()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, day);
        QCOMPARE(UltimoDiaMes(month, year), day);
    }

    void textos_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // The got values are computed here, when the data slot runs, and textos only compares
        // them. Worked case: "1-2 3" loses the hyphen but keeps the blank.
        QTest::newRow("TiraMascara account") << TiraMascara(QStringLiteral("12345.67.89.01")) << "12345678901";
        QTest::newRow("TiraMascara date") << TiraMascara(QStringLiteral("01/02/2008")) << "01022008";
        QTest::newRow("TiraMascara keeps blanks") << TiraMascara(QStringLiteral("1-2 3")) << "12 3";
        // "1.234,56" has 8 characters, so 4 blanks are added on the left to reach width 12.
        QTest::newRow("AlinhaDireita pads") << AlinhaDireita(QStringLiteral("1.234,56"), 12) << "    1.234,56";
        // A 15-character text already longer than width 12 comes back whole.
        QTest::newRow("AlinhaDireita never cuts") << AlinhaDireita(QStringLiteral("123456789012345"), 12) << "123456789012345";
        // Dots are appended until the length is 5, so "AB" gets three.
        QTest::newRow("CompletaDireita") << CompletaDireita(QStringLiteral("AB"), QStringLiteral("."), 5) << "AB...";
        QTest::newRow("CompletaDireita longer") << CompletaDireita(QStringLiteral("ABCDEF"), QStringLiteral("."), 5) << "ABCDEF";
        QTest::newRow("VersaoSistema") << VersaoSistema() << "8.0.0.1";
    }
    void textos()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void arredonda_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // The value is rounded to 2 decimals: 2.3449 goes down, 2.3451 goes up, and -2.3451 goes
        // to -2.35, away from zero.
        QTest::newRow("down") << 2.3449 << 2.34;
        QTest::newRow("up") << 2.3451 << 2.35;
        QTest::newRow("negative") << -2.3451 << -2.35;
        // 2.345 has no exact binary form and is stored a little below it, yet the expected result
        // is 2.35. Likewise 0.1 + 0.2 is 0.30000000000000004 and must come back as 0.3.
        QTest::newRow("half stored below") << 2.345 << 2.35;
        QTest::newRow("sum noise") << (0.1 + 0.2) << 0.3;
    }
    void arredonda()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        // QCOMPARE on doubles allows a relative tolerance, so the result only needs to match to
        // within rounding noise.
        QCOMPARE(Arredonda(value, 2), expected);
    }

    // The form is laid out for width 800. At 1024 the scale is 1024 / 800 = 1.28, stored as a 0.28
    // increase and as 128 percent.
    void ajustaResolucao()
    {
        QWidget form;
        form.resize(800, 600);
        auto* child = new QLabel(QStringLiteral("x"), &form);
        child->setGeometry(100, 50, 200, 20);
        AjustaResolucao(&form, 1024);
        QCOMPARE(FatorResolucao, 0.28);
        QCOMPARE(PercentualResolucao, 128);
        QCOMPARE(form.size(), QSize(1024, 768));
        // Each child value is scaled by 1.28: 100 becomes 128, 50 becomes 64, 200 becomes 256, and
        // the height 20 becomes 25.6, rounded to 26.
        QCOMPARE(child->geometry(), QRect(128, 64, 256, 26));
        // nested widgets: every one 9 pt becomes 11.52 pt, however deep
        QWidget nested;
        nested.resize(800, 600);
        QFont nine = nested.font();
        nine.setPointSizeF(9);
        nested.setFont(nine);
        auto* panel = new QWidget(&nested);
        auto* inner = new QWidget(panel);
        auto* label = new QLabel(QStringLiteral("y"), inner);
        AjustaResolucao(&nested, 1024);
        // The font is checked at every depth, so grandchildren and deeper widgets are scaled too,
        // not only direct children: 9 * 1.28 = 11.52.
        for (QWidget* w : std::initializer_list<QWidget*>{panel, inner, label})
            QCOMPARE(w->font().pointSizeF(), 9 * 1.28);
        // When the target width equals the design width, the scale is 1 and the size stays 800 by
        // 600.
        QWidget same;
        same.resize(800, 600);
        AjustaResolucao(&same, 800);
        QCOMPARE(same.size(), QSize(800, 600));
    }

    // HabilitaEdicao and DesabilitaEdicao switch a form between browsing and editing. In editing,
    // the editors and the btnok and btncancel buttons are enabled while btnincluir and the
    // navigator are disabled; browsing reverses this.
    void editState()
    {
        QWidget form;
        auto* plain = new QLineEdit(QStringLiteral("texto"), &form);
        auto* mask = new ui::MaskEdit(&form);
        mask->setEditMask(QStringLiteral("!99/99/9999;1;_"));
        auto* dbedit = new ui::DBEdit(&form);
        dbedit->setText(QStringLiteral("mantido"));
        auto* memo = new QPlainTextEdit(QStringLiteral("memo"), &form);
        auto* check = new QCheckBox(&form);
        auto* combo = new QComboBox(&form);
        auto* ok = new QPushButton(&form);
        // The buttons are told apart only by object name, so these exact names decide which state
        // each button takes.
        ok->setObjectName(QStringLiteral("btnok"));
        auto* cancel = new QPushButton(&form);
        cancel->setObjectName(QStringLiteral("btncancel"));
        auto* incluir = new QPushButton(&form);
        incluir->setObjectName(QStringLiteral("btnincluir"));
        auto* nav = new ui::DBNavigator(&form);

        HabilitaEdicao(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{plain, mask, dbedit, memo, check, combo, ok, cancel})
            QVERIFY2(w->isEnabled(), qPrintable(w->metaObject()->className()));
        QVERIFY(!incluir->isEnabled());
        QVERIFY(!nav->isEnabled());
        // Entering edit mode clears plain editors, while the data-aware DBEdit keeps its text.
        QCOMPARE(plain->text(), QString());    // plain edits are emptied
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(dbedit->text(), QStringLiteral("mantido")); // data-aware ones keep their field

        DesabilitaEdicao(&form);
        for (QWidget* w : std::initializer_list<QWidget*>{plain, mask, dbedit, memo, check, combo, ok, cancel})
            QVERIFY2(!w->isEnabled(), qPrintable(w->metaObject()->className()));
        QVERIFY(incluir->isEnabled());
        QVERIFY(nav->isEnabled());
    }

    void maskEdit()
    {
        ui::MaskEdit date;
        // With ";1" the value keeps the literal slashes, and an unfilled position reads as a
        // blank, not the "_" shown on screen. So the empty value is "  /  /    ", and trimming
        // leaves "/  /".
        date.setEditMask(QStringLiteral("!99/99/9999;1;_"));
        QCOMPARE(date.value(), QStringLiteral("  /  /    "));
        QCOMPARE(date.value().trimmed(), QStringLiteral("/  /"));
        QTest::keyClicks(&date, QStringLiteral("12052008"));
        QCOMPARE(date.value(), QStringLiteral("12/05/2008"));
        date.clear();
        QTest::keyClicks(&date, QStringLiteral("1205"));
        // Typing only four digits leaves the year as four blanks in the value.
        QCOMPARE(date.value(), QStringLiteral("12/05/    "));

        ui::MaskEdit account;
        // With ";0" the value drops the literals: eleven digits are stored, while the display
        // shows them grouped as 11111.01.00.00.
        account.setEditMask(QStringLiteral("!99999.99.99.99;0;_"));
        QTest::keyClicks(&account, QStringLiteral("11111010000"));
        QCOMPARE(account.value(), QStringLiteral("11111010000"));
        QCOMPARE(account.displayText(), QStringLiteral("11111.01.00.00"));
        // setValue takes the bare digits, the same form that value() returns.
        account.setValue(QStringLiteral("21210010000"));
        QCOMPARE(account.value(), QStringLiteral("21210010000"));
    }

    void keys()
    {
        QWidget form;
        auto* a = new QLineEdit(&form);
        auto* b = new QLineEdit(&form);
        auto* c = new QLineEdit(&form);
        // Return and Down move focus forward and Up moves it back. installDigitsOnly makes b
        // reject the letter but keep digits and the comma, so "12a,5" becomes "12,5".
        for (QLineEdit* e : {a, b, c})
            ui::installKeyNavigation(e);
        ui::installDigitsOnly(b);
        form.show();
        // Focus changes only reach a widget in an exposed window, so the form is shown and waited
        // on first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QVERIFY(b->hasFocus());
        QTest::keyClicks(b, QStringLiteral("12a,5"));
        QCOMPARE(b->text(), QStringLiteral("12,5"));
        QTest::keyClick(b, Qt::Key_Down);
        QVERIFY(c->hasFocus());
        QTest::keyClick(c, Qt::Key_Up);
        QVERIFY(b->hasFocus());
    }
};

// QTEST_MAIN builds a full application object, which the widgets in these tests need.
QTEST_MAIN(TstFuncoes)
#include "tst_common_funcoes.moc"

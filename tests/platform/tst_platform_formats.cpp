// Delphi-style number and date texts under the Brazilian locale.
#include "platform/text/Formats.h"

#include <QtTest>

class TstFormats : public QObject {
    Q_OBJECT
private slots:
    void formatFloat_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouping") << "#,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("grouping millions") << "#,##0.00" << 1234567.891 << "1.234.567,89";
        QTest::newRow("short grouping") << "#,0.00" << 1234.5 << "1.234,50";
        QTest::newRow("small") << "#,##0.00" << 0.5 << "0,50";
        QTest::newRow("negative default sign") << "#,##0.00" << -1234.5 << "-1.234,50";
        QTest::newRow("negative section") << "#,##0.00;-#,##0.00" << -1234.5 << "-1.234,50";
        QTest::newRow("parentheses") << "#,0.00;(#,0.00)" << -300.0 << "(300,00)";
        QTest::newRow("parentheses positive") << "#,0.00;(#,0.00)" << 300.0 << "300,00";
        QTest::newRow("no grouping") << "0.00" << 1234.5 << "1234,50";
        QTest::newRow("leading zeros") << "000" << 5.0 << "005";
        QTest::newRow("two digits") << "00" << 7.0 << "07";
        // A three-section mask reads positive;negative;zero, so 0.0 takes the third section "0.00"
        // and prints 0,00.
        QTest::newRow("zero section") << "###,###,##0.00;;0.00" << 0.0 << "0,00";
        // With the middle section empty, a negative value falls back to the first section and gets
        // a leading minus: -12 gives -12,00.
        QTest::newRow("empty negative section") << "###,###,##0.00;;0.00" << -12.0 << "-12,00";
        // 2.345 has no exact binary form, yet the expected text rounds it up to 2,35.
        QTest::newRow("rounding half up") << "0.00" << 2.345 << "2,35";
        // -0.001 rounds to zero at two decimals, and a zero result shows no minus sign.
        QTest::newRow("negative rounds to zero") << "#,##0.00" << -0.001 << "0,00";
        // "#" decimal places are optional, so 2.5 keeps one decimal and drops the trailing zero.
        QTest::newRow("optional decimals") << "0.##" << 2.5 << "2,5";
        QTest::newRow("four decimals") << "#,##0.0000" << 1.23456 << "1,2346";
        // Text inside double quotes is copied into the result unchanged, ahead of the number.
        QTest::newRow("quoted text") << "\"R$ \"#,##0.00" << 10.0 << "R$ 10,00";
    }
    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // Each row from formatFloat_data is fetched by column name and compared as exact text.
        QCOMPARE(text::formatFloat(format, value), expected);
    }

    // strToDate reads day/month/year and returns false for an impossible day and for a mask with
    // some or all of its digits blank. The three writers differ only in order and separator:
    // month/day/year with slashes, day.month.year with dots, and day/month/year with slashes.
    void dates()
    {
        QDate d;
        QVERIFY(text::strToDate(QStringLiteral("29/02/2008"), d));
        QCOMPARE(d, QDate(2008, 2, 29));
        QVERIFY(!text::strToDate(QStringLiteral("30/02/2008"), d));
        QVERIFY(!text::strToDate(QStringLiteral("  /  /    "), d));
        QVERIFY(!text::strToDate(QStringLiteral("12/05/    "), d));
        QCOMPARE(text::sqlDateMDY(QDate(2008, 3, 1)), QStringLiteral("03/01/2008"));
        QCOMPARE(text::sqlDateDMY(QDate(2008, 3, 1)), QStringLiteral("01.03.2008"));
        QCOMPARE(text::dateToStr(QDate(2008, 3, 1)), QStringLiteral("01/03/2008"));
    }
};

// The main function is GUI-less because these tests build no widgets.
QTEST_GUILESS_MAIN(TstFormats)
#include "tst_platform_formats.moc"

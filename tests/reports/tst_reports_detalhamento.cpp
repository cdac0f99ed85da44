// From figures to lines on the demo year (opening and January's routine):
// the trial balance's preview leads to the Razão of the accounts under a
// title, the Razão's preview to the maintenance screen on the line, Enter
// there to the line's edit dialog; the books check screen leads to the
// maintenance screen on the line a finding names. Driven offscreen.
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Credentials.h"
#include "data/Udados.h"
#include "journal/ui/UInsereManut.h"
#include "journal/ui/UManutencao.h"
#include "platform/db/Connection.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "reports/ui/UBALANCETE.h"
#include "yearend/ui/UConferenciaLivros.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Runs the demo installation's opening and January routine through the command-line program, then
// clicks through the real dialogs from figures down to lines. Every modal dialog goes to a
// ui::ModalScript callback, which identifies it by type, title or object name, records its number
// in dialogos, and double-clicks or presses Enter to open the next. That next dialog runs nested
// inside the click, so all four have run when the first callback returns. What one screen picks
// (the title prefix, the ledger line's key) is captured by reference and checked against SQL
// counts. The second test unbalances one line by 0,01 to get a finding, then restores it.
testing::Execucao roda(const QString& dir, const QStringList& args)
{
    return testing::executa(QStringLiteral(DIARIO_CLI), QStringList{QStringLiteral("--dir"), dir} + args);
}

// Double-clicks the preview's page at `xMm`, halfway down the band of `link`.
void duploClique(report::PreviewWindow& w, const report::Link& link, double xMm = 60)
{
    const double k = w.pixelsPerMm();
    // Converts millimetres on the page to view pixels. At 4 px/mm, x = 60 mm and a link from 40 to
    // 44 mm give the point (240, 168), the middle of the line's band.
    QTest::mouseDClick(w.pageView(), Qt::LeftButton, {}, QPoint(int(xMm * k), int((link.top + link.bottom) / 2 * k)));
}

// Saves what the user would see when DIARIO_CAPTURAS names a directory.
void captura(QWidget& w, const char* nome)
{
    const QString dir = qEnvironmentVariable("DIARIO_CAPTURAS");
    // When the variable is unset, nothing is shown or saved.
    if (dir.isEmpty())
        return;
    w.show();
    // Lets the widget paint before grab() copies it. The file is saved as <dir>/<nome>.png.
    QApplication::processEvents();
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

} // namespace

class TstDetalhamento : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::DemoInstallation> m_demo;
    std::unique_ptr<data::Tdm> m_dm;

    // Reads the single value of a query as a double; it is used alike for counts, IE and
    // SEQUENCIA.
    double numero(const QString& sql) { return m_dm->Conexao.scalar(sql).toDouble(); }

private slots:
    void initTestCase()
    {
        m_demo = std::make_unique<testing::DemoInstallation>(false);
        // The two steps run in order. Any non-zero exit stops the setup and reports the command
        // and its error output.
        for (const QStringList& passo : {QStringList{QStringLiteral("abertura")},
                                         QStringList{QStringLiteral("rotina"), QStringLiteral("--de"), QStringLiteral("01/01/2008"),
                                                     QStringLiteral("--ate"), QStringLiteral("31/01/2008")}}) {
            const testing::Execucao r = roda(m_demo->dir.path(), passo);
            QVERIFY2(r.codigo == 0, qPrintable(passo.join(QLatin1Char(' ')) + QLatin1Char('\n') + r.erros));
        }
        // The data module is opened only after both steps have written the year.
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_demo.reset();
    }

    void trialBalanceToRazaoToMaintenanceToEditDialog()
    {
        ui::MessageRecorder caixas;
        TFrmbalancete dlg(*m_dm);
        dlg.show();
        QTest::keyClicks(dlg.DE, QStringLiteral("01012008"));
        QTest::keyClicks(dlg.ATE, QStringLiteral("31012008"));

        QString prefixo;             // the title chosen on the trial balance
        // paginaBalancete and zoomBalancete record where the trial balance stood when the Razão
        // was opened. linhasRazao counts the Razão's links across all its pages.
        int paginaBalancete = -1, zoomBalancete = -1, linhasRazao = 0;
        QString chaveLinha;          // the ledger line chosen
        qint64 linhaNaManutencao = 0;
        int linhasNaManutencao = -1;
        bool editou = false, voltouIgual = false;
        QList<int> dialogos;         // 1 trial balance, 2 Razão, 3 maintenance, 4 edit dialog
        ui::ModalScript roteiro([&](QDialog& d) {
            auto* preview = qobject_cast<report::PreviewWindow*>(&d);
            if (preview && d.windowTitle() == QStringLiteral("Balancete Consolidado Sintético")) {
                dialogos << 1;
                preview->btnUltimo->click(); // the preview lays out while shown: every page now
                // the first level-3 title with movement, on a later page when there is one
                preview->setZoom(report::PreviewWindow::Zoom::PageWidth);
                const report::PageList& pl = preview->pages();
                // A level-3 title key has a non-zero third digit followed by eight zeros.
                // 11100000000 passes, 11000000000 fails on the third digit, and 11111010000 fails
                // on the zero count. Its first three digits become the prefix the Razão covers.
                // break leaves the inner loop, and the empty-prefix test stops the outer one.
                for (int p = 0; p < pl.count() && prefixo.isEmpty(); ++p)
                    for (const report::Link& l : pl.page(p).links)
                        if (l.key.size() == 11 && l.key.mid(2, 1) != QLatin1String("0") && l.key.mid(3).count(QLatin1Char('0')) == 8) {
                            preview->showPage(p);
                            paginaBalancete = p;
                            prefixo = l.key.left(3);
                            captura(d, "1-balancete");
                            // Opens the Razão nested; this call returns only after dialogs 2 to 4
                            // have closed.
                            duploClique(*preview, l);
                            break;
                        }
                zoomBalancete = preview->zoom->currentIndex();
                // After the nested windows close, the trial balance must be back on the same page
                // and at the same zoom.
                voltouIgual = preview->currentPage() == paginaBalancete && zoomBalancete == int(report::PreviewWindow::Zoom::PageWidth);
                return int(QDialog::Accepted);
            }
            if (preview) {
                dialogos << 2;
                // Going to the last page lays out every page before the links are counted.
                preview->btnUltimo->click();
                const report::PageList& pl = preview->pages();
                for (const report::Page& p : pl.pages)
                    linhasRazao += int(p.links.size());
                // a routine line: opening lines are changed on their own screen
                for (int p = 0; p < pl.count() && chaveLinha.isEmpty(); ++p)
                    for (const report::Link& l : pl.page(p).links)
                        if (numero(QStringLiteral("SELECT IE FROM CONDIA_TCE WHERE SEQUENCIA = %1").arg(l.key.section(QLatin1Char(';'), 0, 0))) == 3) {
                            // A link key reads SEQUENCIA;date;BALCO. The first line whose IE is 3
                            // is shown, captured and double-clicked at 100 mm.
                            preview->showPage(p);
                            captura(d, "2-razao");
                            chaveLinha = l.key;
                            duploClique(*preview, l, 100);
                            break;
                        }
                return int(QDialog::Accepted);
            }
            if (d.objectName() == QLatin1String("ManutencaoNaLinha")) {
                dialogos << 3;
                // The maintenance screen is a child of the dialog. The data set's current record
                // is the line it stands on, and its record count is what the screen lists.
                auto* tela = d.findChild<Tfrmmanutencao*>();
                linhaNaManutencao = qint64(m_dm->cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asFloat());
                linhasNaManutencao = m_dm->cdscondia.recordCount();
                captura(d, "3-manutencao");
                // Enter on the grid opens the edit dialog nested, before this callback returns
                // Rejected.
                QTest::keyClick(tela->DBGrid1, Qt::Key_Return);
                return int(QDialog::Rejected);
            }
            if (auto* edicao = qobject_cast<Tfrmmanu*>(&d)) {
                dialogos << 4;
                captura(d, "4-edicao");
                // The account field shows punctuation. Stripping every non-digit must leave the
                // BALCO held in the key's third part.
                editou = QString(edicao->DBBALCO->text()).remove(QRegularExpression(QStringLiteral("\\D"))) == chaveLinha.section(QLatin1Char(';'), 2);
                return int(QDialog::Rejected);
            }
            // Any other dialog is closed at once.
            return int(QDialog::Rejected);
        });
        dlg.btnok->click();
        QVERIFY2(caixas.boxes.isEmpty(), qPrintable(caixas.boxes.value(0).text));
        QCOMPARE(dialogos, (QList<int>{1, 2, 3, 4}));
        QVERIFY(!prefixo.isEmpty());
        // the Razão lists every January line under the title whose account is in the chart
        QCOMPARE(linhasRazao, int(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE L JOIN CONPLA_TCE P ON P.BALCO = L.BALCO "
                                                        "WHERE L.BALCO STARTING WITH '%1' AND L.DATAE >= '2008-01-01' AND L.DATAE < '2008-02-01'")
                                                 .arg(prefixo))));
        // the maintenance screen stands on the line clicked, among the lines of its account and day
        const QStringList k = chaveLinha.split(QLatin1Char(';'));
        // k[0] is SEQUENCIA, k[1] the day and k[2] the account, in the order the Razão's link keys
        // hold them.
        QCOMPARE(k.size(), 3);
        QCOMPARE(linhaNaManutencao, k[0].toLongLong());
        QCOMPARE(linhasNaManutencao, int(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '%1' AND CAST(DATAE AS DATE) = '%2'")
                                                    .arg(k[2], k[1]))));
        QVERIFY(editou);
        QVERIFY(voltouIgual);
    }

    void findingOpensItsLine()
    {
        // Takes the newest routine line with a credit. Raising that credit by 0,01 leaves its
        // entry 0,01 short on the debit side, which the check screen lists as a finding.
        const qint64 seq = qint64(numero(QStringLiteral("SELECT MAX(SEQUENCIA) FROM CONDIA_TCE WHERE IE = 3 AND CREDI > 0")));
        testing::exec(m_dm->Conexao, QStringLiteral("UPDATE CONDIA_TCE SET CREDI = CREDI + 0.01 WHERE SEQUENCIA = %1").arg(seq));
        TfrmConferenciaLivros tela(*m_dm);
        tela.show();
        tela.btnConferir->click();
        QTreeWidgetItem* achado = nullptr;
        // A finding's child items carry SEQUENCIA in UserRole and also name it in their text. The
        // trailing space keeps SEQUENCIA 12 from matching 123.
        for (int i = 0; i < tela.achados->topLevelItemCount() && !achado; ++i)
            for (int c = 0; c < tela.achados->topLevelItem(i)->childCount(); ++c)
                if (tela.achados->topLevelItem(i)->child(c)->data(0, Qt::UserRole).toLongLong() == seq
                    && tela.achados->topLevelItem(i)->child(c)->text(0).contains(QStringLiteral("SEQUENCIA %1 ").arg(seq))) {
                    achado = tela.achados->topLevelItem(i)->child(c);
                    break;
                }
        QVERIFY(achado);
        QVERIFY(achado->parent()->text(0).startsWith(QStringLiteral("LANÇAMENTOS QUE NÃO FECHAM")));
        captura(tela, "5-conferencia");
        qint64 naTela = 0;
        int linhas = 0;
        // Only the maintenance dialog matters here: it records where the screen stands and how
        // many lines it holds. Every dialog is closed at once.
        ui::ModalScript roteiro([&](QDialog& d) {
            if (d.objectName() == QLatin1String("ManutencaoNaLinha")) {
                naTela = qint64(m_dm->cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).asFloat());
                linhas = m_dm->cdscondia.recordCount();
            }
            return int(QDialog::Rejected);
        });
        // what the maintenance screen showed before (February's lines) comes back when the window closes
        const QString fevereiro = QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE WHERE DATAE>='02/01/2008' AND DATAE<='02/29/2008'");
        // The literals are month/day/year, since 02/29/2008 can only be read that way.
        m_dm->cdscondia.close();
        m_dm->cdscondia.commandText = fevereiro;
        m_dm->cdscondia.open();
        QVERIFY(tela.abreAchado(achado));
        QCOMPARE(naTela, seq);
        QVERIFY(m_dm->cdscondia.isActive());
        QCOMPARE(m_dm->cdscondia.commandText, fevereiro);
        // Counts the same February lines with half-open ISO bounds, which take in any time of day.
        QCOMPARE(m_dm->cdscondia.recordCount(),
                 int(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DATAE >= '2008-02-01' AND DATAE < '2008-03-01'"))));
        const QString dia = QStringLiteral("SELECT CAST(DATAE AS DATE) FROM CONDIA_TCE WHERE SEQUENCIA = %1").arg(seq);
        // Opening a line's finding lists that line's account on that day.
        QCOMPARE(linhas, int(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE CAST(DATAE AS DATE) = (%1) "
                                                   "AND BALCO = (SELECT BALCO FROM CONDIA_TCE WHERE SEQUENCIA = %2)").arg(dia).arg(seq))));
        // the entry's heading: the lines of its day, standing on the entry's first line
        QTreeWidgetItem* cabeca = nullptr;
        // The heading names the entry's difference. After the change, debits minus credits is
        // -0,01.
        for (int c = 0; c < achado->parent()->childCount() && !cabeca; ++c)
            if (achado->parent()->child(c)->text(0).contains(QStringLiteral("DIFERENÇA -0,01")))
                cabeca = achado->parent()->child(c);
        QVERIFY(cabeca);
        QVERIFY(tela.abreAchado(cabeca));
        // Opening the heading lists every line of the day, whatever the account, and stands on a
        // line at or before the changed one.
        QCOMPARE(linhas, int(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE CAST(DATAE AS DATE) = (%1)").arg(dia))));
        QVERIFY(naTela != 0 && naTela <= seq);
        m_dm->cdscondia.close();
        QVERIFY(tela.abreAchado(cabeca));
        QVERIFY(!m_dm->cdscondia.isActive()); // nothing was shown before: nothing is left behind
        // Takes the 0,01 back off, so the entry balances again.
        testing::exec(m_dm->Conexao, QStringLiteral("UPDATE CONDIA_TCE SET CREDI = CREDI - 0.01 WHERE SEQUENCIA = %1").arg(seq));
    }
};

QTEST_MAIN(TstDetalhamento)
#include "tst_reports_detalhamento.moc"

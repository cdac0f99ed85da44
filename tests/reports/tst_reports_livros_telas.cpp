// The journal and ledger dialogs: what they collect, their checks on
// leaving the edits and the report they hand to the preview.
#include "TestDatabases.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "data/Udados.h"
#include "platform/report/PageList.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "reports/ui/CaixasSelecao.h"
#include "reports/ui/UimprimeRazao.h"
#include "reports/ui/Urelatorios.h"

#include <QScrollBar>
#include <QtTest>

namespace {

// Seed rows for every test: one client name, a chart with a heading (blank group) and two accounts
// in group F, one vínculo group with one code, and two journal lines. L-JAN is SEQ 1 on 2008-01-01
// on CAIXA; L-FEV is SEQ 2 on 2008-02-01 on BANCOS. Every expectation below that names L-JAN,
// L-FEV, BANCOS or a vínculo name depends on these values.
const char* kRows = R"(
INSERT INTO CADCLI (CLNT1, ENDERE, CGC, MEXER) VALUES ('PREFEITURA DE TESTE', 'RUA A', '1/0001', '2008');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11110000000', ' ', 'DISPONIVEL');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'CAIXA');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11112010000', 'F', 'BANCOS');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'RECURSOS PROPRIOS');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '001', 'LIVRES');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 1, '2008-01-01', '11111010000', 'L-JAN', 10, 1, '1', '001', '001');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP, VINGRUPO, VINCODIGO) VALUES (0, 2, '2008-02-01', '11112010000', 'L-FEV', 10, 9, '2', '001', '001');
)";

// Flattens a laid-out report into the strings of its text items, page by page in order. Tests can
// then check content with contains() regardless of position. Non-text items are skipped, and an
// empty page list gives an empty list.
QStringList textos(const report::PageList& pl)
{
    QStringList out;
    for (int i = 0; i < pl.count(); ++i)
        for (const auto& p : pl.items(i))
            if (p.kind == report::Placed::Text)
                out << pl.textOf(p, i);
    return out;
}

// Delivers a synthetic FocusOut straight to the widget, so an edit's leave checks run without a
// real focus change and without the dialog being shown.
void sai(QWidget* w)
{
    // focus leaves the edit
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

} // namespace

// Each test gets a fresh installation and data module from init(), so rows inserted by one test
// (such as the 120 March lines) never reach another.
class TstTelasLivros : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Built in init() only after kRows has run, so the dialogs it serves see the seeded rows;
    // cleanup() releases it before the installation, the reverse of creation.
    std::unique_ptr<data::Tdm> m_dm;

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        // The seed rows go into the year database of the new installation.
        testing::exec(*m_inst->year, QString::fromUtf8(kRows));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // Three journal modes driven by the global TipoRelatorio; only "RASCUNHO REGISTRO" selects
    // lines by record number instead of by period.
    void journalModes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<bool>("porRegistro");
        QTest::newRow("DIARIO") << "DIARIO" << false;
        QTest::newRow("RASCUNHO PERIODO") << "RASCUNHO PERIODO" << false;
        QTest::newRow("RASCUNHO REGISTRO") << "RASCUNHO REGISTRO" << true;
    }
    void journalModes()
    {
        QFETCH(QString, tipo);
        QFETCH(bool, porRegistro);
        // The global is set before the dialog is built so the dialog sees the mode under test.
        TipoRelatorio = tipo;
        Tfrmrelatorio dlg(*m_dm);
        // A child's isVisible() is false until its window is shown, so show() is needed for the
        // two visibility checks to mean anything.
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Impressão do Diário"));
        QCOMPARE(dlg.periodo->isVisible(), !porRegistro);
        QCOMPARE(dlg.Reg->isVisible(), porRegistro);
        // the second line only: its date, or its record number
        if (porRegistro) {
            // Start record 2 with "0" typed as the end; the asserts below expect SEQ 2 (L-FEV)
            // printed and SEQ 1 (L-JAN) not.
            QTest::keyClicks(dlg.regde, QStringLiteral("2"));
            QTest::keyClicks(dlg.regate, QStringLiteral("0"));
        } else {
            // A start of 15/01/2008 falls between the two seed dates: L-JAN (01/01) is excluded
            // and L-FEV (01/02) is kept.
            dlg.de->setValue(QStringLiteral("15/01/2008"));
        }
        QStringList impresso;
        // The mostra hook stands in for the preview; it lays the report out and keeps its texts
        // for the checks.
        dlg.mostra = [&](report::Report& r, const QString&) { impresso = textos(report::layout(r)); };
        dlg.btnok->click();
        QVERIFY(impresso.contains(QStringLiteral("L-FEV")));
        QVERIFY(!impresso.contains(QStringLiteral("L-JAN")));
        QVERIFY(impresso.contains(QStringLiteral("PREFEITURA DE TESTE")));
        // CONSOLIDADO is expected when no vínculo has been chosen; vinculoChecks asserts its
        // absence once one is.
        QVERIFY(impresso.contains(QStringLiteral("CONSOLIDADO")));
    }

    // For both books: an impossible end date with an empty start, and a start later than the end.
    // Each must raise exactly the given message.
    void badPeriodShowsTheErrorAndNoPreview_data()
    {
        QTest::addColumn<bool>("razao");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("texto");
        for (const bool razao : {false, true}) {
            const char* livro = razao ? "razao: " : "diario: ";
            QTest::newRow(qPrintable(QString::fromLatin1(livro) + "data invalida"))
                << razao << QString() << QStringLiteral("31/02/2008") << QStringLiteral("'31/02/2008' não é uma data válida.");
            QTest::newRow(qPrintable(QString::fromLatin1(livro) + "periodo invertido"))
                << razao << QStringLiteral("31/12/2008") << QStringLiteral("01/01/2008")
                << QStringLiteral("A data inicial é posterior à data final! Verifique!");
        }
    }

    void badPeriodShowsTheErrorAndNoPreview()
    {
        QFETCH(bool, razao);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, texto);
        // rec.texts() gives the messages raised while the recorder lives; the final compare
        // demands exactly one.
        ui::MessageRecorder rec;
        TipoRelatorio = QStringLiteral("DIARIO");
        bool mostrou = false;
        const auto mostra = [&](report::Report&, const QString&) { mostrou = true; };
        // The two dialogs are distinct types with same-named members, hence the duplicated
        // branches.
        if (razao) {
            TFrmRazao dlg(*m_dm);
            dlg.show();
            dlg.de->setValue(de);
            dlg.ate->setValue(ate);
            dlg.mostra = mostra;
            dlg.btnok->click();
        } else {
            Tfrmrelatorio dlg(*m_dm);
            dlg.show();
            dlg.de->setValue(de);
            dlg.ate->setValue(ate);
            dlg.mostra = mostra;
            dlg.btnok->click();
        }
        // The refused period must stop before the report reaches mostra.
        QVERIFY(!mostrou);
        QCOMPARE(rec.texts(), QStringList{texto});
    }

    void escapeClosesTheDialog_data()
    {
        QTest::addColumn<bool>("razao");
        QTest::newRow("diario") << false;
        QTest::newRow("razao") << true;
    }

    void escapeClosesTheDialog()
    {
        QFETCH(bool, razao);
        TipoRelatorio = QStringLiteral("DIARIO");
        // Either dialog type is held through its QDialog base; the date edit pointer is taken
        // before ownership moves into dlg.
        std::unique_ptr<QDialog> dlg;
        ui::MaskEdit* de = nullptr;
        if (razao) {
            auto* r = new TFrmRazao(*m_dm);
            de = r->de;
            dlg.reset(r);
        } else {
            auto* d = new Tfrmrelatorio(*m_dm);
            de = d->de;
            dlg.reset(d);
        }
        dlg->show();
        // The window must be exposed before focus and keys go to its edit.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        de->setFocus();
        QTest::keyClick(de, Qt::Key_Escape);
        QVERIFY(!dlg->isVisible());
        // Rejected tells Escape apart from an accept that would also hide the dialog.
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
    }

    void vinculoChecks()
    {
        ui::MessageRecorder rec;
        TipoRelatorio = QStringLiteral("DIARIO");
        Tfrmrelatorio dlg(*m_dm);
        int pesquisas = 0;
        // The stub counts calls and returns nothing, like a cancelled search.
        dlg.vinculo->pesquisa = [&](QWidget*) -> std::optional<selecao::Vinculo> { ++pesquisas; return std::nullopt; };
        dlg.vinculo->edVingrupo->setText(QStringLiteral("00"));
        sai(dlg.vinculo->edVingrupo);
        // "00" is a prefix of group "001", so leaving the edit resolves to the only group's name.
        QCOMPARE(dlg.vinculo->LGRUPO->text(), QStringLiteral("RECURSOS PROPRIOS"));
        dlg.vinculo->edVinCodigo->setText(QStringLiteral("9"));
        // A stale name is planted so the check below proves a failed lookup clears it.
        dlg.vinculo->LCODIGO->setText(QStringLiteral("X"));
        sai(dlg.vinculo->edVinCodigo);
        QCOMPARE(rec.texts().value(0), QStringLiteral("Não existem vinculos iniciando com grupo \"00\" and subgrupo iniciando com \"9\""));
        QCOMPARE(dlg.vinculo->LCODIGO->text(), QString());
        // One search call after the message: a failed lookup opens the search once.
        QCOMPARE(pesquisas, 1);
        // A quote in the input must reach the message as typed, and the lookup still runs and
        // finds nothing rather than failing.
        dlg.vinculo->edVingrupo->setText(QStringLiteral("7'"));
        sai(dlg.vinculo->edVingrupo);
        QCOMPARE(rec.texts().value(1), QStringLiteral("Não existem vinculos iniciando com 7'"));
        QCOMPARE(dlg.vinculo->LGRUPO->text(), QString());
        QCOMPARE(pesquisas, 2);
        // the search's choice fills the edits and the names
        dlg.vinculo->pesquisa = [](QWidget*) -> std::optional<selecao::Vinculo> {
            return selecao::Vinculo{QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("RECURSOS PROPRIOS"), QStringLiteral("LIVRES")};
        };
        // The button calls pesquisa directly; the returned choice fills both edits and both names.
        dlg.vinculo->btnconsultaPre->click();
        QStringList impresso;
        dlg.mostra = [&](report::Report& r, const QString&) { impresso = textos(report::layout(r)); };
        dlg.btnok->click();
        QVERIFY(impresso.contains(QStringLiteral("RECURSOS PROPRIOS")));
        QVERIFY(impresso.contains(QStringLiteral("LIVRES")));
        // With a vínculo chosen, the printout shows its group and code names instead of
        // CONSOLIDADO.
        QVERIFY(!impresso.contains(QStringLiteral("CONSOLIDADO")));
    }

    // Rows and header come from one snapshot: a name another workstation
    // commits while the book is read is not half in it.
    void booksReadOneSnapshot_data()
    {
        QTest::addColumn<bool>("razao");
        QTest::newRow("journal") << false;
        QTest::newRow("ledger") << true;
    }
    // Query1's afterOpen hook fires once the book's rows are open, and at that point renames the
    // client from a second connection. The printout must still carry the old name.
    void booksReadOneSnapshot()
    {
        QFETCH(bool, razao);
        TipoRelatorio = QStringLiteral("DIARIO");
        // A separate connection to the same year file, so its update is made outside the dialog's
        // connection.
        auto outra = testing::connect(m_inst->yearFile(), data::yearCredential());
        const auto renomeia = [&](db::ClientDataSet&) { testing::exec(*outra, QStringLiteral("UPDATE CADCLI SET CLNT1 = 'OUTRA PREFEITURA'")); };
        QStringList impresso;
        const auto mostra = [&](report::Report& r, const QString&) { impresso = textos(report::layout(r)); };
        if (razao) {
            TFrmRazao dlg(*m_dm);
            dlg.Query1.afterOpen = renomeia;
            dlg.mostra = mostra;
            dlg.btnok->click();
        } else {
            Tfrmrelatorio dlg(*m_dm);
            dlg.Query1.afterOpen = renomeia;
            dlg.mostra = mostra;
            dlg.btnok->click();
        }
        // Confirms the rename really took place, so the old name in the printout comes from the
        // snapshot.
        QCOMPARE(outra->scalar(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(), QStringLiteral("OUTRA PREFEITURA"));
        QVERIFY(impresso.contains(QStringLiteral("L-JAN")));
        QVERIFY(impresso.contains(QStringLiteral("PREFEITURA DE TESTE")));
        QVERIFY(!impresso.contains(QStringLiteral("OUTRA PREFEITURA")));
        // No transaction may be left open on the data module once the book has been handed to
        // mostra.
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    // Once its printout has been seen the choice box goes; a refused date keeps it.
    void booksBoxClosesAfterThePreview_data()
    {
        QTest::addColumn<bool>("razao");
        QTest::newRow("journal") << false;
        QTest::newRow("ledger") << true;
    }
    void booksBoxClosesAfterThePreview()
    {
        QFETCH(bool, razao);
        ui::MessageRecorder rec;
        TipoRelatorio = QStringLiteral("DIARIO");
        // Both dialogs are built and both get the hook, but only dlg is shown and clicked.
        Tfrmrelatorio diario(*m_dm);
        TFrmRazao livro(*m_dm);
        QDialog& dlg = razao ? static_cast<QDialog&>(livro) : diario;
        ui::MaskEdit* ate = razao ? livro.ate : diario.ate;
        QPushButton* ok = razao ? livro.btnok : diario.btnok;
        int previas = 0;
        const auto mostra = [&](report::Report&, const QString&) {
            ++previas;
            // A failed QVERIFY here is recorded by QTest but only returns from the lambda.
            QVERIFY(dlg.isVisible()); // the box stays behind its preview
        };
        diario.mostra = mostra;
        livro.mostra = mostra;
        dlg.show();
        // 31/02/2008 is refused: no preview, and the dialog stays open.
        ate->setValue(QStringLiteral("31/02/2008"));
        ok->click();
        QCOMPARE(previas, 0);
        QVERIFY(dlg.isVisible());
        ate->setValue(QStringLiteral("31/12/2008"));
        ok->click();
        QCOMPARE(previas, 1);
        // After one preview, the valid click hides the dialog with Accepted.
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void ledgerAccountEdit()
    {
        ui::MessageRecorder rec;
        TFrmRazao dlg(*m_dm);
        // The ledger dialog's title does not depend on TipoRelatorio, which this test leaves as
        // the last test set it.
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Impressão da Razão Patrimonial"));
        int pesquisas = 0;
        dlg.pesquisaConta = [&](QWidget*) -> std::optional<QString> { ++pesquisas; return std::nullopt; };
        dlg.dbbalco->setText(QStringLiteral("11112010000"));
        sai(dlg.dbbalco);
        QCOMPARE(dlg.Titco->text(), QStringLiteral("BANCOS"));
        // A known account fills its title without opening the search.
        QCOMPARE(pesquisas, 0);
        // a heading: the message, then the search; cancelled, the chart stays on the heading
        dlg.dbbalco->setText(QStringLiteral("11110000000"));
        sai(dlg.dbbalco);
        // 11110000000 is the heading row with a blank group; leaving it raises kContaTitulo once,
        // then opens the search.
        QCOMPARE(rec.texts(), QStringList{razaoreport::kContaTitulo});
        QCOMPARE(pesquisas, 1);
        QCOMPARE(dlg.dbbalco->text(), QStringLiteral("11110000000"));
        QCOMPARE(dlg.Titco->text(), QStringLiteral("DISPONIVEL"));
        // unknown: the search without a message; its choice fills the edit
        dlg.pesquisaConta = [&](QWidget*) -> std::optional<QString> { ++pesquisas; return QStringLiteral("11111010000"); };
        dlg.dbbalco->setText(QStringLiteral("999"));
        sai(dlg.dbbalco);
        // Still one message: an unknown account goes straight to the search.
        QCOMPARE(rec.texts().size(), 1);
        QCOMPARE(pesquisas, 2);
        QCOMPARE(dlg.dbbalco->text(), QStringLiteral("11111010000"));
        QCOMPARE(dlg.Titco->text(), QStringLiteral("CAIXA"));
        // the vínculo box here clears a name when its edit is left empty
        dlg.vinculo->LGRUPO->setText(QStringLiteral("X"));
        // The group edit is empty here; leaving it must clear the planted name.
        sai(dlg.vinculo->edVingrupo);
        QCOMPARE(dlg.vinculo->LGRUPO->text(), QString());
        int paginas = 0;
        QStringList impresso;
        dlg.mostra = [&](report::Report& r, const QString&) {
            const report::PageList pl = report::layout(r);
            paginas = pl.count();
            impresso = textos(pl);
        };
        dlg.btnok->click();
        // Only L-JAN is on CAIXA, so the ledger fits on one page.
        QCOMPARE(paginas, 1);
        QVERIFY(impresso.contains(QStringLiteral("L-JAN")));
        // The spaced title, including its trailing space, must match exactly.
        QVERIFY(impresso.contains(QStringLiteral("R A Z Ã O ")));
    }

    // A click in the blank part of an empty date puts the typing at its start:
    // the digits fill the date instead of falling on its last place.
    void clickIntoEmptyDate()
    {
        TipoRelatorio = QStringLiteral("DIARIO");
        Tfrmrelatorio dlg(*m_dm);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The click lands 8 pixels from the right edge, past anything typed, in a window already
        // exposed so the geometry is real.
        QTest::mouseClick(dlg.ate, Qt::LeftButton, {}, QPoint(dlg.ate->width() - 8, dlg.ate->height() / 2));
        QTest::keyClicks(dlg.ate, QStringLiteral("31012008"));
        // Eight digits typed after that click must fill the whole dd/mm/yyyy mask.
        QCOMPARE(dlg.ate->value(), QStringLiteral("31/01/2008"));
        // a click past what is typed goes on from there
        QTest::mouseClick(dlg.de, Qt::LeftButton, {}, QPoint(dlg.de->width() - 8, dlg.de->height() / 2));
        QTest::keyClicks(dlg.de, QStringLiteral("0101"));
        // A second click past the typed "01/01" must keep the cursor after it, so "2008" completes
        // the year.
        QTest::mouseClick(dlg.de, Qt::LeftButton, {}, QPoint(dlg.de->width() - 8, dlg.de->height() / 2));
        QTest::keyClicks(dlg.de, QStringLiteral("2008"));
        QCOMPARE(dlg.de->value(), QStringLiteral("01/01/2008"));
    }

    // Turning the page shows the new page from its top, not at the height
    // the last one was scrolled to.
    void previewTurnsToThePageTop()
    {
        TipoRelatorio = QStringLiteral("DIARIO");
        // 120 extra March lines, SEQ 10 to 129 with no vínculo, to force a journal of at least two
        // pages.
        for (int i = 0; i < 120; ++i)
            testing::exec(*m_inst->year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP) "
                                                        "VALUES (0, %1, '2008-03-01', '11111010000', 'L-MAR', 1, 1, '3');").arg(10 + i));
        Tfrmrelatorio dlg(*m_dm);
        std::unique_ptr<report::PreviewWindow> w;
        // The preview window is kept in w so it outlives the click that built it.
        dlg.mostra = [&](report::Report& r, const QString& t) { w = std::make_unique<report::PreviewWindow>(report::layout(r), t); };
        dlg.btnok->click();
        QVERIFY(w && w->pages().count() >= 2);
        // 500 pixels of height is less than a page, so the vertical bar has a range; the check
        // below verifies it.
        w->resize(900, 500);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QScrollBar* barra = w->findChild<QScrollArea*>()->verticalScrollBar();
        QVERIFY(barra->maximum() > 0);
        barra->setValue(barra->maximum());
        // From the bottom of page 0, Next must land on page 1 (zero-based) with the bar back at 0;
        // First is checked the same way.
        w->btnProximo->click();
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(barra->value(), 0);
        barra->setValue(barra->maximum());
        w->btnPrimeiro->click();
        QCOMPARE(barra->value(), 0);
    }
};

// QTEST_MAIN supplies main() and the application the dialogs need; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstTelasLivros)
#include "tst_reports_livros_telas.moc"

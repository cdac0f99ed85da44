// Look-up dialogs, the chart of accounts and the standard histories,
// driven through their widgets on a real year database.
#include "TestDatabases.h"
#include "catalogs/ConsultaClassificacao.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "catalogs/ui/LocalizaVinculo.h"
#include "catalogs/ui/PesConplaTce.h"
#include "catalogs/ui/UBalco.h"
#include "catalogs/ui/Ucadhistorico.h"
#include "catalogs/ui/Ulocalizabalco.h"
#include "catalogs/ui/Upesq.h"
#include "catalogs/ui/Upesquisa.h"
#include "catalogs/ui/pesEntidade.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QtTest>

namespace {
// Seed rows for every test: eight CONPLA_TCE accounts, two vinculo groups with three codes, three
// units, two companies and two histories. Several tests count these rows (8 accounts, 3 units, 2
// histories). The doubled quote in 'GAS D''AGUA' is SQL escaping for one apostrophe, which the
// "gas d'a" search below has to match.
const char* kRows =
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('10000000000', ' ', 'ATIVO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'CAIXA DO BANCO DO BRASIL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111020000', 'F', 'CAIXA ECONOMICA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111030000', 'F', 'BANCO CAIXA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('30000000000', ' ', 'DESPESA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300000', ' ', 'MATERIAL DE CONSUMO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300200', 'F', 'GAS D''AGUA');"
    "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'TESOURO');"
    "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', 'EDUCACAO');"
    "INSERT INTO VINCODIGO VALUES ('001', '001', 'GERAL');"
    "INSERT INTO VINCODIGO VALUES ('002', '001', 'FUNDAMENTAL');"
    "INSERT INTO VINCODIGO VALUES ('002', '002', 'FUNDEB');"
    "INSERT INTO TABUNIDADE VALUES ('010101', '01', '01', '01', 'CAMARA');"
    "INSERT INTO TABUNIDADE VALUES ('020101', '02', '01', '01', 'GABINETE');"
    "INSERT INTO TABUNIDADE VALUES ('020301', '02', '03', '01', 'EDUCACAO');"
    "INSERT INTO TABEMPRESA VALUES (1, 'PREFEITURA');"
    "INSERT INTO TABEMPRESA VALUES (2, 'CAMARA');"
    "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (1, 'VALOR REFERENTE A PAGAMENTO DE FOLHA');"
    "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (12, 'TARIFAS BANCARIAS');";

// Reads one field from every row, in dataset order, as strings, so a test can compare the whole
// result of a search at once. An empty dataset gives an empty list.
QStringList column(db::ClientDataSet& ds, const char* field)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, ds.fieldIndex(QLatin1String(field))).toString();
    return out;
}
} // namespace

class TstCatalogs : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;
    db::Connection* m_year = nullptr;

private slots:
    // Each test gets a fresh installation, so edits made by one test never reach the next. The
    // data module is built only after the seed rows are in the year database.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        testing::exec(*m_year, QString::fromUtf8(kRows));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // Releases the data module before the installation, the reverse of the order init builds
        // them in.
        m_dm.reset();
        m_inst.reset();
    }

    void accountSearch()
    {
        Tfrmlocalizabalco dlg(*m_dm);
        dlg.show();
        // Eight rows means the dialog opens with the whole chart listed.
        QCOMPARE(dlg.Query1.recordCount(), 8);
        QTest::keyClicks(dlg.editcodigo, QStringLiteral("3"));
        QCOMPARE(column(dlg.Query1, "BALCO"), (QStringList{"30000000000", "33390300000", "33390300100", "33390300200"}));
        QTest::keyClick(dlg.editcodigo, Qt::Key_Backspace);
        QCOMPARE(dlg.Query1.recordCount(), 4); // an empty code leaves the list
        // The semicolon seems to make the terms match in order. Only "CAIXA DO BANCO DO BRASIL" is
        // expected; "BANCO CAIXA" has both words but in reverse order and is left out.
        QTest::keyClicks(dlg.Editnome, QStringLiteral("caixa;banco"));
        QCOMPARE(column(dlg.Query1, "BALCO"), QStringList{"11111010000"});
        dlg.Editnome->clear();
        // Typing in lower case, with an apostrophe, still finds 'GAS D''AGUA', so the name search
        // ignores case and quotes the apostrophe.
        QTest::keyClicks(dlg.Editnome, QStringLiteral("gas d'a"));
        QCOMPARE(column(dlg.Query1, "BALCO"), QStringList{"33390300200"});
        dlg.btnOk->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // After Ok the dataset stays on the chosen row. The lower-case field name still resolves
        // to BALCO.
        QCOMPARE(dlg.Query1.fieldByName(QStringLiteral("balco")).asString(), QStringLiteral("33390300200"));
    }

    // The look-up's columns fit its grid, also after the list is reloaded.
    void accountSearchColumnsFit()
    {
        Tfrmlocalizabalco dlg(*m_dm);
        dlg.show();
        QTest::keyClicks(dlg.editcodigo, QStringLiteral("3"));
        // The check runs after typing reloads the list. The title column (1) must be more than
        // twice as wide as the code column (0).
        QVERIFY(dlg.gridpesquisa->horizontalHeader()->length() <= dlg.gridpesquisa->viewport()->width());
        QVERIFY(dlg.gridpesquisa->columnWidth(1) > 2 * dlg.gridpesquisa->columnWidth(0));
    }

    void expenseAccountSearch()
    {
        TFrmPesConplaTce dlg(*m_dm);
        dlg.show();
        // Only the four accounts starting with 3 are listed. TIPO follows GRUPO: a blank group
        // gives S and 'F' gives A.
        QCOMPARE(column(dlg.CdsBalco, "TIPO"), (QStringList{"S", "S", "A", "A"}));
        // A code prefix of nine digits narrows the list to one account; the search runs when
        // BitBtn5 is clicked.
        QTest::keyClicks(dlg.Edit1, QStringLiteral("333903001"));
        dlg.BitBtn5->click();
        QCOMPARE(column(dlg.CdsBalco, "BALCO"), QStringList{"33390300100"});
        dlg.rb2->setChecked(true);
        dlg.Edit1->clear();
        QTest::keyClicks(dlg.Edit1, QStringLiteral("consumo"));
        // rb2 switches the search to titles, and the edit turns typed text to upper case.
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("CONSUMO"));
        dlg.BitBtn5->click();
        QCOMPARE(column(dlg.CdsBalco, "BALCO"), QStringList{"33390300000"});
    }

    // Every look-up over the chart shows the code as it is typed, dots and all,
    // in a column wide enough for it.
    void lookupsShowTheMaskedCode_data()
    {
        QTest::addColumn<bool>("despesa");
        QTest::newRow("chart") << false;
        QTest::newRow("expense accounts") << true;
    }
    void lookupsShowTheMaskedCode()
    {
        QFETCH(bool, despesa);
        Tfrmlocalizabalco plano(*m_dm);
        TFrmPesConplaTce contas(*m_dm);
        // The cast gives the conditional's two operands one common type, because the two dialogs
        // are different classes. One test body then covers both look-ups.
        QDialog& dlg = despesa ? static_cast<QDialog&>(contas) : plano;
        ui::DBGrid* grade = despesa ? contas.DBGrid1 : plano.gridpesquisa;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QStringList codigos;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            codigos << grade->model()->index(r, 0).data().toString();
        // The stored code 33390300200 must be shown through the chart mask as 33390.30.02.00, and
        // never in its raw form.
        QVERIFY2(codigos.contains(QStringLiteral("33390.30.02.00")), qPrintable(codigos.join(u',')));
        QVERIFY(!codigos.contains(QStringLiteral("33390300200")));
        const int largura = grade->fontMetrics().horizontalAdvance(QStringLiteral("33390.30.02.00"));
        // The code column must be wider than the masked text as drawn in the grid's own font.
        QVERIFY2(grade->columnWidth(0) > largura, qPrintable(QString::number(grade->columnWidth(0))));
    }

    void classificationCommands_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sql");
        // Each mode builds its query on its own table. Dotted or blank-padded codes are split into
        // their parts, and each part becomes one LIKE prefix.
        QTest::newRow("1 power") << 1 << "02" << "select * from TABPODER where poder like '02%' order by poder";
        // In mode 3 the blank positions after "02" become '__%', which matches any two characters.
        // Only the typed positions restrict the result.
        QTest::newRow("3 unit, first positions only")
            << 3 << "02    " << "select * from TABUNIDADE where poder like '02%' and orgao like '__%' and unidade like '__%' order by poder, orgao, unidade";
        QTest::newRow("8 action") << 8 << "2001.0001" << "select * from TABACAO where projativ like '2001%' and acao like '0001%' order by projativ, acao";
        // "3.3.90.30.01" is split at the dots into its five parts, each matched as a prefix of its
        // own column.
        QTest::newRow("13 category")
            << 13 << "3.3.90.30.01"
            << "select * from TABCATEC where categoria like '3%' and grupo like '3%' and modalidade like '90%' and elemento like '30%' and desdobro like '01%' order by categoria, grupo, modalidade, elemento, desdobro";
    }
    void classificationCommands()
    {
        QFETCH(int, mode);
        QFETCH(QString, code);
        QFETCH(QString, sql);
        // The SQL text must match exactly, spacing included.
        QCOMPARE(consultaclassificacao::comandoCodigo(mode, code), sql);
    }

    void classificationSearch()
    {
        TFrmLocalizadespesa dlg(*m_dm);
        dlg.modo = 3;
        dlg.editcodigo->setEditMask(QStringLiteral("!999999;1;_"));
        // The mode, mask and command are set before show, so the first load lists all three units.
        dlg.cdsLocaliza.commandText = QStringLiteral("select * from TABUNIDADE order by poder, orgao, unidade");
        dlg.show();
        dlg.activateWindow();
        // The window must be active first, because the searches follow whichever edit has the
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(&dlg)); // the searches follow the edit that has the focus
        QCOMPARE(dlg.cdsLocaliza.recordCount(), 3);
        dlg.editcodigo->setFocus();
        QTest::keyClicks(dlg.editcodigo, QStringLiteral("02"));
        // The code "02" keeps the two units whose CODLO starts with 02.
        QCOMPARE(column(dlg.cdsLocaliza, "CODLO"), (QStringList{"020101", "020301"}));
        dlg.Editnome->setFocus();
        QTest::keyClicks(dlg.Editnome, QStringLiteral("educ"));
        QCOMPARE(column(dlg.cdsLocaliza, "CODLO"), QStringList{"020301"});
        // comandoNome upper-cases the name and doubles the apostrophe, so "x'y" appears exactly
        // once as X''Y.
        QCOMPARE(consultaclassificacao::comandoNome(3, QStringLiteral("x'y")).count(QStringLiteral("X''Y")), 1);
    }

    void vinculoSearch()
    {
        TFrmPesquisaVinculo dlg(*m_dm);
        dlg.show();
        // The tree has one top-level item per group, each with its codes as children. Text is the
        // group (and code), three spaces, then the name.
        QCOMPARE(dlg.TreeView1->topLevelItemCount(), 2);
        QCOMPARE(dlg.TreeView1->topLevelItem(1)->text(0), QStringLiteral("002   EDUCACAO"));
        QCOMPARE(dlg.TreeView1->topLevelItem(1)->child(1)->text(0), QStringLiteral("002 002   FUNDEB"));
        // Ok without a code node: the row the dataset stands on, its last one
        QCOMPARE(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vincodigo")).asString(), QStringLiteral("002"));
        QCOMPARE(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vingrupo")).asString(), QStringLiteral("002"));
        // picking the first code of group 002
        dlg.TreeView1->setCurrentItem(dlg.TreeView1->topLevelItem(1)->child(0));
        QCOMPARE(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vinCODIGONOME")).asString(), QStringLiteral("FUNDAMENTAL"));
        QCOMPARE(dlg.cdsLocVinculo.fieldByName(QStringLiteral("vinGRUPONOME")).asString(), QStringLiteral("EDUCACAO"));
    }

    // An unknown group is told and the search opens; what stays in the field
    // depends on how the screen set it up and on the search's answer (the
    // search, left as it opens, stands on 002 002 FUNDEB).
    void vinculoFieldOnAnUnknownGroup_data()
    {
        // limpaNaFalha is the box option that clears the names when the group is unknown.
        // codigoAtivo enables or disables the code edit. aceita is the search dialog's answer.
        QTest::addColumn<bool>("limpaNaFalha");
        QTest::addColumn<bool>("codigoAtivo");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<QStringList>("depois"); // group, code, their names
        QTest::newRow("names kept, search closed") << false << true << false << QStringList{"9", "001", "TESOURO", "GERAL"};
        QTest::newRow("names cleared, search closed") << true << true << false << QStringList{"9", "001", "", ""};
        // Accepting the search copies its current row, 002 002 FUNDEB, into both fields and both
        // labels.
        QTest::newRow("search chosen") << false << true << true << QStringList{"002", "002", "EDUCACAO", "FUNDEB"};
        // With the code edit disabled, only the group and its name are taken from the search. The
        // code and its label stay empty.
        QTest::newRow("code edit off takes no code") << true << false << true << QStringList{"002", "", "EDUCACAO", ""};
    }
    void vinculoFieldOnAnUnknownGroup()
    {
        QFETCH(bool, limpaNaFalha);
        QFETCH(bool, codigoAtivo);
        QFETCH(bool, aceita);
        QFETCH(QStringList, depois);
        TCaixaVinculo::Opcoes op;
        op.limpaNaFalha = limpaNaFalha;
        TCaixaVinculo caixa(*m_dm, QStringLiteral("Vinculo"), op, nullptr);
        caixa.show();
        // A valid 001/001 is entered first, so the labels hold TESOURO and GERAL before the
        // failing group is typed. saiGrupo and saiCodigo are called directly instead of moving the
        // focus.
        caixa.edVingrupo->setText(QStringLiteral("001"));
        caixa.saiGrupo();
        caixa.edVinCodigo->setText(QStringLiteral("001"));
        caixa.saiCodigo();
        caixa.edVinCodigo->setEnabled(codigoAtivo);
        // Collects the message texts shown while the test runs, so the tests can check them.
        ui::MessageRecorder rec;
        QStringList abertas;
        // Runs in place of each modal dialog: it records the dialog's class, shows it, and returns
        // Accepted or Rejected as the row asks.
        ui::ModalScript script([&](QDialog& d) {
            abertas << d.metaObject()->className();
            d.show();
            return int(aceita ? QDialog::Accepted : QDialog::Rejected);
        });
        caixa.edVingrupo->setText(QStringLiteral("9"));
        caixa.saiGrupo();
        // The unknown group gives exactly one message, and then exactly one search dialog opens.
        QCOMPARE(rec.texts(), QStringList{"Não existem vinculos iniciando com 9"});
        QCOMPARE(abertas, QStringList{"TFrmPesquisaVinculo"});
        QCOMPARE((QStringList{caixa.edVingrupo->text(), caixa.edVinCodigo->text(), caixa.LGRUPO->text(), caixa.LCODIGO->text()}), depois);
    }

    void historySearch()
    {
        Tfrmpesq dlg(*m_dm);
        dlg.show();
        // Both seeded histories are listed before anything is typed.
        QCOMPARE(dlg.Query1.recordCount(), 2);
        QTest::keyClicks(dlg.Editnome, QStringLiteral("pagamento"));
        QCOMPARE(column(dlg.Query1, "HISTO"), QStringList{"1"}); // found in the middle of the text
        // Typing a code clears the name edit and searches by code alone, so only history 12
        // remains.
        QTest::keyClicks(dlg.editcodigo, QStringLiteral("12"));
        QCOMPARE(column(dlg.Query1, "HISTO"), QStringList{"12"});
        QCOMPARE(dlg.Editnome->text(), QString());
    }

    void entitySearch()
    {
        TFrmPesEntidade dlg(*m_dm);
        // The query is set and opened by the test, ordered by name: CAMARA, then PREFEITURA.
        dlg.query1.commandText = QStringLiteral("SELECT EMPRESA AS ENTIDADE, NOME FROM TABEMPRESA ORDER BY NOME ASCENDING ");
        dlg.query1.open();
        dlg.show();
        // next moves to the second row, PREFEITURA. After Ok the dataset must still stand on it.
        dlg.query1.next();
        dlg.btnOk->click();
        QCOMPARE(dlg.query1.fieldByName(QStringLiteral("nome")).asString(), QStringLiteral("PREFEITURA"));
    }

    void chartRefusesInclusionAndExclusion()
    {
        ui::MessageRecorder rec;
        TFrmBalco screen(*m_dm);
        screen.show();
        // Both buttons only show a refusal message. The row count stays at the seeded eight.
        screen.btnincluir->click();
        screen.btnExcluir->click();
        QCOMPARE(rec.texts(), (QStringList{"Não é permitida a inclusão de novas contas! Plano de contas fechado para inclusão!",
                                            "Não é permitida a exclusão de contas! Plano de contas fechado para exclusão!"}));
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE")).toInt(), 8);
    }

    void chartTitleSavedAndCommitted()
    {
        ui::MessageRecorder rec;
        QMdiArea area;
        // The screen lives in an MDI sub-window, which then owns it, so the test can tell from the
        // sub-window count whether Enter closed it.
        auto* screen = new TFrmBalco(*m_dm);
        area.addSubWindow(screen)->show();
        area.show();
        QVERIFY(!screen->btnok->isEnabled());
        m_dm->cdsConpla.locate(QStringLiteral("BALCO"), QStringLiteral("11111020000"));
        // In edit mode only the title can change: the code edit and the grid are disabled.
        screen->btnAlterar->click();
        QVERIFY(!screen->dbcodigo->isEnabled());
        QVERIFY(screen->DBEdit2->isEnabled());
        QVERIFY(!screen->gridpesquisa->isEnabled());
        screen->DBEdit2->selectAll();
        QTest::keyClicks(screen->DBEdit2, QStringLiteral("CAIXA ECONOMICA FEDERAL"));
        screen->btnok->click();
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '11111020000'")).toString(), QStringLiteral("CAIXA ECONOMICA FEDERAL"));
        // The save commits and leaves no transaction open. The cursor stays on the edited account,
        // and btnok and the grid are enabled again.
        QVERIFY(!m_dm->Conexao.inTransaction());
        QCOMPARE(m_dm->cdsConpla.fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11111020000"));
        QVERIFY(screen->btnok->isEnabled());
        QVERIFY(screen->gridpesquisa->isEnabled());
        // Enter in the grid now saves again instead of closing
        QTest::keyClick(screen->gridpesquisa, Qt::Key_Return);
        // After a save, Enter in the grid saves again, so the one sub-window is still there.
        QCOMPARE(area.subWindowList().size(), 1);
    }

    // The title edit stops at the column's 200 characters and refuses, at the
    // key, a character the database cannot hold.
    void chartTitleThatDoesNotFit()
    {
        ui::MessageRecorder rec;
        QMdiArea area;
        auto* screen = new TFrmBalco(*m_dm);
        area.addSubWindow(screen)->show();
        area.show();
        m_dm->cdsConpla.locate(QStringLiteral("BALCO"), QStringLiteral("11111020000"));
        screen->btnAlterar->click();
        // 200 is the title column's width, so typing 300 characters keeps only the first 200.
        QCOMPARE(screen->DBEdit2->maxLength(), 200);
        screen->DBEdit2->selectAll();
        QTest::keyClicks(screen->DBEdit2, QString(300, QLatin1Char('T')));
        QCOMPARE(screen->DBEdit2->text(), QString(200, QLatin1Char('T')));
        // With the last character selected, the next key would replace it and keep the text at
        // 200.
        screen->DBEdit2->setSelection(199, 1); // typed over the last character
        // A key event carrying only text, with no key code, delivers a character that lies outside
        // the database's character set.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("≥"));
        QApplication::sendEvent(screen->DBEdit2, &key);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("O caractere \"≥\" não pode ser gravado no campo Título: o banco de dados não o representa.")});
        // The refused character is dropped and the edit shows the stored 200 characters again.
        QCOMPARE(screen->DBEdit2->text(), QString(200, QLatin1Char('T'))); // the edit shows the field again
        screen->btnok->click();
        // Saving adds no second message to the one already recorded for the refused character.
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '11111020000'")).toString(), QString(200, QLatin1Char('T')));
    }

    // A search for text the database cannot hold finds nothing, quietly.
    void searchForTextOutsideTheCharsetMatchesNothing()
    {
        ui::MessageRecorder rec;
        Tfrmlocalizabalco dlg(*m_dm);
        dlg.show();
        QTest::keyClicks(dlg.Editnome, QStringLiteral("caixa "));
        // "≥" is outside the database's character set, and the emoji is a surrogate pair. Each
        // gets a press and a release, as a real keystroke does.
        for (const QString& typed : {QStringLiteral("≥"), QStringLiteral("😀")}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(dlg.Editnome, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(dlg.Editnome, &release);
        }
        // No row matches and no message appears. Clearing and typing "caixa" again finds rows, so
        // the failed search left the dialog working.
        QCOMPARE(dlg.Query1.recordCount(), 0);
        QVERIFY(rec.boxes.isEmpty());
        dlg.Editnome->clear();
        QTest::keyClicks(dlg.Editnome, QStringLiteral("caixa"));
        QVERIFY(dlg.Query1.recordCount() > 0);
    }

    // A row another user deleted cannot be written: the save fails, says why,
    // keeps the change and leaves no transaction open.
    void failedSaveLeavesNoTransaction_data()
    {
        QTest::addColumn<bool>("chart");
        QTest::newRow("chart title") << true;
        QTest::newRow("history deletion") << false;
    }
    void failedSaveLeavesNoTransaction()
    {
        QFETCH(bool, chart);
        ui::MessageRecorder rec;
        // The row is deleted with direct SQL behind the dataset's back, so the save or deletion
        // that follows finds no record to write.
        db::ClientDataSet& ds = chart ? m_dm->cdsConpla : m_dm->cdsconhis;
        ds.open();
        mensagens::Lista ditas;
        if (chart) {
            ds.locate(QStringLiteral("BALCO"), QStringLiteral("33390300200"));
            testing::exec(*m_year, QStringLiteral("DELETE FROM CONPLA_TCE WHERE BALCO = '33390300200'"));
            ds.edit();
            ds.fieldByName(QStringLiteral("TITCO")).setValue(QStringLiteral("GAS"));
            // plano::salva and historicos::exclui return their messages to the caller instead of
            // showing them; the empty rec.boxes confirms nothing was shown.
            const data::Gravacao g = plano::salva(*m_dm);
            QVERIFY(!g.gravou);
            ditas = g.mensagens;
        } else {
            testing::exec(*m_year, QStringLiteral("DELETE FROM CONHIS WHERE HISTO = 12"));
            const historicos::ResultadoExclusao r = historicos::exclui(*m_dm, 12);
            QVERIFY(r.estado == historicos::Exclusao::Falhou);
            ditas = r.mensagens;
        }
        QVERIFY(!m_dm->Conexao.inTransaction());
        // The failed change stays pending in the dataset, as one change. Exactly one warning-type
        // message explains it.
        QCOMPARE(ds.changeCount(), 1);
        QCOMPARE(ditas.itens().size(), 1);
        QCOMPARE(ditas.itens().first().tipo, mensagens::Tipo::Aviso);
        QVERIFY(ditas.textos().first().contains(QStringLiteral("Registro não encontrado")));
        QVERIFY(rec.boxes.isEmpty());
    }

    void chartEmptyTitleRefused()
    {
        ui::MessageRecorder rec;
        TFrmBalco screen(*m_dm);
        screen.show();
        // No locate is done, so the edit is on the first account, ATIVO.
        screen.btnAlterar->click();
        screen.DBEdit2->selectAll();
        QTest::keyClick(screen.DBEdit2, Qt::Key_Delete);
        screen.btnok->click();
        QCOMPARE(rec.texts(), QStringList{"Codigo e Descrição devem ser preenchidos! Verifique!"});
        // The refused save leaves the dataset in Edit. Cancel then restores ATIVO with no pending
        // change.
        QVERIFY(m_dm->cdsConpla.state() == db::DataSetState::Edit);
        screen.btncancel->click();
        QCOMPARE(m_dm->cdsConpla.fieldByName(QStringLiteral("TITCO")).asString(), QStringLiteral("ATIVO"));
        QCOMPARE(m_dm->cdsConpla.changeCount(), 0);
    }

    void chartEnterRightAfterOpeningCloses()
    {
        QMdiArea area;
        auto* screen = new TFrmBalco(*m_dm);
        area.addSubWindow(screen)->show();
        area.show();
        QTest::keyClick(screen->gridpesquisa, Qt::Key_Return);
        // Enter before any save closes the screen, unlike the case after a save in
        // chartTitleSavedAndCommitted.
        QCOMPARE(area.subWindowList().size(), 0);
    }

    // The chart grid: codes through the chart mask, Brazilian money, titles,
    // and column widths that survive the reload after a save.
    void chartGridFormatsAndLayout()
    {
        // The figures check the money format: 1234567.891 must show as 1.234.567,89 and -2499999.5
        // as -2.499.999,50, with a dot between thousands and a comma before two decimals.
        testing::exec(*m_year, QStringLiteral("UPDATE CONPLA_TCE SET CREDIT = 1234567.891, DEBIT = 2500000, SALDO = -2499999.5 WHERE BALCO = '11111010000'"));
        QMdiArea area;
        auto* screen = new TFrmBalco(*m_dm);
        area.addSubWindow(screen)->showMaximized();
        area.resize(1000, 600);
        area.show();
        ui::DBGrid* g = screen->gridpesquisa;
        db::DataSetModel* m = g->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titles, (QStringList{"Conta", "Título", "Grupo", "Crédito", "Débito", "Saldo"}));
        m_dm->cdsConpla.locate(QStringLiteral("BALCO"), QStringLiteral("11111010000"));
        // recNo counts from 1, and model rows count from 0.
        const int row = m_dm->cdsConpla.recNo() - 1;
        QStringList cells;
        for (int c : {0, 3, 4, 5})
            cells << m->index(row, c).data().toString();
        QCOMPARE(cells, (QStringList{"11111.01.00.00", "1.234.567,89", "2.500.000,00", "-2.499.999,50"}));
        // A width set by hand on the code column must survive the reload that follows the save
        // (Alterar then Ok). The title keeps its width, and the credit column stays at 110.
        g->setColumnWidth(0, 131);
        const int titulo = g->columnWidth(1);
        QVERIFY(titulo > 200);
        screen->btnAlterar->click();
        screen->btnok->click();
        QCOMPARE(g->columnWidth(0), 131);
        QCOMPARE(g->columnWidth(1), titulo);
        QCOMPARE(g->columnWidth(3), 110);
    }

    void historyNumbering()
    {
        // With the table empty, numbering starts from nothing.
        testing::exec(*m_year, QStringLiteral("DELETE FROM CONHIS"));
        Tfrmcadhist screen(*m_dm);
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        for (const char* text : {"PRIMEIRO", "SEGUNDO"}) {
            screen.btnincluirClick();
            // A new history shows 0 before it is saved. The saved numbers are 1 and then 2.
            QCOMPARE(screen.DBText1->text(), QStringLiteral("0"));
            screen.DBprodu->setFocus();
            QTest::keyClicks(screen.DBprodu, QString::fromLatin1(text));
            screen.btnok->click();
        }
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT HISTO FROM CONHIS WHERE DISCRI = 'PRIMEIRO'")).toInt(), 1);
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT HISTO FROM CONHIS WHERE DISCRI = 'SEGUNDO'")).toInt(), 2);
    }

    void historyEmptyTextRefused()
    {
        ui::MessageRecorder rec;
        Tfrmcadhist screen(*m_dm);
        screen.show();
        // Saving without any description is refused, and the count stays at the two seeded
        // histories.
        screen.btnincluirClick();
        screen.btnok->click();
        QCOMPARE(rec.texts(), QStringList{"Especifique a discriminação do histórico!"});
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 2);
    }

    void historyDeletion_data()
    {
        QTest::addColumn<QString>("lancamento");
        // A reference from either journal table, CONDIA or CONDIA_TCE, is enough to block
        // deletion.
        QTest::newRow("older journal") << "INSERT INTO CONDIA (SEQUENCIA, HISTO, BALCO) VALUES (0, 12, '163101');";
        QTest::newRow("journal") << "INSERT INTO CONDIA_TCE (SEQUENCIA, HISTO, BALCO, IE, DEBIT) VALUES (0, 12, '11111010000', 2, 10);";
    }
    void historyDeletion()
    {
        QFETCH(QString, lancamento);
        testing::exec(*m_year, lancamento);
        ui::MessageRecorder rec;
        Tfrmcadhist screen(*m_dm);
        screen.show();
        m_dm->cdsconhis.locate(QStringLiteral("HISTO"), 12);
        // rec.answers gives the reply to the next confirmation question. No leaves the count at 2.
        rec.answers = {false};
        screen.btnExcluir->click(); // answered No
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 2);
        rec.answers = {true};
        screen.btnExcluir->click();
        // Yes still fails while a journal entry uses history 12, and the message says so.
        QCOMPARE(rec.texts().last(), QStringLiteral("Não pode ser eliminado! Esse Historico esta sendo utilizado nos lançamentos do diário."));
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 2);
        testing::exec(*m_year, QStringLiteral("DELETE FROM CONDIA"));
        testing::exec(*m_year, QStringLiteral("DELETE FROM CONDIA_TCE"));
        // With both journals cleared, the history is located again and the deletion succeeds,
        // leaving one history.
        m_dm->cdsconhis.locate(QStringLiteral("HISTO"), 12);
        rec.answers = {true};
        screen.btnExcluir->click();
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt(), 1);
        // The confirmation box is titled "Confirma", and No is its default button.
        QCOMPARE(rec.boxes.first().title, QStringLiteral("Confirma"));
        QVERIFY(rec.boxes.first().defaultNo);
    }
};

// QTEST_MAIN creates a full application object, which the widgets under test need.
QTEST_MAIN(TstCatalogs)
#include "tst_catalogs_telas.moc"

// The journal maintenance screen and the entry edit dialog, driven through
// their widgets on a real year database.
#include "JournalRows.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/ui/UInsereManut.h"
#include "journal/ui/UManutencao.h"
#include "platform/ui/Messages.h"
#include "platform/text/Formats.h"
#include "platform/ui/Modal.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Leaves a control as the user would (its exit handler runs).
void sai(QWidget* w)
{
    // Sent straight to the widget, so its focus-out handler runs even though no other widget takes
    // the focus and the widget may never have had it.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Focuses the edit first so the keystrokes reach it and its focus handling runs, then types the
// text from the start of the field.
void digita(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    e->setCursorPosition(0);
    QTest::keyClicks(e, text);
}

// Typed key by key, accents included.
void teclas(QWidget* w, const QString& text)
{
    // Each QChar goes out as its own click event that carries the character as its text, so the
    // widget receives the character itself and not a key code.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Reads the field in the dataset's current record order, by index and without moving the cursor,
// and returns an empty list when there are no records.
QStringList coluna(db::ClientDataSet& ds, const char* field)
{
    QStringList out;
    for (int i = 0; i < ds.recordCount(); ++i)
        out << ds.valueAt(i, ds.fieldIndex(QLatin1String(field))).toString();
    return out;
}

// Answers the edit dialog with `drive` (shown first, as exec would).
ui::Modal::Handler dialogo(std::function<void(Tfrmmanu&)> drive)
{
    // The handler answers every modal dialog while a ModalScript holds it; a dialog that is not a
    // Tfrmmanu is rejected unanswered. The result is the code the dialog holds after `drive`,
    // which its buttons set when they close it.
    return [drive](QDialog& d) {
        auto* m = qobject_cast<Tfrmmanu*>(&d);
        if (!m)
            return int(QDialog::Rejected);
        m->show();
        drive(*m);
        return m->result();
    };
}

} // namespace

// QtTest calls init before each private slot and cleanup after it, so every test starts from a
// fresh installation with the same journal and event rows.
class TstManutencao : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Created in init only after both databases hold their rows.
    std::unique_ptr<data::Tdm> m_dm;
    // Not owned: it points into m_inst, so it is valid only while m_inst lives.
    db::Connection* m_year = nullptr;

    // Reads the scalar result on the year connection as a double, so counts are compared as 6.0,
    // 1.0 and so on.
    double numero(const QString& sql) { return testing::number(*m_year, sql); }

    // Sets only the date range, to January 2008. Any entity, account or event condition already on
    // the screen stays in force and is combined with it.
    void filtraJaneiro(Tfrmmanutencao& tela)
    {
        tela.de->setValue(QStringLiteral("01/01/2008"));
        tela.ate->setValue(QStringLiteral("31/01/2008"));
        tela.BTFILTRA->click();
    }

private slots:
    // The rows are written first: journal lines into the year database, then event rows into the
    // auxiliary TABDEF database. The data module is built last.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        testing::exec(*m_year, QString::fromUtf8(kJournalRows));
        // The auxiliary connection is a temporary, so it is dropped at the end of this statement.
        testing::exec(*testing::connect(m_inst->base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential()), QString::fromUtf8(kEventRows));
        m_dm = std::make_unique<data::Tdm>();
    }
    // The data module goes before the installation, which owns the year connection that m_year
    // points to.
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // criaSemMostrar builds the screen as a child of `dono` without showing it. The filter combo
    // is already full at that point, with the no-filter item plus five more. The entity combo
    // stays empty until the screen is shown.
    void creationFillsEventsOnly()
    {
        QWidget dono;
        Tfrmmanutencao* tela = Tfrmmanutencao::criaSemMostrar(*m_dm, &dono);
        QCOMPARE(tela->objectName(), QStringLiteral("frmmanutencao"));
        QCOMPARE(tela->ComboFiltro->count(), 6);
        QCOMPARE(tela->ComboFiltro->itemText(0), QStringLiteral("-----SEM FILTRO-----"));
        QCOMPARE(tela->CbEntidade->count(), 0); // filled when shown
        dono.show();
        QVERIFY(!tela->isVisible());
        // A second call with the same owner returns the existing screen, not a new one.
        QCOMPARE(Tfrmmanutencao::criaSemMostrar(*m_dm, &dono), tela);
    }

    void noConditionRefused()
    {
        // While the recorder is in scope it collects each message box instead of showing it, so
        // the test can read what the user would have seen.
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        tela.BTFILTRA->click();
        // With no condition at all, the filter is refused before any query runs: the dataset stays
        // closed and the edit buttons keep the state they had before.
        QCOMPARE(rec.texts(), QStringList{"Favor informar pelo menos uma informação para filtragem!"});
        QVERIFY(!m_dm->cdscondia.isActive());
        QVERIFY(!tela.btnok->isEnabled());
        QVERIFY(!tela.btncancel->isEnabled());
        QVERIFY(tela.EDVINGRUPO->isEnabled());
    }

    void monthWithTotalsAndNoEventFilter()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // Index 0 is the no-filter item, so no event condition is added.
        tela.ComboFiltro->setCurrentIndex(0);
        filtraJaneiro(tela);
        QCOMPARE(coluna(m_dm->cdscondia, "SEQ"), (QStringList{"1", "3", "2", "5", "4"})); // date, kind, block, vínculo, account
        QVERIFY(tela.painelTotais->isVisible());
        // The balance is credit minus debit: 330,50 − 1.330,50 = −1.000,00, which is shown in
        // parentheses. Amounts use a dot for thousands and a comma for decimals.
        QCOMPARE(tela.lblDebito->text(), QStringLiteral("1.330,50"));
        QCOMPARE(tela.lblCredito->text(), QStringLiteral("330,50"));
        QCOMPARE(tela.lblSaldo->text(), QStringLiteral("(1.000,00)"));
        // the account titles come from the chart; the grid shows them and blank zero amounts
        db::DataSetModel* m = tela.DBGrid1->model();
        QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("TITULO DA CONTA"));
        QCOMPARE(m->data(m->index(2, 3), Qt::DisplayRole).toString(), QStringLiteral("COMBUSTIVEIS"));
        QCOMPARE(m->data(m->index(2, 6), Qt::DisplayRole).toString(), QStringLiteral("250,50"));
        // Row 2 is a debit line, so its zero credit in column 7 is drawn blank rather than as
        // 0,00.
        QCOMPARE(m->data(m->index(2, 7), Qt::DisplayRole).toString(), QString());
    }

    // The CONTA column takes the whole masked code of every line shown.
    void accountColumnFitsTheMaskedCode()
    {
        Tfrmmanutencao tela(*m_dm);
        // A fixed size gives the grid room to lay out its columns before their widths are
        // measured.
        tela.resize(800, 600);
        tela.show();
        tela.ComboFiltro->setCurrentIndex(0);
        filtraJaneiro(tela);
        db::DataSetModel* m = tela.DBGrid1->model();
        QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("CONTA"));
        QVERIFY(m->rowCount() > 0);
        const QFontMetrics fm = tela.DBGrid1->fontMetrics();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString codigo = m->data(m->index(r, 2), Qt::DisplayRole).toString();
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{5}\\.\\d{2}\\.\\d{2}\\.\\d{2}$")).match(codigo).hasMatch(), qPrintable(codigo));
            // The column must be wider than the drawn text plus a 6-pixel margin, so no code is
            // cut off.
            QVERIFY2(tela.DBGrid1->columnWidth(2) > fm.horizontalAdvance(codigo) + 6, qPrintable(codigo));
        }
    }

    // With an entity as the only condition, the grid keeps the two lines of entity index 2 and the
    // totals panel stays hidden, because there is no date range.
    void entityAloneHidesTotals()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        tela.CbEntidade->setCurrentIndex(2); // 002 - CÂMARA
        tela.BTFILTRA->click();
        QCOMPARE(coluna(m_dm->cdscondia, "SEQ"), (QStringList{"5", "4"}));
        QVERIFY(!tela.painelTotais->isVisible());
    }

    // Adding the January range to the same entity brings the panel back. The debit total is still
    // the 1.330,50 of the whole month, so the totals ignore the entity condition even though the
    // grid keeps it.
    void totalsCoverEveryEntity()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        tela.CbEntidade->setCurrentIndex(2);
        filtraJaneiro(tela);
        QCOMPARE(coluna(m_dm->cdscondia, "SEQ"), (QStringList{"5", "4"}));
        QVERIFY(tela.painelTotais->isVisible());
        QCOMPARE(tela.lblDebito->text(), QStringLiteral("1.330,50"));
    }

    void vinculoExactAccountByPrefix()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // "1111" matches as a prefix, so every account that starts with it is kept, including
        // 11111010000 and 11111020000.
        tela.EDITBALCO->setValue(QStringLiteral("1111"));
        tela.BTFILTRA->click();
        QCOMPARE(coluna(m_dm->cdscondia, "SEQ"), (QStringList{"1", "3", "5"}));
        tela.EDITBALCO->setValue(QString());
        // The account is cleared, but the vínculo fields set from here on stay in force for the
        // later filters.
        tela.EDVINGRUPO->setText(QStringLiteral("00"));
        tela.BTFILTRA->click();
        QCOMPARE(coluna(m_dm->cdscondia, "VINGRUPO"), QStringList());
        QCOMPARE(m_dm->cdscondia.recordCount(), 0);
        tela.EDVINGRUPO->setText(QStringLiteral("001"));
        tela.EDVINCODIGO->setText(QStringLiteral("011"));
        tela.BTFILTRA->click();
        // Group 001 with code 011 matches a single line, SEQ 6, which lies outside January.
        QCOMPARE(coluna(m_dm->cdscondia, "SEQ"), QStringList{"6"});
        // Event index 5 is combined with the vínculo conditions still on the screen, and no line
        // matches both.
        tela.ComboFiltro->setCurrentIndex(5); // 201: no line
        tela.BTFILTRA->click();
        QCOMPARE(m_dm->cdscondia.recordCount(), 0);
        // commandText holds the query that was sent. The event value appears as a quoted literal
        // followed by a space.
        QVERIFY(m_dm->cdscondia.commandText.contains(QStringLiteral("EVENTO='201' ")));
    }

    void hostileTextIsQuoted()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // Quote characters in the group and code fields are compared as plain text. No error box
        // appears, no line matches, and the table keeps all six fixture rows.
        tela.EDFONGRUPO->setText(QStringLiteral("'"));
        tela.EDFONCODIGO->setText(QStringLiteral("' OR ''='"));
        tela.BTFILTRA->click();
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(m_dm->cdscondia.recordCount(), 0);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 6.0);
    }

    void badDateKeepsTheGrid()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        // February 2008 has 29 days, so 31/02/2008 is refused and its text is quoted back in the
        // message.
        tela.ate->setValue(QStringLiteral("31/02/2008"));
        tela.BTFILTRA->click();
        QCOMPARE(rec.texts(), QStringList{"'31/02/2008' não é uma data válida"});
        // The refused filter leaves the previous January result in place: all five lines and the
        // visible totals.
        QCOMPARE(m_dm->cdscondia.recordCount(), 5);
        QVERIFY(tela.painelTotais->isVisible());
    }

    void removingTheFilterKeepsTheSelection()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        // The client-side filter UG=1 narrows the five January lines to three without querying the
        // database again.
        m_dm->cdscondia.setFilter(QStringLiteral("UG=1"));
        m_dm->cdscondia.setFiltered(true);
        QCOMPARE(m_dm->cdscondia.recordCount(), 3);
        // BitBtn3 drops that client filter, but the server query keeps its date conditions.
        tela.BitBtn3->click();
        QCOMPARE(m_dm->cdscondia.recordCount(), 5);
        QVERIFY(!tela.painelTotais->isVisible());
        // The query writes dates as month/day/year, so the screen's 31/01/2008 becomes
        // '01/31/2008'.
        QVERIFY(m_dm->cdscondia.commandText.contains(QStringLiteral("DATAE<='01/31/2008'")));
    }

    void openingLineRefusedForChangeAllowedForDeletion()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        m_dm->cdscondia.first(); // the opening line (IE 1)
        bool aberto = false;
        // Every modal dialog opened while this script is in scope is answered by the lambda; here
        // it only records that one opened.
        ui::ModalScript script([&aberto](QDialog&) { aberto = true; return int(QDialog::Rejected); });
        // The change is refused before any dialog opens, because IE 1 marks an opening line.
        tela.btnAlterar->click();
        QVERIFY(!aberto);
        QCOMPARE(rec.texts(), QStringList{"Esse lançamento só pode ser alterado na tela de lançamento Inicial Manual. Pois se trata de um lançamento inicial!"});
        // The next confirmation is answered No, so the opening line must survive.
        rec.answers = {false};
        tela.btnExcluir->click();
        QCOMPARE(rec.boxes.last().title, QStringLiteral("Confirma a Exclusão?"));
        // The confirmation defaults to No.
        QVERIFY(rec.boxes.last().defaultNo);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 1")), 1.0);
        rec.answers = {true};
        tela.btnExcluir->click();
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 1")), 0.0);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 5.0);
        // The debit total falls from 1.330,50 to 330,50, so the deleted opening line carried
        // 1.000,00 of debit.
        QCOMPARE(tela.lblDebito->text(), QStringLiteral("330,50")); // the totals follow the deletion
        // The deletion leaves no transaction open on the data module's connection.
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    // The first digit of the account picks the text colour: 1 black, 2 green, 4 teal, 5 red, 6
    // blue. A 7 and an empty account both give no colour.
    void colours_data()
    {
        QTest::addColumn<QString>("balco");
        QTest::addColumn<QColor>("fonte");
        QTest::newRow("1 black") << "11111010000" << QColor(Qt::black);
        QTest::newRow("2 green") << "21111" << QColor(0, 128, 0);
        QTest::newRow("4 teal") << "41111" << QColor(0, 128, 128);
        QTest::newRow("5 red") << "51111" << QColor(Qt::red);
        QTest::newRow("6 blue") << "61111" << QColor(Qt::blue);
        QTest::newRow("7 default") << "71111000000" << QColor();
        QTest::newRow("empty default") << "" << QColor();
    }
    void colours()
    {
        QFETCH(QString, balco);
        QFETCH(QColor, fonte);
        const QVariant v = manutencao::corLinha(balco, 1, Qt::ForegroundRole);
        // A missing colour comes back as an invalid QVariant, so it is mapped to QColor() to
        // compare with the "default" rows.
        QCOMPARE(v.isValid() ? v.value<QColor>() : QColor(), fonte);
        // The background ignores the account. The second argument chooses it: 1 gives EFEFE6 and 2
        // gives F7F7EF.
        QCOMPARE(manutencao::corLinha(balco, 1, Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEF, 0xE6));
        QCOMPARE(manutencao::corLinha(balco, 2, Qt::BackgroundRole).value<QColor>(), QColor(0xF7, 0xF7, 0xEF));
    }

    void gridDrawsAClass7LineInTheDefaultColour()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // The prefix "7" matches exactly one journal line.
        tela.EDITBALCO->setValue(QStringLiteral("7"));
        tela.BTFILTRA->click();
        db::DataSetModel* m = tela.DBGrid1->model();
        QCOMPARE(m->rowCount(), 1);
        QVERIFY(!m->data(m->index(0, 2), Qt::ForegroundRole).isValid());
        // The grid's first row gets the background corLinha gives for 1, and no text colour for a
        // class-7 account.
        QCOMPARE(m->data(m->index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(0xEF, 0xEF, 0xE6));
    }

    void dateBecomesTheLastDayOfTheMonth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // 2005 is not a leap year, so February ends on the 28th; 2004 is, so it ends on the 29th.
        QTest::newRow("2005") << "10/02/2005" << "28/02/2005";
        QTest::newRow("2004, leap") << "15/02/2004" << "29/02/2004";
    }
    void dateBecomesTheLastDayOfTheMonth()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The dataset is opened and put in append before the dialog is built, because the dialog
        // in INCLUSAO mode edits the current record.
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        d.DTLAN->setValue(typed);
        sai(d.DTLAN);
        // Leaving the date field moves it to the month's last day, both on screen and in the DATAE
        // field of the record being appended.
        QCOMPARE(d.DTLAN->value(), shown);
        QCOMPARE(text::dateToStr(m_dm->cdscondia.fieldByName(QStringLiteral("DATAE")).asDateTime().date()), shown);
    }

    void debitDisablesCredit()
    {
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        d.show();
        // A debit typed and left locks the credit at "0" and writes 150 into the record's DEBIT
        // field.
        digita(d.EDITDEBITO, QStringLiteral("150"));
        sai(d.EDITDEBITO);
        QVERIFY(!d.EDITCREDITO->isEnabled());
        QCOMPARE(d.EDITCREDITO->text(), QStringLiteral("0"));
        QCOMPARE(m_dm->cdscondia.fieldByName(QStringLiteral("DEBIT")).asFloat(), 150.0);
        // Clearing the debit and leaving it again re-enables both value fields.
        d.EDITDEBITO->clear();
        sai(d.EDITDEBITO);
        QVERIFY(d.EDITCREDITO->isEnabled());
        QVERIFY(d.EDITDEBITO->isEnabled());
    }

    // Through "Incluir": a first manual line of a date, vínculo left empty.
    void firstManualLine()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // The script answers the dialog that the Incluir click below opens.
        ui::ModalScript script(dialogo([](Tfrmmanu& d) {
            // A new line starts with vínculo group 001.
            QCOMPARE(d.vinculo->edVingrupo->text(), QStringLiteral("001"));
            d.vinculo->escreve(d.vinculo->edVingrupo, QString());
            d.vinculo->escreve(d.vinculo->edVinCodigo, QString());
            d.dbentidade->setCurrentIndex(1);
            // setCurrentIndex does not emit activated, which Qt sends only on user action, so the
            // signal is emitted by hand to run the entity handler.
            emit d.dbentidade->activated(1);
            digita(d.DBBALCO, QStringLiteral("11111020000"));
            // Leaving the account field looks up its title in the chart.
            sai(d.DBBALCO);
            QCOMPARE(d.titco->text(), QStringLiteral("BANCO DO BRASIL"));
            d.DTLAN->setValue(QStringLiteral("10/03/2008"));
            sai(d.DTLAN);
            digita(d.EDITCREDITO, QStringLiteral("999999999,99"));
            sai(d.EDITCREDITO);
            // History code 7 fills the description with that history's text when the field is
            // left.
            digita(d.edithist, QStringLiteral("7"));
            sai(d.edithist);
            QCOMPARE(d.DBMemo1->toPlainText(), QStringLiteral("PAGAMENTO DE TARIFAS"));
            d.btnok->click();
        }));
        tela.btnincluir->click();
        // The save raised no message box.
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 33")), 1.0);
        // numbered after every line of the journal, not within the day
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ >= (SELECT SEQ FROM CONDIA_TCE WHERE IE = 33)")), 1.0);
        db::Query q(*m_year);
        q.open(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE IE = 33"));
        // The new manual line is saved with IMP 400.
        QCOMPARE(q.text(QStringLiteral("IMP")), QStringLiteral("400"));
        QCOMPARE(q.text(QStringLiteral("VINGRUPO")), QStringLiteral("001"));
        // The vínculo left empty was saved as 001/001.
        QCOMPARE(q.text(QStringLiteral("VINCODIGO")), QStringLiteral("001"));
        // Typed as 10/03/2008, the date was saved as 31/03/2008, the last day of March.
        QCOMPARE(q.field(QStringLiteral("DATAE")).toDateTime().date(), QDate(2008, 3, 31));
        QCOMPARE(q.field(QStringLiteral("CREDI")).toDouble(), 999999999.99);
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), 0.0);
        QCOMPARE(q.field(QStringLiteral("HISTO")).toInt(), 7);
        QCOMPARE(q.text(QStringLiteral("DISCRI")), QStringLiteral("PAGAMENTO DE TARIFAS"));
        // Index 1 of the entity list is stored as UG 2.
        QCOMPARE(q.field(QStringLiteral("UG")).toInt(), 2); // second entity of the list (no order asked)
        QVERIFY(!m_dm->Conexao.inTransaction());
    }

    void saveChecksThroughTheDialog()
    {
        ui::MessageRecorder rec;
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        // The entity list is loaded here because this dialog is built directly, without the
        // screen's Incluir.
        d.reabreEntidades();
        d.show();
        d.dbentidade->setCurrentIndex(0);
        emit d.dbentidade->activated(0);
        digita(d.DBBALCO, QStringLiteral("11111010000"));
        sai(d.DBBALCO);
        d.DTLAN->setValue(QStringLiteral("05/01/2008"));
        d.EDITDEBITO->setText(QStringLiteral("0"));
        d.EDITCREDITO->setText(QStringLiteral("0"));
        d.btnok->click();
        // With both values zero, the save is refused and the record stays in Insert.
        QCOMPARE(rec.texts().last(), QStringLiteral("Entre com o valor!!!"));
        QVERIFY(m_dm->cdscondia.state() == db::DataSetState::Insert);
        d.EDITDEBITO->setText(QStringLiteral("10"));
        d.EDITCREDITO->setText(QStringLiteral("20"));
        d.btnok->click();
        // A line takes a debit or a credit, never both.
        QCOMPARE(rec.texts().last(), QStringLiteral("Erro em um dos valores!!! Ou é Débito ou Crédito!!!"));
        d.EDITCREDITO->clear();
        d.vinculo->escreve(d.vinculo->edVingrupo, QStringLiteral("002"));
        // The vínculo code holds a quote character; the lookup simply finds nothing, and no
        // database error appears.
        d.vinculo->escreve(d.vinculo->edVinCodigo, QStringLiteral("0'9"));
        d.btnok->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Vinculo não encontrado no cadastro de vínculo! Verifique"));
        QVERIFY(d.isVisible());
        // Cancel hides the dialog and discards the appended record. The dataset, which was opened
        // without a filter, is back to the six fixture rows.
        d.btncancel->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(m_dm->cdscondia.changeCount(), 0);
        QCOMPARE(m_dm->cdscondia.recordCount(), 6);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 6.0);
    }

    void accountChecks()
    {
        ui::MessageRecorder rec;
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        d.show();
        int consultas = 0;
        // Each modal opened here is counted and rejected, so the count shows when the account
        // search opens.
        ui::ModalScript script([&consultas](QDialog&) { ++consultas; return int(QDialog::Rejected); });
        digita(d.DBBALCO, QStringLiteral("10000000000"));
        sai(d.DBBALCO);
        // A heading code is refused when the field is left, and the account search opens once.
        QCOMPARE(rec.texts().last(), QStringLiteral("Selecione uma conta, esse código é de um título!"));
        QCOMPARE(consultas, 1);
        digita(d.DBBALCO, QStringLiteral("99999999999"));
        // The code is unknown, and the question that follows is answered No, so no search opens.
        rec.answers = {false};
        sai(d.DBBALCO);
        QCOMPARE(rec.boxes.last().text, QStringLiteral("Codigo não disponível para lançamento! Deseja consultar ou cadastrar?"));
        QVERIFY(rec.boxes.last().defaultNo);
        QCOMPARE(consultas, 1);
        // After that No, both the field and the record's BALCO are emptied.
        QCOMPARE(d.DBBALCO->value(), QString());
        QCOMPARE(m_dm->cdscondia.fieldByName(QStringLiteral("BALCO")).asString(), QString());
        digita(d.DBBALCO, QStringLiteral("99999999999"));
        // This time the question is answered Yes, so the search dialog opens.
        rec.answers = {true};
        sai(d.DBBALCO);
        QCOMPARE(consultas, 2);
        d.btncancel->click();
    }

    void headingLine()
    {
        ui::MessageRecorder rec;
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        d.show();
        // Leaving this heading code raises no message box, unlike 10000000000. Only the save below
        // complains.
        digita(d.DBBALCO, QStringLiteral("80000000000")); // "SISTEMA ...": the chart now stands on it
        sai(d.DBBALCO);
        d.EDITDEBITO->setText(QStringLiteral("10"));
        d.btnok->click();
        QCOMPARE(rec.texts().last(), QStringLiteral("Para título não pode digitar a Conta!!!"));
        // The account is emptied through the field's data link and the control is refreshed from
        // it, so both sides agree before the second save.
        d.DBBALCO->link.write(QString());
        d.DBBALCO->refresh();
        d.btnok->click();
        QVERIFY(!d.isVisible());
        // The one box is the earlier refusal. The line is then saved with an empty account and a
        // debit of 10.
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 33 AND COALESCE(BALCO, '') = '' AND DEBIT = 10")), 1.0);
    }

    void alterationKeepsBlockAndNumbersAfterEarlierManualLine()
    {
        // A manual line (IE 33, IMP 405) dated 31/01/2008 is added before the screen opens.
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, BALCO, DATAE, DEBIT, IE, IMP, VINGRUPO, VINCODIGO, UG) "
                                              "VALUES (0, 3, '11111010000', '2008-01-31', 7, 33, '405', '001', '001', 1);"));
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        tela.EDITBALCO->setValue(QStringLiteral("11111010000"));
        // Only the start date is given, so the range runs from 31/01/2008 onward, and just the
        // added line matches.
        tela.de->setValue(QStringLiteral("31/01/2008"));
        tela.BTFILTRA->click();
        QCOMPARE(m_dm->cdscondia.recordCount(), 1);
        {
            ui::ModalScript script(dialogo([](Tfrmmanu& d) {
                // The focus can be checked only if the dialog window became active.
                QVERIFY(d.DBMemo1->hasFocus() || !d.isActiveWindow());
                d.EDITDEBITO->setText(QStringLiteral("8"));
                d.btnok->click();
            }));
            tela.btnAlterar->click();
        }
        QCOMPARE(numero(QStringLiteral("SELECT DEBIT FROM CONDIA_TCE WHERE IE = 33")), 8.0);
        // Changing the debit keeps the line's IMP of 405.
        QCOMPARE(numero(QStringLiteral("SELECT IMP FROM CONDIA_TCE WHERE IE = 33")), 405.0);
        // a new line of the same month follows it
        ui::ModalScript script(dialogo([](Tfrmmanu& d) {
            d.dbentidade->setCurrentIndex(0);
            emit d.dbentidade->activated(0);
            digita(d.DBBALCO, QStringLiteral("11111020000"));
            sai(d.DBBALCO);
            // The date 02/01/2008 falls in January, the month of the existing manual line.
            d.DTLAN->setValue(QStringLiteral("02/01/2008"));
            sai(d.DTLAN);
            d.EDITCREDITO->setText(QStringLiteral("8"));
            d.btnok->click();
        }));
        tela.btnincluir->click();
        QCOMPARE(numero(QStringLiteral("SELECT SEQ FROM CONDIA_TCE WHERE IE = 33 AND BALCO = '11111020000'")),
                 numero(QStringLiteral("SELECT MAX(SEQ) FROM CONDIA_TCE")));
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE SEQ = (SELECT MAX(SEQ) FROM CONDIA_TCE)")), 1.0);
        // The new line joins the January manual line's IMP block, 405, and takes the table's
        // highest SEQ, held by it alone.
        QCOMPARE(numero(QStringLiteral("SELECT IMP FROM CONDIA_TCE WHERE IE = 33 AND BALCO = '11111020000'")), 405.0);
        QVERIFY(rec.boxes.isEmpty());
    }

    void cancelDiscardsEveryUnsentChange()
    {
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        // With the January order 1,3,2,5,4 and 1-based record numbers, record 2 is the line with
        // SEQ 3.
        m_dm->cdscondia.setRecNo(2);
        ui::ModalScript script(dialogo([](Tfrmmanu& d) {
            d.DBMemo1->setFocus();
            d.DBMemo1->selectAll();
            QTest::keyClicks(d.DBMemo1, QStringLiteral("ALTERADO"));
            d.EDITDEBITO->setText(QStringLiteral("1"));
            sai(d.EDITDEBITO);
            d.btncancel->click();
        }));
        tela.btnAlterar->click();
        // Cancel leaves the dataset in Browse with no pending change, and the description is back
        // to its stored text.
        QVERIFY(m_dm->cdscondia.state() == db::DataSetState::Browse);
        QCOMPARE(m_dm->cdscondia.changeCount(), 0);
        QCOMPARE(m_dm->cdscondia.fieldByName(QStringLiteral("DISCRI")).asString(), QStringLiteral("EMPENHO 1"));
        QCOMPARE(numero(QStringLiteral("SELECT DEBIT FROM CONDIA_TCE WHERE SEQ = 2")), 250.5);
    }

    // Select-all reaches the value fields; the description stops at what the column holds.
    void hostileInputInTheDialog()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        // Record 3 is SEQ 2, the 250,50 debit line.
        m_dm->cdscondia.setRecNo(3); // a debit line
        // Quotes, a semicolon, SQL words, accents and 300 extra X's are all entered as plain
        // description text.
        const QString texto = QStringLiteral("Pagto d'água \"x\"; DROP TABLE CONDIA_TCE; -- ação ") + QString(300, QLatin1Char('X'));
        ui::ModalScript script(dialogo([&texto](Tfrmmanu& d) {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d)); // the description is written as it is typed, with the focus
            d.EDITDEBITO->setFocus();
            // Ctrl+A selects the whole value, so the typed amount replaces it.
            QTest::keyClick(d.EDITDEBITO, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.EDITDEBITO, QStringLiteral("999999999,99"));
            QCOMPARE(d.EDITDEBITO->text(), QStringLiteral("999999999,99"));
            d.DBMemo1->setFocus();
            d.DBMemo1->selectAll();
            teclas(d.DBMemo1, texto);
            // The memo keeps only the first 180 characters.
            QCOMPARE(d.DBMemo1->toPlainText(), texto.left(180));
            d.btnok->click();
        }));
        tela.btnAlterar->click();
        // The save shows no message, and the stored description and debit match what was typed.
        QCOMPARE(rec.texts(), QStringList());
        // The current record's SEQ after the dialog identifies the edited row in the database.
        const double seq = m_dm->cdscondia.fieldByName(QStringLiteral("SEQ")).asFloat();
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DISCRI FROM CONDIA_TCE WHERE SEQ = %1").arg(seq)).toString(), texto.left(180));
        QCOMPARE(numero(QStringLiteral("SELECT DEBIT FROM CONDIA_TCE WHERE SEQ = %1").arg(seq)), 999999999.99);
    }

    void lineRefusedByTheDatabaseStillCommits()
    {
        // The trigger refuses any insert whose DEBIT is 666.
        m_year->execute(QStringLiteral("CREATE EXCEPTION E_RECUSA 'Linha recusada pelo banco'"));
        m_year->execute(QStringLiteral("CREATE TRIGGER CONDIA_TCE_RECUSA FOR CONDIA_TCE ACTIVE BEFORE INSERT POSITION 5 AS "
                                       "BEGIN IF (NEW.DEBIT = 666) THEN EXCEPTION E_RECUSA; END"));
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        // a change waiting in the journal's log is written before the refused line
        m_dm->cdscondia.setRecNo(3);
        m_dm->cdscondia.edit();
        m_dm->cdscondia.fieldByName(QStringLiteral("DISCRI")).setValue(QStringLiteral("MARCA"));
        // The post only records the change in the dataset; it is written when the next save sends
        // the log.
        m_dm->cdscondia.post();
        ui::ModalScript script(dialogo([](Tfrmmanu& d) {
            d.dbentidade->setCurrentIndex(0);
            emit d.dbentidade->activated(0);
            digita(d.DBBALCO, QStringLiteral("11111010000"));
            sai(d.DBBALCO);
            d.DTLAN->setValue(QStringLiteral("01/01/2008"));
            d.EDITDEBITO->setText(QStringLiteral("666"));
            d.btnok->click();
        }));
        tela.btnincluir->click();
        // The database's refusal reaches the user in exactly one box, which ends with the
        // cancellation notice.
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes.first().text.contains(QStringLiteral("Linha recusada pelo banco")));
        QVERIFY(rec.boxes.first().text.endsWith(QStringLiteral("Operação Cancelada !!!")));
        QVERIFY(!m_dm->Conexao.inTransaction());
        // A separate connection sees only committed data. It finds the MARCA change saved and no
        // IE 33 line.
        auto outra = testing::connect(m_inst->yearFile(), data::yearCredential());
        QCOMPARE(outra->scalar(QStringLiteral("SELECT DISCRI FROM CONDIA_TCE WHERE SEQ = 2")).toString(), QStringLiteral("MARCA"));
        QCOMPARE(outra->scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 33")).toInt(), 0);
    }

    // What the year's books cannot take: an entry on a heading, a date of
    // another year, an amount past what the column keeps to the cent.
    void saveRefusesWhatTheBooksCannotTake_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("recusa"); // empty: saved
        // The heading code is refused twice: when the field is left, and again at save.
        QTest::newRow("heading account") << "10000000000" << "05/01/2008" << "10" << "Selecione uma conta, esse código é de um título!";
        QTest::newRow("date of another year") << "11111010000" << "10/05/1999" << "10"
                                              << "A data do lançamento deve estar dentro do exercício de 2008!";
        QTest::newRow("amount past the column") << "11111010000" << "05/01/2008" << "123456789012345678901234,99"
                                                << "Valor acima do máximo permitido (999.999.999.999,99)!";
        // Exactly the largest amount, which must save with no message.
        QTest::newRow("largest amount") << "11111010000" << "05/01/2008" << "999999999999,99" << "";
    }
    void saveRefusesWhatTheBooksCannotTake()
    {
        QFETCH(QString, conta);
        QFETCH(QString, data);
        QFETCH(QString, debito);
        QFETCH(QString, recusa);
        ui::MessageRecorder rec;
        // This script rejects the account search that the heading code opens when the field is
        // left.
        ui::ModalScript buscas([](QDialog&) { return int(QDialog::Rejected); }); // the account search the heading opens
        m_dm->cdscondia.open();
        m_dm->cdscondia.append();
        Tfrmmanu d(*m_dm, QStringLiteral("INCLUSAO"));
        d.reabreEntidades();
        d.show();
        d.dbentidade->setCurrentIndex(0);
        emit d.dbentidade->activated(0);
        digita(d.DBBALCO, conta);
        sai(d.DBBALCO);
        d.DTLAN->setValue(data);
        sai(d.DTLAN);
        digita(d.EDITDEBITO, debito);
        sai(d.EDITDEBITO);
        // Messages from leaving the fields are dropped, so only what the save itself says is
        // checked.
        rec.boxes.clear();
        d.btnok->click();
        // There are six fixture rows; a refused save must leave the count there.
        const double antes = 6;
        if (recusa.isEmpty()) {
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
            // The saved case ends here with the dialog closed by the save.
            QCOMPARE(numero(QStringLiteral("SELECT DEBIT FROM CONDIA_TCE WHERE IE = 33")), 999999999999.99);
            return;
        }
        QCOMPARE(rec.texts(), QStringList{recusa});
        // A refused save keeps the dialog open for correction.
        QVERIFY(d.isVisible());
        d.btncancel->click();
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), antes);
    }

    // A refused character in the description: what the memo shows after it,
    // typed with the focus or without it, is what is saved.
    void memoShowsWhatIsSaved_data()
    {
        QTest::addColumn<bool>("comFoco");
        QTest::newRow("window active") << true;
        QTest::newRow("window not active") << false;
    }
    void memoShowsWhatIsSaved()
    {
        QFETCH(bool, comFoco);
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        filtraJaneiro(tela);
        m_dm->cdscondia.setRecNo(3);
        const double seq = m_dm->cdscondia.fieldByName(QStringLiteral("SEQ")).asFloat();
        QString mostrado;
        ui::ModalScript script(dialogo([&](Tfrmmanu& d) {
            // Without activation, the keys go to a dialog whose window is not active.
            if (comFoco) {
                d.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&d));
            }
            d.DBMemo1->setFocus();
            d.DBMemo1->selectAll();
            teclas(d.DBMemo1, QStringLiteral("Pagto "));
            // refused: the database has no such character
            QTest::sendKeyEvent(QTest::Click, d.DBMemo1, Qt::Key_unknown, QString::fromUtf8("\xF0\x9F\x98\x80"), Qt::NoModifier);
            teclas(d.DBMemo1, QStringLiteral("de água"));
            mostrado = d.DBMemo1->toPlainText();
            d.btnok->click();
        }));
        tela.btnAlterar->click();
        QCOMPARE(mostrado, QStringLiteral("Pagto de água"));
        // Rejecting the character raises one box, and the memo simply omits it.
        QCOMPARE(rec.boxes.size(), 1); // the refusal of the character
        // The row holds exactly what the memo showed.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DISCRI FROM CONDIA_TCE WHERE SEQ = %1").arg(seq)).toString(), mostrado);
    }

    // A filter that matched nothing says nothing of the journal itself.
    void includeAfterAnEmptyFilter()
    {
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        // December has no lines, so the filter leaves the dataset empty.
        tela.de->setValue(QStringLiteral("01/12/2008"));
        tela.ate->setValue(QStringLiteral("31/12/2008"));
        tela.BTFILTRA->click();
        QCOMPARE(m_dm->cdscondia.recordCount(), 0);
        int dialogos = 0;
        ui::ModalScript script(dialogo([&dialogos](Tfrmmanu& d) {
            ++dialogos;
            d.btncancel->click();
        }));
        tela.btnincluir->click();
        QCOMPARE(rec.texts(), QStringList());
        // An empty filter result still opens the edit dialog once, with no message.
        QCOMPARE(dialogos, 1);
    }

    // Deleted journal: the message.
    void includeOnAnEmptyJournal()
    {
        // With every journal line gone, Incluir shows a message and opens no dialog.
        m_year->execute(QStringLiteral("DELETE FROM CONDIA_TCE"));
        ui::MessageRecorder rec;
        Tfrmmanutencao tela(*m_dm);
        tela.show();
        int dialogos = 0;
        ui::ModalScript script([&dialogos](QDialog&) { ++dialogos; return int(QDialog::Rejected); });
        tela.btnincluir->click();
        QCOMPARE(dialogos, 0);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Antes de inserir um novo registro, deve-se efetuar os lançamentos anuais iniciais e os Lançamentos de Rotina")});
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstManutencao)
#include "tst_journal_manutencao_telas.moc"

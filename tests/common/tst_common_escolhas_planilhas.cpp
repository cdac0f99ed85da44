// Period, vínculo and entity that the print dialogs and the routine and
// closing screens keep in Diario.ini and show again on the next opening;
// the spreadsheet tables the screens write: the preview's, where the report
// has a table, and the maintenance grid's.
#include "TestDatabases.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "common/EscolhasSalvas.h"
#include "data/Udados.h"
#include "journal/EventStatement.h"
#include "journal/ui/UManutencao.h"
#include "journal/ui/ULancRotina.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "reports/ui/UBALANCETE.h"
#include "reports/ui/UimprimeRazao.h"
#include "reports/ui/UrazaoSistema.h"
#include "reports/ui/Urelatorios.h"
#include "yearend/ui/Ufinal.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

// Seed data for each test: one client, two chart accounts, two vínculo groups with code 002 in
// each, entities 1 and 2, and three journal lines. Two of the lines fall in March and one in
// April. The March credit of 885220.3099999998 and the quote and euro sign in its history test
// rounding and text encoding in the sheets.
const char* kRows = R"(
INSERT INTO CADCLI (CLNT1, ENDERE, CGC, MEXER) VALUES ('PREFEITURA DE TESTE', 'RUA A', '1/0001', '2008');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11110000000', ' ', 'DISPONIVEL');
INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'CAIXA');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME, ADMINISTRACAO) VALUES ('001', 'RECURSOS PROPRIOS', 'D');
INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME, ADMINISTRACAO) VALUES ('004', 'PREVIDENCIA', 'I');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('001', '002', 'LIVRES');
INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('004', '002', 'PATRONAL');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA');
INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'CAMARA');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP, VINGRUPO, VINCODIGO) VALUES (1, 1, '2008-03-05', '11111010000', 'L-MAR', 10.5, 1, '1', '001', '002');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, CREDI, IE, IMP, VINGRUPO, VINCODIGO, EVENTO) VALUES (2, 2, '2008-03-20', '11111010000', 'D''ÁGUA €', 885220.3099999998, 9, '2', '001', '002', '0000000007');
INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, BALCO, DISCRI, DEBIT, IE, IMP, VINGRUPO, VINCODIGO) VALUES (3, 3, '2008-04-02', '11111010000', 'L-ABR', 1, 1, '3', '001', '002');
)";

// The order matters: livros takes (livro + 1) % 4 to reach a different dialog, so there must be
// exactly four entries.
enum Livro { Diario, Razao, RazaoSistema, Balancete };

// The period and vínculo edits of a print dialog, whichever it is.
struct Campos {
    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    // The other fields are always set.
    TCaixaVinculo* vinculo; // null: the dialog has none
    QPushButton* ok;
};

// Builds the chosen dialog on the stack and hands its edits to f. The pointers are valid only
// during that call. Each mostra is replaced with a no-op so that OK does not open a preview. The
// diário dialog reads the global TipoRelatorio, so it is set before construction.
template <class F>
void comDialogo(data::Tdm& dm, Livro livro, F&& f)
{
    switch (livro) {
    case Diario: {
        TipoRelatorio = QStringLiteral("DIARIO");
        Tfrmrelatorio d(dm);
        d.mostra = [](report::Report&, const QString&) {};
        f(Campos{d.de, d.ate, d.vinculo, d.btnok});
        break;
    }
    case Razao: {
        TFrmRazao d(dm);
        d.mostra = [](report::Report&, const QString&) {};
        f(Campos{d.de, d.ate, d.vinculo, d.btnok});
        break;
    }
    case RazaoSistema: {
        TFrmrazaoSistema d(dm);
        d.mostra = [](report::Report&, const QString&) {};
        f(Campos{d.de, d.ate, d.vinculo, d.btnok});
        break;
    }
    case Balancete: {
        TFrmbalancete d(dm);
        d.mostra = [](report::Report&) {};
        // The balancete dialog names its edits DE and ATE, takes a single-argument mostra, and has
        // no vínculo box.
        f(Campos{d.DE, d.ATE, nullptr, d.btnok});
        break;
    }
    }
}

QString codigoEntidade(const QComboBox* c) { return evento::codigoEntidade(c->currentText()); }

// What tests/support/le_tabela.py read from the sheet.
QJsonObject leTabela(const QString& xlsx, const QString& valores, const QString& datas, const QString& textos)
{
    QProcess p;
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    p.start(python, {QStringLiteral(LE_TABELA), xlsx, valores, datas, textos});
    p.waitForFinished(-1);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

// Each test slot gets a fresh installation seeded with kRows and a new Tdm over it, through init
// and cleanup.
class TstEscolhas : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    void escreveIni(const QByteArray& conteudo)
    {
        // Replaces the whole choices file with the given bytes.
        QFile f(escolhas::arquivo());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromUtf8(kRows));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // Released in reverse order of creation: the Tdm first, then the installation it was built
        // on.
        m_dm.reset();
        m_inst.reset();
    }

    // Chosen and confirmed, closed, opened again: the same choices.
    void livros_data()
    {
        QTest::addColumn<int>("livro");
        QTest::newRow("Diário") << int(Diario);
        QTest::newRow("Razão") << int(Razao);
        QTest::newRow("Razão por sistema") << int(RazaoSistema);
        QTest::newRow("Balancete") << int(Balancete);
    }
    void livros()
    {
        QFETCH(int, livro);
        ui::MessageRecorder rec;
        comDialogo(*m_dm, Livro(livro), [](const Campos& c) {
            c.de->setValue(QStringLiteral("01/03/2008"));
            c.ate->setValue(QStringLiteral("31/03/2008"));
            if (c.vinculo) {
                c.vinculo->edVingrupo->setText(QStringLiteral("001"));
                c.vinculo->edVinCodigo->setText(QStringLiteral("002"));
            }
            c.ok->click();
        });
        // Confirming must raise no message box. Any boxes raised are printed on failure.
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        comDialogo(*m_dm, Livro(livro), [](const Campos& c) {
            QCOMPARE(c.de->value(), QStringLiteral("01/03/2008"));
            QCOMPARE(c.ate->value(), QStringLiteral("31/03/2008"));
            if (c.vinculo) {
                QCOMPARE(c.vinculo->edVingrupo->text(), QStringLiteral("001"));
                QCOMPARE(c.vinculo->edVinCodigo->text(), QStringLiteral("002"));
                // The labels show names looked up from VINGRUPO and VINCODIGO: group 001 is
                // RECURSOS PROPRIOS and its code 002 is LIVRES.
                QCOMPARE(c.vinculo->LGRUPO->text(), QStringLiteral("RECURSOS PROPRIOS"));
                QCOMPARE(c.vinculo->LCODIGO->text(), QStringLiteral("LIVRES"));
            }
        });
        // one dialog's choices are its own
        comDialogo(*m_dm, Livro((livro + 1) % 4), [](const Campos& c) { QCOMPARE(c.de->value(), QStringLiteral("  /  /    ")); });
    }

    // A value the file cannot give back (edited by hand, cut short, another
    // program's) leaves the dialog as a first opening shows it.
    void valoresIlegiveis_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("vazios") << QByteArray("[ESCOLHAS_RAZAO]\r\nDE=\r\nATE=\r\nVINGRUPO=\r\nVINCODIGO=\r\n");
        QTest::newRow("sem valor") << QByteArray("[ESCOLHAS_RAZAO]\r\nDE\r\nATE\r\n");
        // An impossible date, a date in the wrong format, an over-long group and a code containing
        // quote and comment characters are all dropped.
        QTest::newRow("datas impossíveis") << QByteArray("[ESCOLHAS_RAZAO]\r\nDE=31/02/2008\r\nATE=2008-03-31\r\nVINGRUPO=1234\r\nVINCODIGO='; --\r\n");
        QTest::newRow("período invertido") << QByteArray("[ESCOLHAS_RAZAO]\r\nDE=31/03/2008\r\nATE=01/03/2008\r\n");
        // Bytes that are not valid text in any field.
        QTest::newRow("lixo") << QByteArray("[ESCOLHAS_RAZAO]\r\nDE=\xff\xfe\x01\r\nATE=\xf0\x9f\x98\x80\r\nVINGRUPO=\xc3\xa7\r\n");
    }
    void valoresIlegiveis()
    {
        QFETCH(QByteArray, ini);
        QString de, ate, grupo, codigo;
        // A first opening before the file is written gives the reference values.
        comDialogo(*m_dm, Razao, [&](const Campos& c) {
            de = c.de->value();
            ate = c.ate->value();
            grupo = c.vinculo->edVingrupo->text();
            codigo = c.vinculo->edVinCodigo->text();
        });
        escreveIni(ini);
        ui::MessageRecorder rec;
        comDialogo(*m_dm, Razao, [&](const Campos& c) {
            QCOMPARE(c.de->value(), de);
            QCOMPARE(c.ate->value(), ate);
            QCOMPARE(c.vinculo->edVingrupo->text(), grupo);
            QCOMPARE(c.vinculo->edVinCodigo->text(), codigo);
        });
        QVERIFY(rec.boxes.isEmpty());
    }

    // The routine screen: period, one vínculo and one entity.
    void rotina()
    {
        {
            // Confirming on this small year ends with messages that the recorder collects, so no
            // box blocks the test.
            ui::MessageRecorder rec; // the run itself stops at its checks on this small year
            TFrmlancRotina s(*m_dm);
            s.show();
            s.de->setValue(QStringLiteral("01/04/2008"));
            s.ate->setValue(QStringLiteral("30/04/2008"));
            // chvinc and CheckBox1 are clicked from their opening state. The reopened screen must
            // show both unchecked, with the vínculo edits and the entity box enabled.
            s.chvinc->click();
            s.editvincpre->setText(QStringLiteral("004"));
            s.editvinccod->setText(QStringLiteral("002"));
            s.CheckBox1->click();
            // The entity is chosen by the start of its text ("02"), and codigoEntidade confirms
            // that code.
            s.CBENTIDADE->setCurrentIndex(s.CBENTIDADE->findText(QStringLiteral("02"), Qt::MatchStartsWith));
            QCOMPARE(codigoEntidade(s.CBENTIDADE), QStringLiteral("02"));
            s.btnok->click();
        }
        TFrmlancRotina s(*m_dm);
        s.show();
        QCOMPARE(s.de->value(), QStringLiteral("01/04/2008"));
        QCOMPARE(s.ate->value(), QStringLiteral("30/04/2008"));
        QVERIFY(!s.chvinc->isChecked());
        QVERIFY(s.editvincpre->isEnabled());
        QCOMPARE(s.editvincpre->text(), QStringLiteral("004"));
        QCOMPARE(s.editvinccod->text(), QStringLiteral("002"));
        // LCODIGO is filled from VINCODIGO: code 002 of group 004 is PATRONAL.
        QCOMPARE(s.LCODIGO->text(), QStringLiteral("PATRONAL"));
        QVERIFY(!s.CheckBox1->isChecked());
        QVERIFY(s.CBENTIDADE->isEnabled());
        QCOMPARE(codigoEntidade(s.CBENTIDADE), QStringLiteral("02"));
    }

    // The closing screen: date, scope, vínculo or entity.
    void final_data()
    {
        // The object name of the radio button, found with findChild.
        QTest::addColumn<QString>("escopo");   // the scope's radio button
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("entidade");
        QTest::newRow("indireta por vínculo") << "chindireta" << "004" << "002" << "";
        // An empty code with a group selects chentidade instead of chvinculo.
        QTest::newRow("indireta por entidade") << "chindireta" << "004" << "" << "";
        QTest::newRow("entidade") << "rbgrentidade" << "" << "" << "2";
        QTest::newRow("não consolidado") << "chnaoconsolidado" << "" << "" << "";
    }
    void final()
    {
        QFETCH(QString, escopo);
        QFETCH(QString, grupo);
        QFETCH(QString, codigo);
        QFETCH(QString, entidade);
        {
            ui::MessageRecorder rec;
            TFRMFINAL s(*m_dm);
            s.show();
            s.Data->setValue(QStringLiteral("30/06/2008"));
            s.findChild<QRadioButton*>(escopo)->click();
            if (!grupo.isEmpty()) {
                (codigo.isEmpty() ? s.chentidade : s.chvinculo)->click();
                s.GRVINCULO->edVingrupo->setText(grupo);
                s.GRVINCULO->edVinCodigo->setText(codigo);
            }
            if (!entidade.isEmpty())
                s.editempresa->setText(entidade);
            s.btnok->click();
        }
        TFRMFINAL s(*m_dm);
        s.show();
        QCOMPARE(s.Data->value(), QStringLiteral("30/06/2008"));
        QVERIFY(s.findChild<QRadioButton*>(escopo)->isChecked());
        // The vínculo box is shown only in the rows that saved a group.
        QCOMPARE(s.GRVINCULO->isHidden(), grupo.isEmpty());
        QCOMPARE(s.GRVINCULO->edVingrupo->text(), grupo);
        QCOMPARE(s.GRVINCULO->edVinCodigo->text(), codigo);
        if (!grupo.isEmpty())
            QCOMPARE(s.chvinculo->isChecked(), !codigo.isEmpty());
        QCOMPARE(s.editempresa->text(), entidade);
        if (!entidade.isEmpty())
            QCOMPARE(s.LABELEMPRESA->text(), QStringLiteral("CAMARA"));
    }

    // The preview offers the table only for a report that has one, and
    // writes the table, not the pages, when it is chosen.
    void previewTabela()
    {
        const QString arquivo = m_inst->conf.filePath(QStringLiteral("diario"));
        QStringList filtros;
        QString gravado;
        {
            // Every modal dialog is accepted. On the preview window, the offered filters are
            // recorded, and if it offers a table the table is written.
            ui::ModalScript script([&](QDialog& d) {
                if (auto* w = qobject_cast<report::PreviewWindow*>(&d)) {
                    filtros = w->filtros().split(QStringLiteral(";;"));
                    if (w->temTabela())
                        gravado = w->exportaComo(arquivo, report::PreviewWindow::kFiltroTabela);
                }
                return int(QDialog::Accepted);
            });
            TipoRelatorio = QStringLiteral("DIARIO");
            Tfrmrelatorio d(*m_dm); // its own preview
            d.btnok->click();
        }
        QVERIFY(filtros.contains(report::PreviewWindow::kFiltroTabela));
        QVERIFY(filtros.contains(QStringLiteral("Planilha (*.xlsx)")));
        // The name was given without an extension, so .xlsx is added to it.
        QCOMPARE(gravado, arquivo + QStringLiteral(".xlsx"));
        QProcess unzip;
        // The sheet's XML is read straight from the xlsx archive to check the filter range and the
        // cells.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), gravado, QStringLiteral("xl/worksheets/sheet1.xml")});
        unzip.waitForFinished();
        const QString folha = QString::fromUtf8(unzip.readAllStandardOutput());
        // Seven columns and four rows: the header plus the three seeded journal lines in rows 2 to
        // 4.
        QVERIFY2(folha.contains(QStringLiteral("<autoFilter ref=\"A1:G4\"/>")), qPrintable(folha));
        QVERIFY(folha.contains(QStringLiteral("L-MAR")));
        QVERIFY(!folha.contains(QStringLiteral("PREFEITURA DE TESTE"))); // no page header

        // A report with only a text item in its detail and no table: the preview still offers the
        // plain spreadsheet, but not the table.
        report::Report semTabela;
        semTabela.detail.add(report::textItem(QStringLiteral("X"), 0, 0, 10, {}));
        filtros.clear();
        {
            ui::ModalScript script([&](QDialog& d) {
                if (auto* w = qobject_cast<report::PreviewWindow*>(&d))
                    filtros = w->filtros().split(QStringLiteral(";;"));
                return int(QDialog::Accepted);
            });
            report::preview(semTabela, QStringLiteral("X"), nullptr);
        }
        QVERIFY(filtros.contains(QStringLiteral("Planilha (*.xlsx)")));
        QVERIFY(!filtros.contains(report::PreviewWindow::kFiltroTabela));
    }

    // The maintenance grid's lines as they are filtered, amounts in cents.
    void manutencaoPlanilha()
    {
        Tfrmmanutencao s(*m_dm);
        s.show();
        s.de->setValue(QStringLiteral("01/03/2008"));
        s.ate->setValue(QStringLiteral("31/03/2008"));
        // Filtering to March leaves the two March lines, which is what the export must hold.
        s.BTFILTRA->click();
        const QString xlsx = m_inst->conf.filePath(QStringLiteral("manutencao.xlsx"));
        QVERIFY(s.exportaPlanilha(xlsx));
        const QJsonObject t = leTabela(xlsx, QStringLiteral("DEBITO,CREDITO"), QStringLiteral("DATA"), QStringLiteral("CONTA,EVENTO,DISCRI"));
        const QString marco = QStringLiteral(" FROM CONDIA_TCE WHERE DATAE BETWEEN '2008-03-01' AND '2008-03-31'");
        QCOMPARE(t[QStringLiteral("rows")].toInt(), int(testing::number(*m_inst->year, QStringLiteral("SELECT COUNT(*)") + marco)));
        const QJsonObject somas = t[QStringLiteral("sums")].toObject();
        // Rounded to cents on both sides: the credit 885220.3099999998 must come out as 885220.31
        // and the debit as 10.5.
        QCOMPARE(somas[QStringLiteral("CREDITO")].toDouble(), std::round(testing::number(*m_inst->year, QStringLiteral("SELECT SUM(CREDI)") + marco) * 100) / 100);
        QCOMPARE(somas[QStringLiteral("DEBITO")].toDouble(), std::round(testing::number(*m_inst->year, QStringLiteral("SELECT SUM(DEBIT)") + marco) * 100) / 100);
        // Here header_again is checked too: the grid's sheet has a single header row.
        for (const char* k : {"not_numbers", "not_cents", "bad_format", "not_dates", "not_texts", "header_again"})
            QVERIFY2(t[QString::fromLatin1(k)].toInt() == 0, k);
    }
};

// A full application, because the dialogs, screens and preview are widgets.
QTEST_MAIN(TstEscolhas)
#include "tst_common_escolhas_planilhas.moc"

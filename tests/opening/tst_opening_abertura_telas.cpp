// The opening window, the chart reload and the manual opening screens,
// driven through their widgets on real databases.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "demo/Demo.h"
#include "opening/OpeningChecks.h"
#include "opening/RelErrosAbertura.h"
#include "opening/ui/UDiarioInicio.h"
#include "opening/ui/UInicialAnualManut.h"
#include "opening/ui/UInicialManutencao.h"
#include "platform/report/Output.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QFile>
#include <QtTest>

namespace {

const char* kRows =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '2008');"
    "INSERT INTO BANCOS VALUES ('001', 'BANCO DO BRASIL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO DO BRASIL S.A. - MOVIMENTO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11200000000', ' ', 'CREDITOS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11211000000', 'F', 'CREDITOS A RECEBER');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21810010000', 'F', 'INSS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24320000000', 'F', 'SALDO PATRIMONIAL');"
    "INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('001', 'TESOURO');"
    "INSERT INTO VINCODIGO VALUES ('001', '001', 'GERAL');"
    "INSERT INTO TABEMPRESA VALUES (1, 'PREFEITURA');"
    "INSERT INTO TABEMPRESA VALUES (2, 'CAMARA');"
    "INSERT INTO CONHIS (HISTO, DISCRI) VALUES (101, 'SALDO DO EXERCICIO ANTERIOR');"
    "INSERT INTO TABUNIDADE VALUES ('020201', '02', '02', '01', 'SECRETARIA DE FINANCAS');"
    "INSERT INTO DESCON (CONTA, BALCO, BALCO_TCE, RECUR, BANCO, EMPRESA, VINGRUPO, VINCODIGO, SALDOINICIAL) "
    "VALUES ('5001-2', '211201', '11111010000', 'TESOURO', '001', 1, '001', '001', 1234.5);";

// Opening lines: kind, block, number, account, entity, debit, credit.
void linha(db::Connection& c, int ie, const QString& imp, int seq, const QString& balco, int ug, double d, double cr)
{
    // The chained arg calls fill the placeholders in call order, each replacing the
    // lowest-numbered marker still left, so balco lands in %1 and ie in %2 even though the
    // parameters come in another order. SEQUENCIA is always 0, the date is fixed at 2008-01-01 and
    // the vínculo at 001/001.
    testing::exec(c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, IE, IMP, SEQ, UG, DEBIT, CREDI, DATAE, VINGRUPO, VINCODIGO) "
                             "VALUES (0, '%1', %2, '%3', %4, %5, %6, %7, '2008-01-01', '001', '001')")
                  .arg(balco)
                  .arg(ie)
                  .arg(imp)
                  .arg(seq)
                  .arg(ug)
                  .arg(d)
                  .arg(cr));
}

// Joins the text of every page in page order; an empty page list gives an empty string.
QString texto(const report::PageList& pages)
{
    QString t;
    for (int i = 0; i < pages.count(); ++i)
        t += report::pageAsText(pages, i);
    return t;
}

// Records each box with what the window showed of the steps at that moment.
class Momentos : public ui::MessageRecorder {
public:
    // Set by the test to a snapshot of the window's status labels. It must be assigned before any
    // box appears, because show calls it every time.
    std::function<QString()> estado;
    QStringList vistos;
    // Keeps the first 30 characters of the box text with the snapshot taken at that moment, then
    // hands the box to the base class so it is still recorded and answered as usual.
    bool show(const ui::MessageBox& box) override
    {
        vistos << box.text.left(30) + QStringLiteral(" | ") + estado();
        return MessageRecorder::show(box);
    }
};

} // namespace

// init builds a fresh installation and fixture for every test function, and cleanup tears it down,
// so no test sees another's rows.
class TstOpeningScreens : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Built in init only after the fixture rows are inserted; refusedLineStopsTheRun likewise
    // rebuilds it after altering the table.
    std::unique_ptr<data::Tdm> m_dm;
    // Points into m_inst and is not owned; it dangles after cleanup until the next init sets it
    // again.
    db::Connection* m_year = nullptr;

    // The manual list with an editor the test fills: `fill` runs on the
    // shown editor, then "Ok" is pressed.
    void edita(QPushButton* botao, const std::function<void(TFrmInicialManu&)>& fill)
    {
        // The script is set up before the click so that it is in place when the button opens the
        // editor. dynamic_cast on a reference throws if the dialog is not a TFrmInicialManu.
        ui::ModalScript editor([&](QDialog& d) {
            auto& e = dynamic_cast<TFrmInicialManu&>(d);
            e.show();
            fill(e);
            // If fill already pressed Ok and the save succeeded, the editor is closed and Ok is
            // not pressed again. If the save was refused, the editor stays visible and this press
            // is a second attempt; refusedSaveThenCorrected relies on that to save the corrected
            // text.
            if (e.isVisible())
                e.btnok->click();
            return e.result();
        });
        botao->click();
    }

private slots:
    // Rows go into the year database before the data module is created.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        testing::exec(*m_year, QString::fromUtf8(kRows));
        m_dm = std::make_unique<data::Tdm>();
    }
    // The data module is released before the installation whose databases it works on.
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // The extra ficha 12 has unit 020201, so the checks report it with that unit's name from the
    // fixture. The default boxes are steps 1, 2 and 4 on and the chart reload (Check5) off.
    void openingWindowRun()
    {
        // one extra expense ficha without link: the checks find it
        testing::exec(*m_year, QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (12, 1, '020201', '211301', 'S')"));
        Momentos rec;
        TFrmInicialDiario w(*m_dm);
        // The snapshot is "SITU1/SITU2/situ4", so "//" means no step has finished yet and "OK/OK/"
        // means both journal steps are done while the checks step is not yet marked.
        rec.estado = [&w] { return w.SITU1->text() + QLatin1Char('/') + w.SITU2->text() + QLatin1Char('/') + w.situ4->text(); };
        QList<std::pair<QString, QString>> impressos;
        // Printouts are captured as plain text in click order instead of being shown.
        w.mostraRelatorio = [&](report::PageList pages, const QString& title) { impressos.append({title, texto(pages)}); };
        w.show();
        QVERIFY(w.check1->isChecked());
        QVERIFY(w.Check2->isChecked());
        QVERIFY(w.Check4->isChecked());
        QVERIFY(!w.Check5->isChecked());
        QVERIFY(w.Memo1->isHidden());
        QVERIFY(w.btnimprime->isHidden());
        w.btnok->click();
        QVERIFY(!w.btnok->isEnabled());
        // No question is asked because the fixture has no kind-1 lines yet; confirmations covers
        // the case where they exist.
        for (const ui::MessageBox& b : rec.boxes)
            QVERIFY(!b.question);
        // the warnings of the balances come before any step's result, the
        // checks' one after the journal steps and before its own
        QCOMPARE(rec.vistos, (QStringList{"Balanço patrimonial do ano ant | //", "Foram lançados somente as cont | //",
                                          "Foram detectados alguns proble | OK/OK/"}));
        QCOMPARE(w.SITU1->text(), QStringLiteral("OK"));
        // certo and errado are indexed from zero, so index 0 belongs to SITU1 and index 3 to
        // situ4.
        QVERIFY(w.certo[0]->isVisibleTo(&w) && !w.errado[0]->isVisibleTo(&w));
        QCOMPARE(w.SITU2->text(), QStringLiteral("OK"));
        QCOMPARE(w.SITU5->text(), QString());
        QCOMPARE(w.situ4->text(), QStringLiteral("Erro"));
        QVERIFY(w.errado[3]->isVisibleTo(&w) && !w.certo[3]->isVisibleTo(&w));
        QVERIFY(rec.texts().contains(QStringLiteral("Foram detectados alguns problemas que precisam ser resolvidos antes de lançar o diário!")));
        QVERIFY(w.Memo1->isVisibleTo(&w));
        QVERIFY(w.btnimprime->isVisibleTo(&w));
        QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("FICHA:12 - 020201 SECRETARIA DE FINANCAS")));
        QCOMPARE(w.labeltermino->text(), QStringLiteral("LANÇAMENTOS EFETUADOS!"));
        QCOMPARE(w.btncancel->text(), QStringLiteral("Fechar"));
        // 1234.5 is the SALDOINICIAL of bank account 5001-2 in kRows, which shows that the opening
        // balance came from DESCON.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 1")), 1234.5);

        // The first click prints the error list and the second prints the cross reference, so
        // impressos[0] and impressos[1] follow that order.
        w.btnimprime->click();
        w.BitBtn1->click();
        QCOMPARE(impressos.size(), 2);
        QVERIFY(impressos[0].second.contains(QStringLiteral("ERROS ENCONTRADOS NAS CLASSIFICAÇÕES DO CÓDIGO PATRIMONIAL")));
        QVERIFY(impressos[0].second.contains(QStringLiteral("FICHA:12 - 020201 SECRETARIA DE FINANCAS")));
        QVERIFY(impressos[0].second.contains(QStringLiteral("F I M")));
        QVERIFY(impressos[1].second.contains(QStringLiteral("FICHAS DESPESA")));
        QVERIFY(impressos[1].second.contains(QStringLiteral("RELAÇÃO CRUZADA ENTRE AS FICHAS E O PLANO DE CONTAS")));

        // reopened: the error file is shown at once, kind 1 exists so check1 starts cleared
        TFrmInicialDiario again(*m_dm);
        again.show();
        QVERIFY(!again.check1->isChecked());
        QVERIFY(again.Memo1->isVisibleTo(&again));
    }

    // Before a run that would redo kind-1 lines the window asks twice.
    void confirmations_data()
    {
        QTest::addColumn<bool>("kind1");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("changed");
        QTest::newRow("no kind 1: no question") << false << QList<bool>{} << 0 << true;
        QTest::newRow("kind 1 present, both Yes") << true << QList<bool>{true, true} << 2 << true;
        QTest::newRow("kind 1 present, first No") << true << QList<bool>{false} << 1 << false;
        QTest::newRow("kind 1 present, second No") << true << QList<bool>{true, false} << 2 << false;
    }
    void confirmations()
    {
        QFETCH(bool, kind1);
        QFETCH(QList<bool>, answers);
        QFETCH(int, questions);
        QFETCH(bool, changed);
        // The existing kind-1 line is on 11211000000, so it does not affect the 11111010000 count
        // used below to tell whether the run went ahead.
        if (kind1)
            linha(*m_year, 1, QStringLiteral("3"), 1, QStringLiteral("11211000000"), 1, 10, 0);
        ui::MessageRecorder rec;
        rec.answers = answers;
        TFrmInicialDiario w(*m_dm);
        w.show();
        w.check1->setChecked(true);
        w.Check2->setChecked(true);
        // Step 4 is off, so only the journal steps run and no checks box mixes into the recorded
        // boxes.
        w.Check4->setChecked(false);
        w.btnok->click();
        const QStringList perguntas = {QStringLiteral("Lançamentos iniciais já existentes no diário! Deseja Reinicializar?"),
                                       QStringLiteral("Caso existam lançamentos iniciais manuais os mesmos serão excluidos! Deseja Continuar?")};
        QStringList feitas;
        for (const ui::MessageBox& b : rec.boxes) {
            if (b.question) {
                QCOMPARE(b.title, QStringLiteral("Continua?"));
                QVERIFY(b.defaultNo);
                feitas << b.text;
            }
        }
        // mid(0, questions) gives an empty list for 0, only the first question for 1, and both
        // questions for 2.
        QCOMPARE(feitas, perguntas.mid(0, questions));
        QCOMPARE(w.SITU1->text(), changed ? QStringLiteral("OK") : QString());
        QCOMPARE(w.labeltermino->text(), changed ? QStringLiteral("LANÇAMENTOS EFETUADOS!") : QString());
        QVERIFY(!w.btnok->isEnabled());
        // A run that went ahead writes exactly one line for 11111010000, the account linked to
        // bank account 5001-2.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE BALCO = '11111010000'")), changed ? 1.0 : 0.0);
    }

    // A closed year: the window asks before the opening removes the closing
    // (No preselected); No changes nothing.
    void closedYearAsks_data()
    {
        QTest::addColumn<bool>("resposta");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    // The FINAL row dates the closing at 31/12/2008, and the window's question must quote that
    // date. With Yes, both the FINAL row and the IE 35 closing line go away and step 1 reports OK.
    // With No, step 1 reports Erro.
    void closedYearAsks()
    {
        QFETCH(bool, resposta);
        testing::exec(*m_year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, IMP, DATAE, BALCO, DEBIT, CREDI) "
                                              "VALUES (0, 1, 35, '900', '2008-12-31', '11211000000', 9, 0);"
                                              "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        // The count is taken before the window opens so that the No case can prove the journal was
        // left exactly as it was.
        const double antes = testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE"));
        ui::MessageRecorder rec;
        rec.answers = {resposta};
        TFrmInicialDiario w(*m_dm);
        w.show();
        w.Check4->setChecked(false);
        w.btnok->click();
        QList<ui::MessageBox> perguntas;
        for (const ui::MessageBox& b : rec.boxes)
            if (b.question)
                perguntas << b;
        // Exactly one question appears, because there are no kind-1 lines and so neither
        // reinitialize question is asked.
        QCOMPARE(perguntas.size(), 1);
        QVERIFY(perguntas[0].defaultNo);
        QVERIFY2(perguntas[0].text.contains(QStringLiteral("encerrado em 31/12/2008")), qPrintable(perguntas[0].text));
        QCOMPARE(w.SITU1->text(), resposta ? QStringLiteral("OK") : QStringLiteral("Erro"));
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM FINAL")), resposta ? 0.0 : 1.0);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35")), resposta ? 0.0 : 1.0);
        if (!resposta)
            QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), antes);
    }

    void refusedLineStopsTheRun()
    {
        // The constraint rejects any debit of 1000 or more, so inserting the 1234.5 bank balance
        // fails. The data module is rebuilt after the schema change.
        testing::exec(*m_year, QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (DEBIT IS NULL OR DEBIT < 1000)"));
        m_dm = std::make_unique<data::Tdm>();
        ui::MessageRecorder rec;
        TFrmInicialDiario w(*m_dm);
        w.show();
        w.btnok->click();
        QCOMPARE(w.SITU1->text(), QStringLiteral("Erro"));
        QCOMPARE(w.labeltermino->text(), QString());
        QVERIFY(!w.btnok->isEnabled());
        // Nothing from the failed run is left behind: the journal is still empty.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 0.0);
    }

    // ------------------------------------------------------- manual opening

    void manualListColours()
    {
        // These are the four cases pinned down: the full bank account is black, 24320000000 is
        // dark green, "5" is red, and "9" gets no colour, an empty QVariant.
        QCOMPARE(inicialmanual::corDaConta(QStringLiteral("11111010000")), QVariant(QColor(Qt::black)));
        QCOMPARE(inicialmanual::corDaConta(QStringLiteral("24320000000")), QVariant(QColor(Qt::darkGreen)));
        QCOMPARE(inicialmanual::corDaConta(QStringLiteral("5")), QVariant(QColor(Qt::red)));
        QCOMPARE(inicialmanual::corDaConta(QStringLiteral("9")), QVariant());
        linha(*m_year, 1, QStringLiteral("3"), 15, QStringLiteral("11211000000"), 1, 10, 0);
        // Kind 7 is filtered out of the list, which is why recordCount is 1.
        linha(*m_year, 7, QStringLiteral("1"), 16, QStringLiteral("11211000000"), 1, 10, 0); // not an opening line
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        QCOMPARE(m_dm->cdscondia.recordCount(), 1);
        QCOMPARE(lista.DBGrid1->model()->data(lista.DBGrid1->model()->index(0, 1), Qt::BackgroundRole), QVariant(QColor(0xEF, 0xEF, 0xE6)));
        QVERIFY(!lista.btnok->isEnabled());
    }

    // A new line takes the journal's next number when it is saved, whatever
    // the field showed: a number is never given twice.
    void includeAfterLine15OfBlock3_data()
    {
        QTest::addColumn<int>("numero");
        QTest::newRow("number kept") << -1;
        QTest::newRow("number typed") << 40;
        QTest::newRow("number cleared") << 0;
    }
    void includeAfterLine15OfBlock3()
    {
        QFETCH(int, numero);
        linha(*m_year, 1, QStringLiteral("3"), 15, QStringLiteral("11211000000"), 2, 10, 0);
        // The only line has SEQ 15, so the expected number is 15 + 1 = 16.
        const int esperado = int(testing::number(*m_year, QStringLiteral("SELECT MAX(SEQ) FROM CONDIA_TCE"))) + 1;
        ui::MessageRecorder rec;
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        // The editor opens prefilled from the selected line: vínculo 001, text "Saldo de Balanço",
        // number 15 and date 01/01/2008.
        edita(lista.btnincluir, [&](TFrmInicialManu& e) {
            QCOMPARE(e.vinculo->edVingrupo->text(), QStringLiteral("001"));
            QCOMPARE(e.memo1->toPlainText(), QStringLiteral("Saldo de Balanço"));
            QCOMPARE(e.editseq->value(), 15);
            QCOMPARE(e.dtlan->value(), QStringLiteral("01/01/2008"));
            if (numero >= 0)
                e.editseq->setValue(numero);
            e.dbbalco->setValue(QStringLiteral("11111010000"));
            // The exit handler is called directly because setValue alone does not run the account
            // lookup that fills titco.
            e.dbbalcoExit();
            QCOMPARE(e.titco->text(), QStringLiteral("BANCO DO BRASIL S.A. - MOVIMENTO"));
            // PREFEITURA is entity 1 in TABEMPRESA, so the new line gets UG 1 while the existing
            // line keeps UG 2.
            e.DBENTIDADE->setCurrentIndex(e.DBENTIDADE->findText(QStringLiteral("PREFEITURA")));
            // The amount is typed with a decimal comma; "1500,25" is saved as 1500.25.
            e.editdebito->setText(QStringLiteral("1500,25"));
            e.editdebitoExit();
        });
        // A successful save shows no box at all; any box texts are joined into the failure message
        // to help diagnosis.
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        db::Query q(*m_year);
        q.open(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE BALCO = '11111010000'"));
        QVERIFY(!q.isEmpty());
        QCOMPARE(q.field(QStringLiteral("IE")).toInt(), 1);
        QCOMPARE(q.text(QStringLiteral("IMP")), QStringLiteral("3"));
        QCOMPARE(q.field(QStringLiteral("SEQ")).toInt(), esperado);
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), 1500.25);
        QCOMPARE(q.field(QStringLiteral("CREDI")).toDouble(), 0.0);
        QCOMPARE(q.field(QStringLiteral("UG")).toInt(), 1);
        QCOMPARE(q.field(QStringLiteral("DATAE")).toDateTime().date(), QDate(2008, 1, 1));
        QCOMPARE(q.text(QStringLiteral("DISCRI")), QStringLiteral("Saldo de Balanço"));
        // the line selected before keeps its entity
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT UG FROM CONDIA_TCE WHERE BALCO = '11211000000'")), 2.0);
    }

    // Each row breaks one save rule, and the expected text is the last box shown. "0'1001" splits
    // into group "0'1" and code "001", so the apostrophe case ends with the same not-found message
    // as an unknown vínculo.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<bool>("entidade");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("vinculo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no account") << "" << true << "10" << "" << "001001" << "Entre com o número da Conta!!!";
        QTest::newRow("no entity") << "11211000000" << false << "10" << "" << "001001" << "Entidade Obrigatório!";
        QTest::newRow("no amount") << "11211000000" << true << "" << "0" << "001001" << "Entre com o valor!!!";
        // An empty debit together with a credit of "0" counts as no value.
        QTest::newRow("debit and credit") << "11211000000" << true << "10" << "10" << "001001"
                                          << "Erro em um dos valores!!! Ou é Débito ou Crédito!!!";
        QTest::newRow("unknown vínculo") << "11211000000" << true << "10" << "" << "001002"
                                         << "Vinculo não encontrado no cadastro de vínculo! Verifique";
        QTest::newRow("vínculo with an apostrophe") << "11211000000" << true << "10" << "" << "0'1001"
                                                    << "Vinculo não encontrado no cadastro de vínculo! Verifique";
        QTest::newRow("heading account") << "11200000000" << true << "10" << "" << "001001" << "Selecione uma conta, esse código é de um título!";
        QTest::newRow("amount past the column") << "11211000000" << true << "123456789012345678901234,99" << "" << "001001"
                                                << "Valor acima do máximo permitido (999.999.999.999,99)!";
        // setText puts in the dot that key typing would drop (see amountKeys), so the save check
        // rejects "100.50" and echoes it back as typed.
        QTest::newRow("dot in an amount") << "11211000000" << true << "" << "100.50" << "001001" << "Valor inválido: 100.50";
    }
    void saveChecks()
    {
        QFETCH(QString, conta);
        QFETCH(bool, entidade);
        QFETCH(QString, debito);
        QFETCH(QString, credito);
        QFETCH(QString, vinculo);
        QFETCH(QString, mensagem);
        ui::MessageRecorder rec;
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        bool aberto = false;
        // fill presses Ok itself; aberto is true only if the editor then stayed open without being
        // accepted.
        edita(lista.btnincluir, [&](TFrmInicialManu& e) {
            e.dbbalco->setValue(conta);
            if (entidade)
                e.DBENTIDADE->setCurrentIndex(0);
            e.editdebito->setText(debito);
            e.editcredito->setText(credito);
            // The first three characters are the group and the rest is the code, so "001001"
            // becomes 001/001.
            e.vinculo->edVingrupo->setText(vinculo.left(3));
            e.vinculo->edVinCodigo->setText(vinculo.mid(3));
            e.btnok->click();
            aberto = e.isVisible() && e.result() != QDialog::Accepted;
        });
        QVERIFY(aberto);
        QCOMPARE(rec.texts().last(), mensagem);
        // No row is written in any case.
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 0.0);
    }

    // A save the database refused leaves nothing behind for the next Ok.
    void refusedSaveThenCorrected()
    {
        ui::MessageRecorder rec;
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        bool recusado = false;
        // The first Ok uses a description that the database refuses. The text is then corrected,
        // and edita's own Ok saves the line.
        edita(lista.btnincluir, [&](TFrmInicialManu& e) {
            e.dbbalco->setValue(QStringLiteral("11111010000"));
            e.DBENTIDADE->setCurrentIndex(0);
            e.editdebito->setText(QStringLiteral("75,00"));
            e.memo1->setPlainText(QString::fromUtf8("Saldo \xF0\x9F\x98\x80"));
            e.btnok->click();
            recusado = e.isVisible() && e.result() != QDialog::Accepted;
            e.memo1->setPlainText(QStringLiteral("Saldo de Balanço"));
        });
        QVERIFY(recusado);
        // The only box is the refusal; the successful save adds none.
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 1.0);
        // The single stored row carries the corrected text, so no part of the refused attempt was
        // kept.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DISCRI FROM CONDIA_TCE")).toString(), QStringLiteral("Saldo de Balanço"));
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT DEBIT FROM CONDIA_TCE")), 75.0);
    }

    // The amounts take digits, a decimal comma and a minus sign as typed.
    void amountKeys_data()
    {
        // Keystrokes pass through the field's filter: the dot is dropped, so "100.50" shows
        // "10050". Letters and any comma after the first are dropped, so "1a2,3,4" shows "12,34",
        // which is saved as 12.34.
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<double>("gravado");
        QTest::newRow("dot refused") << "100.50" << "10050" << 10050.0;
        QTest::newRow("comma") << "100,50" << "100,50" << 100.5;
        QTest::newRow("letters and a second comma") << "1a2,3,4" << "12,34" << 12.34;
    }
    void amountKeys()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, mostrado);
        QFETCH(double, gravado);
        ui::MessageRecorder rec;
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        QString visto;
        edita(lista.btnincluir, [&](TFrmInicialManu& e) {
            e.dbbalco->setValue(QStringLiteral("11211000000"));
            e.DBENTIDADE->setCurrentIndex(0);
            // Real key events are sent instead of setText so that the field's input filter runs.
            QTest::keyClicks(e.editdebito, teclas);
            visto = e.editdebito->text();
        });
        QCOMPARE(visto, mostrado);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT DEBIT FROM CONDIA_TCE")), gravado);
    }

    // Leaving the amount for the entity list with an unknown history code:
    // one search.
    void historySearchOpensOnce()
    {
        ui::MessageRecorder rec;
        TFrmInicialManu e(*m_dm, QStringLiteral("INCLUSAO"));
        e.recarregaEntidades();
        int buscas = 0;
        ui::ModalScript busca([&](QDialog&) { ++buscas; return int(QDialog::Rejected); });
        e.show();
        e.activateWindow();
        // The window must be active before focus moves and clicks can happen as they would for a
        // user.
        QVERIFY(QTest::qWaitForWindowActive(&e));
        e.edithist->setText(QStringLiteral("999"));
        e.editdebito->setFocus();
        QTest::keyClicks(e.editdebito, QStringLiteral("100"));
        // Leaving the amount field by clicking the entity list is the move that must open the
        // search exactly once.
        QTest::mouseClick(e.DBENTIDADE, Qt::LeftButton);
        // Lets pending events run before the count is checked.
        QTest::qWait(0);
        QCOMPARE(buscas, 1);
        QVERIFY(rec.boxes.isEmpty());
    }

    // The error printout numbers its pages one after the other.
    void errorPrintoutNumbersItsPages()
    {
        // 300 lines are enough to fill at least three pages. Each page's "Página N" must equal its
        // position, i + 1.
        QStringList linhas;
        for (int i = 1; i <= 300; ++i)
            linhas << QStringLiteral("-> FICHA %1 SEM CÓDIGO PATRIMONIAL").arg(i);
        report::Report r = relerros::erros(linhas.join(QLatin1Char('\n')));
        const report::PageList pages = report::layout(r);
        QVERIFY(pages.count() >= 3);
        static const QRegularExpression numero(QStringLiteral("Página (\\d+)"));
        for (int i = 0; i < pages.count(); ++i) {
            const QRegularExpressionMatch m = numero.match(report::pageAsText(pages, i));
            QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("page %1").arg(i + 1)));
            QCOMPARE(m.captured(1).toInt(), i + 1);
        }
    }

    // A nonzero debit sets the credit to "0" and disables it. Returning the debit to 0 enables
    // both fields again, and a nonzero credit then disables the debit.
    void debitCreditExclusive()
    {
        TFrmInicialManu e(*m_dm, QStringLiteral("INCLUSAO"));
        e.show();
        e.editdebito->setText(QStringLiteral("100,00"));
        e.editdebitoExit();
        QCOMPARE(e.editcredito->text(), QStringLiteral("0"));
        QVERIFY(!e.editcredito->isEnabled());
        e.editdebito->setText(QStringLiteral("0"));
        e.editdebitoExit();
        QVERIFY(e.editcredito->isEnabled());
        QVERIFY(e.editdebito->isEnabled());
        e.editcredito->setText(QStringLiteral("5"));
        e.editcreditoExit();
        QVERIFY(!e.editdebito->isEnabled());
    }

    void titleAccountOpensTheSearch()
    {
        ui::MessageRecorder rec;
        TFrmInicialManu e(*m_dm, QStringLiteral("INCLUSAO"));
        int buscas = 0;
        ui::ModalScript busca([&](QDialog&) { ++buscas; return int(QDialog::Rejected); });
        e.show();
        // A heading account (blank GRUPO in kRows) shows a message and opens the search once.
        e.dbbalco->setValue(QStringLiteral("11200000000"));
        e.dbbalcoExit();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Selecione uma conta, esse código é de um título!")});
        QCOMPARE(buscas, 1);
        // unknown account, "No": the code is cleared
        e.dbbalco->setValue(QStringLiteral("99999999999"));
        e.dbbalcoExit();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("Codigo não disponível para lançamento! Deseja consultar ou cadastrar?"));
        QVERIFY(rec.boxes.last().defaultNo);
        QCOMPARE(e.dbbalco->value().trimmed(), QString());
        QCOMPARE(buscas, 1);
    }

    void alterAndDelete()
    {
        linha(*m_year, 1, QStringLiteral("3"), 15, QStringLiteral("11211000000"), 2, 10, 0);
        ui::MessageRecorder rec;
        Tfrminicialmanual lista(*m_dm);
        lista.show();
        // BitBtn1 opens the selected line for change. Switching it to a credit of 77,5 keeps its
        // entity at UG 2.
        edita(lista.BitBtn1, [&](TFrmInicialManu& e) {
            QCOMPARE(e.dbbalco->value(), QStringLiteral("11211000000"));
            QCOMPARE(e.editseq->value(), 15);
            e.editdebito->setText(QStringLiteral("0"));
            e.editcredito->setText(QStringLiteral("77,5"));
        });
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT CREDI FROM CONDIA_TCE")), 77.5);
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT UG FROM CONDIA_TCE")), 2.0);
        // btnAlterar deletes after asking. With No the row stays; with Yes it is removed.
        rec.answers = {false};
        lista.btnAlterar->click();
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 1.0);
        QCOMPARE(rec.boxes.last().title, QStringLiteral("Confirma a Exclusão?"));
        rec.answers = {true};
        lista.btnAlterar->click();
        QCOMPARE(testing::number(*m_year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), 0.0);
        // empty list: nothing asked, nothing deleted
        const int caixas = int(rec.boxes.size());
        lista.btnAlterar->click();
        QCOMPARE(int(rec.boxes.size()), caixas);
    }
};

// The chart reload on the demo installation.
class TstChartReload : public QObject {
    Q_OBJECT
private slots:
    void reload_data()
    {
        QTest::addColumn<bool>("falha");
        QTest::newRow("linked bank accounts kept") << false;
        QTest::newRow("audit court database gone: chart unchanged") << true;
    }
    void reload()
    {
        QFETCH(bool, falha);
        // Declared outside the inner block so that the data module and the window are destroyed
        // before the installation.
        const testing::DemoInstallation demo(false);
        {
            data::Tdm dm;
            // Each chart row is BALCO, TITCO and GRUPO run together, and each link is
            // CONTA=BALCO_TCE, both in key order, so the before and after lists can be compared
            // directly.
            auto retrato = [&dm] {
                QStringList out;
                db::Query q(dm.Conexao);
                q.open(QStringLiteral("SELECT BALCO, TITCO, GRUPO FROM CONPLA_TCE ORDER BY BALCO"));
                for (; !q.eof(); q.next())
                    out << q.text(QStringLiteral("BALCO")) + q.text(QStringLiteral("TITCO")) + q.text(QStringLiteral("GRUPO"));
                q.open(QStringLiteral("SELECT CONTA, BALCO_TCE FROM DESCON ORDER BY CONTA"));
                for (; !q.eof(); q.next())
                    out << q.text(QStringLiteral("CONTA")) + QLatin1Char('=') + q.text(QStringLiteral("BALCO_TCE"));
                return out;
            };
            // a title changed here: the reload brings the unified chart's back
            testing::exec(dm.Conexao, QStringLiteral("UPDATE CONPLA_TCE SET TITCO = 'TITULO LOCAL' WHERE BALCO = '11111010000'"));
            const QStringList antes = retrato();
            // The demo data must link 5001-2 to 11111010000 for the link comparison to mean
            // anything.
            QVERIFY(antes.contains(QStringLiteral("5001-2=11111010000")));
            if (falha)
                QVERIFY(QFile::remove(demo.paths.auditDb));
            ui::MessageRecorder rec;
            TFrmInicialDiario w(dm);
            w.show();
            w.check1->setChecked(false);
            w.Check2->setChecked(false);
            w.Check4->setChecked(false);
            w.Check5->setChecked(true);
            w.btnok->click();
            const QStringList depois = retrato();
            // On failure, step 5 shows Erro, the last box starts with the error prefix, no
            // completion text appears, and both snapshots match exactly.
            if (falha) {
                QCOMPARE(w.SITU5->text(), QStringLiteral("Erro"));
                QVERIFY(rec.texts().last().startsWith(QStringLiteral("O seguinte erro ocorreu:")));
                QCOMPARE(w.labeltermino->text(), QString());
                QCOMPARE(depois, antes);
            } else {
                QCOMPARE(w.SITU5->text(), QStringLiteral("OK"));
                QCOMPARE(w.labeltermino->text(), QStringLiteral("LANÇAMENTOS EFETUADOS!"));
                // "11111010000TITULO LOCALF" is the edited row in snapshot form; once the title is
                // restored, that row is gone.
                QVERIFY(!depois.contains(QStringLiteral("11111010000TITULO LOCALF")));
                // Entries containing '=' are taken as the DESCON links; they must come through the
                // reload unchanged.
                QStringList links, linksAntes;
                for (const QString& s : depois)
                    if (s.contains(QLatin1Char('=')))
                        links << s;
                for (const QString& s : antes)
                    if (s.contains(QLatin1Char('=')))
                        linksAntes << s;
                QCOMPARE(links, linksAntes);
            }
        }
    }
};

// QApplication is needed because the tests build widgets. Each test object lives in its own scope,
// so it is destroyed before the next one runs. The results are combined with OR, so a failure in
// either object gives a nonzero exit status.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstOpeningScreens t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstChartReload t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_opening_abertura_telas.moc"

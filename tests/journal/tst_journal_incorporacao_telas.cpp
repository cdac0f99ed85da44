// The incorporation screen and the automatic entries screen driven through
// their widgets on the demo installation: the modes, the summary, the
// confirmation, one run per opening; one movement posted and listed.
// DIARIO_CAPTURA=DIR saves what the screens look like there.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/ui/UIncorporacao.h"
#include "journal/ui/Uautomatico.h"
#include "catalogs/ui/CaixaVinculo.h"
#include "platform/text/Formats.h"
#include "platform/ui/Messages.h"

#include <QtTest>

namespace {

// Saves a PNG snapshot of the widget only when DIARIO_CAPTURA is set, so ordinary runs write no
// files. The path is the directory, a slash, the given name and ".png". For example,
// "incorporacao_aquisicoes" becomes DIR/incorporacao_aquisicoes.png.
void captura(QWidget& w, const char* nome)
{
    const QString dir = qEnvironmentVariable("DIARIO_CAPTURA");
    if (!dir.isEmpty())
        w.grab().save(dir + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}

} // namespace

// Each test slot gets a new demo installation, its own year connection and its own Tdm, built in
// init and dropped in cleanup, so what one test writes never reaches the next.
class TstIncorporacaoTelas : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::DemoInstallation> m_demo;
    std::unique_ptr<data::Tdm> m_dm;
    std::unique_ptr<db::Connection> m_ano;

    // Runs the query on the test's own year connection, not through the screen, and returns its
    // single value as a double. Counts compared with widget row counts are therefore cast with
    // int().
    double numero(const QString& sql) { return testing::number(*m_ano, sql); }

private slots:
    void init()
    {
        m_demo = std::make_unique<testing::DemoInstallation>(false);
        // A second connection to the same year database, so the tests can read what the screens
        // wrote independently of the Tdm the screens use.
        m_ano = testing::connect(m_demo->paths.yearDb, data::yearCredential());
        m_dm = std::make_unique<data::Tdm>();
    }
    // Released in the reverse order of init, so the Tdm and the connection are gone before the
    // installation they were opened on.
    void cleanup()
    {
        m_dm.reset();
        m_ano.reset();
        m_demo.reset();
    }

    void aquisicoesComResumo()
    {
        // Replaces the message boxes for the whole test: every box shown is kept in boxes, and
        // questions take their replies from answers, in order.
        ui::MessageRecorder rec;
        TFrmIncorporacao t(*m_dm);
        t.show();
        // The list stays closed until a mode is picked.
        QVERIFY(!t.cdscadpat.isActive());
        t.itemAquisicoes->click();
        // Picking the acquisitions mode in a year that has acquisitions raises no box.
        QVERIFY(rec.boxes.isEmpty());
        // Memo1 is hidden in this mode and shown in the write-offs mode.
        QVERIFY(t.Memo1->isHidden());
        // The list holds exactly the CADPAT rows entered in 2008.
        QCOMPARE(t.cdscadpat.recordCount(), int(numero(QStringLiteral("SELECT COUNT(*) FROM CADPAT WHERE EXTRACT(YEAR FROM DATAE)=2008"))));
        // assets without origin became purchases
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CADPAT WHERE ORIG IS NULL")), 0.0);
        // The summary label shows the 2008 VATO3 total formatted with "#,#.00", so it must match
        // the table's own sum.
        QCOMPARE(t.DBText1->text(), text::formatFloat(QStringLiteral("#,#.00"), numero(QStringLiteral("SELECT SUM(VATO3) FROM CADPAT WHERE EXTRACT(YEAR FROM DATAE)=2008"))));
        // Reads the displayed ORIG of every row. Only the presence of both origins is checked, not
        // their order or how many rows each has.
        const int orig = t.query4.fieldIndex(QStringLiteral("ORIG"));
        QStringList origens;
        for (int i = 0; i < t.query4.recordCount(); ++i)
            origens << t.query4.displayTextAt(i, orig);
        QVERIFY(origens.contains(QStringLiteral("COMPRA")));
        QVERIFY(origens.contains(QStringLiteral("DOAÇÃO")));
        // Fixed size before the capture, so the snapshots keep the same dimensions between runs.
        t.resize(1100, 700);
        captura(t, "incorporacao_aquisicoes");

        // One reply only, Yes to the confirmation. The two boxes that follow are not questions.
        rec.answers = {true};
        t.btnok->click();
        // the question, the outcome, and the books check after the run: the
        // asset accounts are the older chart's six-digit codes, which the
        // chart of the journal lacks
        QCOMPARE(rec.boxes.size(), 3);
        QCOMPARE(rec.boxes[0].text, QStringLiteral("Deseja realmente incorporar ou reincorporar os cadastros patrimoniais do exercício?"));
        QCOMPARE(rec.boxes[0].title, QStringLiteral("Confirma?"));
        // The count in the success message is the number of rows the list showed.
        QCOMPARE(rec.boxes[1].text, QStringLiteral("Incorporação efetuada com sucesso! Foram Incorporados %1 lançamentos.").arg(t.cdscadpat.recordCount()));
        // At least one written IE=37 line carries a BALCO missing from CONPLA_TCE. That is what
        // the third box has to report.
        QVERIFY(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE L WHERE IE=37 AND BALCO IS NOT NULL AND NOT EXISTS "
                                      "(SELECT 1 FROM CONPLA_TCE P WHERE P.BALCO = L.BALCO)")) > 0);
        QCOMPARE(rec.boxes[2].title, QStringLiteral("Conferência dos Livros"));
        QVERIFY(rec.boxes[2].text.contains(QStringLiteral("CONTA FORA DO PLANO")));
        QVERIFY(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37")) > 0);
        // After one run, Ok stays disabled and Cancel becomes "Fechar", so the window runs only
        // once per opening.
        QVERIFY(!t.btnok->isEnabled());
        QCOMPARE(t.btncancel->text(), QStringLiteral("Fechar"));
    }

    // No mode chosen runs the write-offs; the list asks for marked ones.
    void semModoRodaBaixas()
    {
        // The reply is set before the click because no mode is picked and the confirmation comes
        // straight away.
        ui::MessageRecorder rec;
        rec.answers = {true};
        TFrmIncorporacao t(*m_dm);
        t.show();
        t.btnok->click();
        // value(0) returns an empty box when nothing was shown, so a missing confirmation fails
        // the comparison instead of reading out of range.
        QCOMPARE(rec.boxes.value(0).text, QStringLiteral("Deseja realmente incorporar ou reincorporar as baixas patrimoniais do exercício?"));
        // without the mode's choice the unmarked write-offs stay unmarked, and out
        QVERIFY(numero(QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE TIPO='B' AND INCORPA IS NULL")) > 0);
        // The write-offs run leaves IE=37 alone.
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=37")), 0.0);
        // One IE=38 line with BALCO, IMP '600' and a credit is written for each 2008 write-off
        // whose INCORPA is 'D'.
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE=38 AND BALCO IS NOT NULL AND IMP='600' AND CREDI IS NOT NULL")),
                 numero(QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE TIPO='B' AND INCORPA='D' AND EXTRACT(YEAR FROM DATA)=2008")));
    }

    void naoNaoMudaNada()
    {
        ui::MessageRecorder rec;
        TFrmIncorporacao t(*m_dm);
        t.show();
        t.itemBaixas->click();
        // The write-offs mode shows Memo1.
        QVERIFY(!t.Memo1->isHidden());
        // Taken before the click so the No answer can be shown to leave CONDIA_TCE untouched.
        const double antes = numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE"));
        rec.answers = {false};
        t.btnok->click();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), antes);
        // Answering No still uses up the window's single run.
        QVERIFY(!t.btnok->isEnabled());
        QCOMPARE(t.btncancel->text(), QStringLiteral("Fechar"));
        // the list shows the write-offs marked for incorporation only
        QCOMPARE(t.cdscadpat.recordCount(), int(numero(QStringLiteral("SELECT COUNT(*) FROM MOVBEM WHERE TIPO='B' AND INCORPA='D'"))));
    }

    // A closed year: the window asks (No preselected); No changes nothing.
    void anoEncerradoPergunta()
    {
        // A FINAL row dated at the year's end closes the year before the window is opened.
        testing::exec(*m_ano, QStringLiteral("INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008')"));
        ui::MessageRecorder rec;
        TFrmIncorporacao t(*m_dm);
        t.show();
        t.itemAquisicoes->click();
        const double antes = numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE"));
        // Yes to the confirmation, then No to the closed-journal question. The third box is the
        // notice that nothing changed.
        rec.answers = {true, false};
        t.btnok->click();
        QCOMPARE(rec.boxes.size(), 3);
        QVERIFY(rec.boxes[1].question);
        QVERIFY(rec.boxes[1].defaultNo);
        QVERIFY(rec.boxes[1].text.contains(QStringLiteral("O diário está encerrado em 31/12/2008")));
        QVERIFY(rec.boxes[2].text.startsWith(QStringLiteral("Nada foi alterado: o diário está encerrado em 31/12/2008.")));
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE")), antes);
        // The closing row is still there: answering No does not reopen the year.
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 1.0);
    }

    void listaVazia()
    {
        // With MOVBEM empty, the write-offs mode has nothing to list, and the only box is a
        // warning naming the year.
        testing::exec(*m_ano, QStringLiteral("DELETE FROM MOVBEM"));
        ui::MessageRecorder rec;
        TFrmIncorporacao t(*m_dm);
        t.show();
        t.itemBaixas->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não foram encontrados Movimento de Baixas patrimoniais efetuados no ano de 2008 !")});
        QCOMPARE(rec.boxes[0].icon, ui::Icon::Warning);
    }

    // One movement typed and posted: the block's account lines are listed.
    void automaticoUmMovimento()
    {
        ui::MessageRecorder rec;
        TFRMAUTOMATICO t(*m_dm);
        t.resize(1100, 700);
        t.show();
        // The fields below are left by moving focus, and leaving them fills titco and enables or
        // disables fields. The wait makes sure focus changes take effect on an active window.
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        // Ok is only enabled once Incluir starts a movement.
        QVERIFY(!t.btnok->isEnabled());
        QVERIFY(t.btnincluir->isEnabled());
        t.btnincluir->click();
        QVERIFY(t.btnok->isEnabled());
        // Incluir starts the debit at "0" and the vinculo group at "001".
        QCOMPARE(t.editdebito->text(), QStringLiteral("0"));
        QCOMPARE(t.vinculo->edVingrupo->text(), QStringLiteral("001"));
        t.dbbalco->setFocus();
        // Typed key by key as a user would. Moving focus to dtlan then looks the code up and shows
        // its title and side.
        QTest::keyClicks(t.dbbalco, QStringLiteral("331101"));
        t.dtlan->setFocus();
        QCOMPARE(t.titco->text(), QStringLiteral("MOVEIS E UTENSILIOS -> D"));
        t.dtlan->setValue(QStringLiteral("10/03/2008"));
        t.editdebito->setFocus();
        // Comma decimal. Leaving the debit with a value disables the credit field and shows the
        // origin choice.
        t.editdebito->setText(QStringLiteral("1250,40"));
        t.memo1->setFocus();
        QVERIFY(!t.editcredito->isEnabled());
        QVERIFY(!t.origemCDR->isHidden());
        QCOMPARE(t.Itemcompra->text(), QStringLiteral("Compra"));
        // Quote, dash and accents must be stored verbatim. The SQL check below doubles the quote
        // to match.
        t.memo1->setPlainText(QStringLiteral("MESA D'ÁGUA – 45 CARACTERES ÇÃO"));
        t.itemDoacao->setChecked(true);
        captura(t, "automatico_digitado");
        t.btnok->click();
        // If any box appeared, the failure prints its texts.
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        QVERIFY(!t.btnok->isEnabled());
        QCOMPARE(t.titco->text(), QStringLiteral("Nenhum selecionado"));
        // Six CONDIA lines are written for the block, of which four are listed.
        QCOMPARE(t.lista.recordCount(), 4); // two headings are not listed
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30")), 6.0);
        // The block balances: its debits equal its credits.
        QCOMPARE(numero(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA WHERE IE=30")), 0.0);
        QCOMPARE(numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30 AND DISCRI='MESA D''ÁGUA – 45 CARACTERES ÇÃO'")), 1.0);
        captura(t, "automatico_lancado");
    }

    // Another workstation writes a block between "Incluir" and "Ok": the
    // block typed here takes the numbers after it.
    void automaticoNumerosNoOk()
    {
        ui::MessageRecorder rec;
        TFRMAUTOMATICO t(*m_dm);
        t.show();
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        t.btnincluir->click();
        // Written directly after Incluir, as another workstation would, with AUTOMA 4 and IMP 7.
        // The movement typed next must take the numbers after these.
        testing::exec(*m_ano, QStringLiteral("INSERT INTO CONDIA (SEQUENCIA, IE, BALCO, IMP, AUTOMA, DEBIT, DATAE) VALUES (0, 30, '331101', 7, 4, 5, '2008-01-31')"));
        t.dbbalco->setFocus();
        QTest::keyClicks(t.dbbalco, QStringLiteral("331101"));
        t.dtlan->setFocus();
        t.dtlan->setValue(QStringLiteral("10/03/2008"));
        t.editdebito->setFocus();
        t.editdebito->setText(QStringLiteral("80"));
        t.memo1->setFocus();
        t.memo1->setPlainText(QStringLiteral("ESTANTE"));
        t.Itemcompra->setChecked(true);
        t.btnok->click();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('\n'))));
        const double linhas = numero(QStringLiteral("SELECT COUNT(*) FROM CONDIA WHERE IE=30 AND AUTOMA=5"));
        // The purchase rule may give a three- or six-line block, so both counts are accepted. What
        // matters is AUTOMA 5 and IMP from 8.
        QVERIFY(linhas == 3 || linhas == 6);
        QCOMPARE(numero(QStringLiteral("SELECT MIN(IMP) FROM CONDIA WHERE IE=30 AND AUTOMA=5")), 8.0);
    }

    // An unknown vínculo group is told in this screen's words, then the search opens.
    void automaticoGrupoDesconhecido()
    {
        ui::MessageRecorder rec;
        TFRMAUTOMATICO t(*m_dm);
        t.show();
        t.btnincluir->click();
        bool pesquisou = false;
        // The search is replaced by a stub that only records the call and returns no selection, so
        // no dialog opens.
        t.vinculo->pesquisa = [&](QWidget*) {
            pesquisou = true;
            return std::optional<selecao::Vinculo>();
        };
        t.vinculo->edVingrupo->setText(QStringLiteral("999"));
        // Runs the group's leave handling directly instead of moving focus.
        t.vinculo->saiGrupo();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Não existem esse grupo de vinculo")});
        QCOMPARE(rec.boxes[0].title, QStringLiteral("Atenção"));
        QVERIFY(pesquisou);
    }
};

QTEST_MAIN(TstIncorporacaoTelas)
#include "tst_journal_incorporacao_telas.moc"

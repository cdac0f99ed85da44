// The inconsistency screen on a real year: the findings shown on opening,
// the panel hidden on clean data, the printout and the unpaid commitments.
#include "TestDatabases.h"

#include "common/VerificacaoInicial.h"
#include "common/ui/UInconsistencia.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

namespace {
// Inserts a client for year 2008 and supplier 8 with no INSMF; the check reports that supplier as
// lacking a valid CPF/CNPJ.
const char* kAno = "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');"
                   "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (8, 'SEM CPF', NULL);";
// This is the warning box text expected whenever the check finds errors.
const QString kAviso = QStringLiteral("Verificação efetuada! Alguns erros foram encontrados e precisam ser corrigidos, para que possam ser feitos qualquer tipo de lançamento!");
} // namespace

// init and cleanup give each test a fresh installation and a fresh Tdm, so no test sees rows
// another one inserted.
class TstInconsistencia : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        // The rows are inserted before Tdm is built, so it opens on a year that already holds
        // them.
        testing::exec(*m_inst->year, QString::fromUtf8(kAno));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // Objects are released in the reverse order of creation: the Tdm first, then the
        // installation.
        m_dm.reset();
        m_inst.reset();
    }

    void mostraOsAchadosAoAbrir()
    {
        // Payment order 5 is dated 30/12/2007, outside the 2008 year, which adds the second and
        // third finding lines.
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (1, 1, 8, 'OR');"
                                                    "INSERT INTO ORDPAG (ORDPG, DTPAG, COMP) VALUES (5, '2007-12-30', 'S')"));
        ui::MessageRecorder caixas;
        TFrmInconsistencia tela(*m_dm);
        int aguardes = 0;
        // Swapping in a bare widget lets the test count how many waiting windows the check opens;
        // exactly one is expected.
        tela.criaAguarde = [&] {
            ++aguardes;
            return std::make_unique<QWidget>();
        };
        tela.show();
        // The check runs after show, so QTRY_COMPARE polls until the box arrives or the timeout
        // passes.
        QTRY_COMPARE(caixas.texts(), QStringList{kAviso});
        QCOMPARE(aguardes, 1);
        QVERIFY(tela.PANEL_ERRO->isVisible());
        QCOMPARE(tela.MEMO1->toPlainText(), QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO 8-SEM CPF!\n"
                                                           "-> MÓDULO CONTAS -PAGAMENTOS COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES ORDENS DE PAGAMENTO!\n"
                                                           "-> OP 5 DTPAG 30/12/2007!\n"));
        QCOMPARE(caixas.boxes[0].title, QStringLiteral("Atenção"));

        // the printout holds the memo's text under its heading
        QString texto;
        // ModalScript answers the preview dialog when it opens: it keeps the text of page 0 and
        // accepts.
        const ui::ModalScript previa([&](QDialog& d) {
            texto = dynamic_cast<report::PreviewWindow&>(d).pages().allText(0);
            return int(QDialog::Accepted);
        });
        tela.btnimprimeClick();
        QVERIFY(texto.contains(QStringLiteral("INCONSISTENCIAS - AUDESP")));
        QVERIFY(texto.contains(QStringLiteral("PRINCIPAIS CORREÇÕES À SEREM FEITAS")));
        QVERIFY(texto.contains(QStringLiteral("8-SEM CPF!")));

        // "Restos a Pagar" opens what the program set
        QWidget* dono = nullptr;
        // The hook stands in for the real window and records the owner it receives, which must be
        // the screen itself.
        tela.abreRestos = [&](QWidget* owner) { dono = owner; };
        tela.BitBtn1->click();
        QCOMPARE(dono, &tela);
    }

    // A file that cannot be written (a folder in its place): one box naming
    // it, and no findings shown.
    void arquivoQueNaoSeGravaNaoMostraAchados()
    {
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (1, 1, 8, 'OR')"));
        // Any existing file is removed and a folder with an entry inside takes its path, so
        // writing the file fails with EISDIR.
        const QString arquivo = verificacaoinicial::arquivoErros();
        QFile::remove(arquivo);
        QVERIFY(QDir().mkpath(arquivo + QStringLiteral("/ocupado")));
        ui::MessageRecorder caixas;
        TFrmInconsistencia tela(*m_dm);
        // The check is called directly without show, so only this one check runs.
        tela.btnverificaClick();
        QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + qt_error_string(EISDIR)
                                             + QLatin1Char('.')});
        // isVisibleTo judges visibility relative to the screen, which works even though the screen
        // itself is never shown.
        QVERIFY(!tela.PANEL_ERRO->isVisibleTo(&tela));
        QVERIFY(tela.MEMO1->toPlainText().isEmpty());
    }

    void dadosLimposEscondemOPainel()
    {
        // With no suppliers left, the check has nothing to report, so no box appears and the panel
        // stays hidden.
        testing::exec(*m_inst->year, QStringLiteral("DELETE FROM DESFOR"));
        ui::MessageRecorder caixas;
        TFrmInconsistencia tela(*m_dm);
        tela.show();
        QTRY_VERIFY(!tela.PANEL_ERRO->isVisibleTo(&tela));
        QVERIFY(caixas.boxes.isEmpty());
    }

    // ERROTCE.TXT cannot be replaced (a folder took its name): the screen
    // tells why, and does not show it as findings.
    void arquivoNaoGravadoEFalha()
    {
        const QString arquivo = verificacaoinicial::arquivoErros();
        // An empty folder with the file's name makes the write fail with EISDIR.
        QVERIFY(QDir().mkpath(arquivo));
        ui::MessageRecorder caixas;
        TFrmInconsistencia tela(*m_dm);
        tela.show();
        // Exactly one box appears: the write failure stands alone, without the findings warning.
        QTRY_COMPARE(caixas.boxes.size(), 1);
        QCOMPARE(caixas.boxes[0].text,
                 QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + qt_error_string(EISDIR) + QLatin1Char('.'));
        QCOMPARE(caixas.boxes[0].title, QStringLiteral("Atenção"));
        QCOMPARE(caixas.boxes[0].icon, ui::Icon::Error);
        QVERIFY(!tela.PANEL_ERRO->isVisibleTo(&tela));
        QVERIFY(tela.MEMO1->toPlainText().isEmpty());
    }
};

QTEST_MAIN(TstInconsistencia)
#include "tst_common_inconsistencia.moc"

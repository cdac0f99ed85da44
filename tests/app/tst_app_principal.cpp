// The main window: screens opened one at a time, the close button, the
// schema step, the menus, the edit-state lock, caption and status bar.
#include "TestDatabases.h"

#include "app/Calculadora.h"
#include "app/SinaisDeSaida.h"
#include "app/Telas.h"
#include "app/principal.h"
#include "data/Udados.h"
#include "platform/ui/GroupBar.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <csignal>

// Each test gets a fresh installation, a data module and a shown main window. The installation's
// year database holds one CADCLI row, whose client name later shows in the status bar.
class TstPrincipal : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;
    std::unique_ptr<TFrmPrincipalDiario8> m_w;

    static TFrmPrincipalDiario8::Fabrica tela(const char* name)
    {
        return [name](QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(QString::fromLatin1(name));
            auto* edit = new QLineEdit(w);
            Q_UNUSED(edit);
            auto* ok = new QPushButton(w);
            ok->setObjectName(QStringLiteral("btnok"));
            return w;
        };
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');"));
        m_dm = std::make_unique<data::Tdm>();
        m_w = std::make_unique<TFrmPrincipalDiario8>(*m_dm);
        m_w->show();
        // Waiting until the window is exposed lets the tests that send Esc or key clicks reach a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
    }
    void cleanup()
    {
        // Torn down in reverse order of creation: the window goes before the data module it was
        // built on, and that module goes before the installation's databases.
        m_w.reset();
        m_dm.reset();
        m_inst.reset();
    }

    void abreKeepsOneScreen()
    {
        m_w->registraTela(Tela::LancRotina, tela("FrmlancRotina"));
        m_w->registraTela(Tela::Manutencao, tela("frmmanutencao"));
        m_w->executa(Tela::LancRotina);
        // A QPointer clears itself when its widget is deleted. Its isNull check therefore proves
        // the first screen was destroyed, not merely hidden.
        QPointer<QWidget> rotina = m_w->telaAtiva();
        QVERIFY(rotina);
        QCOMPARE(rotina->objectName(), QStringLiteral("FrmlancRotina"));
        QVERIFY(qobject_cast<QMdiSubWindow*>(rotina->parentWidget())->isMaximized());
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Lançamento Rotina"));
        m_w->executa(Tela::Manutencao);
        QVERIFY(rotina.isNull()); // closed and destroyed
        QCOMPARE(m_w->telaAtiva()->objectName(), QStringLiteral("frmmanutencao"));
        QCOMPARE(m_w->mdi->subWindowList().size(), 1);
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Manutenção do Diário"));
        // The subtitle is set to a run of spaces rather than emptied, unlike after the close
        // button.
        QCOMPARE(m_w->lblsubtitulo->text(), QStringLiteral("           "));
    }

    void entriesWithoutScreenDoNothing()
    {
        // Tela::Final has no factory registered in this test, so executa opens nothing and the
        // caption keeps its start-up text.
        m_w->executa(Tela::Final);
        QVERIFY(!m_w->telaAtiva());
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Diário / Razão"));
    }

    void closeButton()
    {
        m_w->registraTela(Tela::PlanoContas, tela("FrmBalco"));
        m_w->executa(Tela::PlanoContas);
        QPointer<QWidget> chart = m_w->telaAtiva();
        // The close button works in two steps. With a screen open it closes only that screen and
        // leaves a caption without spaces around the slash. Pressed again with nothing open, it
        // hides the main window.
        m_w->btnfechar->click();
        QVERIFY(chart.isNull());
        QVERIFY(m_w->isVisible());
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Diário/Razão"));
        QCOMPARE(m_w->lblsubtitulo->text(), QString());
        m_w->btnfechar->click();
        QVERIFY(!m_w->isVisible());
    }

    void terminationSignalsCloseLikeSair_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void terminationSignalsCloseLikeSair()
    {
        QFETCH(int, signal);
        m_w->registraTela(Tela::PlanoContas, tela("FrmBalco"));
        m_w->executa(Tela::PlanoContas);
        // The screen is put in edit state so the signal route is checked even while navigation is
        // locked.
        funcoes::HabilitaEdicao(m_w->telaAtiva()); // even a screen in edit state
        // SinaisDeSaida turns the raised signal into the given callback. QTRY_VERIFY keeps
        // processing events until the window hides, so the close may land after raise returns.
        SinaisDeSaida sinais([this] { m_w->close(); });
        ::raise(signal);
        QTRY_VERIFY(!m_w->isVisible());
        // the engine still answers: the program ends through its own teardown
        QCOMPARE(m_dm->Conexao.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    }

    void escapeOnTheFrame()
    {
        m_w->registraTela(Tela::PlanoContas, tela("FrmBalco"));
        m_w->executa(Tela::PlanoContas);
        QPointer<QWidget> chart = m_w->telaAtiva();
        m_w->activateWindow();
        m_w->setFocus();
        // Esc sent to the main window itself, not the screen, closes the active screen.
        QTest::keyClick(m_w.get(), Qt::Key_Escape);
        QVERIFY(chart.isNull());
    }

    void automaAddedOnlyWhenMissing()
    {
        // the window added it when created; nothing to do from then on
        QVERIFY(!garanteColunaAutoma(*m_dm));
        QCOMPARE(m_dm->Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='CONDIA' AND RDB$FIELD_NAME='AUTOMA'")).toInt(), 1);
        testing::exec(m_dm->Conexao, QStringLiteral("ALTER TABLE CONDIA DROP AUTOMA"));
        // garanteColunaAutoma returns true only when it had to add CONDIA.AUTOMA. Once the column
        // is dropped, one call restores it and the next finds nothing to do.
        QVERIFY(garanteColunaAutoma(*m_dm));
        QVERIFY(!garanteColunaAutoma(*m_dm));
    }

    void hiddenEntriesInTheRightClickMenu_data()
    {
        QTest::addColumn<int>("tela");
        QTest::newRow("Histórico Padrão") << int(Tela::HistoricoPadrao);
        QTest::newRow("Lançar Automático") << int(Tela::LancAutomatico);
        QTest::newRow("Incorpora Patrimônio") << int(Tela::Incorpora);
        QTest::newRow("Checagem") << int(Tela::Checagem);
        QTest::newRow("Razão por Sistema") << int(Tela::RazaoSistema);
    }
    void hiddenEntriesInTheRightClickMenu()
    {
        QFETCH(int, tela);
        const Tela t = Tela(tela);
        // These five entries are hidden in the main menu but shown in the right-click menu.
        // Triggering the popup item must still run the factory registered for the same Tela.
        QVERIFY(!m_w->itensMenu[t]->isVisible());
        QVERIFY(m_w->itensPopup[t]->isVisible());
        bool opened = false;
        m_w->registraTela(t, [&](QWidget* parent) {
            opened = true;
            return new QWidget(parent);
        });
        m_w->itensPopup[t]->trigger();
        QVERIFY(opened);
    }

    // The real screens behind the two hidden entries: the automatic entries
    // as the working screen, the incorporation as a modal dialog, each with
    // its heading.
    void automaticEntriesAndIncorporationScreens()
    {
        registraTelas(*m_w, *m_dm);
        m_w->itensPopup[Tela::LancAutomatico]->trigger();
        QWidget* screen = m_w->telaAtiva();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("FRMAUTOMATICO"));
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Lançamento Automático"));
        QString aberta;
        {
            // ModalScript answers the modal incorporation dialog in place of a user, so the test
            // does not block. It records the object name and title and rejects the dialog; the
            // caption still changes.
            const ui::ModalScript script([&](QDialog& d) {
                aberta = d.objectName() + QLatin1Char('|') + d.windowTitle();
                return int(QDialog::Rejected);
            });
            m_w->itensPopup[Tela::Incorpora]->trigger();
        }
        QCOMPARE(aberta, QStringLiteral("FrmIncorporacao|Incorporação do patrimonio."));
        QCOMPARE(m_w->lblprincipal->text(), QStringLiteral("Incorporar do Patrimônio"));
    }

    void editStateLocksNavigation()
    {
        m_w->registraTela(Tela::PlanoContas, tela("FrmBalco"));
        m_w->executa(Tela::PlanoContas);
        QWidget* screen = m_w->telaAtiva();
        funcoes::HabilitaEdicao(screen);
        QVERIFY(!m_w->navigationEnabled());
        // Requiring at least eight actions keeps the loop below from passing over an empty list.
        QVERIFY(m_w->acoesNavegacao.size() >= 8);
        for (QAction* a : m_w->acoesNavegacao)
            QVERIFY(!a->isEnabled());
        for (QAction* a : m_w->popprin->actions())
            QVERIFY(!a->isEnabled());
        // Edit state also disables the shortcut bar's buttons, the calculator button and the group
        // headers, so no route can switch screens mid-edit.
        QVERIFY(!m_w->botoesBarra[Tela::LancRotina]->isEnabled());
        QVERIFY(!m_w->SpeedButton15->isEnabled());
        QVERIFY(!m_w->barra->header(0)->isEnabled());
        funcoes::DesabilitaEdicao(screen);
        QVERIFY(m_w->navigationEnabled());
        for (QAction* a : m_w->acoesNavegacao)
            QVERIFY2(a->isEnabled() || !a->isVisible(), qPrintable(a->text())); // a hidden action reads disabled
        QVERIFY(m_w->botoesBarra[Tela::LancRotina]->isEnabled());
        // a dialog that is not an MDI child leaves the main window alone
        QWidget dialog;
        funcoes::HabilitaEdicao(&dialog);
        QVERIFY(m_w->navigationEnabled());
    }

    // Whatever closes a screen in edit state asks, runs its Cancela and unlocks the program.
    void closingInEditState_data()
    {
        QTest::addColumn<int>("como");  // 0 the child's close button, 1 Esc on the frame, 2 "X" of the bar
        QTest::addColumn<bool>("resposta");
        QTest::newRow("close button, yes") << 0 << true;
        QTest::newRow("close button, no keeps editing") << 0 << false;
        QTest::newRow("Esc on the frame, yes") << 1 << true;
        QTest::newRow("Esc on the frame, no keeps editing") << 1 << false;
        QTest::newRow("X, yes") << 2 << true;
    }
    void closingInEditState()
    {
        QFETCH(int, como);
        QFETCH(bool, resposta);
        int cancelou = 0;
        // The screen's btncancel stands in for its Cancela: it counts the click and ends edit
        // state. A yes answer must therefore both cancel and unlock the program.
        m_w->registraTela(Tela::PlanoContas, [&cancelou](QWidget* parent) {
            auto* w = new QWidget(parent);
            auto* cancel = new QPushButton(w);
            cancel->setObjectName(QStringLiteral("btncancel"));
            QObject::connect(cancel, &QPushButton::clicked, w, [w, &cancelou] {
                ++cancelou;
                funcoes::DesabilitaEdicao(w);
            });
            return w;
        });
        m_w->executa(Tela::PlanoContas);
        QPointer<QWidget> screen = m_w->telaAtiva();
        funcoes::HabilitaEdicao(screen);
        QVERIFY(!m_w->navigationEnabled());
        ui::MessageRecorder rec;
        // The one queued answer decides the Confirma box. Yes closes the screen after cancelling;
        // no leaves the screen open and still locked.
        rec.answers = {resposta};
        if (como == 0) {
            qobject_cast<QMdiSubWindow*>(screen->parentWidget())->close();
        } else if (como == 1) {
            m_w->activateWindow();
            m_w->setFocus();
            QTest::keyClick(m_w.get(), Qt::Key_Escape);
        } else {
            // The X of the bar, with a screen open, closes only the screen, so the main window
            // stays visible here as well.
            m_w->btnfecharClick();
        }
        // The screen is deleted through a posted deferred delete. Flushing it makes the isNull
        // check reflect the actual destruction.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].title, QStringLiteral("Confirma"));
        QCOMPARE(screen.isNull(), resposta);
        QCOMPARE(cancelou, resposta ? 1 : 0);
        QCOMPARE(m_w->navigationEnabled(), resposta);
        QVERIFY(m_w->isVisible());
    }

    // The maximised screen is framed as the program's own: no toolkit icon or window buttons in the menu bar.
    void screenWithoutToolkitButtons()
    {
        m_w->registraTela(Tela::PlanoContas, tela("FrmBalco"));
        m_w->executa(Tela::PlanoContas);
        QWidget* screen = m_w->telaAtiva();
        auto* s = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        QVERIFY(s->isMaximized());
        QVERIFY(s->windowFlags().testFlag(Qt::FramelessWindowHint));
        // A corner widget may exist as long as it is hidden. The check fails only if a visible
        // icon or window button sits in either corner while the screen is maximised.
        QVERIFY(!m_w->menuBar()->cornerWidget(Qt::TopLeftCorner) || !m_w->menuBar()->cornerWidget(Qt::TopLeftCorner)->isVisible());
        QVERIFY(!m_w->menuBar()->cornerWidget(Qt::TopRightCorner) || !m_w->menuBar()->cornerWidget(Qt::TopRightCorner)->isVisible());
    }

    // A key the active screen's buttons use ("Im&primir") is not also a
    // mnemonic of the menu bar ("&Plano de Contas"); it comes back after.
    void noMnemonicTakenTwice()
    {
        // Gathers the Alt+letter mnemonics of the menu bar's top-level entries.
        // QKeySequence::mnemonic yields an empty sequence for text without an ampersand, so those
        // are skipped.
        auto mnemonicosDaBarra = [this] {
            QSet<QKeySequence> k;
            for (const QAction* a : m_w->menuBar()->actions())
                if (const QKeySequence m = QKeySequence::mnemonic(a->text()); !m.isEmpty())
                    k.insert(m);
            return k;
        };
        const QKeySequence altP(Qt::ALT | Qt::Key_P);
        // Alt+P belongs to the bar while no screen is open.
        QVERIFY(mnemonicosDaBarra().contains(altP));
        registraTelas(*m_w, *m_dm); // the real chart screen
        m_w->executa(Tela::PlanoContas);
        QWidget* screen = m_w->telaAtiva();
        QSet<QKeySequence> daTela;
        for (const QAbstractButton* b : screen->findChildren<QAbstractButton*>())
            if (const QKeySequence m = QKeySequence::mnemonic(b->text()); !m.isEmpty())
                daTela.insert(m);
        QVERIFY(daTela.contains(altP));
        // While the chart screen is open, no mnemonic of its buttons may remain on the menu bar.
        QVERIFY(!mnemonicosDaBarra().intersects(daTela));
        screen->parentWidget()->close();
        // The subwindow's close finishes through events, so the wait lets the bar take Alt+P back.
        QTRY_VERIFY(m_w->telaAtiva() == nullptr);
        QVERIFY(mnemonicosDaBarra().contains(altP));
    }

    void calculatorTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("digitado"); // then Enter
        QTest::addColumn<QString>("visor");
        // Each row is typed and then followed by Enter. A comma is the decimal separator in input
        // and result, so 1,5*3 shows 4,5. The c in the last row clears the division error before
        // 2+2 is typed.
        QTest::newRow("sum") << "15+5" << "20";
        QTest::newRow("decimal comma") << "1,5*3" << "4,5";
        QTest::newRow("division by zero") << "5/0" << "Não é possível dividir por zero";
        QTest::newRow("after the error, a new sum") << "5/0c2+2" << "4";
    }
    void calculatorTakesTheKeyboard()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, visor);
        TCalculadora* c = TCalculadora::mostra();
        QTest::keyClicks(c, digitado);
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(c->visor->text(), visor);
        // Closed at the end of each row.
        c->close();
    }

    // "Sair" ends the program: an open calculator must not keep it running.
    void closingTheWindowClosesTheCalculator()
    {
        // SpeedButton15 opens the calculator, which is found as a visible top-level widget by
        // object name.
        m_w->SpeedButton15->click();
        QPointer<QWidget> calc;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Calculadora") && w->isVisible())
                calc = w;
        QVERIFY(calc);
        m_w->close();
        // The calculator passes whether closing the main window destroyed it or only hid it.
        QVERIFY(calc.isNull() || !calc->isVisible());
    }

    void captionAndStatusBar()
    {
        // Only the prefix and suffix are fixed; the update date between them varies.
        QVERIFY(m_w->windowTitle().startsWith(QStringLiteral("KVIR 8.0 - MODULO DIÁRIO/RAZÃO - Atualizado dia ")));
        QVERIFY(m_w->windowTitle().endsWith(QStringLiteral(" - Versão: 8.0.0.1")));
        // Status panel 1 shows the client name inserted in init, and panel 3 the version.
        QCOMPARE(m_w->painelStatus[1]->text(), QStringLiteral("PREFEITURA DE TESTE"));
        QCOMPARE(m_w->painelStatus[3]->text(), QStringLiteral("Versão: 8.0.0.1"));
    }

    void shortcutBar()
    {
        QCOMPARE(m_w->barra->groupCount(), 5);
        // The bar starts with all five groups closed, shown by -1. Opening one group closes the
        // one open before.
        QCOMPARE(m_w->barra->openGroup(), -1);
        m_w->barra->header(2)->click();
        QCOMPARE(m_w->barra->openGroup(), 2);
        m_w->barra->header(3)->click();
        QCOMPARE(m_w->barra->openGroup(), 3);
        QVERIFY(!m_w->barra->panel(2)->isVisible());
        // The Histórico Padrão button is kept out of view in its group, like its hidden main-menu
        // entry.
        QVERIFY(!m_w->botoesBarra[Tela::HistoricoPadrao]->isVisibleTo(m_w->barra->panel(1)));
        // SpeedButton13 hides the whole bar and shows SpeedButton12, which brings the bar and
        // SpeedButton13 back.
        m_w->SpeedButton13->click();
        QVERIFY(!m_w->barra->isVisible());
        QVERIFY(m_w->SpeedButton12->isVisible());
        m_w->SpeedButton12->click();
        QVERIFY(m_w->barra->isVisible());
        QVERIFY(m_w->SpeedButton13->isVisible());
    }

    void oneCalculator()
    {
        m_w->SpeedButton15->click();
        QWidget* first = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Calculadora") && w->isVisible())
                first = w;
        QVERIFY(first);
        first->hide();
        m_w->SpeedButton15->click();
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += w->objectName() == QLatin1String("Calculadora") ? 1 : 0;
        QCOMPARE(count, 1);
        QVERIFY(first->isVisible());
        first->close();
    }
};

// QTEST_MAIN creates the application and runs every slot, each wrapped by init and cleanup.
QTEST_MAIN(TstPrincipal)
#include "tst_app_principal.moc"

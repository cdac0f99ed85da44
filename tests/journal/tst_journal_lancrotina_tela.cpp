// The routine entry screen driven through its widgets: lists, check boxes,
// the vínculo fields, a run's feedback, its questions, the stop request
// (which undoes the run) and the flag that outlives the screen.
#include "RotinaDados.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/ui/ULancRotina.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"

#include <QDialog>
#include <QtTest>

namespace {
// The two messages a stopped run shows, in this order: the stop itself, then the report that
// nothing was changed. Both stop tests compare the whole list of texts against it.
const QStringList kInterrompido{QStringLiteral("Lançamento interrompido pelo usuário!"),
                                QStringLiteral("Trabalho interrompido pelo usuário. Nada foi alterado.")};
} // namespace

// Every test starts from the fixture that init builds. cleanup releases the data module before the
// installation whose databases it reads.
class TstLancRotina : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // The data module that every screen is built on. A test that rewrites the event definitions
    // builds a new one afterwards.
    std::unique_ptr<data::Tdm> m_dm;

    // The screen is shown so that the later checks on visibility, focus and closing apply to a
    // live window.
    std::unique_ptr<TFrmlancRotina> tela()
    {
        auto t = std::make_unique<TFrmlancRotina>(*m_dm);
        t->show();
        return t;
    }
    // Both dates go in as text in the day/month/year mask, so a partly blank date such as "  /
    // /2008" can be typed exactly as a user would leave it.
    static void periodo(TFrmlancRotina& t, const QString& de, const QString& ate)
    {
        t.de->setValue(de);
        t.ate->setValue(ate);
    }
    // Answers the next modal dialog (the vínculo look-up) with OK or Cancel.
    static void respondeDialogo(bool ok)
    {
        // A zero-delay timer fires only once an event loop runs, which here is the modal loop
        // opened by the next call. If no modal widget is active at that moment, the timer does
        // nothing.
        QTimer::singleShot(0, [ok] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                ok ? d->accept() : d->reject();
        });
    }
    // Counts the journal rows in the year database. The WHERE fragment is appended verbatim, so
    // callers pass complete SQL conditions.
    int linhas(const QString& where)
    {
        return int(testing::number(*m_inst->year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE ") + where));
    }

private slots:
    // The order matters. The year rows go in first, then the events are written to the auxiliary
    // events database, and only after that is the data module built over both. Parar is static and
    // outlives every screen and test, so it is cleared here.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromUtf8(rotinadados::kAno));
        auto eventos = testing::connect(m_inst->base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        rotinadados::gravaEventos(*eventos, rotinadados::eventosPadrao());
        m_dm = std::make_unique<data::Tdm>();
        TFrmlancRotina::Parar = false;
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // Each choice stays disabled until its check box is ticked.
    void listasEEscolhas()
    {
        auto t = tela();
        QCOMPARE(t->windowTitle(), QStringLiteral("Lançamentos de Rotina..."));
        QCOMPARE(t->ComboBox1->count(), 2);
        QCOMPARE(t->ComboBox1->itemText(0), QStringLiteral("001 RECEITA ARRECADADA"));
        QCOMPARE(t->ComboBox1->itemText(1), QStringLiteral("002 CONSIGNACAO"));
        QCOMPARE(t->CBENTIDADE->count(), 3);
        QCOMPARE(t->CBENTIDADE->itemText(1), QStringLiteral("02 - CÂMARA"));
        QCOMPARE(t->CBENTIDADE->itemText(2), QStringLiteral("100 - INSTITUTO DE PREVIDÊNCIA"));
        for (QWidget* w : std::initializer_list<QWidget*>{t->ComboBox1, t->editvincpre, t->editvinccod, t->btnconsultaPre, t->CBENTIDADE})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(t->labelesc->isHidden());
        // The initial date shows the bare mask, with blanks where the digits go.
        QCOMPARE(t->de->value(), QStringLiteral("  /  /    "));

        QTest::mouseClick(t->chtodos, Qt::LeftButton);
        QVERIFY(t->ComboBox1->isEnabled());
        QTest::mouseClick(t->chvinc, Qt::LeftButton);
        QVERIFY(t->editvincpre->isEnabled() && t->editvinccod->isEnabled() && t->btnconsultaPre->isEnabled());
        QTest::mouseClick(t->CheckBox1, Qt::LeftButton);
        // Ticking the entity box selects the first item. Unticking it disables the combo and
        // clears the selection to -1.
        QVERIFY(t->CBENTIDADE->isEnabled());
        QCOMPARE(t->CBENTIDADE->currentIndex(), 0);
        QTest::mouseClick(t->CheckBox1, Qt::LeftButton);
        QVERIFY(!t->CBENTIDADE->isEnabled());
        QCOMPARE(t->CBENTIDADE->currentIndex(), -1);
    }

    // The vínculo prefix and code are checked when each field is left. A missing match shows a
    // message, and the look-up dialog may open after it.
    void camposDeVinculo()
    {
        auto t = tela();
        QTest::mouseClick(t->chvinc, Qt::LeftButton);
        ui::MessageRecorder msgs;
        t->editvincpre->setText(QStringLiteral("0'9"));
        // A Cancel answer is queued before leaving the field, so a dialog that opens here is
        // rejected.
        respondeDialogo(false);
        t->editvincpreExit();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não existem vinculos iniciando com 0'9")});
        t->editvincpre->setText(QStringLiteral("00"));
        t->editvinccod->setText(QStringLiteral("3"));
        // The recorded boxes are cleared so the next check sees only what this exit shows. A
        // prefix that has matches shows nothing.
        msgs.boxes.clear();
        t->editvincpreExit();
        QVERIFY(msgs.boxes.isEmpty());
        // This time the look-up is answered with OK. Its current row fills the prefix and code
        // fields and the name label.
        respondeDialogo(true);
        t->editvinccodExit();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Não existem vinculos iniciando com grupo \"00 and subgrupo iniciando com \"3\"")});
        // the look-up answered OK on its current row
        QCOMPARE(t->editvincpre->text(), QStringLiteral("002"));
        QCOMPARE(t->editvinccod->text(), QStringLiteral("200"));
        QCOMPARE(t->LCODIGO->text(), QStringLiteral("FUNDEB"));
    }

    // One event with two groups: the bar is full after the first group and
    // stays so; the screen ends in its "Fechar" state and shows the books
    // check's findings before its closing text.
    void umEventoComProgresso()
    {
        auto t = tela();
        QTest::mouseClick(t->chtodos, Qt::LeftButton);
        // Index 1 is "002 CONSIGNACAO" and entity index 2 is "100 - INSTITUTO DE PREVIDÊNCIA", as
        // listed in listasEEscolhas.
        t->ComboBox1->setCurrentIndex(1);
        QTest::mouseClick(t->CheckBox1, Qt::LeftButton);
        t->CBENTIDADE->setCurrentIndex(2);
        periodo(*t, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        QList<int> valores;
        // valueChanged fires only on a real change. The single recorded 1 shows the bar reached
        // its maximum once and never moved back.
        connect(t->progresso, &QProgressBar::valueChanged, this, [&](int v) { valores << v; });
        // the screen is in its closing state when the last message shows
        struct Estado : ui::MessageRecorder {
            TFrmlancRotina* t;
            bool escondido = false;
            // The screen state is sampled at every message, so escondido ends up describing the
            // last one shown.
            bool show(const ui::MessageBox& b) override
            {
                escondido = t->labelesc->isHidden() && t->btncancel->text() == QStringLiteral("Fechar");
                return ui::MessageRecorder::show(b);
            }
        } msgs;
        msgs.t = t.get();
        // The click runs the whole event synchronously. The recorder has captured every message by
        // the time it returns.
        QTest::mouseClick(t->btnok, Qt::LeftButton);
        // the books check after the run finds the fixture's one-sided opening line, then the closing text
        QCOMPARE(msgs.boxes.size(), 2);
        QCOMPARE(msgs.boxes.first().title, QStringLiteral("Conferência dos Livros"));
        QVERIFY2(msgs.boxes.first().text.contains(QStringLiteral("DATA 01/01/2008  IE 1")), qPrintable(msgs.boxes.first().text));
        QCOMPARE(msgs.texts().last(), QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        QVERIFY(msgs.escondido);
        QCOMPARE(t->progresso->maximum(), 1);
        QCOMPARE(valores, QList<int>{1});
        QCOMPARE(t->progresso->value(), 1);
        // The list ends with one line per group and the last one selected, matching REG's "GR:2".
        QCOMPARE(t->LISTA->count(), 2);
        QCOMPARE(t->LISTA->currentRow(), 1);
        QCOMPARE(t->REG->text(), QStringLiteral("EV:002 - GR:2 - REGISTRO: 2"));
        QVERIFY(t->labelesc->isHidden());
        QVERIFY(!t->btnok->isEnabled());
        QCOMPARE(t->btncancel->text(), QStringLiteral("Fechar"));
        // entity 100 is matched by its whole code
        QCOMPARE(linhas(QStringLiteral("EVENTO = '002'")), 4);
        // All four rows of event 002 carry UG 100, none another entity.
        QCOMPARE(linhas(QStringLiteral("EVENTO = '002' AND UG = 100")), 4);
    }

    // A run writing into the closed period asks first, No preselected; No
    // changes nothing, Yes runs and takes the closing away.
    void perguntaAntesDeRemoverOEncerramento_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("nao") << false;
        QTest::newRow("sim") << true;
    }
    void perguntaAntesDeRemoverOEncerramento()
    {
        QFETCH(bool, sim);
        // One journal row with IE 35 and a FINAL row of type 1 close the diary on 31/12/2008. The
        // period 01/01–31/12/2008 therefore writes into the closed span.
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, CREDI) VALUES (0, 35, '2008-12-31', '11111010000', 10);"
                                                    "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        auto t = tela();
        periodo(*t, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        ui::MessageRecorder msgs;
        // This answer is queued for the question asked before the run. No leaves the database
        // untouched.
        msgs.answers << sim;
        t->btnok->click();
        QVERIFY(!msgs.boxes.isEmpty());
        const ui::MessageBox& pergunta = msgs.boxes.first();
        QCOMPARE(pergunta.title, QStringLiteral("Continua?"));
        QVERIFY2(pergunta.text.contains(QStringLiteral("encerramento de 31/12/2008")), qPrintable(pergunta.text));
        QVERIFY(pergunta.defaultNo);
        // Yes deletes the closing row with IE 35 and the FINAL row, and the run writes 24 rows
        // with IE 3. No keeps the closing and writes nothing.
        QCOMPARE(linhas(QStringLiteral("IE = 35")), sim ? 0 : 1);
        QCOMPARE(linhas(QStringLiteral("IE = 3")), sim ? 4 * 6 : 0);
        QCOMPARE(int(testing::number(*m_inst->year, QStringLiteral("SELECT COUNT(*) FROM FINAL"))), sim ? 0 : 1);
        QCOMPARE(msgs.texts().last(), sim ? QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")
                                          : QStringLiteral("Nada foi alterado: o diário está encerrado em 31/12/2008. Confirme a remoção do "
                                                           "encerramento para gravar lançamentos a partir de 01/01/2008."));
    }

    // A line the database refuses in the middle of the run: the question
    // names the event, group and row, No preselected; Yes leaves that event
    // out and keeps the others, the journal balanced.
    void eventoRecusadoDeixadoDeFora()
    {
        auto eventos = testing::connect(m_inst->base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        QList<rotinadados::Evento> lista = rotinadados::eventosPadrao();
        // The ORDER BY fixes the row order of the second group of the second event, so the refused
        // row is always "registro 3".
        lista[1].grupos[1].sql += QStringLiteral(" ORDER BY R.NLANC");
        rotinadados::gravaEventos(*eventos, lista);
        // The constraint refuses any row of event 002 with RECEIT 3 that carries a credit.
        testing::exec(*m_inst->year, QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (EVENTO <> '002' OR RECEIT <> 3 OR CREDI IS NULL);"));
        // The data module is rebuilt after the events were rewritten.
        m_dm = std::make_unique<data::Tdm>();
        auto t = tela();
        periodo(*t, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        ui::MessageRecorder msgs;
        // Yes on the refusal question leaves event 002 out and lets the run carry on.
        msgs.answers << true;
        t->btnok->click();
        QVERIFY(!msgs.boxes.isEmpty());
        const ui::MessageBox& pergunta = msgs.boxes.first();
        QVERIFY(pergunta.question);
        QVERIFY(pergunta.defaultNo);
        QCOMPARE(pergunta.title, QStringLiteral("Atenção"));
        QVERIFY2(pergunta.text.startsWith(QStringLiteral("Evento 002 grupo 2 (GRUPO 2), registro 3: o banco de dados recusou a linha: ")) &&
                     pergunta.text.contains(QStringLiteral("CK_TESTE")),
                 qPrintable(pergunta.text));
        QCOMPARE(msgs.texts().last(), QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!"));
        // None of event 002's rows remain. Event 001 keeps all 12, and the IE 3 debits and credits
        // still net to zero.
        QCOMPARE(linhas(QStringLiteral("EVENTO = '002'")), 0);
        QCOMPARE(linhas(QStringLiteral("EVENTO = '001'")), 2 * 6);
        QCOMPARE(testing::number(*m_inst->year, QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA_TCE WHERE IE = 3")), 0.0);
        QCOMPARE(t->btncancel->text(), QStringLiteral("Fechar"));
    }

    // Esc during a run stops it and undoes it; the flag stays set, so one
    // more press closes the screen, also a screen opened afterwards.
    void escInterrompe()
    {
        auto t = tela();
        periodo(*t, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        ui::MessageRecorder msgs;
        bool visivelDurante = false;
        // The context object is the screen, and the timer runs inside the event processing the run
        // does. It samples the Esc hint while the run is going and then presses Esc on the list.
        QTimer::singleShot(0, t.get(), [&] {
            visivelDurante = t->labelesc->isVisible();
            QTest::keyClick(t->LISTA, Qt::Key_Escape);
        });
        t->btnok->click();
        QVERIFY(visivelDurante);
        QCOMPARE(msgs.texts(), kInterrompido);
        QVERIFY(TFrmlancRotina::Parar);
        QCOMPARE(t->btncancel->text(), QStringLiteral("Fechar"));
        QVERIFY(t->labelesc->isHidden());
        // No IE 3 rows remain: stopping undid everything the run had written.
        QCOMPARE(linhas(QStringLiteral("IE = 3")), 0);
        // The flag is still set, so this press closes the screen instead of arming it.
        t->btncancel->click();
        QVERIFY(!t->isVisible());

        // A new screen starts with the caption "Cancelar" even though Parar is still true. A
        // single press closes it.
        auto outra = tela();
        QCOMPARE(outra->btncancel->text(), QStringLiteral("Cancelar"));
        outra->btncancel->click();
        QVERIFY(!outra->isVisible());
    }

    // Outside a run the first press only arms the flag.
    void cancelarForaDeUmaExecucao()
    {
        auto t = tela();
        // With no run going, the first press arms Parar and relabels the button "Fechar". The
        // screen stays open.
        t->btncancel->click();
        QVERIFY(t->isVisible());
        QVERIFY(TFrmlancRotina::Parar);
        QCOMPARE(t->btncancel->text(), QStringLiteral("Fechar"));
        t->btncancel->click();
        QVERIFY(!t->isVisible());
    }

    // The screen fits the working area of the main window on an 800x600
    // display (beside the side bar, under the header): nothing cut off.
    void cabeEmTelaPequena()
    {
        auto t = tela();
        // The bound is 680x480. The minimum size hint must fit inside it, and after resizing to it
        // each listed widget's rectangle, mapped to the screen's coordinates, must lie within the
        // window.
        const QSize minimo = t->minimumSizeHint();
        QVERIFY2(minimo.width() <= 680 && minimo.height() <= 480, qPrintable(QStringLiteral("%1x%2").arg(minimo.width()).arg(minimo.height())));
        t->resize(680, 480);
        for (QWidget* w : std::initializer_list<QWidget*>{t->btnok, t->btncancel, t->ComboBox1, t->CBENTIDADE, t->LISTA})
            QVERIFY(QRect(QPoint(0, 0), t->size()).contains(QRect(w->mapTo(t.get(), QPoint(0, 0)), w->size())));
    }

    // Closing the screen while it runs asks the run to stop instead.
    void fecharDuranteAExecucao()
    {
        auto t = tela();
        periodo(*t, QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        ui::MessageRecorder msgs;
        // The close is queued into the run's event processing. The screen stays visible, and the
        // run stops and rolls back exactly as with Esc.
        QTimer::singleShot(0, t.get(), [&] { t->close(); });
        t->btnok->click();
        QVERIFY(t->isVisible());
        QCOMPARE(msgs.texts(), kInterrompido);
        QCOMPARE(linhas(QStringLiteral("IE = 3")), 0);
    }

    void periodoNaoInformado()
    {
        auto t = tela();
        ui::MessageRecorder msgs;
        periodo(*t, QStringLiteral("  /  /2008"), QStringLiteral("31/12/2008"));
        // Focus is put on the end date first so that the check's move back to the start date can
        // be observed. The button stays enabled and keeps "Cancelar".
        t->ate->setFocus();
        t->btnok->click();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Especifique a data inicial para efetuar os lançamentos!")});
        QCOMPARE(t->focusWidget(), t->de);
        QVERIFY(t->btnok->isEnabled());
        QCOMPARE(t->btncancel->text(), QStringLiteral("Cancelar"));

        msgs.boxes.clear();
        // An empty value leaves the bare mask, which the message quotes. The handler is called
        // directly here rather than through a click.
        periodo(*t, QString(), QStringLiteral("31/12/2008"));
        t->btnokClick();
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("Data inválida! Verifique!'  /  /    ' não é uma data válida")});
        QCOMPARE(t->focusWidget(), t->de);
        QVERIFY(t->btnok->isEnabled());
        QVERIFY(t->labelesc->isHidden());
        QCOMPARE(linhas(QStringLiteral("IE = 3")), 0);
    }
};

QTEST_MAIN(TstLancRotina)
#include "tst_journal_lancrotina_tela.moc"

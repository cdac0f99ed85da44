// Relationships, the events table with its preview and printout, and the
// events check, on demo installations.
#include "TestDatabases.h"

#include "catalogs/ui/Ulocalizabalco.h"
#include "data/Credentials.h"
#include "data/Udados.h"
#include "demo/Demo.h"
#include "opening/ConfereEventos.h"
#include "opening/TabelaEventos.h"
#include "opening/RelEventos.h"
#include "opening/ui/UGRUPOS.h"
#include "opening/ui/URelacionamento.h"
#include "platform/report/PageList.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QHeaderView>
#include <QtTest>

using relacao::Pagina;

namespace {
// Expected text for a synthetic account code. It is compared word for word with the recorded boxes
// and the returned messages, so any change to the service's wording breaks typedCodeRefused,
// copyStopsAtFirstInvalidCode, linkOutcomes and copyReturnsTheRefusal.
const QString kSintetica = QStringLiteral("Essa conta é sintética! Escolha uma conta analitica! Tecle F1 para consultar!");
// Expected text for a code that does not exist in CONPLA_TCE. It is used by the "not in the chart"
// rows of typedCodeRefused and linkOutcomes.
const QString kNaoEncontrada = QStringLiteral("Conta não encontrada no plano! Tecle F1 para consultar!");

// Expense fichas 9001..9003 and revenue fichas 9101..9104 sharing BALCO by pairs.
const char* kFichas =
    "INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) VALUES (9001, (SELECT MIN(CODLO) FROM TABUNIDADE), '9A', '%1', 'S');"
    "INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) VALUES (9002, (SELECT MIN(CODLO) FROM TABUNIDADE), '9B', '%2', 'S');"
    "INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) VALUES (9003, (SELECT MIN(CODLO) FROM TABUNIDADE), '9C', '%1', 'S');"
    "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EXTRA) VALUES (9101, (SELECT MIN(CODRE) FROM RECTAB), '9A', 'S');"
    "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EXTRA) VALUES (9102, (SELECT MIN(CODRE) FROM RECTAB), '9A', 'S');"
    "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EXTRA) VALUES (9103, (SELECT MIN(CODRE) FROM RECTAB), '9B', 'S');"
    "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EXTRA) VALUES (9104, (SELECT MIN(CODRE) FROM RECTAB), '9C', 'S');";
} // namespace

// Runs every test against one demo installation in a temporary directory. init restores each
// database from its ".modelo" copy, so a test may write freely without affecting the next one.
class TstOpening : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Paths of the year, events and audit databases created by demo::createInstallation.
    // arquivos() lists them for copying and restoring.
    demo::Paths m_paths;
    // Direct connections that the tests use to seed rows and read back what the screens and
    // services wrote. They are separate from the connections m_dm opens itself.
    std::unique_ptr<db::Connection> m_year, m_events;
    // Rebuilt in every init and destroyed in cleanup before the direct connections.
    std::unique_ptr<data::Tdm> m_dm;

    // Returns the first column of the first row of a year-database query, as text. A NULL result
    // reads as an empty string.
    QString texto(const char* sql) { return m_year->scalar(QString::fromUtf8(sql)).toString(); }
    QString analitica(const char* prefixo)
    {
        // Returns the smallest analytic code (GRUPO not blank) starting with prefixo. For example,
        // "111" gives the lowest analytic bank code. The prefix is pasted into the LIKE pattern as
        // it stands.
        return m_year->scalar(QStringLiteral("SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '%1%' AND GRUPO <> ' '").arg(QLatin1String(prefixo))).toString();
    }
    QString sintetica(const char* prefixo)
    {
        // Does the same for synthetic accounts, which are the rows whose GRUPO is a single blank.
        return m_year->scalar(QStringLiteral("SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '%1%' AND GRUPO = ' '").arg(QLatin1String(prefixo))).toString();
    }
    // Selects the cell of a grid and types `text` into it, closing with Enter.
    static void digita(ui::DBGrid* g, int row, int col, const QString& text)
    {
        g->setFocus();
        // The cell must be current before edit(), so that the editor opens on that cell.
        g->setCurrentIndex(g->model()->index(row, col));
        g->edit(g->currentIndex());
        // The delegate's editor takes focus when it opens. If focus is still on the grid, no
        // editor opened and the QVERIFY returns from this helper, failing the calling test.
        QWidget* editor = g->focusWidget();
        QVERIFY(editor && editor != g);
        // Clears any text already in the editor, so the typed text replaces the current value
        // instead of being added to it.
        if (auto* le = qobject_cast<QLineEdit*>(editor))
            le->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits through a queued call
    }

    QStringList arquivos() const { return {m_paths.yearDb, m_paths.eventsDb, m_paths.auditDb}; }

private slots:
    // One demo installation; each test starts from fresh copies of its databases.
    void initTestCase()
    {
        // The temporary directory and the whole installation are removed when m_dir is destroyed
        // at the end of the run.
        m_dir = std::make_unique<QTemporaryDir>();
        demo::Options opt;
        opt.dir = m_dir->path();
        opt.pendencias = false;
        m_paths = demo::createInstallation(opt);
        // Keeps an untouched ".modelo" copy of each database. init copies it back before every
        // test.
        for (const QString& f : arquivos())
            QVERIFY(QFile::copy(f, f + QStringLiteral(".modelo")));
        // DIARIO_DIR points at the temporary directory for the whole run. cleanupTestCase unsets
        // it.
        qputenv("DIARIO_DIR", m_dir->path().toUtf8());
    }
    void cleanupTestCase() { qunsetenv("DIARIO_DIR"); }

    void init()
    {
        // QFile::copy does not overwrite an existing file, so each database is removed first. The
        // previous test's connections were already closed in cleanup.
        for (const QString& f : arquivos()) {
            QFile::remove(f);
            QVERIFY(QFile::copy(f + QStringLiteral(".modelo"), f));
        }
        // The connections are opened only after the restore, so they see the restored files.
        m_year = testing::connect(m_paths.yearDb, data::yearCredential());
        m_events = testing::connect(m_paths.eventsDb, data::auxiliaryCredential());
        // The data module opens its own connections on the same, freshly restored files.
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        // Order of teardown: the data module goes first, then the direct connections.
        m_dm.reset();
        m_year.reset();
        m_events.reset();
    }

    // ---------------------------------------------------------------- relationships

    void linkThroughSearch_data()
    {
        // Each row runs linkThroughSearch on one page of the relationships screen, given as the
        // int value of Pagina.
        QTest::addColumn<int>("pagina");
        QTest::newRow("bank accounts") << int(Pagina::ContaCorrente);
        QTest::newRow("revenue fichas") << int(Pagina::FichaReceita);
    }
    void linkThroughSearch()
    {
        QFETCH(int, pagina);
        ui::MessageRecorder rec;
        TfrmRelacao tela(*m_dm);
        tela.show();
        // Switching the page changes which dataset and grid the F1 search works on.
        tela.PAGE->setCurrentIndex(pagina);
        const Pagina p = Pagina(pagina);
        // The dataset behind the chosen page. Its first record is the row that the search will
        // link.
        db::ClientDataSet& ds = tela.servico.dados(p);
        QVERIFY(ds.recordCount() > 0);
        ds.setRecNo(1);
        // The key of that row is CONTA on the bank-accounts page and FICHA on the revenue-fichas
        // page. It is later used to read the stored BALCO_TCE back.
        const QString chave = ds.field(ds.fieldIndex(p == Pagina::ContaCorrente ? QStringLiteral("CONTA") : QStringLiteral("FICHA"))).asString();
        // The code to pick in the search is the lowest analytic code under 111 for bank accounts
        // and under 218 for revenue fichas.
        const QString escolhida = analitica(p == Pagina::ContaCorrente ? "111" : "218");
        QStringList listadas;
        // ModalScript runs this lambda instead of the modal search dialog. It records every BALCO
        // the dialog lists and accepts only if the chosen code is among them, so a Rejected result
        // means the page's filter hid that code.
        ui::ModalScript busca([&](QDialog& d) {
            auto& dlg = dynamic_cast<Tfrmlocalizabalco&>(d);
            dlg.show();
            for (int i = 0; i < dlg.Query1.recordCount(); ++i)
                listadas << dlg.Query1.valueAt(i, dlg.Query1.fieldIndex(QStringLiteral("BALCO"))).toString();
            return int(dlg.Query1.locate(QStringLiteral("BALCO"), escolhida) ? QDialog::Accepted : QDialog::Rejected);
        });
        // F1 on the page's grid opens the search dialog.
        QTest::keyClick(tela.grade(p), Qt::Key_F1);
        QVERIFY(!listadas.isEmpty());
        // The listed codes must follow each page's filter. Bank accounts list only codes starting
        // with 111. Revenue fichas list codes starting with 1 or 2, but under 111 only codes
        // starting with 11113. For example, "11113…" and "218…" pass, while "11112…" fails.
        for (const QString& b : listadas) {
            const bool aceita = p == Pagina::ContaCorrente ? b.startsWith(QLatin1String("111"))
                                                           : (b.startsWith(QLatin1Char('1')) || b.startsWith(QLatin1Char('2')))
                                                                 && (!b.startsWith(QLatin1String("111")) || b.startsWith(QLatin1String("11113")));
            QVERIFY2(aceita, qPrintable(b));
        }
        // No message box may be shown for a valid pick.
        QVERIFY(rec.boxes.isEmpty());
        const QString sql = p == Pagina::ContaCorrente ? QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '%1'")
                                                       : QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = %1");
        // The accepted code must be written to the database row with the recorded key.
        QCOMPARE(m_year->scalar(sql.arg(chave)).toString(), escolhida);
        // The TITCO shown in the dataset must be the chart title of the chosen code.
        QCOMPARE(ds.fieldByName(QStringLiteral("TITCO")).asString(),
                 m_year->scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '%1'").arg(escolhida)).toString());
    }

    void typedCodeRefused_data()
    {
        QTest::addColumn<bool>("sintetica");
        QTest::newRow("synthetic") << true;
        QTest::newRow("not in the chart") << false;
    }
    void typedCodeRefused()
    {
        QFETCH(bool, sintetica);
        ui::MessageRecorder rec;
        TfrmRelacao tela(*m_dm);
        tela.show();
        db::ClientDataSet& ds = tela.servico.QRDESCON;
        // Works on the first bank-account row and keeps its stored code to check that the refusal
        // writes nothing.
        ds.setRecNo(1);
        const QString conta = ds.fieldByName(QStringLiteral("CONTA")).asString();
        const QString antes = texto(qPrintable(QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '%1'").arg(conta)));
        // The synthetic row types the lowest synthetic 111 code. The other row types a code
        // expected to be missing from the chart.
        const QString codigo = sintetica ? this->sintetica("111") : QStringLiteral("11199999999");
        // Column 0 of DBGrid1 is the code column that the test types into.
        digita(tela.DBGrid1, 0, 0, codigo);
        // Exactly one message is expected: the one matching the kind of refusal.
        QCOMPARE(rec.texts(), QStringList{sintetica ? kSintetica : kNaoEncontrada});
        QCOMPARE(rec.boxes.first().title, QStringLiteral("Atenção"));
        QCOMPARE(ds.state(), db::DataSetState::Edit); // the row stays in edit
        // The database row must still hold the code it had before typing.
        QCOMPARE(texto(qPrintable(QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '%1'").arg(conta))), antes);
    }

    void clearWritesNull()
    {
        ui::MessageRecorder rec;
        TfrmRelacao tela(*m_dm);
        tela.show();
        db::ClientDataSet& ds = tela.servico.QRDESCON;
        // Positions on the row linked to the analytic 111 code if there is one. Otherwise the
        // current row must already hold a code, so that Excluir1 has something to clear.
        QVERIFY(ds.locate(QStringLiteral("BALCO_TCE"), analitica("111")) || !ds.fieldByName(QStringLiteral("BALCO_TCE")).isNull());
        const QString conta = ds.fieldByName(QStringLiteral("CONTA")).asString();
        // Excluir1 clears the link without asking anything, as the empty box list below shows.
        tela.Excluir1->trigger();
        QVERIFY(rec.boxes.isEmpty());
        // The cleared link is stored as NULL, not as an empty string, both in the database and in
        // the dataset.
        QVERIFY(m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '%1'").arg(conta)).isNull());
        QVERIFY(ds.fieldByName(QStringLiteral("BALCO_TCE")).isNull());
    }

    void copyStopsAtFirstInvalidCode()
    {
        // a is an analytic 218 code and s is a synthetic code starting with 2.
        const QString a = analitica("218"), s = sintetica("2");
        // With %1 = a and %2 = s, expense fichas 9001 and 9003 carry a and 9002 carries s. Revenue
        // 9101 and 9102 share BALCO 9A with 9001, 9103 shares 9B with 9002, and 9104 shares 9C
        // with 9003.
        testing::exec(*m_year, QString::fromLatin1(kFichas).arg(a, s));
        ui::MessageRecorder rec;
        // Answers Yes to the copy question.
        rec.answers << true;
        TfrmRelacao tela(*m_dm);
        tela.show();
        tela.PAGE->setCurrentIndex(int(Pagina::FichaReceita));
        // On the revenue page, only the revenue copy action is visible.
        QVERIFY(tela.menureceita->isVisible());
        QVERIFY(!tela.menudespesa->isVisible());
        tela.menureceita->trigger();
        // the question, the refusal, then the demo's own extra fichas, which
        // all share one BALCO, listed where they ask for another code
        QCOMPARE(rec.boxes.size(), 3);
        // The copy question defaults to No.
        QVERIFY(rec.boxes[0].question && rec.boxes[0].defaultNo);
        QCOMPARE(rec.boxes[0].text, relacao::perguntaCopia(Pagina::FichaReceita));
        QCOMPARE(rec.boxes[1].text, kSintetica);
        QVERIFY(rec.boxes[2].text.startsWith(QStringLiteral("Fichas da despesa com código diferente")));
        auto codigo = [&](int ficha) { return m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = %1").arg(ficha)); };
        QCOMPARE(codigo(9101).toString(), a);   // first ficha with the BALCO
        QVERIFY(codigo(9102).isNull());         // the second one is left alone
        QVERIFY(codigo(9103).isNull());         // refused: synthetic
        QVERIFY(codigo(9104).isNull());         // the walk stopped before it
    }

    // Two expense fichas of one BALCO with different codes: the revenue
    // ficha keeps the first, the other is named in one message.
    void copyKeepsTheFirstCodeOfThePass()
    {
        const QString a = analitica("218");
        // b is the largest analytic 218 code. The QVERIFY requires it to differ from a, so that
        // two different codes exist under one BALCO.
        const QString b = m_year->scalar(QStringLiteral("SELECT MAX(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '218%' AND GRUPO <> ' '")).toString();
        QVERIFY(a != b);
        // All three kFichas expense fichas get a. The appended fichas get .arg(b, a), so 9004 (%2)
        // gets a while 9005 and 9006 (%1) get b. Under BALCO 9A this gives 9001 a, 9004 a, 9005 b,
        // 9006 b. The revenue ficha 9101 takes a from 9001, 9005 and 9006 are reported, and 9004
        // is not.
        testing::exec(*m_year, QString::fromLatin1(kFichas).arg(a, a)
                                   + QStringLiteral("INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) "
                                                    "VALUES (9004, (SELECT MIN(CODLO) FROM TABUNIDADE), '9A', '%2', 'S');"
                                                    "INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) "
                                                    "VALUES (9005, (SELECT MIN(CODLO) FROM TABUNIDADE), '9A', '%1', 'S');"
                                                    "INSERT INTO DESDIS (FICHA, CODLO, BALCO, BALCO_TCE, EXTRA) "
                                                    "VALUES (9006, (SELECT MIN(CODLO) FROM TABUNIDADE), '9A', '%1', 'S');")
                                         .arg(b, a));
        ui::MessageRecorder rec;
        rec.answers << true;
        TfrmRelacao tela(*m_dm);
        tela.show();
        tela.PAGE->setCurrentIndex(int(Pagina::FichaReceita));
        tela.menureceita->trigger();
        auto codigo = [&](int ficha) { return m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = %1").arg(ficha)).toString(); };
        QCOMPARE(codigo(9101), a); // ficha 9001 came first
        QCOMPARE(codigo(9103), a);
        QCOMPARE(codigo(9104), a);
        // Every conflict of the pass is gathered into one message after the question, not one box
        // per ficha.
        QCOMPARE(rec.boxes.size(), 2); // the question, then one list
        QCOMPARE(rec.boxes[1].title, QStringLiteral("Atenção"));
        for (const char* ficha : {"9005", "9006"})
            QVERIFY(rec.boxes[1].text.contains(QStringLiteral("Ficha %1: %2 (a ficha 9101 ficou com %3, da ficha 9001)").arg(QLatin1String(ficha), b, a)));
        QVERIFY(!rec.boxes[1].text.contains(QStringLiteral("Ficha 9004"))); // the same code: nothing to tell
    }

    void copyAnsweredNo()
    {
        // Every expense ficha carries the same analytic code, so a Yes would have copied without
        // any refusal.
        testing::exec(*m_year, QString::fromLatin1(kFichas).arg(analitica("218"), analitica("218")));
        ui::MessageRecorder rec; // answers No
        TfrmRelacao tela(*m_dm);
        tela.show();
        tela.PAGE->setCurrentIndex(int(Pagina::FichaDespesa));
        // The expense-page copy asks its own question. The recorder answers No, so nothing runs.
        tela.menudespesa->trigger();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].text, relacao::perguntaCopia(Pagina::FichaDespesa));
        tela.PAGE->setCurrentIndex(int(Pagina::FichaReceita));
        tela.menureceita->trigger();
        QCOMPARE(rec.boxes.size(), 2);
        QCOMPARE(rec.boxes[1].text, relacao::perguntaCopia(Pagina::FichaReceita));
        // After two No answers, the revenue ficha 9101 still has no code.
        QVERIFY(m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 9101")).isNull());
    }

    // What the service returns: whether the link was written and why not.
    void linkOutcomes_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("analytic account") << "analitica" << QString();
        QTest::newRow("synthetic") << "sintetica" << kSintetica;
        QTest::newRow("not in the chart") << "fora" << kNaoEncontrada;
        QTest::newRow("cleared") << "" << QString();
    }
    void linkOutcomes()
    {
        QFETCH(QString, conta);
        QFETCH(QString, mensagem);
        // Maps the row name to the code to send. An empty code means the link is cleared through
        // limpa instead of vincula.
        const QString codigo = conta == QLatin1String("analitica")   ? analitica("111")
                               : conta == QLatin1String("sintetica") ? sintetica("111")
                               : conta == QLatin1String("fora")      ? QStringLiteral("11199999999")
                                                                     : QString();
        // Uses the service on its own, without the screen, on the data module's connection and
        // chart dataset.
        relacao::Relacionamentos servico(m_dm->Conexao, m_dm->cdsConpla);
        servico.abre(Pagina::ContaCorrente);
        db::ClientDataSet& ds = servico.QRDESCON;
        // The row number 2 passed to limpa and vincula is the record selected here, whose CONTA is
        // the key read back below.
        ds.setRecNo(2);
        const QString chave = ds.fieldByName(QStringLiteral("CONTA")).asString();
        const QString sql = QStringLiteral("SELECT BALCO_TCE FROM DESCON WHERE CONTA = '%1'").arg(chave);
        const QString antes = m_year->scalar(sql).toString();
        const relacao::Gravacao g = codigo.isEmpty() ? servico.limpa(Pagina::ContaCorrente, 2) : servico.vincula(Pagina::ContaCorrente, 2, codigo);
        QCOMPARE(g.gravou, mensagem.isEmpty());
        // A refusal returns exactly one warning titled "Atenção" with the expected text. A success
        // returns no message.
        QCOMPARE(g.mensagens.itens(), mensagem.isEmpty() ? QList<mensagens::Mensagem>{}
                                                         : QList<mensagens::Mensagem>{mensagens::aviso(QStringLiteral("Atenção"), mensagem)});
        // On success the stored code equals codigo. When clearing, the stored NULL reads as an
        // empty string, which equals the empty codigo. On refusal the code is unchanged.
        QCOMPARE(m_year->scalar(sql).toString(), mensagem.isEmpty() ? codigo : antes);
    }

    void copyReturnsTheRefusal()
    {
        const QString a = analitica("218");
        testing::exec(*m_year, QString::fromLatin1(kFichas).arg(a, sintetica("2")));
        relacao::Relacionamentos servico(m_dm->Conexao, m_dm->cdsConpla);
        servico.abre(Pagina::FichaReceita);
        // copia runs without the question. It writes 9101 before it reaches the synthetic code of
        // 9103, so feitos counts at least that one.
        const relacao::Copia c = servico.copia(Pagina::FichaReceita);
        QVERIFY(c.feitos > 0);
        QVERIFY(m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 9104")).isNull()); // stopped before it
        QVERIFY(!c.mensagens.itens().isEmpty());
        // The refusal is the first message of the returned list.
        QCOMPARE(c.mensagens.itens().first(), mensagens::aviso(QStringLiteral("Atenção"), kSintetica));
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 9101")).toString(), a);
    }

    void noRowAdded()
    {
        TfrmRelacao tela(*m_dm);
        tela.show();
        db::ClientDataSet& ds = tela.servico.QRDESCON;
        const int n = ds.recordCount();
        tela.DBGrid1->setFocus();
        // Puts the cursor on the last row, so that Down would move past the end.
        tela.DBGrid1->setCurrentIndex(tela.DBGrid1->model()->index(n - 1, 1));
        QTest::keyClick(tela.DBGrid1, Qt::Key_Down);
        // An explicit append is also refused. The dataset stays in Browse and neither it nor the
        // grid gains a row.
        ds.append();
        QCOMPARE(ds.state(), db::DataSetState::Browse);
        QCOMPARE(ds.recordCount(), n);
        QCOMPARE(tela.DBGrid1->model()->rowCount(), n);
    }

    void titleClickSorts()
    {
        TfrmRelacao tela(*m_dm);
        tela.show();
        // Emits the header signal directly, as a click on the BANCO title would.
        emit tela.DBGrid1->titleClicked(tela.servico.QRDESCON.fieldIndex(QStringLiteral("BANCO")));
        db::ClientDataSet& ds = tela.servico.QRDESCON;
        // After sorting, the cursor is back on the first record.
        QCOMPARE(ds.recNo(), 1);
        QStringList bancos;
        for (int i = 0; i < ds.recordCount(); ++i)
            bancos << ds.valueAt(i, ds.fieldIndex(QStringLiteral("BANCO"))).toString();
        QStringList ordenados = bancos;
        // The expected order is plain string order of the values, so "10" sorts before "9".
        std::sort(ordenados.begin(), ordenados.end());
        QCOMPARE(bancos, ordenados);
    }

    // ---------------------------------------------------------------- events table

    // The events table takes the whole screen.
    void windowOpensMaximised()
    {
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        QVERIFY(tela.isMaximized());
    }

    void groupNumbering()
    {
        // Event 990 has groups 1, 2 and 5, and event 991 has no groups.
        testing::exec(*m_events, QStringLiteral("INSERT INTO EVENTO VALUES ('990', 'TESTE', 'D');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA) VALUES (1, '990', '30000000000');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA) VALUES (2, '990', '30000000000');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA) VALUES (5, '990', '30000000000');"
                                                "INSERT INTO EVENTO VALUES ('991', 'VAZIO', 'D');"));
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        QVERIFY(tela.servico.cdsEvento.locate(QStringLiteral("EVENTO"), QStringLiteral("990")));
        QCOMPARE(tela.servico.cdsGrupo.recordCount(), 3);
        tela.DBGrid4->setFocus();
        QTest::keyClick(tela.DBGrid4, Qt::Key_Insert);
        // The new group number is the highest plus one (5 + 1 = 6), not the first gap, which would
        // be 3.
        QCOMPARE(tela.servico.cdsGrupo.fieldByName(QStringLiteral("GRUPO")).asInteger(), 6);
        QCOMPARE(tela.servico.cdsGrupo.recordCount(), 4);
        QVERIFY(tela.servico.cdsEvento.locate(QStringLiteral("EVENTO"), QStringLiteral("991")));
        // An event without groups starts at 1.
        QCOMPARE(eventos::proximoGrupo(m_dm->Conexao_TABELA_EVENTOS, QStringLiteral("991")), 1);
    }

    // Insert appends a blank row: nothing is said or written for it until
    // something is typed in it; leaving it empty drops it.
    void insertedBlankRowsAreNotChecked_data()
    {
        QTest::addColumn<bool>("grupo");
        QTest::newRow("groups grid") << true;
        QTest::newRow("events grid") << false;
    }
    void insertedBlankRowsAreNotChecked()
    {
        QFETCH(bool, grupo);
        // Counts taken before the screen opens. They are compared after the screen is closed.
        const int eventos = m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt();
        const int grupos = m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt();
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        tela.activateWindow();
        // Waits until the window is active, so that focus and key events reach the grid.
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        // DBGrid4 is the groups grid and DBGrid1 is the events grid.
        ui::DBGrid* g = grupo ? tela.DBGrid4 : tela.DBGrid1;
        g->setFocus();
        // Insert adds a blank row. Neither a message nor a write may follow yet.
        QTest::keyClick(g, Qt::Key_Insert);
        QCoreApplication::processEvents();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1String(" | "))));
        // the editor opened on the new row is left without typing
        if (QWidget* editor = QApplication::focusWidget(); editor && editor != g)
            QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        g->setFocus();
        // Moving up leaves the blank row. It must be dropped without any message.
        QTest::keyClick(g, Qt::Key_Up);
        QCoreApplication::processEvents();
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1String(" | "))));
        if (grupo) {
            // a new row typed in is written as before
            const QString conta = m_year->scalar(QStringLiteral("SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '2%'")).toString();
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Insert);
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != g);
            QTest::keyClicks(editor, conta);
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE CONTA = '%1'").arg(conta)).toInt(), 1);
        }
        // After closing, only the filled group row may have been added, and no event at all.
        tela.close();
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO")).toInt(), grupos + (grupo ? 1 : 0));
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTO")).toInt(), eventos);
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1String(" | "))));
    }

    void groupSavedWithNameFromChart()
    {
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        db::ClientDataSet& g = tela.servico.cdsGrupo;
        const QString conta = m_year->scalar(QStringLiteral("SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '2%'")).toString();
        // The event and group number of the current group row. They are used to find the written
        // row in the GRUPO table.
        const QString evento = tela.servico.eventoAtual();
        const int grupo = int(g.fieldByName(QStringLiteral("GRUPO")).asInteger());
        // Column 5 of the groups grid is the account, as the CONTA check below confirms.
        digita(tela.DBGrid4, 0, 5, conta);
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(QLatin1Char('|'))));
        // The expected NOME comes from AUX_PLANOUNICO in the audit database, not from the year
        // chart.
        auto audit = testing::connect(m_paths.auditDb, data::auxiliaryCredential());
        const QString nome = audit->scalar(QStringLiteral("SELECT DESCRICAO FROM AUX_PLANOUNICO WHERE CONTA = '%1'").arg(conta)).toString();
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT CONTA FROM GRUPO WHERE EVENTO = '%1' AND GRUPO = %2").arg(evento).arg(grupo)).toString(), conta);
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT NOME FROM GRUPO WHERE EVENTO = '%1' AND GRUPO = %2").arg(evento).arg(grupo)).toString(), nome);
    }

    void unknownAccountRefusedDeletionAllowed()
    {
        // Group 1 has an account, and group 2 has an account assumed to be outside the chart.
        testing::exec(*m_events, QStringLiteral("INSERT INTO EVENTO VALUES ('990', 'TESTE', 'D');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, NOME) VALUES (1, '990', '30000000000', 'X');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, NOME) VALUES (2, '990', '99999999999', 'FORA DO PLANO');"));
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        QVERIFY(tela.servico.cdsEvento.locate(QStringLiteral("EVENTO"), QStringLiteral("990")));
        // Types an unknown account into row 0, which is group 1.
        digita(tela.DBGrid4, 0, 5, QStringLiteral("88888888888"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("CONTA NÃO ENCONTRADA!")});
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT CONTA FROM GRUPO WHERE EVENTO = '990' AND GRUPO = 1")).toString(), QStringLiteral("30000000000"));
        // The refused edit stays pending in the dataset instead of being discarded.
        QVERIFY(tela.servico.pendente());

        rec.boxes.clear();
        // Drops the pending edit, so that the delete below works on a clean dataset.
        tela.servico.cdsGrupo.cancelUpdates();
        QVERIFY(tela.servico.cdsGrupo.locate(QStringLiteral("GRUPO"), 2));
        rec.answers << true;
        tela.DBGrid4->setFocus();
        // Ctrl+Delete deletes the current group after a confirmation, which is answered Yes. Group
        // 2 can be deleted even though its account is outside the chart.
        QTest::keyClick(tela.DBGrid4, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(rec.boxes.size(), 1); // only the confirmation
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM GRUPO WHERE EVENTO = '990'")).toInt(), 1);
    }

    // What the events service returns when a group is written.
    void groupOutcomes_data()
    {
        QTest::addColumn<QString>("conta"); // empty: an account of the unified chart
        QTest::addColumn<QString>("dc");
        QTest::addColumn<QString>("recusa");
        QTest::newRow("written") << QString() << "C" << QString();
        QTest::newRow("account not in the unified chart") << "88888888888" << "C" << "CONTA NÃO ENCONTRADA!";
        // "X" breaks the CK_TESTE_DC constraint that the test adds.
        QTest::newRow("refused by the database") << QString() << "X" << "CK_TESTE_DC";
    }
    void groupOutcomes()
    {
        QFETCH(QString, conta);
        QFETCH(QString, dc);
        QFETCH(QString, recusa);
        const QString doPlano = m_year->scalar(QStringLiteral("SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '2%'")).toString();
        // The data module is destroyed before the table is altered and rebuilt afterwards, so its
        // connections are closed during the change and open again after it.
        m_dm.reset();
        // The constraint allows NULL, 'D' or 'C' in D_C.
        testing::exec(*m_events, QStringLiteral("ALTER TABLE GRUPO ADD CONSTRAINT CK_TESTE_DC CHECK (D_C IS NULL OR D_C IN ('D', 'C'))"));
        // Group 1 of event 990 uses a chart account and starts as 'D'.
        testing::exec(*m_events, QStringLiteral("INSERT INTO EVENTO VALUES ('990', 'TESTE', 'D');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, CONTA, D_C) VALUES (1, '990', '%1', 'D');")
                                     .arg(doPlano));
        m_dm = std::make_unique<data::Tdm>();
        eventos::TabelaEventos t(m_dm->Conexao_TABELA_EVENTOS, m_dm->esolvar);
        t.abre();
        QVERIFY(t.cdsEvento.locate(QStringLiteral("EVENTO"), QStringLiteral("990")));
        t.cdsGrupo.edit();
        // An empty conta column means the chart account, so only D_C decides the outcome.
        t.cdsGrupo.fieldByName(QStringLiteral("CONTA")).setValue(conta.isEmpty() ? doPlano : conta);
        t.cdsGrupo.fieldByName(QStringLiteral("D_C")).setValue(dc);
        // gravaGrupo writes the group row being edited and returns the outcome instead of showing
        // it.
        const eventos::Gravacao g = t.gravaGrupo();
        QCOMPARE(g.gravou, recusa.isEmpty());
        if (recusa.isEmpty()) {
            QVERIFY(g.mensagens.vazia());
        } else {
            QCOMPARE(g.mensagens.itens().size(), 1);
            const mensagens::Mensagem m = g.mensagens.itens().first();
            QCOMPARE(m.tipo, mensagens::Tipo::Aviso);
            QCOMPARE(m.titulo, QStringLiteral("Atenção"));
            // A database refusal is wrapped in the error frame with the constraint name inside. An
            // unknown account returns the bare text.
            if (conta.isEmpty())
                QVERIFY2(m.texto.startsWith(QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n")) && m.texto.contains(recusa)
                             && m.texto.endsWith(QStringLiteral("\n\nOperação Cancelada !!!")),
                         qPrintable(m.texto));
            else
                QCOMPARE(m.texto, recusa);
        }
        // D_C changes only on success. On either refusal the stored value is still 'D'.
        QCOMPARE(m_events->scalar(QStringLiteral("SELECT D_C FROM GRUPO WHERE EVENTO = '990' AND GRUPO = 1")).toString(),
                 recusa.isEmpty() ? dc : QStringLiteral("D"));
    }

    void previewTotalsAColumn()
    {
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        // The two rows hold 1.5 and 2.255 in VALOR.
        tela.DBMemo1->setPlainText(QStringLiteral("SELECT 1.5 AS VALOR, 'A' AS T FROM RDB$DATABASE UNION ALL SELECT 2.255, 'B' FROM RDB$DATABASE"));
        // BitBtn1 runs the preview. Both the dataset and the grid show the two rows.
        tela.BitBtn1->click();
        QCOMPARE(tela.cdsPrevia.recordCount(), 2);
        QCOMPARE(tela.DBGrid3->model()->rowCount(), 2);
        emit tela.DBGrid3->horizontalHeader()->sectionClicked(0);
        // Clicking the header of column 0 totals that column: 1.5 + 2.255 = 3.755, shown with a
        // decimal comma and two places as "3,76".
        QCOMPARE(tela.lbltotal->text(), QStringLiteral("TOTAL: 3,76"));
        QVERIFY(rec.boxes.isEmpty());
    }

    void previewNeverWrites()
    {
        ui::MessageRecorder rec;
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        const QString uf = texto("SELECT EST FROM CADCLI");
        // A block that updates CADCLI and deletes CONHIS, then returns one row.
        tela.DBMemo1->setPlainText(QStringLiteral("EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN UPDATE CADCLI SET EST = 'ZZ'; "
                                                  "DELETE FROM CONHIS; N = 1; SUSPEND; END"));
        QApplication::setActiveWindow(&tela);
        // F9 on the active window runs the preview, like BitBtn1.
        QTest::keyClick(&tela, Qt::Key_F9);
        QCOMPARE(tela.cdsPrevia.recordCount(), 1);
        // The rows come back, but both changes are undone: EST is unchanged and CONHIS still has
        // rows.
        QCOMPARE(texto("SELECT EST FROM CADCLI"), uf);
        QVERIFY(m_year->scalar(QStringLiteral("SELECT COUNT(*) FROM CONHIS")).toInt() > 0);
        // The preview leaves no open transaction on the data module's connection.
        QVERIFY(!m_dm->Conexao.inTransaction());

        tela.DBMemo1->setPlainText(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
        tela.BitBtn1->click();
        // A failing query shows one box naming the missing table and leaves no transaction open.
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.boxes[0].text.contains(QLatin1String("TABELA_QUE_NAO_EXISTE")));
        QVERIFY(!m_dm->Conexao.inTransaction());
        tela.DBMemo1->setPlainText(QStringLiteral("SELECT 7 AS VALOR FROM RDB$DATABASE"));
        tela.BitBtn1->click(); // still usable
        QCOMPARE(tela.cdsPrevia.fieldByName(QStringLiteral("VALOR")).asInteger(), 7);
    }

    void chartSearchBoxes()
    {
        TFRMTABELAEVENTOS tela(*m_dm);
        tela.show();
        db::ClientDataSet& p = tela.servico.cdsPlano;
        const int todas = p.recordCount();
        // Typing in Edit1 keeps only the chart rows whose CONTA starts with the typed text.
        QTest::keyClicks(tela.Edit1, QStringLiteral("111"));
        QVERIFY(p.recordCount() > 0 && p.recordCount() < todas);
        for (int i = 0; i < p.recordCount(); ++i)
            QVERIFY(p.valueAt(i, p.fieldIndex(QStringLiteral("CONTA"))).toString().startsWith(QLatin1String("111")));
        QTest::keyClicks(tela.Edit2, QStringLiteral("D'A"));
        QCOMPARE(p.recordCount(), 0); // the last box typed in decides; the apostrophe is only text
        // Ctrl+A followed by Backspace empties Edit2, which brings back every row.
        QTest::keyClick(tela.Edit2, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tela.Edit2, Qt::Key_Backspace);
        QCOMPARE(p.recordCount(), todas);
    }

    void printoutListsEventsWithGroups()
    {
        // The dataset that the report reads from.
        db::ClientDataSet dados(QStringLiteral("ppEventos"));
        report::Report r = releventos::relatorio(m_dm->Conexao_TABELA_EVENTOS, m_dm->Conexao, dados);
        QCOMPARE(r.paper, report::Paper::A4);
        // Lays the report out into pages. The loops then gather every text item, page by page, in
        // layout order.
        const report::PageList pl = report::layout(r);
        QStringList textos;
        for (int i = 0; i < pl.count(); ++i)
            for (const report::Placed& it : pl.items(i))
                if (it.kind == report::Placed::Text)
                    textos << pl.textOf(it, i);
        QVERIFY(textos.contains(QStringLiteral("EVENTOS DE LANÇAMENTO")));
        // "2008" is the demo installation's year.
        QVERIFY(textos.contains(QStringLiteral("2008")));
        // each event, then its groups' accounts, in order
        db::Query q(*m_events);
        // pos only moves forward, so each text searched for must appear after the one found before
        // it. This checks both presence and order.
        int pos = 0;
        for (q.open(QStringLiteral("SELECT E.EVENTO, E.LANCAMENTO, G.CONTA, G.GRUPO FROM EVENTO E JOIN GRUPO G ON G.EVENTO = E.EVENTO ORDER BY E.EVENTO, G.GRUPO"));
             !q.eof(); q.next()) {
            const QString ev = q.text(QStringLiteral("EVENTO"));
            // At each event's first group, the event code must appear, and the launch-type text
            // must be the second item after it.
            if (q.text(QStringLiteral("GRUPO")) == QLatin1String("1")) {
                pos = int(textos.indexOf(ev, pos));
                QVERIFY2(pos >= 0, qPrintable(ev));
                const QString tipo = releventos::tipoLancamento(q.text(QStringLiteral("LANCAMENTO")));
                QCOMPARE(textos.value(pos + 2), tipo);
            }
            // Each group's account must then follow, in group order.
            pos = int(textos.indexOf(q.text(QStringLiteral("CONTA")), pos));
            QVERIFY2(pos >= 0, qPrintable(ev + QLatin1Char('/') + q.text(QStringLiteral("GRUPO"))));
        }
        QVERIFY(textos.contains(QStringLiteral("DIÁRIO")) && textos.contains(QStringLiteral("INICIAL")) && textos.contains(QStringLiteral("FINAL")));
    }

    // ---------------------------------------------------------------- events check

    void checkBalancesOnDemo()
    {
        // The scope covers the whole of 2008, with every other member left empty.
        const evento::Escopo ano2008{QDate(2008, 1, 1), QDate(2008, 12, 31), {}, {}, {}};
        const confere::Resultado r = confere::confere(*m_events, *m_year, ano2008);
        // Exit code 0 means every checked event balanced.
        QCOMPARE(r.codigoSaida(), 0);
        // There is one result per event whose LANCAMENTO is 'D'.
        QCOMPARE(int(r.eventos.size()), m_events->scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTO WHERE LANCAMENTO = 'D'")).toInt());
        for (const confere::Evento& e : r.eventos)
            QVERIFY2(e.ok() && e.linhas > 0, qPrintable(e.evento));
        // commitments of the year, summed apart from the rule book
        const double empenhado = m_year->scalar(QStringLiteral(
            "SELECT SUM(E.VADEM) FROM DESPES E JOIN DESDIS D ON D.FICHA = E.FICHA WHERE D.EXTRA = 'N' AND E.TPEM IN ('OR', 'RD') "
            "AND E.DATAE BETWEEN '2008-01-01' AND '2008-12-31'")).toDouble();
        QCOMPARE(r.eventos.front().evento, QStringLiteral("001"));
        // Event 001's debit is in cents. For example, a commitment total of 1234.56 is compared as
        // 123456.
        QCOMPARE(r.eventos.front().debito, qint64(std::llround(empenhado * 100)));
        // The check leaves no transaction open on the year connection.
        QVERIFY(!m_year->inTransaction());
    }

    // One snapshot of the year: what another workstation commits while the
    // check runs does not reach it halfway.
    void checkReadsOneSnapshot()
    {
        const evento::Escopo ano2008{QDate(2008, 1, 1), QDate(2008, 12, 31), {}, {}, {}};
        const QString empenhos = QStringLiteral(
            "FROM DESPES E JOIN DESDIS D ON D.FICHA = E.FICHA WHERE D.EXTRA = 'N' AND E.TPEM IN ('OR', 'RD') "
            "AND E.DATAE BETWEEN '2008-01-01' AND '2008-12-31'");
        // Sums the year's commitments through m_year, outside the check.
        const auto soma = [&] { return m_year->scalar(QStringLiteral("SELECT SUM(E.VADEM) ") + empenhos).toDouble(); };
        const double antes = soma();
        // A second connection plays the part of another workstation.
        auto outra = testing::connect(m_paths.yearDb, data::yearCredential());
        bool mudou = false;
        // The progress callback commits +100 to one commitment through the other connection on its
        // first call only. Returning true lets the check go on.
        const confere::Resultado r = confere::confere(*m_events, *m_year, ano2008, QString(), [&](int, int, const QString&) {
            if (!mudou)
                testing::exec(*outra, QStringLiteral("UPDATE DESPES SET VADEM = VADEM + 100 WHERE PKEMP = (SELECT FIRST 1 E.PKEMP ") + empenhos
                               + QStringLiteral(")"));
            mudou = true;
            return true;
        });
        QVERIFY(!m_year->inTransaction());
        // The change was committed and is visible once the check has finished.
        QCOMPARE(soma(), antes + 100);
        QCOMPARE(r.eventos.front().evento, QStringLiteral("001"));
        // Yet event 001's debit matches the sum from before the change.
        QCOMPARE(r.eventos.front().debito, qint64(std::llround(antes * 100)));
    }

    void checkFindsUnbalancedEvent()
    {
        // Turns group 2 of event 003 into a debit, so the event no longer balances.
        testing::exec(*m_events, QStringLiteral("UPDATE GRUPO SET D_C = 'D' WHERE EVENTO = '003' AND GRUPO = 2"));
        const evento::Escopo ano2008{QDate(2008, 1, 1), QDate(2008, 12, 31), {}, {}, {}};
        const confere::Resultado r = confere::confere(*m_events, *m_year, ano2008);
        // Exit code 1 reports that at least one event failed.
        QCOMPARE(r.codigoSaida(), 1);
        QStringList ruins;
        for (const confere::Evento& e : r.eventos)
            if (!e.ok())
                ruins << e.evento;
        QCOMPARE(ruins, QStringList{QStringLiteral("003")});
        QVERIFY(r.linhas().join(QLatin1Char('\n')).contains(QStringLiteral("NÃO FECHA")));
        // one event only
        QCOMPARE(confere::confere(*m_events, *m_year, ano2008, QStringLiteral("001")).codigoSaida(), 0);
        QCOMPARE(confere::confere(*m_events, *m_year, ano2008, QStringLiteral("001")).eventos.size(), size_t(1));
    }

    void checkReportsUnresolvedAndBrokenGroups()
    {
        // With every bank-account link cleared, event 003's group 2 reports the account
        // 00000000000 as unresolved.
        testing::exec(*m_year, QStringLiteral("UPDATE DESCON SET BALCO_TCE = NULL"));
        // Event 950 has a group whose SQL has no WHERE clause. Its error carries the group prefix
        // "GR 1: ".
        testing::exec(*m_events, QStringLiteral("INSERT INTO EVENTO VALUES ('950', 'SEM WHERE', 'D');"
                                                "INSERT INTO GRUPO (GRUPO, EVENTO, D_C, CONTA, SQL, DATA) VALUES "
                                                "(1, '950', 'D', '30000000000', 'SELECT 1 AS VALOR FROM RDB$DATABASE', 'X');"));
        const evento::Escopo ano2008{QDate(2008, 1, 1), QDate(2008, 12, 31), {}, {}, {}};
        const confere::Resultado r = confere::confere(*m_events, *m_year, ano2008);
        QCOMPARE(r.codigoSaida(), 1);
        // Returns the result of the event with code c, which must be among the results.
        const auto ev = [&](const char* c) {
            return *std::find_if(r.eventos.begin(), r.eventos.end(), [&](const confere::Evento& e) { return e.evento == QLatin1String(c); });
        };
        QVERIFY(ev("003").naoResolvidas.contains(QStringLiteral("00000000000 (GR 2)")));
        QCOMPARE(ev("950").erros, QStringList{QStringLiteral("GR 1: ") + evento::SemWhere::texto()});
    }

    // the rollback that undoes the user's statements would also undo work in progress
    void previewAndCheckRefuseInsideATransaction()
    {
        // Opens a transaction with an uncommitted update on the year connection.
        m_year->startTransaction();
        m_year->execute(QStringLiteral("UPDATE CADCLI SET EST = 'ZZ'"));
        db::ClientDataSet resultado(QStringLiteral("cdsPrevia"));
        // The preview refuses to run inside a transaction and throws DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, eventos::previa(*m_year, QStringLiteral("SELECT 1 AS N FROM RDB$DATABASE"), resultado));
        const evento::Escopo ano2008{QDate(2008, 1, 1), QDate(2008, 12, 31), {}, {}, {}};
        // The check refuses in the same way.
        QVERIFY_THROWS_EXCEPTION(db::DbError, confere::confere(*m_events, *m_year, ano2008));
        // Both refusals leave the transaction and its uncommitted change in place.
        QVERIFY(m_year->inTransaction());
        QCOMPARE(texto("SELECT EST FROM CADCLI"), QStringLiteral("ZZ"));
        // Rolls back before cleanup closes the connection.
        m_year->rollback();
    }
};

// Creates the application object and runs every private slot of TstOpening as a test.
QTEST_MAIN(TstOpening)
#include "tst_opening_eventos.moc"

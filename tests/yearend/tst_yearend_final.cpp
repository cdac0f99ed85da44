// The closing screen and its service on real year databases.
#include "Programa.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "reports/ConferenciaLivros.h"
#include "yearend/ClosingRun.h"
#include "yearend/ui/Ufinal.h"

#include <QtTest>

namespace {

// Seed data written into each fresh year database: a small chart, vinculo groups and codes,
// entities, and three bank accounts that all start at 7/7/7. The ORDCAI movements give the totals
// a closing should write: PREF-1 credits 1000 and debits 250.5, so its balance is 749.5. INST-1
// gives 80 - 30 = 50. PREF-PARADA has no movements. Group 009 has no codes, and entity 3 belongs
// to group 2 through TABEMPREL.
const char* kChart =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA MUNICIPAL DE TESTE', '2008');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('10000000000', ' ', 'ATIVO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('11111010000', 'F', 'BANCO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('20000000000', ' ', 'PASSIVO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('21210010000', 'F', 'FORNECEDORES');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('24310010000', 'F', 'RESULTADO PATRIMONIAL');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('30000000000', ' ', 'DESPESA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('40000000000', ' ', 'RECEITA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112020000', 'F', 'IPTU');"
    "INSERT INTO VINGRUPO VALUES ('001', 'TESOURO', 'D');"
    "INSERT INTO VINGRUPO VALUES ('004', 'PREVIDENCIA', 'I');"
    "INSERT INTO VINGRUPO VALUES ('009', 'SEM CODIGOS', 'D');"
    "INSERT INTO VINCODIGO VALUES ('001', '001', 'GERAL');"
    "INSERT INTO VINCODIGO VALUES ('004', '002', 'PATRONAL');"
    "INSERT INTO VINCODIGO VALUES ('004', '001', 'SEGURADOS');"
    "INSERT INTO TABEMPRESA VALUES (1, 'PREFEITURA');"
    "INSERT INTO TABEMPRESA VALUES (3, 'INSTITUTO');"
    "INSERT INTO TABEMPGRUPO VALUES (2, 'INDIRETA');"
    "INSERT INTO TABEMPREL (EMPRESA, GRUPO) VALUES (3, 2);"
    "INSERT INTO BANCOS VALUES ('001', 'BANCO DO BRASIL');"
    "INSERT INTO DESCON (CONTA, BALCO, BANCO, EMPRESA, CREDI, DEBIT, SALDO) VALUES ('PREF-1', '111', '001', 1, 7, 7, 7);"
    "INSERT INTO DESCON (CONTA, BALCO, BANCO, EMPRESA, CREDI, DEBIT, SALDO) VALUES ('INST-1', '111', '001', 3, 7, 7, 7);"
    "INSERT INTO DESCON (CONTA, BALCO, BANCO, EMPRESA, CREDI, DEBIT, SALDO) VALUES ('PREF-PARADA', '111', '001', 1, 7, 7, 7);"
    "INSERT INTO ORDCAI (ID, CONTA, CREDI, DEBIT) VALUES (1, 'PREF-1', 1000, 0);"
    "INSERT INTO ORDCAI (ID, CONTA, CREDI, DEBIT) VALUES (2, 'PREF-1', 0, 250.5);"
    "INSERT INTO ORDCAI (ID, CONTA, CREDI, DEBIT) VALUES (3, 'INST-1', 80, 30);";

// Builds one CONDIA_TCE insert with IE 3. By default the line is under vinculo 001/001 and UG 1.
// The first arg call fills %1 and %2, the next ones fill %3 (debit), %4 (credit), %5 and %6
// (vinculo) and %7 (UG), in that order.
QString line(const char* balco, const char* date, double debit, double credit, const char* vg = "001", const char* vc = "001", int ug = 1)
{
    return QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, BALCO, DATAE, DEBIT, CREDI, IE, IMP, SEQ, VINGRUPO, VINCODIGO, UG) "
                          "VALUES (0, '%1', '%2', %3, %4, 3, '100', 1, '%5', '%6', %7);")
        .arg(QLatin1String(balco), QLatin1String(date)).arg(debit).arg(credit).arg(QLatin1String(vg), QLatin1String(vc)).arg(ug);
}

// Ten ordinary lines in five balanced pairs. Class 3 takes 1000 in March, 300 in June (vinculo
// 004/001, UG 3) and 70 on 31/12. Revenue takes 5000 in May and 80.25 in June (vinculo 004/002, UG
// 3). A closing up to 30/06 should leave only the 70 open in class 3.
QString journal()
{
    return line("33390300100", "2008-03-10", 1000, 0) + line("21210010000", "2008-03-10", 0, 1000)
           + line("11111010000", "2008-05-10", 5000, 0) + line("41112020000", "2008-05-10", 0, 5000)
           + line("33390300100", "2008-06-10", 300, 0, "004", "001", 3) + line("11111010000", "2008-06-10", 0, 300, "004", "001", 3)
           + line("11111010000", "2008-06-11", 80.25, 0, "004", "002", 3) + line("41112020000", "2008-06-11", 0, 80.25, "004", "002", 3)
           // after the closing date: stays open
           + line("33390300100", "2008-12-31 10:00", 70, 0) + line("21210010000", "2008-12-31 10:00", 0, 70);
}

// The whole state a closing may touch, as text, to compare before and after.
QString snapshot(db::Connection& c)
{
    // Every row of the five queries becomes pipe-separated text, so a single string comparison
    // shows whether journal, chart, bank accounts or FINAL changed at all.
    QString out;
    for (const char* sql : {"SELECT COUNT(*), SUM(DEBIT), SUM(CREDI) FROM CONDIA_TCE",
                            "SELECT BALCO, DATAE, DEBIT, CREDI, IE, VINGRUPO, VINCODIGO, UG FROM CONDIA_TCE ORDER BY SEQUENCIA",
                            "SELECT BALCO, CREDIT, DEBIT, SALDO FROM CONPLA_TCE ORDER BY BALCO",
                            "SELECT CONTA, CREDI, DEBIT, SALDO FROM DESCON ORDER BY CONTA",
                            "SELECT TIPO, VINGRUPO, VINCODIGO, EMPRESA, DATA FROM FINAL"}) {
        db::Query q(c);
        for (q.open(QString::fromLatin1(sql)); !q.eof(); q.next()) {
            // The column count is read from each statement, so the five queries can have different
            // widths.
            for (int i = 0; i < q.statement()->columnCount(); ++i)
                out += q.statement()->value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Only the date is set and every other parameter keeps its default, which the tests use as the
// consolidated closing. Tests that need another scope overwrite escopo and entidade afterwards.
fechamento::Parametros consolidado(const char* data = "30/06/2008")
{
    fechamento::Parametros p;
    p.data = QLatin1String(data);
    return p;
}

// diario-cli stopped by SIGKILL at a named point of the run.
testing::Execucao paradoEm(const QString& ponto, const QStringList& args)
{
    // The guard lives until executa returns, so it covers the whole child run. The killed test
    // later expects exit code -1 from that run.
    const testing::ParadaEm paraEm(ponto);
    return testing::executa(QStringLiteral(DIARIO_CLI), args);
}

} // namespace

// Each test slot gets a fresh installation from init(). m_year only points into m_inst->year, so
// any test that replaces that connection must point m_year at the new one again.
class TstFinal : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // The data module the screens are built on. Its Conexao is the connection the screen itself
    // uses.
    std::unique_ptr<data::Tdm> m_dm;
    // Not owned. It stays valid only while m_inst->year holds the same connection.
    db::Connection* m_year = nullptr;

    // Shorthand for a single numeric value read from the year database.
    double number(const QString& sql) { return testing::number(*m_year, sql); }

    // Runs the screen's "Finalizar" after `prepare` set its controls.
    QStringList runScreen(const std::function<void(TFRMFINAL&)>& prepare, TFRMFINAL* keep = nullptr)
    {
        // Records every message shown while the screen runs. The returned texts are exactly what
        // the user would have read, in order.
        ui::MessageRecorder rec;
        TFRMFINAL local(*m_dm);
        // Passing keep lets the caller inspect focus, buttons and labels after the run. Otherwise
        // the local screen is destroyed on return.
        TFRMFINAL& s = keep ? *keep : local;
        // The screen is shown before prepare, so whatever it does on opening has already happened
        // when the test sets its controls.
        s.show();
        prepare(s);
        // The click runs the whole check-and-close path before returning, so the recorded texts
        // are complete on the next line.
        s.btnok->click();
        return rec.texts();
    }

private slots:
    // The seed script runs before the data module is created, so the module starts on a year
    // database that already holds chart and journal.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_year = m_inst->year.get();
        testing::exec(*m_year, QString::fromLatin1(kChart) + journal());
        m_dm = std::make_unique<data::Tdm>();
    }
    // Teardown in the reverse order of init(): the data module goes before the installation whose
    // databases it works on.
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    void refusedBeforeAnyDatabaseWork_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("scope"); // 5 entity, 6 entity group, else consolidated
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The date is typed as bare digits into the field. "3006" has no year and "31022008" names
        // a day that does not exist. The group row uses a single space, which counts as empty.
        // Text with SQL, a comma or an apostrophe is refused as not numeric.
        QTest::newRow("nothing typed in the date") << "" << 1 << "" << "Entre com a data de finalização do diário a ser lançada!!!" << "Data";
        QTest::newRow("year left blank") << "3006" << 1 << "" << "Data inválida! Verifique!" << "";
        QTest::newRow("no such day") << "31022008" << 1 << "" << "Data inválida! Verifique!" << "";
        QTest::newRow("entity empty") << "30062008" << 5 << "" << "Digite o Código da Entidade!" << "editempresa";
        QTest::newRow("entity group empty") << "30062008" << 6 << " " << "Digite o Código do Grupo de Entidade(s)!" << "editempresa";
        QTest::newRow("entity with SQL") << "30062008" << 5 << "1 OR 1=1" << "O código da Entidade deve conter somente números!" << "editempresa";
        QTest::newRow("entity with a comma") << "30062008" << 5 << "1,5" << "O código da Entidade deve conter somente números!" << "editempresa";
        QTest::newRow("group with an apostrophe") << "30062008" << 6 << "2'" << "O código do Grupo de Entidade(s) deve conter somente números!" << "editempresa";
    }

    void refusedBeforeAnyDatabaseWork()
    {
        QFETCH(QString, date);
        QFETCH(int, scope);
        QFETCH(QString, entity);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Taken before the screen is built, so any database write made by a refused run would show
        // up in the comparison.
        const QString before = snapshot(*m_year);
        // Declared here and passed as keep, so focus and button state can be read after runScreen
        // returns.
        TFRMFINAL s(*m_dm);
        const QStringList texts = runScreen([&](TFRMFINAL& f) {
            QTest::keyClicks(f.Data, date);
            if (scope == 5 || scope == 6) {
                f.rbgrentidade->click();
                (scope == 5 ? f.RbEnt : f.RbGrupo)->click();
                f.editempresa->setText(entity);
            }
            // Focus starts on the button, so a refusal that moves focus to Data or editempresa can
            // be observed. Rows with an empty focus column skip that check.
            f.btnok->setFocus();
        }, &s);
        // Each refusal shows exactly one message and nothing else.
        QCOMPARE(texts, QStringList{message});
        if (!focus.isEmpty())
            QCOMPARE(s.focusWidget() ? s.focusWidget()->objectName() : QString(), focus);
        QVERIFY(s.btnok->isEnabled()); // refused checks leave the run to be made
        QCOMPARE(snapshot(*m_year), before);
        // No FINAL record is written by a refused run.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
    }

    // The checks as values: the kind and title of each refusal's box and the field it returns to.
    void checksAsValues_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<int>("kind"); // mensagens::Tipo; -1 accepted
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("focus"); // fechamento::Campo
        // Expected focus targets as ints, to match the int column.
        const int nenhum = int(fechamento::Campo::Nenhum), data = int(fechamento::Campo::Data), entidade = int(fechamento::Campo::Entidade);
        // Scope 5 with entity "3" passes every check: no message and no field to return to.
        QTest::newRow("accepted") << "30/06/2008" << 5 << "3" << -1 << "" << nenhum;
        // "  /  /    " is the mask with nothing typed, so it counts as no date and sends focus
        // back to the date. An invalid date is reported without moving focus.
        QTest::newRow("no date") << "  /  /    " << 1 << "" << int(mensagens::Tipo::Simples) << "" << data;
        QTest::newRow("invalid date") << "31/02/2008" << 1 << "" << int(mensagens::Tipo::Informacao) << "ATENÇÃO" << nenhum;
        QTest::newRow("no entity") << "30/06/2008" << 6 << "" << int(mensagens::Tipo::Aviso) << "Atenção" << entidade;
        QTest::newRow("entity not a number") << "30/06/2008" << 5 << "1a" << int(mensagens::Tipo::Aviso) << "Atenção" << entidade;
    }
    void checksAsValues()
    {
        QFETCH(QString, date);
        QFETCH(int, scope);
        QFETCH(QString, entity);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, focus);
        fechamento::Parametros p = consolidado();
        p.data = date;
        p.escopo = scope;
        p.entidade = entity;
        // Checks the parameters alone, with no database. The screen's refusals above are this
        // result shown to the user.
        const fechamento::Conferencia c = fechamento::confere(p);
        // Acceptance and an empty message list go together: accepted means zero messages, refused
        // means exactly one.
        QCOMPARE(c.aceita(), kind < 0);
        QCOMPARE(c.mensagens.itens().size(), kind < 0 ? 0 : 1);
        if (kind >= 0) {
            QCOMPARE(int(c.mensagens.itens()[0].tipo), kind);
            QCOMPARE(c.mensagens.itens()[0].titulo, title);
        }
        QCOMPARE(int(c.foco), focus);
    }

    void visibilityRules()
    {
        TFRMFINAL s(*m_dm);
        s.show();
        QVERIFY(s.grindireta->isHidden() && s.GRVINCULO->isHidden() && s.GrEntidade->isHidden());
        QVERIFY(s.chconsolidado->isChecked() && s.chentidade->isChecked() && s.RbEnt->isChecked());
        s.chindireta->click();
        QVERIFY(s.grindireta->isVisible() && s.GRVINCULO->isVisible() && s.GrEntidade->isHidden());
        QVERIFY(!s.GRVINCULO->edVinCodigo->isEnabled());
        s.chvinculo->click();
        QVERIFY(s.GRVINCULO->edVinCodigo->isEnabled());
        s.GRVINCULO->edVingrupo->setText(QStringLiteral("004"));
        s.GRVINCULO->edVinCodigo->setText(QStringLiteral("002"));
        s.GRVINCULO->LCODIGO->setText(QStringLiteral("PATRONAL"));
        s.chentidade->click();
        QVERIFY(!s.GRVINCULO->edVinCodigo->isEnabled());
        QVERIFY(s.GRVINCULO->edVinCodigo->text().isEmpty() && s.GRVINCULO->LCODIGO->text().isEmpty());
        s.rbgrentidade->click();
        QVERIFY(s.grindireta->isHidden() && s.GRVINCULO->isHidden() && s.GrEntidade->isVisible());
        QVERIFY(s.GRVINCULO->edVingrupo->text().isEmpty());
        s.editempresa->setText(QStringLiteral("3"));
        s.RbGrupo->click();
        QCOMPARE(s.Empresa->text(), QStringLiteral("Grupo de Entidade"));
        QCOMPARE(s.LABELEMPRESA->text(), QStringLiteral("???"));
        QVERIFY(s.editempresa->text().isEmpty());
        s.RbEnt->click();
        QCOMPARE(s.Empresa->text(), QStringLiteral("Entidade"));
    }

    void lookUpsOnLeavingTheFields()
    {
        // Captures the one refusal text expected below.
        ui::MessageRecorder rec;
        TFRMFINAL s(*m_dm);
        QStringList opened;
        // Every modal dialog is rejected at once and its class recorded. This shows which look-ups
        // opened without a user closing them.
        ui::ModalScript pesquisas([&](QDialog& d) {
            opened << d.metaObject()->className();
            return int(QDialog::Rejected);
        });
        s.show();
        s.chindireta->click();
        // "00" is a prefix shared by groups 001, 004 and 009. Leaving the field resolves it to
        // TESOURO.
        s.GRVINCULO->edVingrupo->setText(QStringLiteral("00"));
        s.GRVINCULO->saiGrupo();
        QCOMPARE(s.GRVINCULO->LGRUPO->text(), QStringLiteral("TESOURO"));
        // No group starts with "7'". The message repeats the text as typed.
        s.GRVINCULO->edVingrupo->setText(QStringLiteral("7'"));
        s.GRVINCULO->saiGrupo();
        QCOMPARE(rec.texts(), QStringList{"Não existem vinculos iniciando com 7'"});
        s.chvinculo->click();
        // The exact pair 004/002 resolves to PATRONAL from VINCODIGO.
        s.GRVINCULO->edVingrupo->setText(QStringLiteral("004"));
        s.GRVINCULO->edVinCodigo->setText(QStringLiteral("002"));
        s.GRVINCULO->saiCodigo();
        QCOMPARE(s.GRVINCULO->LCODIGO->text(), QStringLiteral("PATRONAL"));
        s.rbgrentidade->click();
        s.editempresa->setText(QStringLiteral("3"));
        // Numeric entity 3 is found in TABEMPRESA as INSTITUTO.
        s.editempresaExit();
        QCOMPARE(s.LABELEMPRESA->text(), QStringLiteral("INSTITUTO"));
        s.editempresa->setText(QStringLiteral("3 or 1=1"));
        s.editempresaExit(); // not a number: the look-up opens, no query runs
        // Across the whole sequence exactly two dialogs opened: one vinculo search and, last, the
        // entity search for the non-numeric text.
        QCOMPARE(opened, (QStringList{"TFrmPesquisaVinculo", "TFrmPesEntidade"}));
    }

    void vinculoCode_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("code");
        // Group 004 has codes 002 and 001, inserted in that order. The expected 001 is the lowest
        // code, not the first inserted. Group 009 has no codes, so the previous value survives.
        // With no group, the lowest code of all is chosen. A typed code is returned as it is.
        QTest::newRow("group: its first code") << "004" << "" << "XYZ" << "001";
        QTest::newRow("group without codes keeps the previous") << "009" << "" << "XYZ" << "XYZ";
        QTest::newRow("no group: first code of all") << "" << "" << "XYZ" << "001";
        QTest::newRow("typed code wins") << "004" << "002" << "" << "002";
    }

    void vinculoCode()
    {
        QFETCH(QString, group);
        QFETCH(QString, typed);
        QFETCH(QString, previous);
        QFETCH(QString, code);
        QCOMPARE(fechamento::codigoVinculo(*m_year, group, typed, previous), code);
    }

    // Closing lines are the ones with IE 35 or 36. A first run must write some.
    void consolidatedClosingThroughTheScreen()
    {
        const QStringList texts = runScreen([](TFRMFINAL& f) { QTest::keyClicks(f.Data, QStringLiteral("30062008")); });
        QCOMPARE(texts, QStringList{fechamento::mensagemConcluido(QStringLiteral("30/06/2008"))});
        const double closingLines = number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)"));
        QVERIFY(closingLines > 0);
        // a second opening runs again and replaces the first closing
        TFRMFINAL again(*m_dm);
        runScreen([](TFRMFINAL& f) { QTest::keyClicks(f.Data, QStringLiteral("30062008")); }, &again);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")), closingLines);
        QCOMPARE(again.labelfinal->text(), QStringLiteral("Diário está finalizado em 30/06/2008 CONSOLIDADO"));
        // After success the run cannot be started again from the same screen, cancel becomes
        // "Fechar", and step 4 shows OK at 100 percent.
        QVERIFY(!again.btnok->isEnabled());
        QCOMPARE(again.btncancel->text(), QStringLiteral("Fechar"));
        QCOMPARE(again.SITU4->text(), QStringLiteral("OK"));
        QVERIFY(again.V4->isVisible() && !again.X4->isVisible());
        QCOMPARE(again.progresso->value(), 100);

        // every closing entry balances
        db::Query q(*m_year);
        // Each vinculo and UG group of closing lines must net to zero. The difference is compared
        // in cents, rounded, so floating-point noise below half a cent does not fail the test.
        for (q.open(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA_TCE WHERE IE IN (35, 36) GROUP BY VINGRUPO, VINCODIGO, UG")); !q.eof(); q.next())
            QCOMPARE(qRound64(q.statement()->asDouble(0) * 100), 0);
        // the result accounts are zero up to the date; the line after it stays open
        QCOMPARE(qRound64(number(QStringLiteral("SELECT SUM(COALESCE(DEBIT,0) - COALESCE(CREDI,0)) FROM CONDIA_TCE "
                                                "WHERE SUBSTRING(BALCO FROM 1 FOR 1) IN ('3','4','5','6') AND DATAE < '07/01/2008'")) * 100), 0);
        // Class 3 held 1000 + 300 + 70 in debits. The closing clears the 1300 dated up to 30/06,
        // and the 70 dated 31/12 remains.
        QCOMPARE(number(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA_TCE WHERE BALCO STARTING WITH '3'")), 70.0);
        // the chart's totals equal the journal's sums, account by account and per class heading
        for (q.open(QStringLiteral("SELECT P.BALCO, P.CREDIT, P.DEBIT, P.SALDO, "
                                   "(SELECT COALESCE(SUM(L.CREDI), 0) FROM CONDIA_TCE L WHERE L.BALCO STARTING WITH "
                                   "  CASE WHEN P.GRUPO = 'F' THEN P.BALCO ELSE SUBSTRING(P.BALCO FROM 1 FOR 1) END), "
                                   "(SELECT COALESCE(SUM(L.DEBIT), 0) FROM CONDIA_TCE L WHERE L.BALCO STARTING WITH "
                                   "  CASE WHEN P.GRUPO = 'F' THEN P.BALCO ELSE SUBSTRING(P.BALCO FROM 1 FOR 1) END) "
                                   "FROM CONPLA_TCE P"));
             !q.eof(); q.next()) {
            // Analytic accounts ('F') are matched against journal lines by their full code as a
            // prefix, headings by their first digit. SALDO must equal credit minus debit. The
            // tolerance is half a cent.
            const auto* st = q.statement();
            QVERIFY2(qAbs(st->asDouble(1) - st->asDouble(4)) < 0.005, qPrintable(st->asString(0)));
            QVERIFY2(qAbs(st->asDouble(2) - st->asDouble(5)) < 0.005, qPrintable(st->asString(0)));
            QVERIFY2(qAbs(st->asDouble(3) - (st->asDouble(4) - st->asDouble(5))) < 0.005, qPrintable(st->asString(0)));
        }
        // one FINAL row, the date as typed
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 1.0);
        // DATA keeps the dd/mm/yyyy text the screen shows, not a converted date.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DATA FROM FINAL")).toString(), QStringLiteral("30/06/2008"));
        // a new opening shows the banner of the last closing
        TFRMFINAL reopened(*m_dm);
        reopened.show();
        // A screen opened after a closing shows the banner of the closing recorded in FINAL.
        QVERIFY(reopened.painelfinal->isVisible());
        QCOMPARE(reopened.labelfinal->text(), QStringLiteral("Diário está finalizado em 30/06/2008 CONSOLIDADO"));
    }

    void bankAccountsPerScope_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("expected"); // CONTA=CREDI/DEBIT/SALDO in account order
        const QString seven = QStringLiteral("7/7/7");
        // Scopes 1 and 2 recompute every account from ORDCAI, and PREF-PARADA, with no movements,
        // reads as empty values. Entity 1 updates PREF-1 and PREF-PARADA only, so INST-1 keeps the
        // seed 7/7/7. Group 2 reaches entity 3 alone, so INST-1 becomes 80/30/50 and both entity 1
        // accounts stay at 7/7/7.
        QTest::newRow("1 every account") << 1 << "" << "INST-1=80/30/50 PREF-1=1000/250.5/749.5 PREF-PARADA=//";
        QTest::newRow("2 every account") << 2 << "" << "INST-1=80/30/50 PREF-1=1000/250.5/749.5 PREF-PARADA=//";
        QTest::newRow("5 entity 1 only") << 5 << "1" << "INST-1=" + seven + " PREF-1=1000/250.5/749.5 PREF-PARADA=//";
        QTest::newRow("6 the group's entity 3 only") << 6 << "2" << "INST-1=80/30/50 PREF-1=" + seven + " PREF-PARADA=" + seven;
    }

    void bankAccountsPerScope()
    {
        QFETCH(int, scope);
        QFETCH(QString, entity);
        QFETCH(QString, expected);
        fechamento::Parametros p = consolidado();
        p.escopo = scope;
        p.entidade = entity;
        // Runs the service directly, with no screen and no progress callback.
        QCOMPARE(fechamento::executa(*m_year, p, QString()).fim, trabalho::Fim::Concluido);
        QStringList got;
        db::Query q(*m_year);
        for (q.open(QStringLiteral("SELECT CONTA, CREDI, DEBIT, SALDO FROM DESCON ORDER BY CONTA")); !q.eof(); q.next())
            got << q.text(QStringLiteral("CONTA")) + QLatin1Char('=') + q.field(QStringLiteral("CREDI")).toString() + QLatin1Char('/')
                       + q.field(QStringLiteral("DEBIT")).toString() + QLatin1Char('/') + q.field(QStringLiteral("SALDO")).toString();
        // QVariant::toString turns a null total into an empty string, which is what the
        // PREF-PARADA parts of the expected text rely on.
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
        // The service leaves no transaction open on the connection it used.
        QVERIFY(!m_year->inTransaction());
    }

    void failureLeavesEverythingAsBefore_data()
    {
        QTest::addColumn<QString>("fault");
        // the procedure has already deleted the earlier closing and written lines when it fails
        QTest::newRow("procedure fails midway")
            << "CREATE EXCEPTION E_TESTE 'linha de resultado recusada';"
               "SET TERM ^ ;"
               "CREATE TRIGGER T_RECUSA FOR CONDIA_TCE BEFORE INSERT AS BEGIN IF (NEW.IE = 36) THEN EXCEPTION E_TESTE; END^"
               "SET TERM ; ^";
        // Each row makes the closing fail at a different stage. The check refuses an IE 35 line on
        // the IPTU account. The dropped ORDCAI breaks the bank totals. The trigger on FINAL fails
        // last, after everything else has been done.
        QTest::newRow("a closing line over a check") << "ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (IE <> 35 OR BALCO <> '41112020000');";
        // the bank totals fail after the whole procedure ran
        QTest::newRow("cash movements table dropped") << "DROP TABLE ORDCAI;";
        QTest::newRow("a bank account refuses its totals")
            << "CREATE EXCEPTION E_CONTA 'conta bancaria recusada';"
               "SET TERM ^ ;"
               "CREATE TRIGGER T_CONTA FOR DESCON BEFORE UPDATE AS BEGIN IF (NEW.CONTA = 'INST-1') THEN EXCEPTION E_CONTA; END^"
               "SET TERM ; ^";
        // everything else done when FINAL refuses the record
        QTest::newRow("FINAL refuses the new record")
            << "CREATE EXCEPTION E_FINAL 'registro recusado';"
               "SET TERM ^ ;"
               "CREATE TRIGGER T_FINAL FOR FINAL BEFORE INSERT AS BEGIN EXCEPTION E_FINAL; END^"
               "SET TERM ; ^";
    }

    // A successful closing at 31/05 is made first, so an earlier closing and its FINAL record
    // exist that the failed run must keep.
    void failureLeavesEverythingAsBefore()
    {
        QFETCH(QString, fault);
        // an earlier closing to be kept, with its record
        QCOMPARE(fechamento::executa(*m_year, consolidado("31/05/2008"), QString()).fim, trabalho::Fim::Concluido);
        // The row's script is installed after that first closing, so the first closing runs
        // normally.
        db::runScript(*m_year, fault);
        const QString before = snapshot(*m_year);
        QVERIFY(before.contains(QStringLiteral("31/05/2008")));
        TFRMFINAL s(*m_dm);
        const QStringList texts = runScreen([](TFRMFINAL& f) { QTest::keyClicks(f.Data, QStringLiteral("30062008")); }, &s);
        QCOMPARE(texts.size(), 1);
        // The message has a fixed lead-in followed by the database's own text. The length check
        // shows that text is actually there.
        QVERIFY2(texts[0].startsWith(QStringLiteral("Atualize a Definição das Tabelas (TABDEF). O seguinte erro ocorreu:")), qPrintable(texts[0]));
        QVERIFY(texts[0].size() > 80); // the database's text follows
        // its words, not the engine's trace
        for (const char* rastro : {"At procedure", "At trigger", "exception ", "E_TESTE"})
            QVERIFY2(!texts[0].contains(QLatin1String(rastro)), qPrintable(texts[0]));
        // Only this row raises an exception whose text is known, so only here is the exact wording
        // checked.
        if (QByteArray(QTest::currentDataTag()) == "procedure fails midway")
            QVERIFY2(texts[0].contains(QStringLiteral("ocorreu: linha de resultado recusada")), qPrintable(texts[0]));
        // journal, chart, bank accounts and FINAL as before: the failed run is not recorded
        QCOMPARE(snapshot(*m_year), before);
        // The screen shows the failure on step 4 and cannot be run again from the same screen.
        QCOMPARE(s.SITU4->text(), QStringLiteral("FALHA DO SISTEMA"));
        QVERIFY(s.X4->isVisible());
        QVERIFY(!s.btnok->isEnabled());
        // The screen's own connection has no transaction left open after the failure.
        QVERIFY(!m_dm->Conexao.inTransaction());
        // The newest EXECUCOES row records the run as failed. trimmed() is applied to the value
        // before it is compared.
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT RESULTADO FROM EXECUCOES ORDER BY ID DESC ROWS 1")).toString().trimmed(), QStringLiteral("falhou"));
    }

    // Killed at any point of the run, the process leaves the books as they
    // were, and the next run takes the journal at once.
    void killedRunLeavesTheBooks_data()
    {
        QTest::addColumn<QString>("ponto");
        // One row for each named stop point of the run.
        for (const char* p : {"bloqueado", "excluido", "gravando", "antes-commit"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    // After an earlier closing at 31/05, the command-line program is killed at the row's point.
    // The books must match the snapshot exactly, a normal second run must then succeed at once,
    // and EXECUCOES must show the killed run as never ended.
    void killedRunLeavesTheBooks()
    {
        QFETCH(QString, ponto);
        QCOMPARE(fechamento::executa(*m_year, consolidado("31/05/2008"), QString()).fim, trabalho::Fim::Concluido);
        const QString before = snapshot(*m_year);
        // the program opens the databases alone
        m_dm.reset();
        m_inst->year.reset();
        // The child is pointed at the installation's configuration directory and told to close up
        // to 30/06/2008.
        const QStringList args{QStringLiteral("--dir"), m_inst->conf.path(), QStringLiteral("final"), QStringLiteral("--data"), QStringLiteral("30/06/2008")};
        const testing::Execucao morto = paradoEm(ponto, args);
        // -1 is the result expected for a process that was killed rather than exiting on its own.
        QVERIFY2(morto.codigo == -1, qPrintable(morto.erros));
        auto ano = testing::connect(m_inst->yearFile(), data::yearCredential());
        QCOMPARE(snapshot(*ano), before);
        ano.reset();
        const testing::Execucao depois = testing::executa(QStringLiteral(DIARIO_CLI), args);
        QVERIFY2(depois.codigo == 0, qPrintable(depois.erros));
        ano = testing::connect(m_inst->yearFile(), data::yearCredential());
        QCOMPARE(ano->scalar(QStringLiteral("SELECT DATA FROM FINAL")).toString(), QStringLiteral("30/06/2008"));
        // The second run writes closing lines dated 30/06 and no 31/05 closing lines remain, so it
        // replaced the earlier closing.
        QVERIFY(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35 AND DATAE = '2008-06-30'")) > 0);
        QCOMPARE(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36) AND DATAE = '2008-05-31'")), 0.0);
        // the killed run is shown as one that never ended
        QCOMPARE(testing::number(*ano, QStringLiteral("SELECT COUNT(*) FROM EXECUCOES WHERE RESULTADO = 'sem término'")), 1.0);
        // The fresh connection is handed back to the installation and m_year points at it again,
        // so cleanup and m_year see a live connection.
        m_inst->year = std::move(ano);
        m_year = m_inst->year.get();
    }

    // While the closing runs no other job of the year's journal starts, on
    // any workstation (here: a second attachment).
    void secondJobRefusedWhileTheClosingRuns_data()
    {
        QTest::addColumn<QString>("segundo");
        QTest::newRow("another closing") << "final";
        QTest::newRow("a routine month") << "rotina";
        QTest::newRow("the opening") << "abertura";
    }
    void secondJobRefusedWhileTheClosingRuns()
    {
        QFETCH(QString, segundo);
        // A second attachment to the same year file stands for another workstation.
        auto outra = testing::connect(m_inst->yearFile(), data::yearCredential());
        trabalho::Resultado dentro;
        trabalho::Progresso p;
        // Called from inside the running closing as it reports progress, so the second job starts
        // while the first holds the journal. If the callback fires more than once, dentro keeps
        // the last result.
        p.feitos = [&](int) {
            if (segundo == QLatin1String("final")) {
                dentro = fechamento::executa(*outra, consolidado("31/05/2008"), QString());
                return;
            }
            trabalho::Escopo e;
            e.trabalho = segundo;
            // The routine job claims February 2008 and the other job claims the opening. Its body
            // would delete every IE 3 line if it ever ran.
            e.chaves = segundo == QLatin1String("rotina") ? trabalho::chavesMeses(trabalho::kRotina, QDate(2008, 2, 1), QDate(2008, 2, 29))
                                                          : QStringList{trabalho::kAbertura};
            dentro = trabalho::executa(*outra, e, {}, [](trabalho::Execucao& ex) {
                ex.exclui(QStringLiteral("CONDIA_TCE"), QStringLiteral("IE = 3"));
                return trabalho::Fim::Concluido;
            });
        };
        const trabalho::Resultado r = fechamento::executa(*m_year, consolidado(), QString(), p);
        QCOMPARE(r.fim, trabalho::Fim::Concluido);
        QCOMPARE(dentro.fim, trabalho::Fim::Recusado);
        const QString texto = dentro.mensagens.textos().join(QLatin1Char('\n'));
        // The refusal names the running job with its date and scope.
        QVERIFY2(texto.contains(QStringLiteral("Outro trabalho está em andamento")) && texto.contains(QStringLiteral("Lançamentos finais (até 30/06/2008, consolidado)")),
                 qPrintable(texto));
        // the closing as the first asked it, the routine lines untouched
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT DATA FROM FINAL")).toString(), QStringLiteral("30/06/2008"));
        // All ten journal lines are still there, so the refused job's delete never ran.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), 10.0);
        // The only closing lines present are the ones from the first job, dated 30/06.
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36) AND DATAE <> '2008-06-30'")), 0.0);
    }

    // The closing reports what it replaced and wrote, and the books check on
    // the year up to its date finds the classes 3 to 6 at zero.
    void resultCountsAndBooksCheck()
    {
        // An earlier closing at 31/05 gives the second run something to delete, so excluidas has
        // something to count.
        QCOMPARE(fechamento::executa(*m_year, consolidado("31/05/2008"), QString()).fim, trabalho::Fim::Concluido);
        // Returns "count debit credit" for the CONDIA_TCE lines matching the given condition.
        const auto somas = [this](const QString& onde) {
            return QStringLiteral("%1 %2 %3").arg(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE ") + onde))
                .arg(number(QStringLiteral("SELECT COALESCE(SUM(DEBIT), 0) FROM CONDIA_TCE WHERE ") + onde))
                .arg(number(QStringLiteral("SELECT COALESCE(SUM(CREDI), 0) FROM CONDIA_TCE WHERE ") + onde));
        };
        // Measured before the second run, while the 31/05 closing lines still exist.
        const QString antigas = somas(QStringLiteral("IE IN (35, 36)"));
        QList<QDate> conferido;
        trabalho::Progresso p;
        // Records the range the closing asks to check and delegates to the real books check.
        p.confereLivros = [&](db::Connection& c, const QDate& de, const QDate& ate) {
            conferido << de << ate;
            return conferencialivros::achados(c, de, ate);
        };
        const trabalho::Resultado r = fechamento::executa(*m_year, consolidado(), QString(), p);
        QCOMPARE(r.fim, trabalho::Fim::Concluido);
        const auto texto = [](const trabalho::Somas& s) { return QStringLiteral("%1 %2 %3").arg(s.linhas).arg(s.debito).arg(s.credito); };
        // The counts reported as deleted match the old closing lines, and the counts reported as
        // written match the lines now present.
        QCOMPARE(texto(r.excluidas), antigas);
        QCOMPARE(texto(r.gravadas), somas(QStringLiteral("IE IN (35, 36)")));
        // The books are checked from 1 January of the year up to the closing date.
        QCOMPARE(conferido, (QList<QDate>{QDate(2008, 1, 1), QDate(2008, 6, 30)}));
        QVERIFY2(r.conferencia == QStringList{QStringLiteral("Livros conferidos: sem divergências")}, qPrintable(r.conferencia.join(QLatin1Char('\n'))));
        QCOMPARE(r.mensagens.textos(), QStringList{fechamento::mensagemConcluido(QStringLiteral("30/06/2008"))});
    }

    void finalTableRepairedWithOneRow_data()
    {
        QTest::addColumn<QString>("setup");
        // The three setups are a missing table, an older single-column table holding one row, and
        // a current table holding two rows. After the run each must hold exactly one record.
        QTest::newRow("no FINAL") << "DROP TABLE FINAL;";
        QTest::newRow("older FINAL without TIPO") << "DROP TABLE FINAL; CREATE TABLE FINAL (DATA CHAR(10)); INSERT INTO FINAL VALUES ('01/01/2007');";
        QTest::newRow("FINAL with two rows") << "INSERT INTO FINAL VALUES (2, '', '', 0, '01/01/2007'); INSERT INTO FINAL VALUES (1, '', '', 0, '02/01/2007');";
    }

    void finalTableRepairedWithOneRow()
    {
        QFETCH(QString, setup);
        testing::exec(*m_year, setup);
        // m_year->open() reconnects it once the screen has finished.
        m_year->close(); // no other attachment keeps FINAL in use while it is repaired
        TFRMFINAL s(*m_dm);
        s.show();
        // With FINAL dropped, no banner can appear. The other setups are not checked here.
        QVERIFY(s.painelfinal->isHidden() || !setup.contains(QLatin1String("DROP TABLE FINAL;")));
        // Closes up to 31/12 for entity group 2, so the record should carry TIPO 6 and EMPRESA 2.
        runScreen([](TFRMFINAL& f) {
            QTest::keyClicks(f.Data, QStringLiteral("31122008"));
            f.rbgrentidade->click();
            f.RbGrupo->click();
            f.editempresa->setText(QStringLiteral("2"));
        }, &s);
        m_year->open();
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 1.0);
        db::Query q(*m_year);
        q.open(QStringLiteral("SELECT TIPO, VINGRUPO, VINCODIGO, EMPRESA, DATA FROM FINAL"));
        QCOMPARE(q.field(QStringLiteral("TIPO")).toInt(), 6);
        QCOMPARE(q.field(QStringLiteral("EMPRESA")).toInt(), 2);
        QCOMPARE(q.text(QStringLiteral("DATA")), QStringLiteral("31/12/2008"));
    }

    void banner_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("vingrupo");
        QTest::addColumn<QString>("vincodigo");
        QTest::addColumn<QString>("text");
        // Tipo 3 splits on the code: three spaces reads as a closing by indirect entity, and a
        // real code reads as a closing by vinculo. Tipo 5 gets no suffix.
        QTest::newRow("1") << 1 << "" << "" << "Diário está finalizado em 31/12/2008 CONSOLIDADO";
        QTest::newRow("2") << 2 << "" << "" << "Diário está finalizado em 31/12/2008 SOMENTE ADMINISTRAÇÃO DIRETA";
        QTest::newRow("3 by entity of the indirect administration") << 3 << "004" << "   " << "Diário está finalizado em 31/12/2008 ADMINISTRAÇÃO INDIRETA -> Entidade:004";
        QTest::newRow("3 by vinculo") << 3 << "004" << "002" << "Diário está finalizado em 31/12/2008 POR VINCULO -> Vinculo:004 002";
        QTest::newRow("5 no suffix") << 5 << "" << "" << "Diário está finalizado em 31/12/2008";
    }

    void banner()
    {
        QFETCH(int, tipo);
        QFETCH(QString, vingrupo);
        QFETCH(QString, vincodigo);
        QFETCH(QString, text);
        QCOMPARE(fechamento::textoFaixa(tipo, QStringLiteral("31/12/2008"), vingrupo, vincodigo), text);
    }

    // The only June line under 004/002 is the 80.25 IPTU revenue. Every closing line written must
    // carry that pair, and FINAL records code 002.
    void indirectByVinculoClosesThatCodeOnly()
    {
        runScreen([](TFRMFINAL& f) {
            QTest::keyClicks(f.Data, QStringLiteral("30062008"));
            f.chindireta->click();
            f.chvinculo->click();
            f.GRVINCULO->edVingrupo->setText(QStringLiteral("004"));
            f.GRVINCULO->edVinCodigo->setText(QStringLiteral("002"));
        });
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36) AND NOT (VINGRUPO = '004' AND VINCODIGO = '002')")), 0.0);
        QVERIFY(number(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35")) > 0);
        QCOMPARE(m_year->scalar(QStringLiteral("SELECT VINCODIGO FROM FINAL")).toString(), QStringLiteral("002"));
    }

    // The closing is all or nothing in a transaction of its own: inside
    // someone else's it refuses, and that transaction goes on untouched.
    void refusedInsideAnotherTransaction()
    {
        // A transaction is opened on the data module's connection, its serial is noted, and an
        // uncommitted update is made. Both the service and the screen must then refuse without
        // touching that transaction.
        const QString before = snapshot(*m_year);
        db::Connection& c = m_dm->Conexao;
        c.startTransaction();
        const quint64 serial = c.transactionSerial();
        c.execute(QStringLiteral("UPDATE DESCON SET SALDO = 99 WHERE CONTA = 'PREF-1'"));
        const trabalho::Resultado r = fechamento::executa(c, consolidado(), QString());
        // Called directly on a connection already inside a transaction, the service ends as
        // failed.
        QCOMPARE(r.fim, trabalho::Fim::Falhou);

        TFRMFINAL s(*m_dm);
        const QStringList texts = runScreen([](TFRMFINAL& f) { QTest::keyClicks(f.Data, QStringLiteral("30062008")); }, &s);
        QCOMPARE(texts.size(), 1);
        // The screen names the open transaction and ends its message with "Nada foi alterado.".
        QVERIFY2(texts[0].contains(QStringLiteral("transação aberta")) && texts[0].endsWith(QStringLiteral("Nada foi alterado.")), qPrintable(texts[0]));
        QCOMPARE(s.SITU4->text(), QStringLiteral("FALHA DO SISTEMA"));

        QVERIFY(c.inTransaction());
        // The same serial shows that the transaction was neither committed nor restarted by the
        // refused runs.
        QCOMPARE(c.transactionSerial(), serial);
        // The uncommitted 99 is still visible inside the transaction, and no closing lines were
        // added.
        QCOMPARE(c.scalar(QStringLiteral("SELECT SALDO FROM DESCON WHERE CONTA = 'PREF-1'")).toDouble(), 99.0);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)")).toInt(), 0);
        // After rolling back, the books and FINAL are exactly as before the test.
        c.rollback();
        QCOMPARE(snapshot(*m_year), before);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM FINAL")), 0.0);
    }
};

QTEST_MAIN(TstFinal)
#include "tst_yearend_final.moc"

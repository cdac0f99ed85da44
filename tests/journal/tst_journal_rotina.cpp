// The routine generation on real databases: what a run removes and makes,
// its scope, the account fallback, the checks that refuse it, and the one
// unit of work: faults planted in a group's statement or rows, a line the
// database refuses, a stop or a second run leave the journal as it was, or
// leave out one whole event when the user says so.
#include "RotinaDados.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "demo/Demo.h"
#include "journal/RoutineRun.h"
#include "reports/ConferenciaLivros.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <optional>

using rotinadados::Evento;
using rotinadados::kFonte;

namespace {

// One line of the journal as the tests compare it (no keys).
QStringList linhas(db::Connection& c, const QString& where = QStringLiteral("IE = 3"))
{
    // Reads the chosen columns of every journal line matching `where`, which is pasted into the
    // SQL as is. Each line becomes one text of its fields joined by '|', in the column order of
    // the SELECT. SEQUENCIA is left out, so two runs that write the same content under new keys
    // still compare equal.
    db::Query q(c);
    q.open(QStringLiteral("SELECT BALCO, TITCO, DATAE, DISCRI, DEBIT, CREDI, IE, IMP, EVENTO, GRUPO, VINGRUPO, VINCODIGO, UG, RECEIT "
                          "FROM CONDIA_TCE WHERE %1").arg(where));
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList f;
        // This list must name the same columns, in the same order, as the SELECT above. The
        // expected strings in the tests are built in this order.
        for (const char* n : {"BALCO", "TITCO", "DATAE", "DISCRI", "DEBIT", "CREDI", "IE", "IMP", "EVENTO", "GRUPO", "VINGRUPO", "VINCODIGO", "UG", "RECEIT"})
            f << q.text(QLatin1String(n));
        out << f.join(QLatin1Char('|'));
    }
    // Sorting makes the comparison independent of the order in which the database returns the
    // rows.
    out.sort();
    return out;
}

// Returns the SEQUENCIA keys of the matching journal lines. Tests compare these sets to tell a
// line that was kept (same key) from one that was removed and written again (new key, so no
// intersection with the old set).
QSet<qint64> chaves(db::Connection& c, const QString& where)
{
    db::Query q(c);
    q.open(QStringLiteral("SELECT SEQUENCIA FROM CONDIA_TCE WHERE %1").arg(where));
    QSet<qint64> s;
    for (; !q.eof(); q.next())
        s.insert(q.field(QStringLiteral("SEQUENCIA")).toLongLong());
    return s;
}

// The journal's line count and sums and the closing record, as one text.
QString livros(db::Connection& c)
{
    // Delegates to testing::livros with one extra query, the row count of FINAL. The closing
    // record therefore becomes part of the snapshot that tests compare before and after a run.
    return testing::livros(c, {QStringLiteral("SELECT COUNT(*) FROM FINAL")});
}

QString ultimoRegistro(db::Connection& c)
{
    // Takes the RESULTADO of the EXECUCOES row with the highest ID, trimmed. Tests expect
    // "recusado" or "interrompido" here after a run that changed nothing.
    return c.scalar(QStringLiteral("SELECT FIRST 1 RESULTADO FROM EXECUCOES ORDER BY ID DESC")).toString().trimmed();
}

// The receipts in NLANC order under `valor`, `data` and extra columns: the
// planted statements of event 007.
QString fonteOrdenada(const QString& valor, const QString& data, const QString& extra = {})
{
    // %1 is the amount expression, %2 the date expression, and %3 extra columns. %3 must start
    // with a comma, as every caller passes it. Only budget fichas (EXTRA = 'N') are read. ORDER BY
    // NLANC gives a fixed row order, so a fault planted on the receipt with NLANC 4 is always met
    // at the same point.
    return QStringLiteral("SELECT %1 AS VALOR, %2 AS DTLAN, F.VINGRUPO, F.VINCODIGO, F.EMPRESA, R.NLANC AS RECEIT%3 "
                          "FROM RECEIT R INNER JOIN RECDIS F ON F.FICHA = R.FICHA WHERE F.EXTRA = 'N' ORDER BY R.NLANC")
        .arg(valor, data, extra);
}

// Event 007: a sound debit of every receipt and, as its group 2, a credit
// whose statement is `credito`.
Evento eventoPlantado(const QString& credito)
{
    // Each group is {side, account, empty field, statement}. Group 1 debits 11111010000 from the
    // sound statement; group 2 credits 21810000000 from `credito`. Only group 2 varies, so every
    // expected message in the planted-fault tests names "grupo 2".
    return {QStringLiteral("007"), QStringLiteral("PLANTADO"), QStringLiteral("D"),
            {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, fonteOrdenada(QStringLiteral("R.VAREC"), QStringLiteral("R.DTLAN"))},
             {QStringLiteral("C"), QStringLiteral("21810000000"), {}, credito}}};
}

// Builds a request holding only the two dd/MM/yyyy texts; every other request field keeps its
// default. Tests set the event, scope or closing fields afterwards when they need them.
rotina::Pedido periodo(const QString& de, const QString& ate)
{
    rotina::Pedido p;
    p.de = de;
    p.ate = ate;
    return p;
}

} // namespace

// Each slot starts from a fresh installation built by init() and torn down by cleanup(). The run
// always goes through m_dm, while the tests check the journal through their own connection to the
// year database.
class TstRotina : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Connection to the events database (TABDEF/XJQ_PA.FDB), opened with the auxiliary credential.
    // The tests write or break the rule books through it.
    std::unique_ptr<db::Connection> m_eventos;
    // The data module handed to rotina::executa. Tests make a new one after altering the year's
    // schema or dropping a rule table, so the next run works on a new module.
    std::unique_ptr<data::Tdm> m_dm;

    // Valid only between init() and cleanup(), and not after a test closes m_inst->year.
    db::Connection& ano() { return *m_inst->year; }

    // Writes the given events into the events database. init() writes the default set; a test that
    // calls this replaces or adds the events that apply from then on.
    void gravaEventos(const QList<Evento>& eventos) { rotinadados::gravaEventos(*m_eventos, eventos); }

    // Receipts of the source in a period, as the journal should hold them.
    int recebimentos(const QString& where)
    {
        // Counts budget receipts whose RECEIT R / RECDIS F row matches `where`. Tests multiply
        // this count by the lines each receipt yields: four per receipt with all default events,
        // two with one event.
        return int(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM RECEIT R JOIN RECDIS F ON F.FICHA = R.FICHA WHERE F.EXTRA = 'N' AND %1").arg(where)));
    }

    // What the run said through its callback, in order .
    QList<mensagens::Mensagem> m_ditas;
    // Only the texts of the captured messages, in the order the run said them.
    QStringList ditas() const
    {
        QStringList t;
        for (const mensagens::Mensagem& m : m_ditas)
            t << m.texto;
        return t;
    }

    // Overwrites pr.mensagem, even if the caller set one, so every message is appended to m_ditas.
    // m_ditas is not cleared here: it gathers messages across runs, so a test clears it before the
    // run whose messages it checks.
    rotina::Resultado roda(const rotina::Pedido& p, trabalho::Progresso pr = {}, const rotina::Acompanhamento& ac = {})
    {
        pr.mensagem = [this](const mensagens::Mensagem& m) { m_ditas << m; };
        return rotina::executa(*m_dm, p, pr, ac);
    }

private slots:
    // The order matters. The year script kAno runs first, then the events database gets the
    // default events, and only then is the data module made, on the finished data. m_ditas is
    // cleared because the member outlives each test.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(ano(), QString::fromUtf8(rotinadados::kAno));
        m_eventos = testing::connect(m_inst->base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        gravaEventos(rotinadados::eventosPadrao());
        m_dm = std::make_unique<data::Tdm>();
        m_ditas.clear();
    }
    // Tears down in the reverse order of init(): the data module and the events connection go
    // before the installation they point into.
    void cleanup()
    {
        m_dm.reset();
        m_eventos.reset();
        m_inst.reset();
    }

    // Six lines are planted. The IE 3 line dated 15 January (event 001) and the IE 7 line dated 20
    // February lie in the quarter and belong to the routine. The SEQ 40 line makes 40 the highest
    // line number. The April line is outside the period, and IE 33, 37 and 38 belong to others.
    void todosOsEventosSubstituemOPeriodo()
    {
        testing::exec(ano(), QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, EVENTO) VALUES (0, 3, '2008-01-15', 1, '001');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT) VALUES (0, 7, '2008-02-20', 2);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, IE, DATAE, DEBIT) VALUES (0, 40, 33, '2008-01-10', 3);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, EVENTO) VALUES (0, 3, '2008-04-10', 4, '001');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, EVENTO) VALUES (0, 37, '2008-01-31', 5, '001');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, CREDI, EVENTO) VALUES (0, 38, '2008-02-29', 6, '002');"));
        // the manual lines and the incorporation's are not the routine's
        const QString deOutros = QStringLiteral("IE IN (1, 33, 37, 38) OR DATAE >= '2008-04-01'");
        // Five keys: the four planted lines this condition matches, plus one more already in the
        // year database.
        const QSet<qint64> mantidas = chaves(ano(), deOutros);
        QCOMPARE(mantidas.size(), 5);
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/03/2008")));
        QCOMPARE(r.fim, trabalho::Fim::Concluido);
        QCOMPARE(r.codigoSaida(), 0);
        QCOMPARE(ditas(), QStringList{QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")});
        QVERIFY(!m_dm->Conexao.inTransaction());
        QCOMPARE(chaves(ano(), deOutros), mantidas);
        // Exactly the two routine lines in the quarter were removed: their debits are 1 (the
        // January IE 3 line) and 2 (the February IE 7 line), which sum to 3.0.
        QCOMPARE(r.excluidas.linhas, 2L);
        QCOMPARE(r.excluidas.debito, 3.0);

        // The end of the period is written as 23:59:59 so that receipts stamped later on 31 March
        // are counted too.
        const int fontes = recebimentos(QStringLiteral("R.DTLAN BETWEEN '2008-01-01' AND '2008-03-31 23:59:59'"));
        QCOMPARE(fontes, 5);
        const QString novas = QStringLiteral("IE = 3 AND DATAE < '2008-04-01'");
        const QStringList primeira = linhas(ano(), novas);
        // Five receipts in the quarter at four lines each give 20 new lines.
        QCOMPARE(primeira.size(), 4 * fontes);
        QCOMPARE(r.gravadas.linhas, long(4 * fontes));
        QCOMPARE(r.gravadas.debito, testing::number(ano(), QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE ") + novas));
        // The planted IE 7 line is gone, so the removal also takes routine lines that have no
        // EVENTO.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 7")), 0.0);
        // each event balances; the revenue lands on the account its ficha names
        for (const char* ev : {"001", "002"})
            QCOMPARE(testing::number(ano(), QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE %1 AND EVENTO = '%2'").arg(novas, QLatin1String(ev))),
                     testing::number(ano(), QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE WHERE %1 AND EVENTO = '%2'").arg(novas, QLatin1String(ev))));
        // Fields follow the column order of linhas(). This line is the credit of event 001 group 2
        // for receipt 5: 30 on 41112300000, IMP 100, VINGRUPO 001, VINCODIGO 101, UG 100. DATAE
        // keeps the receipt's time of day, 15:30.
        QVERIFY(primeira.contains(QStringLiteral("41112300000|IMPOSTO SOBRE A PROPRIEDADE PR|2008-01-25T15:30:00.000|CONTRIBUICAO||30|3|100|001|2|001|101|100|5")));
        QVERIFY(primeira.contains(QStringLiteral("11111010000|BANCO CONTA MOVIMENTO|2008-02-15T00:00:00.000|RECEITA ARRECADADA|200||3|100|001|1|001|100|1|2")));
        QVERIFY(primeira.contains(QStringLiteral("21810000000|CONSIGNACOES|2008-01-20T00:00:00.000|TAXA D'AGUA|50||3|100|002|1|002|200|2|3")));
        // line numbers go on after the highest one the journal holds
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT MIN(SEQ) FROM CONDIA_TCE WHERE ") + novas), 41.0);
        // Numbering starts after SEQ 40: the first new line gets 41 and the twentieth gets 40 + 4
        // × 5 = 60.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT MAX(SEQ) FROM CONDIA_TCE WHERE ") + novas), 40.0 + 4 * fontes);

        // A second run over the same quarter, on a new data module, must leave the same content
        // under all new keys. This proves the lines are replaced, not kept.
        const QSet<qint64> antes = chaves(ano(), novas);
        m_dm = std::make_unique<data::Tdm>();
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/03/2008")));
        QCOMPARE(linhas(ano(), novas), primeira);
        QVERIFY(!chaves(ano(), novas).intersects(antes));
    }

    // The run is a unit of work of its own: inside a transaction someone
    // else began it is refused before anything is removed, and that
    // transaction is left as it was.
    void recusadaDentroDeOutraTransacao()
    {
        // A routine line in the period that would be removed if the run went ahead.
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, EVENTO) VALUES (0, 3, '2008-01-15', 1, '001');"));
        const QSet<qint64> antes = chaves(ano(), QStringLiteral("1 = 1"));
        // The outside transaction holds an uncommitted CONHIS row. After the refused run, the test
        // checks that this row survives and that the transaction was neither ended nor restarted.
        m_dm->Conexao.startTransaction();
        m_dm->Conexao.execute(QStringLiteral("INSERT INTO CONHIS (HISTO, DISCRI) VALUES (77, 'PENDENTE')"));
        // The serial identifies this transaction. An unchanged serial after the run shows the run
        // did not commit and begin a new one on the same connection.
        const quint64 serie = m_dm->Conexao.transactionSerial();
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/03/2008")));
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QVERIFY2(ditas().last().endsWith(QStringLiteral("Nada foi alterado.")), qPrintable(ditas().join(QLatin1Char('|'))));
        QVERIFY(m_dm->Conexao.inTransaction());
        QCOMPARE(m_dm->Conexao.transactionSerial(), serie);
        // The commit must still succeed, and must persist the pending row while the journal keys
        // stay as they were.
        m_dm->Conexao.commit();
        QCOMPARE(chaves(ano(), QStringLiteral("1 = 1")), antes);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONHIS WHERE HISTO = 77")), 1.0);
    }

    // Each row pairs the request's scope fields with an equivalent condition over RECDIS F. That
    // condition is used to pick the journal lines in scope and to count the receipts expected.
    void umEventoNoEscopo_data()
    {
        QTest::addColumn<bool>("todosVinculos");
        QTest::addColumn<QString>("vinGrupo");
        QTest::addColumn<QString>("vinCodigo");
        QTest::addColumn<QString>("entidade");
        QTest::addColumn<QString>("escopo"); // the same scope over RECDIS F
        QTest::newRow("todos") << true << "9" << "9" << "" << "1=1";
        QTest::newRow("prefixos vazios") << false << "" << "" << "" << "1=1";
        QTest::newRow("grupo 001") << false << "001" << "" << "" << "F.VINGRUPO = '001'";
        QTest::newRow("codigo 10") << false << "" << "10" << "" << "F.VINCODIGO LIKE '10%'";
        // In the test data, only ficha 2 matches both the group prefix "00" and the code prefix
        // "2".
        QTest::newRow("grupo 00 codigo 2") << false << "00" << "2" << "" << "F.FICHA = 2";
        QTest::newRow("entidade 1") << true << "" << "" << "1" << "F.EMPRESA = 1";
        QTest::newRow("entidade 100") << true << "" << "" << "100" << "F.EMPRESA = 100";
        // A prefix holding an apostrophe selects nothing and must not break the statement. Nothing
        // is booked, and every line of event 001 must keep its key.
        QTest::newRow("apostrofo") << false << "0'1" << "" << "" << "1=0";
    }
    // A full-year run first fills the journal. jornadaEscopo picks the lines of event 001 whose
    // receipt (RECEIT = NLANC) has a ficha in scope; `fora` picks all other lines. After the
    // scoped run, lines outside keep their keys and lines inside are rewritten with the same
    // content and new keys.
    void umEventoNoEscopo()
    {
        QFETCH(bool, todosVinculos);
        QFETCH(QString, vinGrupo);
        QFETCH(QString, vinCodigo);
        QFETCH(QString, entidade);
        QFETCH(QString, escopo);
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        const QString jornadaEscopo = QStringLiteral("EVENTO = '001' AND EXISTS (SELECT 1 FROM RECDIS F WHERE F.FICHA = "
                                                     "(SELECT R.FICHA FROM RECEIT R WHERE R.NLANC = CONDIA_TCE.RECEIT) AND %1)").arg(escopo);
        const QString fora = QStringLiteral("NOT (%1)").arg(jornadaEscopo);
        const QSet<qint64> foraAntes = chaves(ano(), fora);
        const QSet<qint64> dentroAntes = chaves(ano(), jornadaEscopo);
        const QStringList linhasDentro = linhas(ano(), jornadaEscopo);

        rotina::Pedido p = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        p.todosEventos = false;
        p.evento = QStringLiteral("001");
        p.todosVinculos = todosVinculos;
        p.vinGrupo = vinGrupo;
        p.vinCodigo = vinCodigo;
        // An empty entity in the row means every entity, so todasEntidades is derived from it.
        p.todasEntidades = entidade.isEmpty();
        p.entidade = entidade;
        // Cleared so only the scoped run's messages are compared, not those of the full-year run
        // above.
        m_ditas.clear();
        const rotina::Resultado r = roda(p);
        QCOMPARE(ditas(), QStringList{QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")});
        // Event 001 writes two lines per receipt, so the expected count is twice the receipts the
        // scope condition selects.
        QCOMPARE(r.gravadas.linhas, long(2 * recebimentos(escopo)));
        QCOMPARE(chaves(ano(), fora), foraAntes);
        QVERIFY(!chaves(ano(), jornadaEscopo).intersects(dentroAntes));
        QCOMPARE(linhas(ano(), jornadaEscopo), linhasDentro);
    }

    // A statement that names no VINGRUPO gets no group condition; a
    // sub-query's WHERE does not take the period.
    void comandosDosGrupos()
    {
        // The view exposes VINGRUPO, but the statement of event 003 reads it with SELECT *. The
        // column name never appears in that statement's text.
        testing::exec(ano(), QStringLiteral("CREATE VIEW V_RECEITA (VALOR, DTLAN, VINGRUPO, VINCODIGO) AS "
                                            "SELECT R.VAREC, R.DTLAN, F.VINGRUPO, F.VINCODIGO FROM RECEIT R JOIN RECDIS F ON F.FICHA = R.FICHA;"));
        // The fifth field, "DTLAN", names the date column that receives the period condition.
        Evento semVinculo{QStringLiteral("003"), QStringLiteral("SEM VINCULO"), QStringLiteral("D"),
                          {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, QStringLiteral("SELECT * FROM V_RECEITA WHERE VALOR > 0"), QStringLiteral("DTLAN")}}};
        Evento subConsulta{QStringLiteral("004"), QStringLiteral("SUBCONSULTA"), QStringLiteral("D"),
                           {{QStringLiteral("D"), QStringLiteral("11111010000"), {},
                             QStringLiteral("SELECT R.VAREC AS VALOR, R.DTLAN AS DTLAN, F.VINGRUPO, F.VINCODIGO FROM RECEIT R INNER JOIN RECDIS F ON F.FICHA = R.FICHA "
                                            "WHERE R.FICHA IN (SELECT X.FICHA FROM RECEIT X WHERE X.VAREC > 0)"),
                             QStringLiteral("DTLAN")}}};
        // Event 004's only WHERE sits inside the IN sub-query, so the period and group conditions
        // must attach to the outer query.
        gravaEventos({semVinculo, subConsulta});
        rotina::Pedido p = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/01/2008"));
        p.todosVinculos = false;
        p.vinGrupo = QStringLiteral("002");
        // A group scope of 002 over January.
        roda(p);
        QCOMPARE(ditas(), QStringList{QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")});
        const int janeiro = recebimentos(QStringLiteral("R.DTLAN < '2008-02-01'"));
        // With no group condition, event 003 books all three January receipts, whatever their
        // group.
        QCOMPARE(janeiro, 3);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE EVENTO = '003'")), double(janeiro));
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE EVENTO = '004'")), 1.0);
        // With the conditions on the outer query, event 004 books only the one January receipt of
        // group 002.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE EVENTO = '004' AND VINGRUPO = '002' AND DATAE < '2008-02-01'")), 1.0);
    }

    // Expected fallbacks from the data: 41112345678 books on 41112300000, 41999999999 on
    // 41000000000, and the short 4111 on 41110000000. An account with only its first digit
    // standing (49999999999) or an unknown class (79999999999) is not found, so BALCO stays empty.
    void contaDoLancamento_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("balco"); // empty: not found
        QTest::newRow("existe") << "41112000000" << "41112000000";
        QTest::newRow("zerada pela direita") << "41112345678" << "41112300000";
        QTest::newRow("dois primeiros intactos") << "41999999999" << "41000000000";
        QTest::newRow("so a classe") << "49999999999" << "";
        QTest::newRow("curta completada") << "4111" << "41110000000";
        QTest::newRow("inexistente") << "79999999999" << "";
    }
    // Event 005 has one debit group limited to receipt NLANC 1, so exactly one line is written.
    // kFonte.arg(QString()) fills the source's placeholder with nothing. A missing account still
    // writes the line, but warns and raises the exit code to 1.
    void contaDoLancamento()
    {
        QFETCH(QString, conta);
        QFETCH(QString, balco);
        gravaEventos({{QStringLiteral("005"), QStringLiteral("CONTA"), QStringLiteral("D"),
                       {{QStringLiteral("D"), conta, {}, kFonte.arg(QString()) + QStringLiteral(" AND R.NLANC = 1")}}}});
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/01/2008")));
        QStringList esperadas;
        if (balco.isEmpty())
            esperadas << QStringLiteral("O código %1 não foi encontrado para lançamento automático! Para evitar erros cadastre-o!").arg(conta);
        esperadas << QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!");
        QCOMPARE(ditas(), esperadas);
        if (balco.isEmpty())
            QCOMPARE(m_ditas.first(), mensagens::aviso(QStringLiteral("Erro de lançamento"), esperadas.first()));
        QCOMPARE(r.gravadas.linhas, 1L);
        QCOMPARE(r.semConta, balco.isEmpty() ? 1L : 0L);
        QCOMPARE(r.codigoSaida(), balco.isEmpty() ? 1 : 0);
        db::Query q(ano());
        q.open(QStringLiteral("SELECT BALCO, TITCO, DEBIT FROM CONDIA_TCE WHERE EVENTO = '005'"));
        QCOMPARE(q.text(QStringLiteral("BALCO")), balco);
        // When no account is found, BALCO and TITCO are stored as NULL, not as empty text. The
        // debit of 100 is written either way.
        QCOMPARE(q.field(QStringLiteral("BALCO")).isNull(), balco.isEmpty());
        QCOMPARE(q.field(QStringLiteral("TITCO")).isNull(), balco.isEmpty());
        QCOMPARE(q.field(QStringLiteral("DEBIT")).toDouble(), 100.0);
    }

    // Checks that end the run before anything is removed or written.
    void recusas_data()
    {
        // `preparo` is SQL run before the request. `mensagem` is the only message expected.
        // `lanca` says whether the run goes ahead.
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("lanca");
        const QString inicio = QStringLiteral("01/01/2008"), fim = QStringLiteral("31/12/2008");
        QTest::newRow("data inicial em branco") << "  /  /    " << fim << "" << "Data inválida! Verifique!'  /  /    ' não é uma data válida" << false;
        QTest::newRow("data final invalida") << inicio << "31/02/2008" << "" << "Data inválida! Verifique!'31/02/2008' não é uma data válida" << false;
        // A date mask holding only the year is treated as a missing date, not as an invalid one.
        QTest::newRow("so o ano inicial") << "  /  /2008" << fim << "" << "Especifique a data inicial para efetuar os lançamentos!" << false;
        QTest::newRow("so o ano final") << inicio << "  /  /2008" << "" << "Especifique a data final para efetuar os lançamentos!" << false;
        QTest::newRow("periodo invertido") << "31/03/2008" << "01/01/2008" << "" << "A data inicial é posterior à data final! Verifique o período." << false;
        // Deleting every line with IE below 3 removes the opening, which the run requires first.
        QTest::newRow("sem abertura") << inicio << fim << "DELETE FROM CONDIA_TCE WHERE IE < 3;"
                                      << "Execute primeiramente o \"Lançamento Anual Inicial\"." << false;
        QTest::newRow("pagamento sem rateio")
            << inicio << fim << "INSERT INTO ORDPAG (ORDPG, COMP, VALOR) VALUES (1, 'S', 10);"
            << "Foram encontrados alguns pagamentos sem especificação do empenho!\rEntre no módulo contas, no menu \"Conta Corrente\" - "
               "\"6-Ordem de pagamento\" - \"6-Efetuar Rateio dos cheques p/ empenhos\"" << false;
        QTest::newRow("ficha orcamentaria sem fonte")
            << inicio << fim << "INSERT INTO RECDIS (FICHA, EXTRA, FONCODIGO) VALUES (9, 'N', '');"
            << "Existem fichas da receita sem classificação da fonte de recurso! Entre no módulo contas, receita, manutenção das fichas e informe a fonte de recurso de todas as fichas!"
            << false;
        QTest::newRow("ficha extra sem conta")
            << inicio << fim << "INSERT INTO RECDIS (FICHA, EXTRA, FONCODIGO) VALUES (9, 'S', '001');"
            << "Existem fichas da receita sem classificação da conta referente ao plano de contas! Entre nos lançamentos iniciais, configurações iniciais e especifique o código do plano para todas as fichas extra da receita!"
            << false;
        // An extra ficha with an account but no resource source is accepted: the source check here
        // applies only to budget fichas. So this row is expected to book.
        QTest::newRow("ficha extra sem fonte e com conta")
            << inicio << fim << "INSERT INTO RECDIS (FICHA, EXTRA, FONCODIGO, BALCO_TCE) VALUES (9, 'S', '', '21810000000');"
            << "Término do Lançamento de Rotina! Verifique se ocorreu algum erro!" << true;
        QTest::newRow("ficha extra da despesa sem conta")
            << inicio << fim << "INSERT INTO DESDIS (FICHA, EXTRA) VALUES (9, 'S');"
            << "Existem fichas da despesa sem classificação da conta referente ao plano de contas! Entre nos lançamentos iniciais, configurações iniciais e especifique o código do plano para todas as fichas extra da despesa!"
            << false;
    }
    // Before each check, a routine line dated 5 May is planted. A refusal that had already removed
    // lines would then show as a changed key set. A refusal must give exit code 2 and report no
    // change; a run that goes ahead gives 0.
    void recusas()
    {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, preparo);
        QFETCH(QString, mensagem);
        QFETCH(bool, lanca);
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, EVENTO) VALUES (0, 3, '2008-05-05', 9, '001');") + preparo);
        const QSet<qint64> antes = chaves(ano(), QStringLiteral("1=1"));
        const rotina::Resultado r = roda(periodo(de, ate));
        QCOMPARE(ditas(), QStringList{mensagem});
        QCOMPARE(r.alterou(), lanca);
        QCOMPARE(r.codigoSaida(), lanca ? 0 : 2);
        // Compared only on refusal, because a run that goes ahead replaces the planted line.
        if (!lanca)
            QCOMPARE(chaves(ano(), QStringLiteral("1=1")), antes);
    }

    // A fault planted in a group's statement or in one of its rows refuses
    // the run before anything changes: the message names event, group and
    // row, and the journal keeps its lines, sums and closing record.
    void defeitoPlantado_data()
    {
        // The first four rows are faults in the statement itself, so no row is named. The others
        // plant a bad value on the receipt with NLANC 4 alone, which the message names as registro
        // 4.
        QTest::addColumn<QString>("credito"); // the statement of event 007's group 2
        QTest::addColumn<QString>("motivo");  // in the message, after "Evento 007 grupo 2 (GRUPO 2)"
        const QString valor = QStringLiteral("R.VAREC"), data = QStringLiteral("R.DTLAN");
        QTest::newRow("coluna desconhecida") << fonteOrdenada(QStringLiteral("R.NAOEXISTE"), data) << ": o comando SQL do grupo está errado: ";
        QTest::newRow("erro de sintaxe") << fonteOrdenada(QStringLiteral("R.VAREC,"), data) << ": o comando SQL do grupo está errado: ";
        QTest::newRow("sem a coluna VALOR") << QStringLiteral("SELECT R.DTLAN AS DTLAN, F.VINGRUPO, F.VINCODIGO FROM RECEIT R JOIN RECDIS F ON F.FICHA = R.FICHA WHERE 1 = 1")
                                            << ": o comando do grupo não traz a coluna VALOR.";
        QTest::newRow("sem WHERE") << QStringLiteral("SELECT R.VAREC AS VALOR, R.DTLAN AS DTLAN, F.VINGRUPO, F.VINCODIGO FROM RECEIT R JOIN RECDIS F ON F.FICHA = R.FICHA")
                                   << ": O comando SQL do grupo não tem WHERE";
        // "NF " plus 29 digits makes 32 characters, against the 20 the journal's NDOC holds.
        QTest::newRow("NDOC de 32 caracteres")
            << fonteOrdenada(valor, data, QStringLiteral(", CASE WHEN R.NLANC = 4 THEN CAST('NF 12345678901234567890123456789' AS VARCHAR(40)) ELSE 'NF 1' END AS NDOC"))
            << ", registro 4: o texto da coluna NDOC tem 32 caracteres e o diário guarda 20";
        QTest::newRow("VALOR nulo") << fonteOrdenada(QStringLiteral("CASE WHEN R.NLANC = 4 THEN NULL ELSE R.VAREC END"), data)
                                    << ", registro 4: o valor (VALOR) está vazio.";
        // The other rows cast the amount to text, so every row takes the text path. Only 'abc'
        // fails to be a finite number; the next row does the same with 'inf'.
        QTest::newRow("VALOR texto") << fonteOrdenada(QStringLiteral("CASE WHEN R.NLANC = 4 THEN 'abc' ELSE CAST(R.VAREC AS VARCHAR(20)) END"), data)
                                     << ", registro 4: o valor (VALOR) não é um número finito (\"abc\").";
        QTest::newRow("VALOR infinito") << fonteOrdenada(QStringLiteral("CASE WHEN R.NLANC = 4 THEN 'inf' ELSE CAST(R.VAREC AS VARCHAR(20)) END"), data)
                                        << ", registro 4: o valor (VALOR) não é um número finito (\"inf\").";
        QTest::newRow("DTLAN nula") << fonteOrdenada(valor, QStringLiteral("CASE WHEN R.NLANC = 4 THEN NULL ELSE R.DTLAN END"))
                                    << ", registro 4: a data (DTLAN) está vazia.";
        // The other rows carry their date as text, so only the text 'ontem' fails to read as a
        // date.
        QTest::newRow("DTLAN texto") << fonteOrdenada(valor, QStringLiteral("CASE WHEN R.NLANC = 4 THEN 'ontem' ELSE CAST(CAST(R.DTLAN AS DATE) AS VARCHAR(30)) END"))
                                     << ", registro 4: a data (DTLAN) não é uma data (\"ontem\").";
        // Adding a year to receipt 4's 10/03/2008 gives 10/03/2009, outside the requested 2008.
        QTest::newRow("data fora do periodo") << fonteOrdenada(valor, QStringLiteral("CASE WHEN R.NLANC = 4 THEN DATEADD(1 YEAR TO R.DTLAN) ELSE R.DTLAN END"))
                                              << ", registro 4: a data (DTLAN) 10/03/2009 está fora do período de 01/01/2008 a 31/12/2008.";
        QTest::newRow("PKEMP que nao e numero") << fonteOrdenada(valor, data, QStringLiteral(", CASE WHEN R.NLANC = 4 THEN 'X1' ELSE '1' END AS PKEMP"))
                                                << ", registro 4: 'X1' não é um valor inteiro válido para o campo PKEMP";
    }
    // A sound full-year run first. Then a closing is planted on 31/12/2008: the IE 35 and 36 lines
    // plus the FINAL record. refazerEncerramento is set, so the closing does not stop the run
    // before the planted fault is met. Two attempts in a row must each be refused, leave the
    // books, every line and the closing intact, and log "recusado". The second attempt shows the
    // first left nothing behind.
    void defeitoPlantado()
    {
        QFETCH(QString, credito);
        QFETCH(QString, motivo);
        rotina::Pedido ano2008 = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        roda(ano2008);
        // a closed year: the run clears the closing first, in its own unit of work
        testing::exec(ano(), QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, CREDI) VALUES (0, 35, '2008-12-31', '11111010000', 10);"
                                            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT) VALUES (0, 36, '2008-12-31', '21810000000', 10);"
                                            "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        ano2008.refazerEncerramento = true;
        // Taken after the closing is planted, so its lines and FINAL record are part of what must
        // survive.
        const QString antes = livros(ano());
        const QStringList linhasAntes = linhas(ano(), QStringLiteral("1=1"));
        // The default events stay, so the fault must stop the whole run, not just event 007.
        gravaEventos(rotinadados::eventosPadrao() << eventoPlantado(credito));
        for (int vez = 0; vez < 2; ++vez) {
            m_ditas.clear();
            const rotina::Resultado r = roda(ano2008);
            QCOMPARE(r.fim, trabalho::Fim::Recusado);
            QCOMPARE(r.codigoSaida(), 2);
            const QString texto = ditas().join(QLatin1Char('|'));
            QVERIFY2(texto.contains(QStringLiteral("Evento 007 grupo 2 (GRUPO 2)") + motivo) && ditas().last().endsWith(QStringLiteral("Nada foi alterado.")),
                     qPrintable(texto));
            QCOMPARE(livros(ano()), antes);
            QCOMPARE(linhas(ano(), QStringLiteral("1=1")), linhasAntes);
            QCOMPARE(ultimoRegistro(ano()), QStringLiteral("recusado"));
        }
    }

    // A row the run cannot book, or a line the database refuses, refuses
    // its event; asked, the user may leave that event out (the others are
    // booked, the journal balanced), else the whole run is undone. The
    // refused line comes after lines already written in the run.
    void eventoRecusado_data()
    {
        QTest::addColumn<bool>("doBanco");   // a CHECK refuses the line; else the row has no amount
        QTest::addColumn<int>("resposta");   // -1 nobody to ask (the batch), 0 No, 1 Yes
        QTest::newRow("linha sem valor, lote") << false << -1;
        QTest::newRow("linha sem valor, nao") << false << 0;
        QTest::newRow("linha sem valor, sim") << false << 1;
        QTest::newRow("recusada pelo banco, lote") << true << -1;
        QTest::newRow("recusada pelo banco, sim") << true << 1;
    }
    // The journal after a sound run, taken before event 007 is added. When the user drops the
    // event, the run must rebuild exactly these lines.
    void eventoRecusado()
    {
        QFETCH(bool, doBanco);
        QFETCH(int, resposta);
        const rotina::Pedido ano2008 = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        roda(ano2008);
        const QStringList semOEvento = linhas(ano(), QStringLiteral("1=1"));
        gravaEventos(rotinadados::eventosPadrao()
                     << eventoPlantado(doBanco ? fonteOrdenada(QStringLiteral("R.VAREC"), QStringLiteral("R.DTLAN"))
                                               : fonteOrdenada(QStringLiteral("CASE WHEN R.NLANC = 4 THEN NULL ELSE R.VAREC END"), QStringLiteral("R.DTLAN"))));
        // The constraint lets every other line through. A new data module is made after the schema
        // change.
        if (doBanco) {
            testing::exec(ano(), QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (EVENTO <> '007' OR RECEIT <> 4 OR CREDI IS NULL);"));
            m_dm = std::make_unique<data::Tdm>();
        }
        const QString antes = livros(ano());
        QList<std::pair<QString, QString>> perguntas;
        trabalho::Progresso pr;
        // With no callback (the -1 rows) nobody can be asked, so the run must fail without asking.
        // Otherwise the callback records the question and answers Yes only for 1.
        if (resposta >= 0)
            pr.pergunta = [&](const QString& titulo, const QString& texto) {
                perguntas.append({titulo, texto});
                return resposta == 1;
            };
        const rotina::Resultado r = roda(ano2008, pr);
        const QString texto = ditas().join(QLatin1Char('|'));
        const QString recusa = QStringLiteral("Evento 007 grupo 2 (GRUPO 2), registro 4: ");
        QVERIFY2(texto.contains(recusa + (doBanco ? QStringLiteral("o banco de dados recusou a linha: ") : QStringLiteral("o valor (VALOR) está vazio."))),
                 qPrintable(texto));
        if (doBanco)
            QVERIFY2(texto.contains(QStringLiteral("CK_TESTE")), qPrintable(texto));
        // Exactly one question, titled "Atenção". It repeats the refusal and offers to go on
        // without event 007.
        QCOMPARE(perguntas.size(), resposta >= 0 ? 1 : 0);
        if (resposta >= 0) {
            QCOMPARE(perguntas.first().first, QStringLiteral("Atenção"));
            QVERIFY2(perguntas.first().second.startsWith(recusa) && perguntas.first().second.contains(QStringLiteral("Continuar sem o evento 007")),
                     qPrintable(perguntas.first().second));
        }
        // Without a Yes, the whole run is undone. A database refusal ends as Falhou and a row
        // check as Recusado, both with exit code 2 and books unchanged.
        if (resposta != 1) {
            QCOMPARE(r.fim, doBanco ? trabalho::Fim::Falhou : trabalho::Fim::Recusado);
            QCOMPARE(r.codigoSaida(), 2);
            QVERIFY2(ditas().last().endsWith(QStringLiteral("Nada foi alterado.")), qPrintable(texto));
            QCOMPARE(livros(ano()), antes);
            return;
        }
        // With a Yes, the run ends with findings (exit code 1). One event is left out. recusadas
        // counts only lines the database refused, so it is 0 when the row was stopped by the
        // check.
        QCOMPARE(r.fim, trabalho::Fim::ComAchados);
        QCOMPARE(r.codigoSaida(), 1);
        QCOMPARE(r.eventosIgnorados, 1);
        QCOMPARE(r.recusadas, doBanco ? 1L : 0L);
        QVERIFY2(texto.contains(QStringLiteral("O evento 007 não foi lançado.")) && texto.contains(QStringLiteral("1 evento(s) não foram lançados")),
                 qPrintable(texto));
        QCOMPARE(linhas(ano(), QStringLiteral("1=1")), semOEvento);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE EVENTO = '007'")), 0.0);
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 3")),
                 testing::number(ano(), QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE WHERE IE = 3")));
        // what the result counts is what the journal holds
        QCOMPARE(double(r.gravadas.linhas), testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")));
        QCOMPARE(r.gravadas.debito, testing::number(ano(), QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE IE = 3")));
    }

    // One event by its code in any form: the removal and the groups read the
    // same three-digit code; a code that is no routine event changes nothing.
    void eventoPeloCodigo_data()
    {
        QTest::addColumn<QString>("evento");
        QTest::addColumn<bool>("lanca");
        QTest::newRow("sem zeros") << "2" << true;
        QTest::newRow("tres digitos") << "002" << true;
        QTest::newRow("com brancos") << " 02 " << true;
        QTest::newRow("inexistente") << "999" << false;
        QTest::newRow("negativo") << "-2" << false;
        QTest::newRow("de abertura") << "101" << false;
        QTest::newRow("texto") << "dois" << false;
    }
    // After a full run, one event is run by the given code. The content must match in both cases.
    // When it goes, every line of event 002 gets a new key and every other line keeps its own.
    // That is why the kept keys equal the new set intersected with the old one.
    void eventoPeloCodigo()
    {
        QFETCH(QString, evento);
        QFETCH(bool, lanca);
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        const QSet<qint64> antes = chaves(ano(), QStringLiteral("1=1"));
        const QStringList linhasAntes = linhas(ano(), QStringLiteral("1=1"));
        rotina::Pedido p = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        p.todosEventos = false;
        p.evento = evento;
        m_ditas.clear();
        const rotina::Resultado r = roda(p);
        QCOMPARE(r.alterou(), lanca);
        QCOMPARE(linhas(ano(), QStringLiteral("1=1")), linhasAntes);
        if (lanca) {
            // Event 002 writes two lines per receipt, over the whole year.
            QCOMPARE(r.gravadas.linhas, long(2 * recebimentos(QStringLiteral("1=1"))));
            QCOMPARE(chaves(ano(), QStringLiteral("EVENTO <> '002'")), chaves(ano(), QStringLiteral("1=1")) & antes);
        } else {
            QCOMPARE(chaves(ano(), QStringLiteral("1=1")), antes);
            // A code that is no routine event gives a single message and leaves every key as it
            // was.
            QCOMPARE(ditas().size(), 1);
            QVERIFY2(ditas().first().contains(QStringLiteral("não existe na tabela de eventos")), qPrintable(ditas().first()));
        }
    }

    // A rule book that cannot be read fails before the removal: the period
    // keeps its lines and the message says nothing was changed.
    void regrasIlegiveisNaoApagamNada()
    {
        // The first run leaves more than ten lines, so a removal would be visible.
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        const QSet<qint64> antes = chaves(ano(), QStringLiteral("1=1"));
        QVERIFY(antes.size() > 10);
        // Dropping the GRUPO table of the events database makes the rules unreadable. A new data
        // module then reads the broken rule book.
        testing::exec(*m_eventos, QStringLiteral("DROP TABLE GRUPO;"));
        m_dm = std::make_unique<data::Tdm>();
        m_ditas.clear();
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QCOMPARE(chaves(ano(), QStringLiteral("1=1")), antes);
        QCOMPARE(ditas().size(), 1);
        QVERIFY2(ditas().last().startsWith(QStringLiteral("O seguinte erro ocorreu: ")) && ditas().last().endsWith(QStringLiteral("Nada foi alterado.")),
                 qPrintable(ditas().join(QLatin1Char('|'))));
    }

    // The period's last day counts whole: a row stamped in its afternoon is
    // booked, and a second run removes it again.
    void ultimoDiaInteiro()
    {
        const rotina::Pedido p = periodo(QStringLiteral("01/01/2008"), QStringLiteral("25/01/2008"));
        for (int vez = 0; vez < 2; ++vez) {
            roda(p);
            QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3 AND RECEIT = 5")), 4.0);
            // Comparing against receipts before 26 January counts every receipt of the 25th,
            // whatever its hour.
            QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")),
                     4.0 * recebimentos(QStringLiteral("R.DTLAN < '2008-01-26'")));
        }
    }

    // A run that writes on or before the closing's date asks first (one
    // event too: its lines land in the closed period); without the answer
    // nothing changes; with it the closing's lines and record go.
    void encerramentoNoPeriodo_data()
    {
        QTest::addColumn<int>("resposta"); // -1 no question callback, 0 No, 1 Yes, 2 given in the request
        QTest::addColumn<bool>("umEvento");
        QTest::newRow("sem resposta") << -1 << false;
        QTest::newRow("nao") << 0 << false;
        QTest::newRow("sim") << 1 << false;
        QTest::newRow("pedido") << 2 << false;
        QTest::newRow("um evento sem resposta") << -1 << true;
        QTest::newRow("um evento, sim") << 1 << true;
    }
    // A full run first, then a closing on 31/12/2008: the IE 35 and 36 lines and the FINAL record.
    // The December request covers that date. A Yes or refazerEncerramento removes the closing
    // lines and record and reports the removed date. A No, or no question callback, refuses with
    // everything kept.
    void encerramentoNoPeriodo()
    {
        QFETCH(int, resposta);
        QFETCH(bool, umEvento);
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        testing::exec(ano(), QStringLiteral(
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, CREDI) VALUES (0, 35, '2008-12-31', '11111010000', 10);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, BALCO, DEBIT) VALUES (0, 36, '2008-12-31', '21810000000', 10);"
            "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008');"));
        const QSet<qint64> antes = chaves(ano(), QStringLiteral("1=1"));
        rotina::Pedido p = periodo(QStringLiteral("01/12/2008"), QStringLiteral("31/12/2008"));
        p.refazerEncerramento = resposta == 2;
        if (umEvento) {
            p.todosEventos = false;
            p.evento = QStringLiteral("001");
        }
        QList<std::pair<QString, QString>> perguntas;
        trabalho::Progresso pr;
        // The question callback exists only for the No and Yes rows. For -1 the run cannot ask,
        // and it must refuse.
        if (resposta == 0 || resposta == 1)
            pr.pergunta = [&](const QString& titulo, const QString& q) {
                perguntas.append({titulo, q});
                return resposta == 1;
            };
        m_ditas.clear();
        const rotina::Resultado r = roda(p, pr);
        // The request field (2) answers in advance, so no question is asked.
        QCOMPARE(perguntas.size(), (resposta == 0 || resposta == 1) ? 1 : 0);
        if (!perguntas.isEmpty()) {
            QCOMPARE(perguntas.first().first, QStringLiteral("Continua?"));
            QVERIFY(perguntas.first().second.contains(QStringLiteral("encerramento de 31/12/2008")));
        }
        // Counts the closing's IE 35 and 36 lines still in the journal.
        const double finais = testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (35, 36)"));
        const double registro = testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM FINAL"));
        if (resposta >= 1) {
            QCOMPARE(r.fim, trabalho::Fim::Concluido);
            QCOMPARE(finais, 0.0);
            QCOMPARE(registro, 0.0);
            QCOMPARE(r.encerramentoRemovido, QDate(2008, 12, 31));
        } else {
            QCOMPARE(r.fim, trabalho::Fim::Recusado);
            QCOMPARE(r.codigoSaida(), 2);
            QCOMPARE(chaves(ano(), QStringLiteral("1=1")), antes);
            QCOMPARE(registro, 1.0);
            QVERIFY2(ditas().last().startsWith(QStringLiteral("Nada foi alterado: o diário está encerrado em 31/12/2008")),
                     qPrintable(ditas().join(QLatin1Char('|'))));
        }
    }

    // The history goes to its column cut to 180 characters, not refused.
    void historicoLongoCortado()
    {
        // RPAD pads 'Histórico ' (10 characters) with 'x' to 8000 characters. The run must cut the
        // text to 180 characters instead of refusing it.
        const QString longo = QStringLiteral("SELECT R.VAREC AS VALOR, R.DTLAN AS DTLAN, F.VINGRUPO, F.VINCODIGO, "
                                             "CAST(RPAD('Histórico ', 8000, 'x') AS VARCHAR(8000)) AS DESCRICAO "
                                             "FROM RECEIT R INNER JOIN RECDIS F ON F.FICHA = R.FICHA WHERE F.EXTRA = 'N'");
        // Group 1 takes the long history; group 2 is a sound credit, so each receipt still
        // balances.
        gravaEventos({{QStringLiteral("008"), QStringLiteral("LONGO"), QStringLiteral("D"),
                       {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, longo}, {QStringLiteral("C"), QStringLiteral("21810000000"), {}, kFonte.arg(QString())}}}});
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        QCOMPARE(ditas(), QStringList{QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")});
        const int fontes = recebimentos(QStringLiteral("1=1"));
        QCOMPARE(r.gravadas.linhas, long(2 * fontes));
        // Every group 1 line, one per receipt, holds exactly 180 characters of the history,
        // starting with the text and then the padding.
        QCOMPARE(testing::number(ano(), QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE GRUPO = 1 AND CHAR_LENGTH(DISCRI) = 180 "
                                                       "AND DISCRI STARTING WITH 'Histórico xxx'")), double(fontes));
    }

    // A second workstation asking for an overlapping period while a run goes
    // on is refused at once, naming the run, and changes nothing; once the
    // run ends it may go.
    void segundaEstacaoRecusada()
    {
        // March–April lies inside the full year, so the two requests overlap.
        const rotina::Pedido todo = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        const rotina::Pedido marco = periodo(QStringLiteral("01/03/2008"), QStringLiteral("30/04/2008"));
        roda(todo);
        const QStringList antes = linhas(ano(), QStringLiteral("1=1"));
        // A second data module stands for the other workstation.
        auto outra = std::make_unique<data::Tdm>(); // the other workstation's attachment
        QStringList ditasOutra;
        trabalho::Progresso prOutra;
        prOutra.mensagem = [&](const mensagens::Mensagem& m) { ditasOutra << m.texto; };
        std::optional<rotina::Resultado> durante;
        rotina::Acompanhamento ac;
        ac.posicao = [&](const rotina::Posicao& p) {
            if (!durante && p.linha == 1)
                durante = rotina::executa(*outra, marco, prOutra);
        };
        // The main run gets default progress callbacks; the position is followed through `ac`.
        const rotina::Resultado r = roda(todo, {}, ac);
        QCOMPARE(r.fim, trabalho::Fim::Concluido);
        QVERIFY(durante);
        QCOMPARE(durante->fim, trabalho::Fim::Recusado);
        QCOMPARE(durante->codigoSaida(), 2);
        QCOMPARE(ditasOutra.size(), 1);
        QVERIFY2(ditasOutra.first().startsWith(QStringLiteral("Outro trabalho está em andamento")) &&
                     ditasOutra.first().contains(QStringLiteral("Lançamento de rotina (01/01/2008 a 31/12/2008, todos os eventos)")),
                 qPrintable(ditasOutra.first()));
        // The main run rewrote the year with the same content, and the refused run added nothing.
        QCOMPARE(linhas(ano(), QStringLiteral("1=1")), antes);
        ditasOutra.clear();
        // With the first run ended, the same request from the other workstation goes ahead and
        // leaves the same lines.
        QCOMPARE(rotina::executa(*outra, marco, prOutra).fim, trabalho::Fim::Concluido);
        QCOMPARE(linhas(ano(), QStringLiteral("1=1")), antes);
    }

    // A full disk ends the run at once and undoes it: one message is said,
    // no later group runs, the journal is as before. The year's database sits on a
    // small file system of its own (mounting needs root: skipped without it).
    void discoCheioEncerraARodada()
    {
        // The year file is copied aside with its connections closed. A tmpfs sized to the file
        // plus 192 KB is then mounted over its folder, and the copy is put back on that small file
        // system.
        const QString arquivo = m_inst->yearFile();
        const QString pasta = QFileInfo(arquivo).absolutePath();
        QTemporaryDir guarda;
        const QString copia = guarda.filePath(QStringLiteral("ano.fdb"));
        m_dm.reset();
        m_inst->year.reset();
        QVERIFY(QFile::copy(arquivo, copia));
        // The file's size in KB plus 192 KB of room: far less than the middle group would write.
        const qint64 kb = QFileInfo(copia).size() / 1024 + 192;
        QProcess monta;
        monta.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=%1k").arg(kb),
                                              QStringLiteral("tmpfs"), pasta});
        if (!monta.waitForFinished(30000) || monta.exitStatus() != QProcess::NormalExit || monta.exitCode() != 0)
            QSKIP("no tmpfs mount here (needs root)");
        // On leaving, the connections to the file on tmpfs are closed first; then the lazy unmount
        // (-l) makes the original folder visible again. The guard is declared after `guarda`, so
        // it runs before that temporary folder is removed.
        auto desmonta = qScopeGuard([&] {
            m_dm.reset();
            m_inst->year.reset();
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), pasta});
        });
        QVERIFY(QFile::copy(copia, arquivo));
        // Reopens the year database, now on tmpfs.
        m_inst->year = testing::connect(arquivo, data::yearCredential());
        // the middle group makes far more lines than the file system holds
        QString muitas = kFonte.arg(QString());
        // The cross join repeats every receipt once for each row of the RDB$FIELDS system table.
        muitas.replace(QStringLiteral("WHERE F.EXTRA"), QStringLiteral("CROSS JOIN RDB$FIELDS A WHERE F.EXTRA"));
        // Three groups: the full disk is met in the middle one. One message and an unchanged
        // journal show that the third group never ran and that the first was undone.
        gravaEventos({{QStringLiteral("009"), QStringLiteral("DISCO"), QStringLiteral("D"),
                       {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())},
                        {QStringLiteral("C"), QStringLiteral("21810000000"), {}, muitas},
                        {QStringLiteral("C"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())}}}});
        m_dm = std::make_unique<data::Tdm>();
        const QString antes = livros(ano());
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        QCOMPARE(r.fim, trabalho::Fim::Falhou);
        QCOMPARE(ditas().size(), 1);
        QVERIFY2(ditas().first().startsWith(QStringLiteral("O seguinte erro ocorreu:")) && ditas().first().endsWith(QStringLiteral("Nada foi alterado.")),
                 qPrintable(ditas().first()));
        m_dm.reset();
        QCOMPARE(livros(ano()), antes);
    }

    void anoDiferenteAvisaESegue()
    {
        // Records each focus request together with the number of messages said at that moment, so
        // the test can order the warning against the focus.
        QList<rotina::Campo> focos;
        QList<qsizetype> ditasAntesDoFoco;
        rotina::Acompanhamento ac;
        ac.foco = [&](rotina::Campo c) {
            focos << c;
            ditasAntesDoFoco << m_ditas.size();
        };
        // The period starts in December 2007, outside the year's exercise. The run warns and goes
        // on.
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/12/2007"), QStringLiteral("31/01/2008")), {}, ac);
        QCOMPARE(ditas(), (QStringList{QStringLiteral("Ano não corresponde ao exercício atual!"),
                                       QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")}));
        QCOMPARE(m_ditas.first().tipo, mensagens::Tipo::Aviso);
        QCOMPARE(r.mensagens.itens(), m_ditas); // the result holds what was heard
        QCOMPARE(focos, QList<rotina::Campo>{rotina::Campo::De});
        QCOMPARE(ditasAntesDoFoco, QList<qsizetype>{1}); // the warning comes before the focus
        // Lines are counted only for receipts dated before February 2008, four per receipt.
        QCOMPARE(r.gravadas.linhas, long(4 * recebimentos(QStringLiteral("R.DTLAN < '2008-02-01'"))));
    }

    // The stop request ends the run after the current row and undoes it:
    // the journal keeps what it had, the record says "interrompido".
    void paradaDesfazTudo()
    {
        // The first run fills the journal, so an undone second run must leave these books.
        const rotina::Pedido ano2008 = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        roda(ano2008);
        const QString antes = livros(ano());
        bool pedido = false;
        QStringList etapas;
        trabalho::Progresso pr;
        pr.parar = [&] { return pedido; };
        pr.etapa = [&](const QString& e) { etapas << e; };
        rotina::Acompanhamento ac;
        ac.posicao = [&](const rotina::Posicao& p) { pedido = pedido || (p.evento == QLatin1String("002") && p.linha == 2); };
        m_ditas.clear();
        const rotina::Resultado r = roda(ano2008, pr, ac);
        QCOMPARE(r.fim, trabalho::Fim::Interrompido);
        QCOMPARE(r.codigoSaida(), 2);
        QCOMPARE(ditas(), (QStringList{QStringLiteral("Lançamento interrompido pelo usuário!"),
                                       QStringLiteral("Trabalho interrompido pelo usuário. Nada foi alterado.")}));
        // Only the groups begun before the stop reported a step.
        QCOMPARE(etapas.size(), 3); // no group after the one stopped
        QCOMPARE(livros(ano()), antes);
        QCOMPARE(ultimoRegistro(ano()), QStringLiteral("interrompido"));
    }

    void progressoDeUmEvento()
    {
        // The callbacks record the maximum set, the progress positions and the step names, so
        // their values can be compared.
        QList<int> maximos, posicoes;
        QStringList grupos;
        trabalho::Progresso pr;
        pr.maximo = [&](int m) { maximos << m; };
        pr.feitos = [&](int p) { posicoes << p; };
        pr.etapa = [&](const QString& g) { grupos << g; };
        rotina::Pedido p = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        p.todosEventos = false;
        p.evento = QStringLiteral("002");
        roda(p, pr);
        // One event gives a maximum of 1 and positions 1 then 2, with one step per group of event
        // 002, named "code -  name GR:n group name".
        QCOMPARE(maximos, QList<int>{1});
        QCOMPARE(posicoes, (QList<int>{1, 2}));
        QCOMPARE(grupos, (QStringList{QStringLiteral("002 -  CONSIGNACAO GR:1 GRUPO 1"), QStringLiteral("002 -  CONSIGNACAO GR:2 GRUPO 2")}));
        // The same callbacks are reused for a full run; only the maximum is checked again, and it
        // is 4.
        maximos.clear();
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")), pr);
        QCOMPARE(maximos, QList<int>{4});
    }

    // The demo municipality's year: every event balances per date, vínculo
    // and entity, every line lands on an analytic account, the books check
    // finds nothing, and a second run leaves the same lines.
    void anoDeDemonstracao()
    {
        // Builds the demo installation in a temporary folder without pending items. DIARIO_DIR is
        // set to that folder before the data module is made.
        QTemporaryDir dir;
        demo::Options opt;
        opt.dir = dir.path();
        opt.pendencias = false;
        const demo::Paths p = demo::createInstallation(opt);
        qputenv("DIARIO_DIR", dir.path().toUtf8());
        auto dm = std::make_unique<data::Tdm>();
        db::Connection& c = dm->Conexao;
        // An IE 1 line dated 01/01/2008 stands in for the opening; without lines below IE 3, the
        // run refuses.
        testing::exec(c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE) VALUES (0, 1, '01/01/2008')"));
        const rotina::Pedido ano = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        trabalho::Progresso pr;
        // With confereLivros set, the run checks the books, and the result carries that check's
        // findings.
        pr.confereLivros = conferencialivros::achados;
        const rotina::Resultado r = rotina::executa(*dm, ano, pr);
        QCOMPARE(r.mensagens.textos(), QStringList{QStringLiteral("Término do Lançamento de Rotina! Verifique se ocorreu algum erro!")});
        QCOMPARE(r.conferencia, QStringList{QStringLiteral("Livros conferidos: sem divergências")});
        QVERIFY(r.gravadas.linhas > 1000);
        QCOMPARE(testing::number(c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")), double(r.gravadas.linhas));
        // Groups lines by event, date, vínculo and entity. No group may differ between debit and
        // credit by more than 0.005.
        QCOMPARE(testing::number(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT EVENTO FROM CONDIA_TCE WHERE IE = 3 "
                                                   "GROUP BY EVENTO, DATAE, VINGRUPO, VINCODIGO, UG "
                                                   "HAVING ABS(SUM(COALESCE(DEBIT, 0)) - SUM(COALESCE(CREDI, 0))) > 0.005)")), 0.0);
        // Every line's account must exist in CONPLA_TCE with a GRUPO that is not blank.
        QCOMPARE(testing::number(c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE L LEFT JOIN CONPLA_TCE P ON P.BALCO = L.BALCO "
                                                   "WHERE L.IE = 3 AND (P.BALCO IS NULL OR P.GRUPO = ' ')")), 0.0);
        // One summary per event, group and account: count|debit|credit, in a fixed order. A second
        // run must reproduce it under new keys.
        const QString resumo = QStringLiteral("SELECT COUNT(*) || '|' || CAST(SUM(COALESCE(DEBIT, 0)) AS NUMERIC(18, 2)) || '|' || CAST(SUM(COALESCE(CREDI, 0)) AS NUMERIC(18, 2)) AS R "
                                              "FROM CONDIA_TCE "
                                              "WHERE IE = 3 GROUP BY EVENTO, GRUPO, BALCO ORDER BY EVENTO, GRUPO, BALCO");
        auto lista = [&] {
            QStringList l;
            db::Query q(c);
            for (q.open(resumo); !q.eof(); q.next())
                l << q.field(QStringLiteral("R")).toString();
            return l;
        };
        const QStringList primeira = lista();
        const QSet<qint64> chavesAntes = chaves(c, QStringLiteral("IE = 3"));
        // The second run is made without progress callbacks.
        rotina::executa(*dm, ano);
        QCOMPARE(lista(), primeira);
        QVERIFY(!chaves(c, QStringLiteral("IE = 3")).intersects(chavesAntes));
        Q_UNUSED(p);
    }

    // The demo year under broken rule books: each run is refused and the
    // journal's line count and sums stay as a sound run left them.
    void anoDeDemonstracaoComRegrasQuebradas()
    {
        // Builds the demo installation as in the previous test. An IE 1 line stands in for the
        // opening, and a sound run sets the summary that every later run must leave.
        QTemporaryDir dir;
        demo::Options opt;
        opt.dir = dir.path();
        opt.pendencias = false;
        const demo::Paths p = demo::createInstallation(opt);
        qputenv("DIARIO_DIR", dir.path().toUtf8());
        auto dm = std::make_unique<data::Tdm>();
        db::Connection& c = dm->Conexao;
        testing::exec(c, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE) VALUES (0, 1, '01/01/2008')"));
        const rotina::Pedido ano = periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008"));
        rotina::executa(*dm, ano);
        // Line count, debit sum and credit sum of the whole journal, as one text.
        auto resumo = [&] {
            return dm->Conexao.scalar(QStringLiteral("SELECT COUNT(*) || '|' || CAST(SUM(COALESCE(DEBIT, 0)) AS NUMERIC(18, 2)) || '|' || "
                                                     "CAST(SUM(COALESCE(CREDI, 0)) AS NUMERIC(18, 2)) FROM CONDIA_TCE")).toString();
        };
        const QString certo = resumo();
        QVERIFY2(testing::number(c, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")) > 1000, qPrintable(certo));

        auto eventos = testing::connect(p.eventsDb, data::auxiliaryCredential());
        // A statement with a WHERE, filled with an amount and a date expression. Event 090 gets a
        // NULL date and event 091 the text 'abc' as amount.
        const QString fonte = QStringLiteral("SELECT %1 AS VALOR, %2 AS DTLAN, F.VINGRUPO, F.VINCODIGO FROM RECEIT R "
                                             "INNER JOIN RECDIS F ON F.FICHA = R.FICHA WHERE 1 = 1");
        // The broken events are written straight into the EVENTO and GRUPO tables of the events
        // database, with their statements quoted by db::quoted.
        testing::exec(*eventos, QStringLiteral(
            "INSERT INTO EVENTO (EVENTO, NOME, LANCAMENTO) VALUES ('090', 'SEM DATA', 'D');"
            "INSERT INTO GRUPO (GRUPO, EVENTO, D_C, CONTA, NOME, SQL, DATA) VALUES (1, '090', 'D', '11111010000', 'G', %1, 'R.DTLAN');"
            "INSERT INTO EVENTO (EVENTO, NOME, LANCAMENTO) VALUES ('091', 'VALOR TEXTO', 'D');"
            "INSERT INTO GRUPO (GRUPO, EVENTO, D_C, CONTA, NOME, SQL, DATA) VALUES (1, '091', 'D', '11111010000', 'G', %2, 'R.DTLAN');")
                                    .arg(db::quoted(fonte.arg(QStringLiteral("R.VAREC"), QStringLiteral("CAST(NULL AS TIMESTAMP)"))),
                                         db::quoted(fonte.arg(QStringLiteral("'abc'"), QStringLiteral("R.DTLAN")))));
        // Two refused runs in a row. The message names event 090's first row with an empty date,
        // and the summary stays as the sound run left it.
        for (int vez = 0; vez < 2; ++vez) {
            const rotina::Resultado r = rotina::executa(*dm, ano);
            QCOMPARE(r.fim, trabalho::Fim::Recusado);
            QVERIFY2(r.mensagens.textos().join(QString()).contains(QStringLiteral("Evento 090 grupo 1 (G), registro 1: a data (DTLAN) está vazia.")),
                     qPrintable(r.mensagens.textos().join(QLatin1Char('|'))));
            QCOMPARE(resumo(), certo);
        }
        // "3" selects event 003 alone. That event rebuilds its own lines and leaves the same
        // summary.
        rotina::Pedido um = ano;
        um.todosEventos = false;
        um.evento = QStringLiteral("3");
        QCOMPARE(rotina::executa(*dm, um).fim, trabalho::Fim::Concluido);
        QCOMPARE(resumo(), certo);
        // Dropping GRUPO makes the rules unreadable. A new data module's run fails, still without
        // touching the journal.
        testing::exec(*eventos, QStringLiteral("DROP TABLE GRUPO;"));
        eventos.reset();
        dm = std::make_unique<data::Tdm>();
        QCOMPARE(rotina::executa(*dm, ano).fim, trabalho::Fim::Falhou);
        QCOMPARE(resumo(), certo);
    }

    // Every broken group is named before anything changes, even when a
    // line the database would refuse comes first.
    void gruposComProblemaNomeadosAntes()
    {
        roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        // The CHECK rejects any debit of 70, so a sound group would meet a refused line before the
        // statement faults were reached, were the run to book first.
        testing::exec(ano(), QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (DEBIT IS NULL OR DEBIT <> 70);"));
        m_dm = std::make_unique<data::Tdm>();
        const QString antes = livros(ano());
        // Group 1 has no WHERE, group 3 no VALOR column; groups 2 and 4 are sound. Both faulty
        // groups must be named in one message, the constraint never reached, and no transaction
        // left open.
        gravaEventos({{QStringLiteral("006"), QStringLiteral("PROBLEMAS"), QStringLiteral("D"),
                       {{QStringLiteral("D"), QStringLiteral("11111010000"), {}, QStringLiteral("SELECT 1 AS VALOR FROM RDB$DATABASE")},
                        {QStringLiteral("D"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())},
                        {QStringLiteral("C"), QStringLiteral("11111010000"), {}, QStringLiteral("SELECT R.DTLAN AS DTLAN FROM RECEIT R WHERE 1 = 1")},
                        {QStringLiteral("C"), QStringLiteral("11111010000"), {}, kFonte.arg(QString())}}}});
        m_ditas.clear();
        const rotina::Resultado r = roda(periodo(QStringLiteral("01/01/2008"), QStringLiteral("31/12/2008")));
        QCOMPARE(r.fim, trabalho::Fim::Recusado);
        QCOMPARE(ditas().size(), 1);
        const QString t = ditas().first();
        QVERIFY2(t.contains(QStringLiteral("Evento 006 grupo 1 (GRUPO 1): O comando SQL do grupo não tem WHERE")) &&
                     t.contains(QStringLiteral("Evento 006 grupo 3 (GRUPO 3): o comando do grupo não traz a coluna VALOR.")) &&
                     !t.contains(QStringLiteral("CK_TESTE")) && t.endsWith(QStringLiteral("Nada foi alterado.")),
                 qPrintable(t));
        QCOMPARE(livros(ano()), antes);
        QVERIFY(!m_dm->Conexao.inTransaction());
    }
};

// Runs the slots without a GUI application. The moc output is included because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TstRotina)
#include "tst_journal_rotina.moc"

// The maintenance services: filter conditions and commands, totals, the
// manual line's rules and numbering, on a real year database.
#include "JournalRows.h"
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/JournalFilter.h"
#include "journal/JournalTotals.h"
#include "journal/ManualEntry.h"
#include "journal/Vinculos.h"

#include <QtTest>

// Registering the type lets Filtro be a QTest data column.
Q_DECLARE_METATYPE(filtrodiario::Filtro)

namespace {
// The date mask with nothing typed in it.
const QString kVazia = QStringLiteral("  /  /    ");

// A filter with blank dates and every entity. Its other fields keep their defaults, so condicoes
// produces no conditions from it.
filtrodiario::Filtro filtro()
{
    filtrodiario::Filtro f;
    f.de = f.ate = kVazia;
    f.entidade = filtrodiario::kTodas;
    return f;
}
} // namespace

class TstJournalServices : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        // Every test gets a fresh year database holding the kJournalRows fixture.
        testing::exec(*m_inst->year, QString::fromUtf8(kJournalRows));
    }
    void cleanup() { m_inst.reset(); }

    // linhas holds the conditions for the journal grid and totais those for the totals query. Rows
    // build on the previous filter until f is reset with filtro().
    void conditions_data()
    {
        QTest::addColumn<filtrodiario::Filtro>("f");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QStringList>("totais");
        filtrodiario::Filtro f = filtro();
        QTest::newRow("nothing") << f << QStringList{} << QStringList{};
        f.evento = filtrodiario::kSemFiltro;
        QTest::newRow("no-filter item adds no event") << f << QStringList{} << QStringList{};
        f.evento = QStringLiteral("003 PAGAMENTO DA DESPESA");
        // The event code is taken up to the first blank, and the expected condition keeps its
        // trailing blank.
        QTest::newRow("event code up to the first blank") << f << QStringList{"EVENTO='003' "} << QStringList{"EVENTO='003' "};
        f = filtro();
        // Blanks around vingrupo are trimmed. The vínculo group and code are matched exactly,
        // while the account is matched by prefix with LIKE.
        f.vingrupo = QStringLiteral(" 002 ");
        f.vincodigo = QStringLiteral("001");
        f.balco = QStringLiteral("333");
        QTest::newRow("vinculo exact, account by prefix")
            << f << QStringList{"VINGRUPO='002'", "VINCODIGO = '001'", "BALCO LIKE '333%'"} << QStringList{"VINGRUPO='002'", "VINCODIGO = '001'", "BALCO LIKE '333%'"};
        f = filtro();
        f.fongrupo = QStringLiteral("0'1");
        // Each apostrophe is doubled, so the whole text stays inside one string literal.
        f.foncodigo = QStringLiteral("x'); DELETE FROM CONDIA_TCE; --");
        QTest::newRow("typed apostrophes doubled")
            << f << QStringList{"FONGRUPO LIKE '0''1%'", "FONCODIGO LIKE 'x''); DELETE FROM CONDIA_TCE; --%'"}
            << QStringList{"FONGRUPO LIKE '0''1%'", "FONCODIGO LIKE 'x''); DELETE FROM CONDIA_TCE; --%'"};
        f = filtro();
        f.de = QStringLiteral("01/02/2008");
        f.ate = QStringLiteral("29/02/2008");
        f.entidade = QStringLiteral("002 - CÂMARA");
        // Dates typed day/month/year come out month/day/year. The 29/02/2008 leap day is accepted.
        // The entity goes into the grid conditions only.
        QTest::newRow("period month/day/year, entity outside the totals")
            << f << QStringList{"DATAE>='02/01/2008'", "DATAE<='02/29/2008'", "UG = '002'"} << QStringList{"DATAE>='02/01/2008'", "DATAE<='02/29/2008'"};
        f = filtro();
        f.entidade = QStringLiteral("001 - PREFEITURA");
        // With only an entity set, totais is empty, and comandoTotais returns an empty command
        // (checked at the end of conditions).
        QTest::newRow("entity alone: no totals") << f << QStringList{"UG = '001'"} << QStringList{};
    }
    void conditions()
    {
        QFETCH(filtrodiario::Filtro, f);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, totais);
        const filtrodiario::Condicoes c = filtrodiario::condicoes(f);
        QCOMPARE(c.linhas, linhas);
        QCOMPARE(c.totais, totais);
        QCOMPARE(filtrodiario::comandoTotais(c).isEmpty(), totais.isEmpty());
    }

    void badDateIsAConversionError()
    {
        filtrodiario::Filtro f = filtro();
        f.de = QStringLiteral("31/02/2008");
        // An impossible date such as 31/02 and a partly blank one both raise db::DbError instead
        // of producing a condition.
        QVERIFY_THROWS_EXCEPTION(db::DbError, filtrodiario::condicoes(f));
        f.de = QStringLiteral("15/  /2008");
        QVERIFY_THROWS_EXCEPTION(db::DbError, filtrodiario::condicoes(f));
    }

    void commandsRunAndTotalIgnoresEntity()
    {
        filtrodiario::Filtro f = filtro();
        f.de = QStringLiteral("01/01/2008");
        f.ate = QStringLiteral("31/01/2008");
        f.entidade = QStringLiteral("002 - CÂMARA");
        f.foncodigo = QStringLiteral("x'y"); // quoted: runs and matches nothing
        const filtrodiario::Condicoes hostil = filtrodiario::condicoes(f);
        // Wrapping the command in SELECT COUNT(*) makes the database run it.
        QCOMPARE(testing::number(*m_inst->year, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(filtrodiario::comandoDiario(hostil))), 0.0);
        f.foncodigo.clear();
        const filtrodiario::Condicoes c = filtrodiario::condicoes(f);
        // The command is compared byte for byte, including the double blank after the table name
        // and the blank after the last ORDER BY column.
        QCOMPARE(filtrodiario::comandoDiario(c),
                 QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE  WHERE DATAE>='01/01/2008' AND DATAE<='01/31/2008' AND UG = '002' "
                                "ORDER BY DATAE,IE,IMP,UG,FONGRUPO,FONCODIGO,VINGRUPO,VINCODIGO,BALCO "));
        QCOMPARE(testing::number(*m_inst->year, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(filtrodiario::comandoDiario(c))), 2.0);
        // The totals are computed from the totals command, which has no UG condition. They
        // therefore cover every entity in January even though the grid shows only two rows.
        const auto t = totaisdiario::totais(*m_inst->year, filtrodiario::comandoTotais(c));
        QVERIFY(t);
        // January, every entity: 1000 + 250.50 + 80 debited, 250.50 + 80 credited
        QCOMPARE(t->debit, 1330.5);
        QCOMPARE(t->credit, 330.5);
        // The balance is credits minus debits: 330.50 − 1330.50 = −1000. textoTotal writes a
        // negative value in parentheses, with dot thousands and comma decimals.
        QCOMPARE(t->saldo, -1000.0);
        QCOMPARE(totaisdiario::textoTotal(t->saldo), QStringLiteral("(1.000,00)"));
        QCOMPARE(totaisdiario::textoTotal(t->debit), QStringLiteral("1.330,50"));
        // An empty command yields no totals at all rather than zeros.
        QVERIFY(!totaisdiario::totais(*m_inst->year, QString()));

        // a day with debits only: the credits' sum is NULL, the balance is still the debits, negative
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, IE, IMP, BALCO, DEBIT) "
                                                    "VALUES (0, 1, '2008-06-15', 33, '900', '11111010000', 8097.12)"));
        f.de = f.ate = QStringLiteral("15/06/2008");
        const auto soDebitos = totaisdiario::totais(*m_inst->year, filtrodiario::comandoTotais(filtrodiario::condicoes(f)));
        QVERIFY(soDebitos);
        // The missing credit sum prints as 0,00, and the balance is 0 − 8097.12.
        QCOMPARE(totaisdiario::textoTotal(soDebitos->credit), QStringLiteral("0,00"));
        QCOMPARE(totaisdiario::textoTotal(soDebitos->saldo), QStringLiteral("(8.097,12)"));
    }

    void eventAndEntityItems()
    {
        auto ev = m_inst->dbs.events();
        testing::exec(*ev, QString::fromUtf8(kEventRows));
        QCOMPARE(filtrodiario::itensEventos(*ev),
                 (QStringList{"-----SEM FILTRO-----", "101 ABERTURA", "150 ABERTURA DE BANCOS", "001 EMPENHO", "003 PAGAMENTO", "201 ENCERRAMENTO"}));
        QCOMPARE(filtrodiario::itensEntidades(*m_inst->year), (QStringList{"TODOS", "001 - PREFEITURA", "002 - CÂMARA"}));
    }

    void vinculos()
    {
        QCOMPARE(vinculos::nomeGrupo(*m_inst->year, QStringLiteral("00")).value_or(QString()), QStringLiteral("TESOURO"));
        // An apostrophe in the group yields no name instead of an error.
        QVERIFY(!vinculos::nomeGrupo(*m_inst->year, QStringLiteral("9'")));
        QCOMPARE(vinculos::nomeCodigo(*m_inst->year, QStringLiteral("002"), QStringLiteral("0")).value_or(QString()), QStringLiteral("FUNDAMENTAL"));
        QVERIFY(vinculos::existe(*m_inst->year, QStringLiteral("002"), QStringLiteral("001")));
        // existe compares the whole code, so "00" does not match the stored "001".
        QVERIFY(!vinculos::existe(*m_inst->year, QStringLiteral("002"), QStringLiteral("00")));
        QVERIFY(!vinculos::existe(*m_inst->year, QStringLiteral("0'"), QStringLiteral("' OR ''='")));
    }

    void lastDayOfMonth_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("february 2005") << "10/02/2005" << QDate(2005, 2, 28);
        // 2004 is a leap year, so February ends on the 29th.
        QTest::newRow("february 2004, leap") << "15/02/2004" << QDate(2004, 2, 29);
        QTest::newRow("december") << "01/12/2008" << QDate(2008, 12, 31);
        QTest::newRow("already the last day") << "30/04/2008" << QDate(2008, 4, 30);
    }
    void lastDayOfMonth()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QCOMPARE(lancmanual::ultimoDiaDoMes(typed), expected);
    }

    void values_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("value");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        // An edited line shows zero as "0,00", which still counts as no value.
        QTest::newRow("zero with decimals, as an edited line shows it") << "0,00" << false;
        QTest::newRow("150") << "150" << true;
        QTest::newRow("thousands") << "999.999.999,99" << true;
    }
    void values()
    {
        QFETCH(QString, typed);
        QFETCH(bool, value);
        QCOMPARE(lancmanual::temValor(typed), value);
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("balco");
        QTest::addColumn<bool>("entidade");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("recusa");
        QTest::addColumn<int>("foco");
        // The focus values are compared as ints because the data columns are ints.
        const int conta = int(lancmanual::Foco::Conta), nenhum = int(lancmanual::Foco::Nenhum);
        QTest::newRow("account line stored") << "CAIXA" << "11111010000" << true << "31/01/2008" << "150" << "" << "" << nenhum;
        QTest::newRow("no account") << "CAIXA" << " " << true << "31/01/2008" << "150" << "" << "Entre com o número da Conta!!!" << conta;
        QTest::newRow("no entity") << "CAIXA" << "11111010000" << false << "31/01/2008" << "150" << "" << "Entidade Obrigatório!"
                                   << int(lancmanual::Foco::Entidade);
        QTest::newRow("no date") << "CAIXA" << "11111010000" << true << "  /  /    " << "150" << "" << "Entre com Data do lançamento!!!"
                                 << int(lancmanual::Foco::Data);
        QTest::newRow("0 in both") << "CAIXA" << "11111010000" << true << "31/01/2008" << "0" << "0" << "Entre com o valor!!!" << nenhum;
        QTest::newRow("both values") << "CAIXA" << "11111010000" << true << "31/01/2008" << "1" << "2"
                                     << "Erro em um dos valores!!! Ou é Débito ou Crédito!!!" << nenhum;
        // A heading line, as decided by linhaDeTitulo, skips the account, entity and date checks
        // and is accepted with a single value.
        QTest::newRow("heading with one value, no account, no date") << "SISTEMA" << "" << false << "  /  /    " << "10" << "0" << "" << nenhum;
        QTest::newRow("heading with both values") << "SISTEMA" << "" << true << "31/01/2008" << "10" << "5" << "Para título não pode digitar o valor!!!" << nenhum;
        QTest::newRow("heading with an account") << "SISTEMA" << "80000000000" << true << "31/01/2008" << "10" << "" << "Para título não pode digitar a Conta!!!" << nenhum;
    }
    void saveChecks()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, balco);
        QFETCH(bool, entidade);
        QFETCH(QString, data);
        QFETCH(QString, debito);
        QFETCH(QString, credito);
        QFETCH(QString, recusa);
        QFETCH(int, foco);
        // The vínculo group and code start empty, and verifica may fill them in l.
        lancmanual::Linha l{titulo, balco, QString(), QString(), entidade, data, debito, credito};
        const auto r = lancmanual::verifica(l);
        QCOMPARE(r ? r->texto : QString(), recusa);
        QCOMPARE(r ? int(r->foco) : int(lancmanual::Foco::Nenhum), foco);
        // For any non-heading line with an account, verifica sets vínculo 001/001, whether or not
        // it refuses the line.
        if (!lancmanual::linhaDeTitulo(titulo) && !balco.trimmed().isEmpty()) {
            QCOMPARE(l.vingrupo, QStringLiteral("001"));
            QCOMPARE(l.vincodigo, QStringLiteral("001"));
        }
    }

    void numbering()
    {
        db::Connection& y = *m_inst->year;
        const QDate fim(2008, 3, 31);
        // With no rows on 31/03/2008 the number is 400. The later inserts add rows on other dates
        // and with IE 3 alongside the IE 33 rows on that day.
        auto n = lancmanual::numeraInclusao(y, fim);
        QCOMPARE(n.imp, QStringLiteral("400"));
        testing::exec(y, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, IE, IMP) VALUES (0, 4, '2008-03-31', 33, '401');"
                                        "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, IE, IMP) VALUES (0, 2, '2008-03-31', 33, '400');"
                                        "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, IE, IMP) VALUES (0, 90, '2008-03-31', 3, '100');"
                                        "INSERT INTO CONDIA_TCE (SEQUENCIA, SEQ, DATAE, IE, IMP) VALUES (0, 50, '2008-04-30', 33, '402');"));
        n = lancmanual::numeraInclusao(y, fim);
        QCOMPARE(n.imp, QStringLiteral("401"));
    }

    void accountAndHistoryLookups()
    {
        data::Tdm dm;
        dm.cdsConpla.open();
        // The plan of accounts is filtered to accounts starting with 3. procuraConta still finds
        // 11111020000 and leaves the cursor on it.
        dm.cdsConpla.setFilter(QStringLiteral("balco='3*'"));
        dm.cdsConpla.setFiltered(true);
        const lancmanual::Conta c = lancmanual::procuraConta(dm, QStringLiteral("11111020000"));
        QVERIFY(c.encontrada);
        QVERIFY(!c.titulo);
        QCOMPARE(c.titco, QStringLiteral("BANCO DO BRASIL"));
        QCOMPARE(dm.cdsConpla.fieldByName(QStringLiteral("BALCO")).asString(), QStringLiteral("11111020000"));
        // 10000000000 is found as a heading account. An unknown account comes back not found.
        QVERIFY(lancmanual::procuraConta(dm, QStringLiteral("10000000000")).titulo);
        QVERIFY(!lancmanual::procuraConta(dm, QStringLiteral("99999999999")).encontrada);
        QCOMPARE(lancmanual::historico(dm, 7).value_or(QString()), QStringLiteral("PAGAMENTO DE TARIFAS"));
        // History 7 exists and 8 does not, so 8 returns an empty optional.
        QVERIFY(!lancmanual::historico(dm, 8));
    }
};

QTEST_MAIN(TstJournalServices)
#include "tst_journal_manutencao_servicos.moc"

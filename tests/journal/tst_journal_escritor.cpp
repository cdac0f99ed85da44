// The journal writer on a real year database: the account a line takes,
// the cuts to the columns' sizes, the numbering after the journal's lines,
// lines without account and lines the database refuses.
#include "TestDatabases.h"

#include "data/Udados.h"
#include "journal/EscritorDiario.h"

#include <QtTest>

namespace {

// Title of 41112300000. Expectations cut it with left() to TITCO's declared length, so they hold
// whatever that length is.
const QString kTituloLongo = QStringLiteral("IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA - PARCELAS EM ATRASO");

// Builds a line dated 2008-01-10 with value 10 unless given. Event '009' marks it, so queries find
// only lines the writer wrote, since the seeded lines have no EVENTO.
escritordiario::Linha linha(const QString& conta, double valor = 10)
{
    escritordiario::Linha l;
    l.conta = conta;
    l.historico = QStringLiteral("HISTORICO ");
    l.valor = valor;
    l.data = QDateTime(QDate(2008, 1, 10), QTime(0, 0));
    l.imp = QStringLiteral("100");
    l.vinGrupo = l.vinCodigo = QStringLiteral("001");
    l.evento = QStringLiteral("009");
    l.grupo = QStringLiteral("1");
    return l;
}

} // namespace

// Each test gets a fresh installation and data module. cleanup drops the module before the
// installation whose databases it uses.
class TstEscritor : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    db::Connection& ano() { return *m_inst->year; }

    // The declared length of a text column, as the database states it.
    int tamanho(const char* coluna)
    {
        // Reads the declared character length of a CONDIA_TCE column from the Firebird system
        // tables; the column name must be given in upper case.
        return int(testing::number(ano(), QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                                         "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                                         "WHERE R.RDB$RELATION_NAME = 'CONDIA_TCE' AND R.RDB$FIELD_NAME = '%1'")
                                              .arg(QLatin1String(coluna))));
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        // The journal's highest SEQ is 2 (IE 1); the IE 33 line repeats SEQ 1, so numbering
        // follows the overall maximum.
        testing::exec(ano(), QStringLiteral(
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112000000', ' ', 'IMPOSTOS');"
            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112300000', 'F', '%1');"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, SEQ) VALUES (0, 1, '2008-01-01', 5, 1);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, CREDI, SEQ) VALUES (0, 1, '2008-01-01', 5, 2);"
            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, CREDI, SEQ) VALUES (0, 33, '2008-01-05', 5, 1);").arg(kTituloLongo));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // Approximation zeroes digits from the right until an account exists: 41112345678 gives
    // 41112300000, not the also-existing 41112000000. Without approximation, or when nothing
    // matches (79999999999) or no account is given, the line is written without one.
    void contaECortes_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<bool>("aproxima");
        QTest::addColumn<QString>("balco"); // empty: written without account
        QTest::newRow("na conta") << "41112300000" << false << "41112300000";
        QTest::newRow("titulo curto") << "41112000000" << false << "41112000000";
        QTest::newRow("zerada pela direita") << "41112345678" << true << "41112300000";
        QTest::newRow("sem aproximar") << "41112345678" << false << "";
        QTest::newRow("inexistente") << "79999999999" << true << "";
        QTest::newRow("sem conta") << "" << true << "";
    }
    void contaECortes()
    {
        QFETCH(QString, conta);
        QFETCH(bool, aproxima);
        QFETCH(QString, balco);
        escritordiario::Regras regras;
        regras.aproxima = aproxima;
        const double maior = ano().scalar(QStringLiteral("SELECT MAX(SEQ) FROM CONDIA_TCE")).toDouble();
        escritordiario::Escritor w(*m_dm, regras);
        QList<mensagens::Mensagem> ditas;
        w.mensagens.aoAcrescentar = [&](const mensagens::Mensagem& m) { ditas << m; };
        w.abre();
        escritordiario::Linha l = linha(conta);
        l.historico = QString(250, QLatin1Char('H'));
        w.escreve(l);
        // The second line always falls on 41112000000 with value 20, showing the short title and
        // the next number.
        w.escreve(linha(QStringLiteral("41112000000"), 20));
        // envia returns how many lines were refused; here none.
        QCOMPARE(w.envia(), 0);

        // Both lines are written even when the first has no account; semConta counts that one, and
        // only then is one aviso told.
        QCOMPARE(w.gravadas, 2L);
        QCOMPARE(w.semConta, balco.isEmpty() ? 1L : 0L);
        QList<mensagens::Mensagem> esperadas;
        if (balco.isEmpty())
            esperadas << mensagens::aviso(QStringLiteral("Atenção"), QStringLiteral("Conta não encontrada no plano de contas para lançamento! ") + conta);
        QCOMPARE(ditas, esperadas);
        QCOMPARE(w.mensagens.itens(), esperadas);

        db::Query q(ano());
        q.open(QStringLiteral("SELECT BALCO, TITCO, DISCRI, SEQ FROM CONDIA_TCE WHERE EVENTO = '009' ORDER BY SEQ"));
        QCOMPARE(q.field(QStringLiteral("BALCO")).isNull(), balco.isEmpty());
        QCOMPARE(q.text(QStringLiteral("BALCO")), balco);
        const QString titulo = balco.isEmpty() ? QString()
                                               : ano().scalar(QStringLiteral("SELECT TITCO FROM CONPLA_TCE WHERE BALCO = '%1'").arg(balco)).toString();
        QCOMPARE(q.text(QStringLiteral("TITCO")), titulo.left(tamanho("TITCO")));
        // The 250-character history is stored cut to DISCRI's declared length.
        QCOMPARE(q.text(QStringLiteral("DISCRI")), l.historico.left(tamanho("DISCRI")));
        // numbered after the highest number the journal holds, in the order written
        QCOMPARE(q.field(QStringLiteral("SEQ")).toDouble(), maior + 1);
        q.next();
        QCOMPARE(q.field(QStringLiteral("SEQ")).toDouble(), maior + 2);
        QCOMPARE(q.text(QStringLiteral("TITCO")), QStringLiteral("IMPOSTOS"));
    }

    void mensagemDoChamador()
    {
        escritordiario::Regras regras;
        // semConta replaces the default message. It is told from escreve itself, without abre or
        // envia.
        regras.semConta = [](const QString& conta) { return mensagens::erro(QStringLiteral("Erro"), QStringLiteral("falta ") + conta); };
        escritordiario::Escritor w(*m_dm, regras);
        w.escreve(linha(QStringLiteral("79999999999")));
        QCOMPARE(w.mensagens.itens(), QList<mensagens::Mensagem>{mensagens::erro(QStringLiteral("Erro"), QStringLiteral("falta 79999999999"))});
    }

    // A refused line is told with the database's text; it is left out of
    // the batch, or ends it inside the caller's transaction, which then
    // undoes it all.
    void linhaRecusada_data()
    {
        QTest::addColumn<bool>("paraNaRecusa");
        QTest::newRow("deixada de fora") << false;
        QTest::newRow("tudo ou nada") << true;
    }
    void linhaRecusada()
    {
        QFETCH(bool, paraNaRecusa);
        // A check constraint refuses DEBIT 70. A direct insert captures the database's own text
        // for the expected message, and the module is rebuilt after the ALTER.
        testing::exec(ano(), QStringLiteral("ALTER TABLE CONDIA_TCE ADD CONSTRAINT CK_TESTE CHECK (DEBIT IS NULL OR DEBIT <> 70);"));
        QString textoDoBanco;
        try {
            ano().execute(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DEBIT) VALUES (0, 70)"));
        } catch (const db::DbError& e) {
            textoDoBanco = e.text();
        }
        QVERIFY(!textoDoBanco.isEmpty());
        m_dm = std::make_unique<data::Tdm>();

        escritordiario::Regras regras;
        regras.paraNaRecusa = paraNaRecusa;
        const int maior = ano().scalar(QStringLiteral("SELECT MAX(SEQ) FROM CONDIA_TCE")).toInt();
        escritordiario::Escritor w(*m_dm, regras);
        w.abre();
        for (double v : {10.0, 70.0, 20.0})
            w.escreve(linha(QStringLiteral("41112300000"), v));
        {
            // The writer sends inside the caller's transaction, and one of the three lines is
            // refused.
            db::Transaction chamador(m_dm->Conexao);
            QCOMPARE(w.envia(), 1);
            // When not stopping on refusal, the commit keeps 10 and 20 as SEQ max+1 and max+3; the
            // refused line still used max+2. When stopping, the transaction leaves scope
            // uncommitted and the test expects nothing written.
            if (!paraNaRecusa)
                chamador.commit();
        }
        QCOMPARE(w.recusadas, 1L);
        QCOMPARE(w.mensagens.itens(), QList<mensagens::Mensagem>{mensagens::aviso(QStringLiteral("Atenção"), data::Tdm::textoErroGravacao(textoDoBanco))});
        // No line is left pending and no transaction stays open in either case.
        QCOMPARE(w.pendentes(), 0L);
        QVERIFY(!m_dm->Conexao.inTransaction());
        db::Query q(ano());
        QStringList gravadas;
        for (q.open(QStringLiteral("SELECT DEBIT, SEQ FROM CONDIA_TCE WHERE EVENTO = '009' ORDER BY SEQ")); !q.eof(); q.next())
            gravadas << q.text(QStringLiteral("DEBIT")) + QLatin1Char('/') + q.text(QStringLiteral("SEQ"));
        QCOMPARE(gravadas, (paraNaRecusa ? QStringList{} : QStringList{QStringLiteral("10/%1").arg(maior + 1), QStringLiteral("20/%1").arg(maior + 3)}));
    }
};

QTEST_GUILESS_MAIN(TstEscritor)
#include "tst_journal_escritor.moc"

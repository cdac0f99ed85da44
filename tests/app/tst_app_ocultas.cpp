// The screens created hidden at start-up: the unpaid commitments' screen
// reads its references on creation and copies the classification to the
// annulments at the end; a failure is told once and the program goes on.
#include "TestDatabases.h"

#include "app/TelasOcultas.h"
#include "common/ui/UInconsistencia.h"
#include "yearend/ui/URestosManutencao.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"

#include <QtTest>

namespace {
const char* kAno =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (9, 1, '020201', '321100', 'N');"
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, VADEM, CODLO_ANT, CATEC_ANT, CFPRO_ANT) VALUES (1, 1, 9, 'OR', 100, '020201', '3.3.90.30.01', '04.122.0002.2002.0001');"
    "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, VADEM, PKEMPA) VALUES (2, 2, 9, 'AN', -10, 1);";
} // namespace

class TstOcultas : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    QString anulacao() { return m_inst->year->scalar(QStringLiteral("SELECT CODLO_ANT || '|' || CATEC_ANT FROM DESPES WHERE PKEMP = 2")).toString(); }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromUtf8(kAno));
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    void copiaAsAnulacoesAoSair()
    {
        ui::MessageRecorder caixas;
        {
            TelasOcultas ocultas(*m_dm);
            QVERIFY(ocultas.restos());
            QVERIFY(!ocultas.restos()->isVisible());
            QVERIFY(ocultas.inconsistencia());
            QVERIFY(!ocultas.inconsistencia()->isVisible());
            QVERIFY(anulacao().isEmpty());
        }
        QCOMPARE(anulacao(), QStringLiteral("020201|3.3.90.30.01"));
        QVERIFY(caixas.boxes.isEmpty());
    }

    void falhaNaCriacaoAvisaUmaVez()
    {
        // reading DESDIS fails while it has rows
        testing::exec(*m_inst->year, QStringLiteral("ALTER TABLE DESDIS ADD QUEBRA COMPUTED BY (1/0)"));
        ui::MessageRecorder caixas;
        {
            TelasOcultas ocultas(*m_dm);
            QVERIFY(!ocultas.restos());
            QVERIFY(ocultas.inconsistencia()); // the rest goes on
        }
        QCOMPARE(caixas.boxes.size(), 1);
        QCOMPARE(caixas.boxes[0].title, QStringLiteral("Atenção"));
        QVERIFY(!caixas.boxes[0].text.isEmpty());
    }

    void falhaAoSairAvisaUmaVez()
    {
        ui::MessageRecorder caixas;
        {
            TelasOcultas ocultas(*m_dm);
            // the annulments may not take a unit
            testing::exec(*m_inst->year, QStringLiteral("ALTER TABLE DESPES ADD CONSTRAINT CK_TESTE CHECK (VADEM >= 0 OR CODLO_ANT IS NULL)"));
        }
        QCOMPARE(caixas.boxes.size(), 1);
        QVERIFY(anulacao().isEmpty());
    }
};

QTEST_MAIN(TstOcultas)
#include "tst_app_ocultas.moc"

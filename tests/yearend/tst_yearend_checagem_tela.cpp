// The journal checks screen on a real year database, offscreen: the status
// rows after a run, the grid, the printouts, the double-click preview and a
// run refused while another workstation runs the checks.
#include "ChecagemDados.h"
#include "TestDatabases.h"

#include "common/Trabalho.h"
#include "data/Udados.h"
#include "platform/report/PageList.h"
#include "platform/ui/Messages.h"
#include "yearend/Checagem.h"
#include "yearend/ui/Uchecagem.h"

#include <QHeaderView>
#include <QtTest>

using namespace checagemdados;

namespace {

// Every text the laid-out report prints, page by page.
QStringList textos(report::Report& r)
{
    const report::PageList pages = report::layout(r);
    QStringList t;
    for (int i = 0; i < pages.count(); ++i)
        for (const report::Placed& p : pages.items(i))
            if (p.kind == report::Placed::Text)
                t << pages.textOf(p, i);
    return t;
}

} // namespace

class TstChecagemTela : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    std::unique_ptr<data::Tdm> m_dm;

    struct Mostrado {
        QString titulo;
        QStringList textos;
    };

    // The screen, shown, its previews caught.
    std::unique_ptr<TfrmChecagem> tela(QList<Mostrado>& mostrados, bool mostra = true)
    {
        auto f = std::make_unique<TfrmChecagem>(*m_dm);
        f->mostra = [&mostrados](report::Report& r, const QString& titulo) { mostrados.append({titulo, textos(r)}); };
        if (mostra) {
            f->resize(900, 650);
            f->show();
        }
        return f;
    }

private slots:
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        testing::exec(*m_inst->year, QString::fromUtf8(kAno) + diario());
        m_dm = std::make_unique<data::Tdm>();
    }
    void cleanup()
    {
        m_dm.reset();
        m_inst.reset();
    }

    // A run with the last entry 10,00 short: row 1 found it, the others are
    // OK, the grid holds the heading and the line in a fixed-pitch font, and
    // the screen is done ("Checar" off, "Fechar").
    void statusRowsAndGrid()
    {
        testing::exec(*m_inst->year, QStringLiteral("UPDATE CONDIA SET CREDI = 290 WHERE SEQ = 12;"));
        QList<Mostrado> mostrados;
        ui::MessageRecorder rec;
        auto f = tela(mostrados);
        QVERIFY(f->btnok->isEnabled());
        QVERIFY(f->btnimprime->isEnabled());
        QCOMPARE(f->DATAFINAL->text(), QStringLiteral("DIÁRIO RAZÃO FINALIZADO ATÉ => "));
        f->btnok->click();
        QCOMPARE(rec.texts(), QStringList{"Checagem efetuada com sucesso, verifique abaixo se ocorreu algum erro!"});
        QCOMPARE(f->SITU[0]->text(), QStringLiteral("ERRO ENCONTRADO"));
        QVERIFY(f->X[0]->isVisible());
        QVERIFY(!f->V[0]->isVisible());
        for (int i = 1; i < checagem::kChecagens; ++i) {
            QCOMPARE(f->SITU[i]->text(), QStringLiteral("OK"));
            QVERIFY(f->V[i]->isVisible());
        }
        QCOMPARE(f->SITU[8]->objectName(), QStringLiteral("situ9"));
        QVERIFY(!f->btnok->isEnabled());
        QCOMPARE(f->btncancel->text(), QStringLiteral("Fechar"));
        QCOMPARE(f->TBLTEMP.recordCount(), 2);
        QVERIFY(QFontInfo(f->DBGrid1->font()).fixedPitch());
        QVERIFY(f->DBGrid1->horizontalHeader()->isHidden());
        QCOMPARE(f->DBGrid1->model()->index(1, 0).data().toString(),
                 QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro 11 ate 12"));

        // the heading points at nothing; the line previews its entry with its total
        f->TBLTEMP.setRecNo(1);
        f->DBGrid1DblClick();
        QVERIFY(mostrados.isEmpty());
        f->TBLTEMP.setRecNo(2);
        f->DBGrid1DblClick();
        QCOMPARE(mostrados.size(), 1);
        const QStringList t = mostrados[0].textos;
        QVERIFY(t.contains(QStringLiteral("D  I  Á  R  I  O")));
        QVERIFY(t.contains(QStringLiteral("Prefeitura Municipal de São João D'Oeste")));
        QVERIFY(t.contains(QStringLiteral("Exercício de 2008")));
        QVERIFY(t.contains(QStringLiteral("11")) && t.contains(QStringLiteral("12")) && !t.contains(QStringLiteral("10")));
        QVERIFY(t.contains(QStringLiteral("T O T A L   G E R A L . . .")));
        QVERIFY(t.contains(QStringLiteral("300,00")) && t.contains(QStringLiteral("290,00")));
        QVERIFY(t.contains(QStringLiteral("F I M")));
        QVERIFY(t.contains(QStringLiteral("Pag. 01 de 01")));

        f->btnimprime->click();
        QCOMPARE(mostrados.size(), 2);
        QVERIFY(mostrados[1].textos.contains(QStringLiteral("RESULTADO DA CHECAGEM DO DIARIO")));
        QVERIFY(mostrados[1].textos.contains(QStringLiteral("     Diferença de 10,00 de débito sem contra partida do registro 11 ate 12")));
    }

    // Printing an empty result that is not open runs the checks first; a
    // clean journal then has nothing to print.
    void printingRunsTheChecksFirst()
    {
        QList<Mostrado> mostrados;
        ui::MessageRecorder rec;
        auto f = tela(mostrados, false);
        f->btnimprimeClick();
        QCOMPARE(rec.texts(), (QStringList{"Checagem efetuada com sucesso, verifique abaixo se ocorreu algum erro!",
                                           "NENHUM ERRO ENCONTRADO PARA SER IMPRESSO!"}));
        QCOMPARE(f->SITU[0]->text(), QStringLiteral("OK"));
        QVERIFY(mostrados.isEmpty());
    }

    // Without routine entries the run stops with its message; no status is shown.
    void precondition()
    {
        testing::exec(*m_inst->year, QStringLiteral("DELETE FROM CONDIA WHERE IE > 1;"));
        QList<Mostrado> mostrados;
        ui::MessageRecorder rec;
        auto f = tela(mostrados);
        f->btnok->click();
        QCOMPARE(rec.texts(), QStringList{"Antes de efetuar a checagem, efetue primeiro os lançamentos de Rotina!"});
        QVERIFY(f->SITU[0]->text().isEmpty());
        QVERIFY(f->btnok->isEnabled());
    }

    // The date of the last closing blinks between aqua and red.
    void blinkingDate()
    {
        testing::exec(*m_inst->year, linha(13, "163101", "DESPESA EMPENHADA", "2008-12-31", 35, 6, 0, 0, "ENCERRAMENTO"));
        QList<Mostrado> mostrados;
        auto f = tela(mostrados);
        QCOMPARE(f->DATAFINAL->text(), QStringLiteral("DIÁRIO RAZÃO FINALIZADO ATÉ => 31/12/2008"));
        QCOMPARE(f->Timer1.interval(), 300);
        QVERIFY(f->Timer1.isActive());
        f->Timer1Timer();
        const bool aqua = f->DATAFINAL->styleSheet().contains(QStringLiteral("aqua"));
        f->Timer1Timer();
        QCOMPARE(f->DATAFINAL->styleSheet().contains(QStringLiteral("red")), aqua);
        f->Timer1Timer();
        QCOMPARE(f->DATAFINAL->styleSheet().contains(QStringLiteral("aqua")), aqua);
    }

    // While another workstation runs the checks, "Checar" here is refused:
    // the message says so, the earlier result stays and the button stays on.
    void anotherRunRefused()
    {
        testing::exec(*m_inst->year, QStringLiteral("UPDATE CONDIA SET CREDI = 290 WHERE SEQ = 12;"
                                                    "INSERT INTO ERDIARIO (DESCR) VALUES ('* DE UMA CHECAGEM ANTERIOR');"));
        QList<Mostrado> mostrados;
        ui::MessageRecorder rec;
        auto f = tela(mostrados);
        auto outra = testing::connect(m_inst->yearFile(), data::yearCredential());
        trabalho::Escopo e;
        e.trabalho = QStringLiteral("Checagem do diário");
        e.chaves = {checagem::kChave};
        trabalho::executa(*outra, e, {}, [&](trabalho::Execucao&) {
            f->btnok->click();
            return trabalho::Fim::Concluido;
        });
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY2(rec.texts()[0].contains(QStringLiteral("Outro trabalho está em andamento")), qPrintable(rec.texts()[0]));
        QVERIFY(f->btnok->isEnabled());
        QCOMPARE(f->TBLTEMP.recordCount(), 1);
        QCOMPARE(f->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("* DE UMA CHECAGEM ANTERIOR"));
    }

    // Where a run left findings, the next opening of the screen shows them.
    void earlierResultShown()
    {
        testing::exec(*m_inst->year, QStringLiteral("INSERT INTO ERDIARIO (DESCR) VALUES ('* DE UMA SESSÃO ANTERIOR');"));
        QList<Mostrado> mostrados;
        auto f = tela(mostrados);
        QCOMPARE(f->TBLTEMP.recordCount(), 1);
        QCOMPARE(f->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("* DE UMA SESSÃO ANTERIOR"));
    }
};

QTEST_MAIN(TstChecagemTela)
#include "tst_yearend_checagem_tela.moc"

// The unpaid commitments' classification: its services and its screen on
// real year databases (flags, red cells, checks before saving, look-ups,
// the bulk completion with 99, the problem list and the annulments), each
// write all or nothing and one at a time across workstations.
#include "TestDatabases.h"

#include "catalogs/ui/PesConplaTce.h"
#include "catalogs/ui/Upesquisa.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "yearend/RestosPagar.h"
#include "yearend/ui/URestosManutencao.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// Seed rows for each year database. There is one client, whose name the printed heading shows. The
// chart holds accounts under 33390300000. Two units, 020201 and 020301, are reachable through
// DESDIS fichas, and two categories, .01 and .99, exist. There is one supplier whose name holds an
// apostrophe. One FRESPA row for PKEMP 101 has no unit yet. Unit 990000 appears in none of these
// tables.
const char* kAno =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('30000000000', ' ', 'DESPESA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300000', ' ', 'MATERIAL DE CONSUMO');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'COMBUSTIVEIS');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390309900', 'F', 'OUTROS');"
    "INSERT INTO TABUNIDADE (CODLO, PODER, ORGAO, UNIDADE, NOME) VALUES ('020201', '02', '02', '01', 'ADMINISTRACAO');"
    "INSERT INTO TABUNIDADE (CODLO, PODER, ORGAO, UNIDADE, NOME) VALUES ('020301', '02', '03', '01', 'EDUCACAO');"
    "INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3.3.90.30.01', '3', '3', '90', '30', '01', 'COMBUSTIVEIS');"
    "INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3.3.90.30.99', '3', '3', '90', '30', '99', 'OUTROS');"
    "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'POSTO D''OESTE', '11.111.111/0001-11');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (1, 1, '020201', '163101', 'N');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (2, 1, '020301', '163101', 'N');"
    "INSERT INTO DESDIS (FICHA, EMPRESA, CODLO, BALCO, EXTRA) VALUES (9, 1, '020201', '321100', 'N');"
    "INSERT INTO FRESPA (PKEMP, NEMPG, ANO, VALOR) VALUES (101, 501, 2007, 100);";

// A commitment of ficha 9 (unpaid, earlier year); NULL for an absent value.
QString restos(int pk, int nempg, double vadem, const QString& codlo, const QString& catec, const QString& cfpro, const QString& pkempa = QStringLiteral("NULL"),
               const QString& pkempr = QStringLiteral("NULL"))
{
    // The multi-argument arg fills %4 to %8 in a single pass, so a literal holding a percent sign
    // is not substituted again. For example, restos(102, 502, 200, NULL, NULL, '04.122.0002.200')
    // yields VALUES (102, 502, 9, 'OR', '2007-11-30', 200, 1, ..., NULL, NULL, '04.122.0002.200',
    // '33390300100', NULL, NULL). The text arguments must already be SQL literals or NULL.
    return QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, DATAE, VADEM, CODIF, PRODU, CODLO_ANT, CATEC_ANT, CFPRO_ANT, BALCO_TCE, PKEMPA, PKEMPR) "
                          "VALUES (%1, %2, 9, 'OR', '2007-11-30', %3, 1, 'RESTOS DE 2007', %4, %5, %6, '33390300100', %7, %8);")
        .arg(pk)
        .arg(nempg)
        .arg(vadem)
        .arg(codlo, catec, cfpro, pkempa, pkempr);
}

// Wraps the text in quotes without doubling any apostrophe inside it, so it only suits literals
// that contain none.
QString q(const char* s) { return QStringLiteral("'%1'").arg(QLatin1String(s)); }

} // namespace

// Every test runs on a freshly seeded installation built in init and torn down in cleanup, so no
// test sees another test's writes.
class TstRestos : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Built after the seed rows are inserted, and destroyed before the installation that owns the
    // connection.
    std::unique_ptr<data::Tdm> m_dm;
    // Borrowed from m_inst. It is valid only between init and cleanup.
    db::Connection* m_ano = nullptr;

    void exec(const QString& sql) { testing::exec(*m_ano, sql); }
    // A NULL column comes back as an empty string, which is how the tests check for an absent
    // value.
    QString valor(const QString& sql) { return m_ano->scalar(sql).toString(); }
    // The row of the list showing commitment `nempg`.
    int linhaDo(TfrmrestosManu& tela, int nempg)
    {
        // Record numbers are 1-based and grid rows are 0-based, hence i - 1. The walk moves the
        // current record as a side effect, so callers restore it with setRecNo(row + 1).
        for (int i = 1; i <= tela.Query1.recordCount(); ++i) {
            tela.Query1.setRecNo(i);
            if (tela.Query1.fieldByName(QStringLiteral("NEMPG")).asInteger() == nempg)
                return i - 1;
        }
        // The commitment is not listed, for example the annulment 104.
        return -1;
    }
    // Finds the column by field name and returns its background. For a field the grid does not
    // show, it returns an invalid QVariant, which also compares unequal to red.
    QVariant corDaCelula(TfrmrestosManu& tela, int linha, const QString& campo)
    {
        db::DataSetModel* m = tela.DBGrid1->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldNameAt(c) == campo)
                return m->data(m->index(linha, c), Qt::BackgroundRole);
        return QVariant();
    }

private slots:
    // Seeds four commitments. 101 is fully classified, and its PKEMPR points at itself. 102 has no
    // unit or category and a 15-character functional. 103 has the unknown unit 990000, a category
    // ending in 00 and no functional. 104 has a negative amount.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_ano = m_inst->year.get();
        exec(QString::fromUtf8(kAno));
        exec(restos(101, 501, 1500.5, q("020201"), q("3.3.90.30.01"), q("04.122.0002.2002.0001"), QStringLiteral("NULL"), QStringLiteral("101"))
             + restos(102, 502, 200, QStringLiteral("NULL"), QStringLiteral("NULL"), q("04.122.0002.200"))
             + restos(103, 503, 300, q("990000"), q("3.3.90.30.00"), QStringLiteral("NULL"))
             // the annulment of 101: takes its classification on close
             + restos(104, 504, -100, QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("101")));
        // Created only after the seed is in place.
        m_dm = std::make_unique<data::Tdm>();
    }
    // Tears down in the reverse order of init, so the data module never outlives the connection it
    // uses.
    void cleanup()
    {
        m_dm.reset();
        m_ano = nullptr;
        m_inst.reset();
    }

    // A problem list that cannot be written is told as such, and nothing is shown.
    void arquivoNaoGravadoEFalha()
    {
        // Putting a regular file where a folder is expected makes writing comum/RPAUDESP.TXT fail
        // with ENOTDIR. The expected text is built from qt_error_string of that code.
        QTemporaryDir dir;
        QFile comum(dir.filePath(QStringLiteral("comum")));
        QVERIFY(comum.open(QIODevice::WriteOnly)); // a file where the folder should be
        comum.close();
        const QString arquivo = comum.fileName() + QStringLiteral("/RPAUDESP.TXT");
        const restospagar::Impressao imp = restospagar::escreveErros(*m_ano, arquivo);
        QVERIFY(!imp.ok);
        const QString esperado = QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + qt_error_string(ENOTDIR) + QLatin1Char('.');
        QCOMPARE(imp.mensagens.itens(), QList<mensagens::Mensagem>{mensagens::erro(QStringLiteral("Atenção"), esperado)});
    }

    // Checks the sections in their fixed order: no unit (502), no functional (503), no category
    // (502) and invalid unit (503, whose 990000 is not a unit of the year).
    void problemasListadosNoArquivo()
    {
        const QString arquivo = restospagar::arquivoErros();
        const restospagar::Impressao imp = restospagar::escreveErros(*m_ano, arquivo);
        QVERIFY(imp.ok);
        // number padded to ten, amount right-aligned in fifteen
        const auto entrada = [](const char* nempg, const char* valor, const QString& meio) {
            // For example, entrada("502", "200,00", " ") gives " EMPENHO N ->" followed by "502"
            // and seven spaces, then " 30/11/2007", one space, "200,00" after nine spaces, and "
            // POSTO D'OESTE". Only the middle part differs between sections.
            return QStringLiteral(" EMPENHO N ->") + QString::fromLatin1(nempg).leftJustified(10) + QStringLiteral(" 30/11/2007") + meio
                   + QString::fromLatin1(valor).rightJustified(15) + QStringLiteral(" POSTO D'OESTE");
        };
        const QString a502 = entrada("502", "200,00", QStringLiteral(" "));
        const QString b502 = entrada("502", "200,00", QStringLiteral("  "));
        const QString b503 = entrada("503", "300,00", QStringLiteral("  "));
        const QString c502 = entrada("502", "200,00", QStringLiteral("    "));
        const QString c503 = entrada("503", "300,00", QStringLiteral("  3.3.90.30.00  "));
        const QStringList esperado = {
            QStringLiteral("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >> "),
            QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA DOS EMPENHOS A SEGUIR..."),
            a502, QString(),
            QStringLiteral("<<  EMPENHOS SEM FUNCIONAL PROGRAMÁTICA  >> "),
            QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A FUNCIONAL DOS EMPENHOS A SEGUIR..."),
            b503, QString(),
            QStringLiteral("<<  EMPENHOS SEM CATEGORIA ECÔNOMICA  >> "),
            QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A CATEGORIA DOS EMPENHOS A SEGUIR..."),
            b502, QString(),
            QString(), QStringLiteral("<<  EMPENHOS COM UNIDADE ORÇAMENTÁRIA INVÁLIDA >> "),
            QStringLiteral("PARA CORRIGIR OS ERROS ABAIXO CLIQUE SOBRE A LINHA DO EMPENHO E ESPECIFIQUE A UNIDADE ORÇAMENTÁRIA VÁLIDA PARA O EXERCÍCIO .. "),
            QString(), b503, QString()};
        // Only the fixed prefix is compared here. The per-commitment blocks follow it.
        QCOMPARE(imp.linhas.mid(0, esperado.size()), esperado);
        // then per commitment (the statement gives no order): the empty
        // category again, as one the chart lacks, and the 12-digit functional
        QStringList blocos;
        // Each trailing block is taken as three lines, a heading, the entry and a blank line,
        // joined with '|'. Sorting both sides makes the check independent of row order.
        const QStringList resto = imp.linhas.mid(esperado.size());
        for (int i = 0; i + 2 < resto.size() + 1; i += 3)
            blocos << resto.mid(i, 3).join(QLatin1Char('|'));
        blocos.sort();
        // 502's empty category is also reported as absent from the table, and its functional is
        // shown as typed. 503's category ending in 00 asks for the subelement, and its missing
        // functional shows as empty parentheses.
        QStringList esperados = {QStringLiteral("<<  CATEGORIA INVÁLIDA (NÃO EXISTE NA TABELA DO XJQ) >> |") + c502 + QLatin1Char('|'),
                                 QStringLiteral("<<  FUNCIONAL INVÁLIDA (04.122.0002.200) >> |") + c502 + QLatin1Char('|'),
                                 QStringLiteral("<<  CATEGORIA INVÁLIDA (Informe o subelemento) >> |") + c503 + QLatin1Char('|'),
                                 QStringLiteral("<<  FUNCIONAL INVÁLIDA () >> |") + c503 + QLatin1Char('|')};
        esperados.sort();
        QCOMPARE(blocos, esperados);
        // The file on disk is read back as raw bytes. Its lines end with CR LF, and its accented
        // letters are single bytes rather than the QString text of imp.linhas.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("OR\xC7" "AMENT\xC1RIA  >> \r\n"));
    }

    // A check that fails or a file that cannot be written: one message, no
    // findings, and the earlier file as it was.
    void arquivoDeErrosFalha_data()
    {
        // The first row makes a database check fail. The second makes the file path unusable.
        QTest::addColumn<bool>("falhaDaChecagem");
        QTest::newRow("a check fails") << true;
        QTest::newRow("the file cannot be written") << false;
    }
    void arquivoDeErrosFalha()
    {
        QFETCH(bool, falhaDaChecagem);
        QTemporaryDir dir;
        QString arquivo = dir.filePath(QStringLiteral("RPAUDESP.TXT"));
        // A file that already exists with known content, plus the dropped supplier table, shows
        // that a failing check leaves the old file byte for byte. The other row points into a
        // folder that does not exist.
        if (falhaDaChecagem) {
            QFile antigo(arquivo);
            QVERIFY(antigo.open(QIODevice::WriteOnly));
            antigo.write("ANTIGO\r\n");
            antigo.close();
            exec(QStringLiteral("DROP TABLE DESFOR"));
        } else {
            arquivo = dir.filePath(QStringLiteral("nao-existe/RPAUDESP.TXT"));
        }
        const restospagar::Impressao imp = restospagar::escreveErros(*m_ano, arquivo);
        QVERIFY(!imp.ok);
        // On either failure no lines are returned, so nothing half-built can be shown.
        QVERIFY(imp.linhas.isEmpty());
        QCOMPARE(imp.mensagens.itens().size(), 1);
        if (falhaDaChecagem) {
            // The message carries the database error, which names the dropped table.
            QVERIFY2(imp.mensagens.itens()[0].texto.contains(QStringLiteral("DESFOR")), qPrintable(imp.mensagens.itens()[0].texto));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("ANTIGO\r\n"));
        } else {
            QVERIFY2(imp.mensagens.itens()[0].texto.startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ")),
                     qPrintable(imp.mensagens.itens()[0].texto));
        }
    }

    // The expected flags are these. 501 has nothing red. 502 is red in all three fields, including
    // its 15-character functional. 503 is red in its category, which ends in 00, and in its
    // unknown unit. 503's empty functional is not checked here.
    void celulasVermelhas()
    {
        TfrmrestosManu tela(*m_dm);
        tela.show();
        QCOMPARE(tela.Query1.recordCount(), 3); // the annulment is not listed
        const QVariant vermelho = QColor(Qt::red);
        const int l501 = linhaDo(tela, 501), l502 = linhaDo(tela, 502), l503 = linhaDo(tela, 503);
        QVERIFY(corDaCelula(tela, l501, QStringLiteral("CATEC_ANT")) != vermelho);
        QVERIFY(corDaCelula(tela, l501, QStringLiteral("CODLO_ANT")) != vermelho);
        QVERIFY(corDaCelula(tela, l501, QStringLiteral("CFPRO_ANT")) != vermelho);
        QCOMPARE(corDaCelula(tela, l502, QStringLiteral("CATEC_ANT")), vermelho);
        QCOMPARE(corDaCelula(tela, l502, QStringLiteral("CODLO_ANT")), vermelho);
        QCOMPARE(corDaCelula(tela, l502, QStringLiteral("CFPRO_ANT")), vermelho); // twelve digits
        QCOMPARE(corDaCelula(tela, l503, QStringLiteral("CATEC_ANT")), vermelho);
        QCOMPARE(corDaCelula(tela, l503, QStringLiteral("CODLO_ANT")), vermelho); // not a unit of DESDIS
        // the flags follow an edit at once
        tela.Query1.setRecNo(l502 + 1);
        tela.Query1.edit();
        tela.Query1.fieldByName(QStringLiteral("CATEC_ANT")).setValue(QStringLiteral("3.3.90.30.01"));
        QVERIFY(corDaCelula(tela, l502, QStringLiteral("CATEC_ANT")) != vermelho);
        tela.Query1.cancel();
    }

    // A refused post returns false and keeps the row in Edit, so the user can correct it. The
    // stored value stays 020201 until a post succeeds.
    void unidadeDesconhecidaFicaEmEdicao()
    {
        ui::MessageRecorder caixas;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.Query1.setRecNo(linhaDo(tela, 501) + 1);
        tela.Query1.edit();
        tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).setValue(QStringLiteral("777777"));
        QVERIFY(!tela.posta());
        QCOMPARE(tela.Query1.state(), db::DataSetState::Edit);
        QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Unidade orçamentária inválida para o atual exercício! Pressione F1 para consultar!")});
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = 101")), QStringLiteral("020201"));
        // an apostrophe is a character of the code like any other
        tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).setValue(QStringLiteral("02'201"));
        QVERIFY(!tela.posta());
        QCOMPARE(caixas.texts().size(), 2);
        QCOMPARE(caixas.texts().last(), caixas.texts().first());
        // an unknown category, with a unit of the year
        tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).setValue(QStringLiteral("020301"));
        tela.Query1.fieldByName(QStringLiteral("CATEC_ANT")).setValue(QStringLiteral("3.3.90.30.55"));
        QVERIFY(!tela.posta());
        QCOMPARE(caixas.texts().last(), QStringLiteral("Categoria inválida para o atual exercício! Pressione F2 para consultar!"));
        // both valid: written, and FRESPA takes the unit
        tela.Query1.fieldByName(QStringLiteral("CATEC_ANT")).setValue(QStringLiteral("3.3.90.30.99"));
        QVERIFY(tela.posta());
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT || '|' || CATEC_ANT FROM DESPES WHERE PKEMP = 101")), QStringLiteral("020301|3.3.90.30.99"));
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT FROM FRESPA WHERE PKEMP = 101")), QStringLiteral("020301"));
        QVERIFY(!m_ano->inTransaction());
    }

    // The commitment and FRESPA's unit are one unit of work: FRESPA refusing
    // the unit leaves the commitment as stored and the row in edit.
    void frespaRecusadaDesfazOEmpenho()
    {
        // This constraint makes only the FRESPA half of the write fail, for the unit 020301.
        exec(QStringLiteral("ALTER TABLE FRESPA ADD CONSTRAINT CK_TESTE_FRESPA CHECK (CODLO_ANT IS NULL OR CODLO_ANT <> '020301')"));
        ui::MessageRecorder caixas;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.Query1.setRecNo(linhaDo(tela, 501) + 1);
        tela.Query1.edit();
        tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).setValue(QStringLiteral("020301"));
        QVERIFY(!tela.posta());
        // The database error reaches the user with the constraint's name in it.
        QVERIFY2(caixas.texts().join(QString()).contains(QStringLiteral("CK_TESTE_FRESPA")), qPrintable(caixas.texts().join(QLatin1Char('\n'))));
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = 101")), QStringLiteral("020201"));
        // FRESPA's unit stays NULL, and DESPES keeps 020201, so neither half was kept.
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT FROM FRESPA WHERE PKEMP = 101")), QString());
        QVERIFY(tela.Query1.changeCount() > 0); // still pending: a later save sends it
        QVERIFY(!m_ano->inTransaction());
    }

    // While another workstation writes the unpaid commitments, a write here
    // is refused at once and changes nothing.
    void umTrabalhoPorVez()
    {
        // A second connection to the same year file stands in for the other workstation. While its
        // job holds restospagar::kChave, the copy on m_ano runs inside the callback.
        auto outra = testing::connect(m_inst->yearFile(), data::yearCredential());
        trabalho::Escopo e;
        e.trabalho = QStringLiteral("Outra estação");
        e.chaves = {restospagar::kChave};
        trabalho::Resultado dentro;
        const trabalho::Resultado fora = trabalho::executa(*outra, e, {}, [&](trabalho::Execucao&) {
            dentro = restospagar::copiaParaAnulacoes(*m_ano);
            return trabalho::Fim::Concluido;
        });
        QCOMPARE(fora.fim, trabalho::Fim::Concluido);
        // The inner call is refused rather than waiting, and its message names the job that holds
        // the key.
        QCOMPARE(dentro.fim, trabalho::Fim::Recusado);
        QVERIFY(dentro.mensagens.textos().join(QString()).contains(QStringLiteral("Outra estação")));
        QVERIFY(valor(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = 104")).isEmpty());
        // Once the other job ends, the same copy runs and gives 104 the unit of 101, which 104's
        // PKEMPA points to.
        QCOMPARE(restospagar::copiaParaAnulacoes(*m_ano).fim, trabalho::Fim::Concluido);
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = 104")), QStringLiteral("020201"));
    }

    // Drives real typing through the grid's cell editor, not setValue.
    void digitadoNaCelulaComMascara()
    {
        ui::MessageRecorder caixas;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        const int linha = linhaDo(tela, 502);
        tela.Query1.setRecNo(linha + 1);
        db::DataSetModel* m = tela.DBGrid1->model();
        int coluna = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldNameAt(c) == QLatin1String("CODLO_ANT"))
                coluna = c;
        tela.DBGrid1->setCurrentIndex(m->index(linha, coluna));
        tela.DBGrid1->edit(m->index(linha, coluna));
        auto* editor = tela.DBGrid1->findChild<ui::MaskEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->editMask(), QStringLiteral("!999999;1;_"));
        // The letters are rejected by the editor, so "7a7777x7" leaves the six digits 777777.
        QTest::keyClicks(editor, QStringLiteral("7a7777x7"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid commits the editor's value after the key press, hence the wait instead of a
        // direct check.
        QTRY_COMPARE(tela.Query1.state(), db::DataSetState::Edit); // the view commits queued
        QCOMPARE(tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).asString(), QStringLiteral("777777"));
        // Enter left the focus in the grid: Down tries the next row and the
        // unknown unit keeps this one
        QTRY_VERIFY(tela.DBGrid1->hasFocus());
        // Leaving the row makes the screen try to post it. The unknown unit refuses the post, so
        // the current record stays on 502, still in edit.
        QTest::keyClick(tela.DBGrid1, Qt::Key_Down);
        QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Unidade orçamentária inválida para o atual exercício! Pressione F1 para consultar!")});
        QCOMPARE(tela.Query1.state(), db::DataSetState::Edit);
        QCOMPARE(tela.Query1.fieldByName(QStringLiteral("NEMPG")).asInteger(), 502);
    }

    void f1EmEdicaoGravaAUnidadeEscolhida()
    {
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.Query1.setRecNo(linhaDo(tela, 503) + 1);
        tela.Query1.edit();
        tela.Query1.fieldByName(QStringLiteral("CFPRO_ANT")).setValue(QStringLiteral("04.122.0002.2002.0001"));
        QString filtro;
        // Answers the dialog that F1 opens. It reads the list's filter and accepts only when unit
        // 020301 can be located in it.
        const ui::ModalScript escolhe([&](QDialog& d) {
            auto& dlg = dynamic_cast<TFrmLocalizadespesa&>(d);
            dlg.show(); // opens its list
            filtro = dlg.cdsLocaliza.filter();
            return dlg.cdsLocaliza.locate(QStringLiteral("CODLO"), QStringLiteral("020301")) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        tela.DBGrid1->setFocus();
        QTest::keyClick(tela.DBGrid1, Qt::Key_F1);
        // The look-up lists only units whose code does not start with 9.
        QCOMPARE(filtro, QStringLiteral("codlo<>'9*'"));
        QCOMPARE(tela.Query1.state(), db::DataSetState::Edit);
        QCOMPARE(tela.Query1.fieldByName(QStringLiteral("CODLO_ANT")).asString(), QStringLiteral("020301"));
        // the typed functional is kept along with the chosen unit
        QCOMPARE(tela.Query1.fieldByName(QStringLiteral("CFPRO_ANT")).asString(), QStringLiteral("04.122.0002.2002.0001"));
    }

    // Moving away from 502 and back must not ask for a category. Only F3 does.
    void f3PedeACategoriaSoNoF3()
    {
        ui::MessageRecorder caixas;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.Query1.setRecNo(linhaDo(tela, 502) + 1); // no category
        tela.DBGrid1->setFocus();
        QTest::keyClick(tela.DBGrid1, Qt::Key_Down);
        tela.Query1.setRecNo(linhaDo(tela, 502) + 1);
        QVERIFY(caixas.texts().isEmpty());
        QTest::keyClick(tela.DBGrid1, Qt::Key_F3);
        QCOMPARE(caixas.texts(), QStringList{QStringLiteral("Informe primeiro o Campo Catec. Ant.!")});
        // with a category: the class-3 accounts below it
        tela.Query1.setRecNo(linhaDo(tela, 503) + 1);
        QString filtro;
        // The category 3.3.90.30.00 without its dots gives the prefix 333903000. Among the seeded
        // accounts, only 33390300000 starts with it, so exactly one record means the filter
        // worked.
        const ui::ModalScript escolhe([&](QDialog& d) {
            auto& dlg = dynamic_cast<TFrmPesConplaTce&>(d);
            dlg.show();
            filtro = dlg.CdsBalco.filter();
            return dlg.CdsBalco.recordCount() == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected); // 33390300000
        });
        QTest::keyClick(tela.DBGrid1, Qt::Key_F3);
        QCOMPARE(filtro, QStringLiteral("BALCO='333903000*'"));
        QCOMPARE(tela.Query1.state(), db::DataSetState::Edit);
        // The row's old BALCO_TCE, 33390300100, starts with 333903001, so this prefix proves that
        // the chosen account was written.
        QVERIFY(tela.Query1.fieldByName(QStringLiteral("BALCO_TCE")).asString().startsWith(QLatin1String("333903000")));
    }

    // One true answer accepts the confirmation. The screen is destroyed inside the block before
    // the stored values are read.
    void corrigePara99NumaTransacao()
    {
        ui::MessageRecorder caixas;
        caixas.answers << true;
        {
            TfrmrestosManu tela(*m_dm);
            tela.show();
            tela.BitBtn1Click();
            QCOMPARE(caixas.boxes.size(), 1);
            QCOMPARE(caixas.boxes[0].text, QStringLiteral("Esta opção altera todos os empenhos de restos a pagar, completando com 99 os desdobros de elemento dos empenhos com problema de classificação AUDESP. Deseja continuar?"));
        }
        // the first ten characters kept; the empty category becomes "99"
        QCOMPARE(valor(QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = 103")), QStringLiteral("3.3.90.30.99"));
        // 103's "3.3.90.30.00" keeps "3.3.90.30." and gains "99". 102's NULL becomes just "99".
        // 101 is valid and is left as it was.
        QCOMPARE(valor(QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = 102")), QStringLiteral("99"));
        QCOMPARE(valor(QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = 101")), QStringLiteral("3.3.90.30.01"));
    }

    // The constraint refuses only 103 completed with 99. Because no row at all ends up with '99',
    // 102's change was undone too.
    void corrigePara99DesfazTudoNaRecusa()
    {
        // the database refuses one of the rows: nothing of the walk is kept
        exec(QStringLiteral("ALTER TABLE DESPES ADD CONSTRAINT CK_TESTE_99 CHECK (PKEMP <> 103 OR CATEC_ANT IS NULL OR CATEC_ANT <> '3.3.90.30.99')"));
        ui::MessageRecorder caixas;
        caixas.answers << true;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.BitBtn1Click();
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE CATEC_ANT = '99'")), QStringLiteral("0"));
        QCOMPARE(valor(QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = 103")), QStringLiteral("3.3.90.30.00"));
        // The screen's dataset is left with no pending changes after the rollback.
        QCOMPARE(tela.Query1.changeCount(), 0);
        QVERIFY(caixas.texts().last() == restospagar::kNadaAlterado);
        // The first box is the confirmation, the second is the database error, and the last says
        // that nothing was changed.
        QVERIFY(caixas.texts().at(1).startsWith(QStringLiteral("Atenção: O seguinte erro ocorreu: ")));
        QVERIFY(!m_ano->inTransaction());
    }

    // Answering no to the confirmation means no row is written.
    void naoAlteraSemConfirmacao()
    {
        ui::MessageRecorder caixas;
        caixas.answers << false;
        TfrmrestosManu tela(*m_dm);
        tela.show();
        tela.BitBtn1Click();
        QCOMPARE(valor(QStringLiteral("SELECT CATEC_ANT FROM DESPES WHERE PKEMP = 103")), QStringLiteral("3.3.90.30.00"));
    }

    // The screen is never shown. Its destruction alone copies 101's unit, functional and category
    // to the annulment 104, which is still empty while the screen exists.
    void anulacoesRecebemAClassificacaoAoFechar()
    {
        {
            TfrmrestosManu tela(*m_dm);
            QVERIFY(valor(QStringLiteral("SELECT CODLO_ANT FROM DESPES WHERE PKEMP = 104")).isEmpty());
        }
        QCOMPARE(valor(QStringLiteral("SELECT CODLO_ANT || '|' || CFPRO_ANT || '|' || CATEC_ANT FROM DESPES WHERE PKEMP = 104")),
                 QStringLiteral("020201|04.122.0002.2002.0001|3.3.90.30.01"));
    }

    void ordenaPeloTitulo()
    {
        TfrmrestosManu tela(*m_dm);
        tela.show();
        QHeaderView* h = tela.DBGrid1->horizontalHeader();
        int coluna = -1;
        for (int c = 0; c < tela.DBGrid1->model()->columnCount(); ++c)
            if (tela.DBGrid1->model()->fieldNameAt(c) == QLatin1String("VADEM"))
                coluna = c;
        QVERIFY(coluna >= 0);
        // Clicks 5 pixels inside the VADEM header section, halfway down the header.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, h->height() / 2));
        QCOMPARE(tela.Query1.indexFieldNames(), QStringLiteral("VADEM"));
        QCOMPARE(tela.Query1.recNo(), 1);
        // Among the listed amounts 1500.5, 200 and 300, 502's 200 is the smallest, so it comes
        // first. 104's negative amount is not listed.
        QCOMPARE(tela.Query1.fieldByName(QStringLiteral("NEMPG")).asInteger(), 502);
    }

    void imprimeErrosMostraAPrevia()
    {
        TfrmrestosManu tela(*m_dm);
        tela.show();
        QString texto;
        // Reads the text of the first preview page instead of showing the preview to a user.
        const ui::ModalScript previa([&](QDialog& d) {
            auto& w = dynamic_cast<report::PreviewWindow&>(d);
            texto = w.pages().allText(0);
            return int(QDialog::Accepted);
        });
        tela.btnimprimeClick();
        QVERIFY(texto.contains(QStringLiteral("INCONSISTENCIAS - AUDESP")));
        QVERIFY(texto.contains(QStringLiteral("RESTOS A PAGAR")));
        QVERIFY(texto.contains(QStringLiteral("PREFEITURA DE TESTE")));
        QVERIFY(texto.contains(QStringLiteral("<<  EMPENHOS SEM UNIDADE ORÇAMENTÁRIA  >>")));
        // Printing also writes the problem list to restospagar::arquivoErros().
        QVERIFY(QFile::exists(restospagar::arquivoErros()));
    }
};

// QTEST_MAIN creates the application object that the widgets and key events need.
QTEST_MAIN(TstRestos)
#include "tst_yearend_restos.moc"

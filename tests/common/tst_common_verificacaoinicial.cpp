// The budget-data verification on real year databases: each edge of the
// checks, the repair of negative opening entries, a failure and the file.
#include "DiscoCheio.h"
#include "TestDatabases.h"

#include "common/ClassificacaoDespesa.h"
#include "common/VerificacaoInicial.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>
#include <optional>

namespace {

// A year that passes every check: the client's year and a few accounts.
const char* kAnoLimpo =
    "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('PREFEITURA DE TESTE', '2008');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('30000000000', ' ', 'DESPESA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('40000000000', ' ', 'RECEITA');"
    "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('41112020000', 'F', 'IPTU');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00', 'IPTU');"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.01', 'IPTU - DESDOBRO');";

// Reads the whole file. When it cannot be opened, it returns a marker text instead of an empty
// array, so a missing file never compares equal to the empty file that clean data expects.
QByteArray bytes(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

} // namespace

// Every test gets a fresh installation from init. Its year database is seeded with kAnoLimpo, so
// each test starts from data that passes and adds only the rows it is about.
class TstVerificacaoInicial : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::Installation> m_inst;
    // Not owned: it points into m_inst's year connection. It is valid only between init and
    // cleanup.
    db::Connection* m_ano = nullptr;
    // Taken once in init, after seeding. Later changes to the year's data, such as the one in
    // falhaEncerraComALinhaFalha, therefore do not move the file.
    QString m_arquivo;

    // Builds the request that most tests use: the error file plus the callback for the opening
    // repair. When a test gives no callback, an empty std::function goes into the request.
    verificacaoinicial::Resultado roda(std::function<bool()> pergunta = {})
    {
        verificacaoinicial::Pedido p;
        p.arquivo = m_arquivo;
        p.corrigeAbertura = std::move(pergunta);
        return verificacaoinicial::verifica(*m_ano, p);
    }
    void exec(const QString& sql) { testing::exec(*m_ano, sql); }

private slots:
    // A new installation per test keeps the rows one test inserts out of the next.
    void init()
    {
        m_inst = std::make_unique<testing::Installation>();
        m_ano = m_inst->year.get();
        exec(QString::fromUtf8(kAnoLimpo));
        // dadosLimposDeixamArquivoVazio checks that this path ends in ARQ2008/ERROTCE.TXT, which
        // matches the MEXER year of the seeded client.
        m_arquivo = verificacaoinicial::arquivoErros();
    }
    void cleanup()
    {
        // The pointer is cleared before the installation that owns its connection is destroyed.
        m_ano = nullptr;
        m_inst.reset();
    }

    // The file is removed first, so its existence afterwards shows the run wrote it, even with
    // nothing to report. It must then hold zero bytes.
    void dadosLimposDeixamArquivoVazio()
    {
        QFile::remove(m_arquivo);
        const auto r = roda();
        QVERIFY(!r.encontrou);
        QVERIFY(r.linhas.isEmpty());
        QVERIFY(r.falha.isEmpty());
        QVERIFY(QFile::exists(m_arquivo));
        QCOMPARE(bytes(m_arquivo), QByteArray());
        QVERIFY(m_arquivo.endsWith(QLatin1String("ARQ2008/ERROTCE.TXT")));
    }

    // Both revenue codes are used by two fichas: 1112.02.01 by fichas 1 and 4, and 1112.02.00 by 2
    // and 3. Even so, exactly one line is expected, naming 1112.02.00, followed by one empty line.
    void codigoDuplicadoUmaLinhaComOPrimeiro()
    {
        exec(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONCODIGO) VALUES (1, 1, '1112.02.01', '01');"
                            "INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONCODIGO) VALUES (2, 1, '1112.02.00', '01');"
                            "INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONCODIGO) VALUES (3, 1, '1112.02.00', '01');"
                            "INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONCODIGO) VALUES (4, 1, '1112.02.01', '01');"));
        // No callback is passed, and encontrou must be set by the duplicate alone.
        const auto r = roda();
        QVERIFY(r.encontrou);
        QCOMPARE(r.linhas, (QStringList{QStringLiteral("MODULO ORÇAMENTO: CODIGO DE RECEITA DUPLICADO,1112.02.00 CRIE UM DESDOBRO E MUDE UMA DAS FICHAS PARA O DESDOBRO!"),
                                        QString()}));
        // Windows-1252, CR LF, the empty line included
        QCOMPARE(bytes(m_arquivo), QByteArray("MODULO OR\xC7" "AMENTO: CODIGO DE RECEITA DUPLICADO,1112.02.00 CRIE UM DESDOBRO E MUDE UMA DAS FICHAS PARA O DESDOBRO!\r\n\r\n"));
    }

    // Ficha 7 is classified 3.3.90.30.99. Each row adds one candidate parent account in
    // CONPLA_TCE. The two deeper parents pass, the shallower ones and no parent at all give the
    // finding.
    void profundidadeDaContaDaFicha_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<bool>("passa");
        QTest::newRow("nona posição zerada (8)") << "33390309000" << true;
        QTest::newRow("oitava e nona zeradas (7)") << "33390300000" << true;
        // 3.3.90.30.99: the element's 0 is the 7th character, so the 6th is next
        QTest::newRow("cinco posições (5)") << "33390000000" << false;
        QTest::newRow("três posições (3)") << "33300000000" << false;
        // An empty account means that no row is inserted, so the ficha has no parent in the plan.
        QTest::newRow("nenhuma") << "" << false;
    }
    void profundidadeDaContaDaFicha()
    {
        QFETCH(QString, conta);
        QFETCH(bool, passa);
        // Skipped for the "nenhuma" row, so that case runs with only the seeded accounts.
        if (!conta.isEmpty())
            exec(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('%1', ' ', 'PAI')").arg(conta));
        // Ficha 7 of entity 2. Both numbers appear in the expected message, as well as the dotted
        // classification.
        exec(QStringLiteral("INSERT INTO DESORC (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO) "
                            "VALUES (7, 2, '3', '3', '90', '30', '99', '001', '01')"));
        const auto r = roda();
        // A passing case expects no line at all. This also proves the seed plus this ficha raises
        // nothing else.
        const QStringList esperado = passa ? QStringList()
                                           : QStringList{QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA DA DESPESA- CATEGORIA INVÁLIDA :3.3.90.30.99 FICHA: 7 - ENTIDADE: 2")};
        QCOMPARE(r.linhas, esperado);
    }

    // The own account is 33390309900, the dotted 3.3.90.30.99 written as a BALCO, as the third row
    // shows. A synthetic parent (blank GRUPO) is refused, an analytic one ('F') is accepted, and
    // the own account is accepted even when synthetic.
    void paiSinteticoRecusadoContaPropriaSinteticaAceita_data()
    {
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<bool>("passa");
        QTest::newRow("pai sintético") << "33390300000" << " " << false;
        QTest::newRow("pai analítico") << "33390300000" << "F" << true;
        QTest::newRow("a própria conta, sintética") << "33390309900" << " " << true;
    }
    void paiSinteticoRecusadoContaPropriaSinteticaAceita()
    {
        QFETCH(QString, conta);
        QFETCH(QString, grupo);
        QFETCH(bool, passa);
        exec(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('%1', '%2', 'CONTA')").arg(conta, grupo));
        // The supplier has a formatted CNPJ, so no supplier finding joins in. DESDIS and DESPES
        // share ficha 5 and the same classification, so only the account plan decides.
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'FORNECEDOR', '11.111.111/0001-11');"
                            "INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) "
                            "VALUES (5, 1, 'N', '3', '3', '90', '30', '99', '001', '01', '001', '001');"
                            "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, VADEM, CODIF, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO) "
                            "VALUES (1, 44, 5, 'OR', 10, 1, '3', '3', '90', '30', '99', '001', '001')"));
        const auto r = roda();
        // Only the presence of this line is tested, so other findings of this data do not affect
        // the outcome.
        const QString linha = QStringLiteral("-> MÓDULO CONTAS - EMPENHO 44- CATEGORIA INVÁLIDA :3.3.90.30.99 FICHA:5 - ENTIDADE:1");
        QCOMPARE(r.linhas.contains(linha), !passa);
    }

    // The valid range ends between 80 and 81, 0 is accepted, and a code with a letter is refused.
    void codigoDaFonte_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("invalido");
        QTest::newRow("81") << "81" << true;
        QTest::newRow("80") << "80" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("A1") << "A1" << true;
    }
    void codigoDaFonte()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, invalido);
        // The analytic account 33390300100 covers the ficha's 3.3.90.30.01, so the classification
        // itself raises nothing.
        exec(QStringLiteral("INSERT INTO DESORC (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO) "
                            "VALUES (3, 1, '3', '3', '90', '30', '01', '001', '%1');"
                            "INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'CONTA');"
                            // a finding of the last check, to see that the run went on
                            "INSERT INTO ORDCRE (ORDCRE, DTLAN) VALUES (9, '2007-12-31')")
                 .arg(codigo));
        // The run is expected to reach the last check even after the fonte check has reported.
        const auto r = roda();
        // Order matters: the fonte line, with the code appended to its text, comes before the two
        // lines of the credit order dated 31/12/2007.
        QStringList esperado;
        if (invalido)
            esperado << QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA ORÇAMENTÁRIA DA DESPESA 3 PERTENCENTE A ENTIDADE 1 COM CÓDIGO DA FONTE DE RECURSO INVÁLIDO! ->") + codigo;
        esperado << QStringLiteral("-> MÓDULO CONTAS -ORDENS DE CRÉDITO COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES ORDENS DE CRÉDITO!")
                 << QStringLiteral("-> ORDEM CRED 9 DATA 31/12/2007!");
        QCOMPARE(r.linhas, esperado);
        // A finding is not a failure, so falha must stay empty.
        QVERIFY(r.falha.isEmpty());
    }

    // The rows are the two answers to the repair question.
    void aberturaNegativa_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    // Two opening entries (2008-01-01) carry negatives: a debit of -100 and a credit of -40.
    void aberturaNegativa()
    {
        QFETCH(bool, sim);
        exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-01', -100, 0);"
                            "INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-01', 0, -40);"
                            // not an opening entry: left alone
                            "INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-02', -7, 0)"));
        // Counted to show one question covers both negative rows.
        int perguntas = 0;
        const auto r = roda([&] {
            ++perguntas;
            return sim;
        });
        QCOMPARE(perguntas, 1);
        // The repair is not a finding: no lines and no encontrou, whatever the answer.
        QVERIFY(r.linhas.isEmpty());
        QVERIFY(!r.encontrou);
        QCOMPARE(r.aberturaCorrigida, sim);
        // With Sim, each negative moves to the other side as a positive. The -100 debit becomes a
        // credit of 100, and the -40 credit becomes a debit of 40, so the debits sum to 40 and the
        // credits to 100. With Não, the sums stay -100 and -40.
        const double debitos = testing::number(*m_ano, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE DATAE = '2008-01-01'"));
        const double creditos = testing::number(*m_ano, QStringLiteral("SELECT SUM(CREDI) FROM CONDIA_TCE WHERE DATAE = '2008-01-01'"));
        QCOMPARE(debitos, sim ? 40.0 : -100.0);
        QCOMPARE(creditos, sim ? 100.0 : -40.0);
        // The entry dated 2008-01-02 is outside the opening and keeps its -7 either way.
        QCOMPARE(testing::number(*m_ano, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE DATAE = '2008-01-02'")), -7.0);
        // The confirmation message is added only when the repair was made.
        QCOMPARE(r.trabalho.mensagens.textos(), sim ? QStringList{QStringLiteral("Lançamentos de abertura corrigidos!")} : QStringList());
        // the debit row: a positive credit and no debit
        if (sim)
            QCOMPARE(testing::number(*m_ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DATAE = '2008-01-01' AND CREDI = 100 AND DEBIT = 0")), 1.0);
    }

    // A file that cannot be written (a folder stands in its place) is a
    // failure naming it, never findings; the repair asked for goes with it.
    void arquivoQueNaoSeGravaEFalha_data()
    {
        QTest::addColumn<bool>("achados");
        QTest::newRow("com achados") << true;
        QTest::newRow("sem achados") << false;
    }
    // A negative opening entry ensures the repair is asked for. With achados, an old credit order
    // adds a finding that must still not reach the result.
    void arquivoQueNaoSeGravaEFalha()
    {
        QFETCH(bool, achados);
        exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-01', -100, 0)"));
        if (achados)
            exec(QStringLiteral("INSERT INTO ORDCRE (ORDCRE, DTLAN) VALUES (999999, '2001-05-04')"));
        // A fingerprint of the books: row count, debit sum and credit sum. Comparing it before and
        // after shows that the repair was not written.
        const QString livros = QStringLiteral("SELECT COUNT(*) || ' ' || SUM(DEBIT) || ' ' || SUM(CREDI) FROM CONDIA_TCE");
        const QString antes = m_ano->scalar(livros).toString();
        QFile::remove(m_arquivo);
        // Creating a child folder makes the file's own path a directory, so opening it for writing
        // fails.
        QVERIFY(QDir().mkpath(m_arquivo + QStringLiteral("/ocupado")));
        // Always answers yes, so only the write failure can stop the repair.
        const auto r = roda([] { return true; });
        QCOMPARE(r.trabalho.fim, trabalho::Fim::Falhou);
        // A failed run maps to exit code 2.
        QCOMPARE(r.trabalho.codigoSaida(), 2);
        QVERIFY(!r.encontrou);
        QVERIFY(!r.gravado);
        QVERIFY(!r.aberturaCorrigida);
        QCOMPARE(r.trabalho.mensagens.textos().size(), 1);
        // Only the prefix with the path is fixed, since the rest is the system's error text.
        // QVERIFY2 prints the whole message on a mismatch.
        QVERIFY2(r.trabalho.mensagens.textos().first().startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(m_arquivo)),
                 qPrintable(r.trabalho.mensagens.textos().first()));
        QCOMPARE(m_ano->scalar(livros).toString(), antes);
    }

    // The repair writes the opening: a closed year is asked about first, and
    // No leaves the books and the closing as they were.
    void correcaoNumAnoEncerrado_data()
    {
        QTest::addColumn<bool>("refaz");
        QTest::newRow("Não") << false;
        QTest::newRow("Sim") << true;
    }
    // A closed year: a FINAL row dated 31/12/2008, and a closing entry (IE 35) on the last day
    // beside the negative opening debit.
    void correcaoNumAnoEncerrado()
    {
        QFETCH(bool, refaz);
        exec(QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-01', -100, 0);"
                            "INSERT INTO CONDIA_TCE (SEQUENCIA, IE, DATAE, DEBIT, CREDI) VALUES (0, 35, '2008-12-31', 5, 0);"
                            "INSERT INTO FINAL (TIPO, DATA) VALUES (1, '31/12/2008')"));
        verificacaoinicial::Pedido p;
        p.arquivo = m_arquivo;
        // The opening callback always accepts. The test then expects exactly one question through
        // the progress prompt, the one about the closing.
        p.corrigeAbertura = [] { return true; };
        QStringList perguntas;
        trabalho::Progresso pr;
        // Records each question's text and answers with the row's choice.
        pr.pergunta = [&](const QString&, const QString& texto) {
            perguntas << texto;
            return refaz;
        };
        const auto r = verificacaoinicial::verifica(*m_ano, p, pr);
        QCOMPARE(perguntas.size(), 1);
        QVERIFY(perguntas[0].contains(QStringLiteral("encerrado em 31/12/2008")));
        // Saying no ends as Recusado, not as Falhou.
        QCOMPARE(r.trabalho.fim, refaz ? trabalho::Fim::Concluido : trabalho::Fim::Recusado);
        QCOMPARE(r.aberturaCorrigida, refaz);
        // With Sim, the FINAL row and the IE 35 entry are gone, and the opening debits sum to 0
        // because the -100 moved to the credit side. With Não, all three stay as inserted.
        QCOMPARE(testing::number(*m_ano, QStringLiteral("SELECT COUNT(*) FROM FINAL")), refaz ? 0.0 : 1.0);
        QCOMPARE(testing::number(*m_ano, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 35")), refaz ? 0.0 : 1.0);
        QCOMPARE(testing::number(*m_ano, QStringLiteral("SELECT SUM(DEBIT) FROM CONDIA_TCE WHERE DATAE = '2008-01-01'")), refaz ? 0.0 : -100.0);
    }

    // Supplier 8 has no document, supplier 9 has nine digits, and supplier 10 has ten. Nine digits
    // is refused and ten accepted.
    void fornecedorSemDocumentoUmaLinhaPorEmpenho()
    {
        // A doubled quote is an apostrophe in SQL, and the name in the expected line has a single
        // one.
        exec(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (8, 'JOSÉ D''ÁVILA', NULL);"
                            "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (9, 'CURTO', '123456789');"
                            "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (10, 'VALIDO', '1234567890');"));
        // Three commitments of supplier 8 must give three identical lines, with no merging.
        for (int i = 1; i <= 3; ++i)
            exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (%1, %1, 8, 'OR')").arg(i));
        exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (4, 4, 9, 'OR');"
                            "INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (5, 5, 10, 'OR')"));
        QStringList linhas = roda().linhas;
        linhas.sort(); // the statement gives no order
        const QString jose = QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO 8-JOSÉ D'ÁVILA!");
        QCOMPARE(linhas, (QStringList{jose, jose, jose, QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO 9-CURTO!")}));
    }

    // The accounts, supplier, budget ficha and DESDIS row make a commitment of restos whose
    // classification is sound. Only the _ANT fields are varied.
    void restosComProblemaUmaLinha()
    {
        exec(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, GRUPO, TITCO) VALUES ('33390300100', 'F', 'CONTA');"
                            "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (1, 'FORNECEDOR', '11.111.111/0001-11');"
                            "INSERT INTO DESORC (FICHA, EMPRESA, CODLO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO) "
                            "VALUES (1, 1, '020201', '3', '3', '90', '30', '01', '001', '01');"
                            "INSERT INTO DESDIS (FICHA, EMPRESA, BALCO, EXTRA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO) "
                            "VALUES (2, 1, '321100', 'N', '3', '3', '90', '30', '01', '001', '01', '001', '001');"));
        // complete: no line
        exec(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, VADEM, CODIF, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VINGRUPO, VINCODIGO, "
                            "CODLO_ANT, CATEC_ANT, CFPRO_ANT) VALUES (1, 1, 2, 'OR', 10, 1, '3', '3', '90', '30', '01', '001', '001', "
                            "'020201', '3.3.90.30.01', '04.122.0002.2002.0001')"));
        // All three _ANT fields are filled here, and the functional has seventeen digits.
        QVERIFY(roda().linhas.isEmpty());
        // a functional of twelve digits
        exec(QStringLiteral("UPDATE DESPES SET CFPRO_ANT = '04.122.0002.200'"));
        // Cutting the functional to twelve digits gives exactly one line, however many commitments
        // carry it.
        const auto r = roda();
        QCOMPARE(r.linhas.size(), 1);
        // The line holds a \r inside it, so it is compared only at its start and end.
        QVERIFY(r.linhas[0].startsWith(QStringLiteral("EXISTEM EMPENHOS DE RESTOS A PAGAR COM PROBLEMAS DE CLASSIFICAÇÃO ORÇAMENTÁRIA OU QUE PRECISAM SER INFORMADOS OS SUBELEMENTOS DE DESPESA!\r"
                                                      "Para visualizar esses empenhos e o que precisa ser feito CLIQUE NO BOTÃO ABAIXO \"RESTOS A PAGAR\", na tela")));
        QVERIFY(r.linhas[0].endsWith(QStringLiteral("clique no botão \"Imprimir Erros\" para obter melhores detalhes!")));
    }

    // The supplier finding comes before the failure. Both must be in the lines, finding first,
    // then the failure with the "FALHA-> " prefix.
    void falhaEncerraComALinhaFalha()
    {
        // a year that is no number: the opening date cannot be converted
        exec(QStringLiteral("UPDATE CADCLI SET MEXER = 'AB';"
                            "INSERT INTO DESFOR (CODIF, NOME, INSMF) VALUES (8, 'SEM CPF', NULL);"
                            "INSERT INTO DESPES (PKEMP, NEMPG, CODIF, TPEM) VALUES (1, 1, 8, 'OR')"));
        const auto r = roda();
        QVERIFY(r.encontrou);
        QVERIFY(!r.falha.isEmpty());
        QCOMPARE(r.linhas.size(), 2);
        QCOMPARE(r.linhas[0], QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO 8-SEM CPF!"));
        QCOMPARE(r.linhas[1], QStringLiteral("FALHA-> ") + r.falha);
        // The failure also becomes the run's only message, titled Atenção.
        QCOMPARE(r.trabalho.mensagens.itens().size(), 1);
        QCOMPARE(r.trabalho.mensagens.itens()[0].titulo, QStringLiteral("Atenção"));
        QCOMPARE(r.trabalho.mensagens.itens()[0].texto, r.falha);
    }

    // Each account is written as BALCO:GRUPO. "_" stands for a blank GRUPO, which a split on
    // spaces would lose.
    void categoriaDosRestos_data()
    {
        QTest::addColumn<QString>("catec");
        QTest::addColumn<QString>("contas"); // BALCO:GRUPO separated by spaces
        QTest::addColumn<int>("esperado");
        using C = classificacao::Categoria;
        // 3.3.90.30.01 matches the analytic account 33390300100 directly.
        QTest::newRow("conta analítica") << "3.3.90.30.01" << "33390300100:F" << int(C::Valida);
        // An analytic parent at the element level is enough.
        QTest::newRow("subelemento zerado, analítica") << "3.3.90.30.01" << "33390300000:F" << int(C::Valida);
        // A synthetic account found for the classification gives SemSubelemento, whether it is the
        // account itself or, as in the next row, the element level under a non-zero subelement.
        QTest::newRow("a própria, sintética") << "3.3.90.30.00" << "33390300000:_" << int(C::SemSubelemento);
        QTest::newRow("subelemento zerado, sintética") << "3.3.90.30.07" << "33390300000:_" << int(C::SemSubelemento);
        // Going back to the modality level is too far, so the classification does not exist.
        QTest::newRow("elemento zerado, sintética") << "3.3.90.30.07" << "33390000000:_" << int(C::NaoExiste);
        // Empty or cut-short classifications never match, even with a valid account present.
        QTest::newRow("vazia") << "" << "33390300100:F" << int(C::NaoExiste);
        QTest::newRow("incompleta") << "3.3.9" << "33390300100:F" << int(C::NaoExiste);
        // An empty list leaves the plan empty.
        QTest::newRow("nenhuma conta") << "3.3.90.30.01" << "" << int(C::NaoExiste);
    }
    void categoriaDosRestos()
    {
        QFETCH(QString, catec);
        QFETCH(QString, contas);
        QFETCH(int, esperado);
        classificacao::Contas plano;
        // Splits the pairs, takes the BALCO before the colon, and turns "_" back into a single
        // space for GRUPO.
        for (const QString& c : contas.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            plano.insert(c.section(QLatin1Char(':'), 0, 0), c.section(QLatin1Char(':'), 1) == QLatin1String("_") ? QStringLiteral(" ") : c.section(QLatin1Char(':'), 1));
        // Compared as int, since the data column holds the enum as int.
        QCOMPARE(int(classificacao::confereCategoria(plano, catec)), esperado);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TstVerificacaoInicial)
#include "tst_common_verificacaoinicial.moc"

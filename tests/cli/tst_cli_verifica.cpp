// diario-cli verifica on demo installations, run as a user would: the
// file's bytes, the exit code and each planted problem.
#include "data/Credentials.h"
#include "demo/Demo.h"
#include "platform/db/Connection.h"
#include "Programa.h"
#include "TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// One verifica run: the exit code, the stdout lines without the summary, and the raw stderr.
struct Resultado {
    int codigo = -1;
    QStringList saida;
    QString erros;
};

// stdout without the run's summary line, which comes last
Resultado verifica(const QString& dir, const QStringList& extra = {})
{
    const testing::Execucao e = testing::executa(QStringLiteral(DIARIO_CLI), QStringList{QStringLiteral("--dir"), dir, QStringLiteral("verifica")} + extra);
    // Removes the final character, taken to be the newline that ends the output, so splitting does
    // not leave a trailing empty element.
    QString saida = e.saida;
    saida.chop(1); // the last line's end
    QStringList linhas = saida.split(QLatin1Char('\n'));
    // When the summary line is missing, a marker line is appended instead, so comparisons against
    // the expected lines fail and show why.
    if (!linhas.isEmpty() && linhas.last().startsWith(QStringLiteral("Resultado: ")))
        linhas.removeLast();
    else
        linhas << QStringLiteral("<sem resumo>");
    return {e.codigo, linhas, e.erros};
}

QByteArray bytes(const QString& arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened gives a marker, so "missing" stays distinct from "empty".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

} // namespace

// Two installations sit side by side in one temporary directory. The one in "limpa" starts with no
// findings and is changed on purpose by some slots. Slots run in declaration order, so
// semPendenciasSaiZeroComArquivoVazio sees it before any change and aberturaNegativaSoComAOpcao
// sees it after codigoDuplicadoEFonteA1's changes.
class TstCliVerifica : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    demo::Paths m_limpa, m_pendencias;
    QString m_dirLimpa, m_dirPendencias;

private slots:
    void initTestCase()
    {
        demo::Options opt;
        opt.dir = m_dirLimpa = m_dir.filePath(QStringLiteral("limpa"));
        opt.pendencias = false;
        m_limpa = demo::createInstallation(opt);
        opt.dir = m_dirPendencias = m_dir.filePath(QStringLiteral("pendencias"));
        opt.pendencias = true;
        m_pendencias = demo::createInstallation(opt);
    }

    void semPendenciasSaiZeroComArquivoVazio()
    {
        // The findings file is written in the year folder. The path is built by plain
        // concatenation, so yearDir carries its own trailing separator.
        const QString arquivo = m_limpa.yearDir + QStringLiteral("ERROTCE.TXT");
        const Resultado r = verifica(m_dirLimpa);
        QCOMPARE(r.codigo, 0);
        // With nothing found, the only stdout line left once the summary is removed is the path of
        // the file written.
        QCOMPARE(r.saida, QStringList{arquivo});
        QVERIFY(QFile::exists(arquivo));
        // The file still exists, but it is empty.
        QCOMPARE(bytes(arquivo), QByteArray());
    }

    void codigoDuplicadoEFonteA1()
    {
        auto ano = testing::connect(m_limpa.yearDb, data::yearCredential());
        // The receipt code of the lowest FICHA is copied onto the highest FICHA, which creates a
        // duplicate code for the check to find.
        const QString codre = ano->scalar(QStringLiteral("SELECT CODRE FROM RECORC WHERE FICHA = (SELECT MIN(FICHA) FROM RECORC)")).toString();
        const int fichaA1 = ano->scalar(QStringLiteral("SELECT MIN(FICHA) FROM DESORC")).toInt();
        testing::exec(*ano, QStringLiteral("UPDATE RECORC SET CODRE = '%1' WHERE FICHA = (SELECT MAX(FICHA) FROM RECORC);"
                                           "UPDATE DESORC SET FONCODIGO = 'A1' WHERE FICHA = %2;"
                                           // the last check finds something too: the run went on
                                           "INSERT INTO ORDCRE (ORDCRE, DTLAN) VALUES (999999, '2001-05-04')")
                                .arg(codre)
                                .arg(fichaA1));
        // The entity is read before the connection is dropped, because the expected message names
        // it.
        const int empresa = ano->scalar(QStringLiteral("SELECT EMPRESA FROM DESORC WHERE FICHA = %1").arg(fichaA1)).toInt();
        // The CLI opens this database itself, so the test's connection must be closed first.
        ano.reset();
        const Resultado r = verifica(m_dirLimpa);
        QCOMPARE(r.codigo, 1);
        const QString dup = QStringLiteral("MODULO ORÇAMENTO: CODIGO DE RECEITA DUPLICADO,%1 CRIE UM DESDOBRO E MUDE UMA DAS FICHAS PARA O DESDOBRO!").arg(codre);
        const QString a1 = QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA ORÇAMENTÁRIA DA DESPESA %1 PERTENCENTE A ENTIDADE %2 COM CÓDIGO DA FONTE DE RECURSO INVÁLIDO! ->A1")
                               .arg(fichaA1)
                               .arg(empresa);
        // The empty string stands for the blank line the program writes after the duplicate-code
        // message.
        const QStringList linhas = {dup, QString(), a1,
                                    QStringLiteral("-> MÓDULO CONTAS -ORDENS DE CRÉDITO COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES ORDENS DE CRÉDITO!"),
                                    QStringLiteral("-> ORDEM CRED 999999 DATA 04/05/2001!")};
        // mid(1) skips the first line, the file path, and compares only the findings.
        QCOMPARE(r.saida.mid(1), linhas);
        // The file holds the same lines as stdout, each ended by CRLF including the last, and
        // encoded in Latin-1.
        QCOMPARE(bytes(m_limpa.yearDir + QStringLiteral("ERROTCE.TXT")), linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        // The literal is split so that the hex escape stops after \xC7; otherwise the following
        // 'A', a hex digit, would be absorbed into it. The check proves that Ç is stored as one
        // Latin-1 byte.
        QVERIFY(bytes(m_limpa.yearDir + QStringLiteral("ERROTCE.TXT")).contains("OR\xC7" "AMENTO"));
    }

    void aberturaNegativaSoComAOpcao()
    {
        auto ano = testing::connect(m_limpa.yearDb, data::yearCredential());
        // An opening line on 2008-01-01 with a debit of -100 triggers the question about negative
        // opening entries.
        testing::exec(*ano, QStringLiteral("INSERT INTO CONDIA_TCE (SEQUENCIA, DATAE, DEBIT, CREDI) VALUES (0, '2008-01-01', -100, 0)"));
        const QString negativos = QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE DATAE = '2008-01-01' AND (DEBIT < 0 OR CREDI < 0)");
        ano.reset();
        const QString pergunta = QStringLiteral("[Atenção] Foram encontrados lançamentos de abertura do diário com valores negativos que precisam ser corrigidos! "
                                                "Deseja que o sistema tente corrigir automáticamente?");
        // Without the option, the question is answered "Não" on stderr and the line stays
        // negative. The exit code is not checked because this installation already carries earlier
        // findings.
        Resultado r = verifica(m_dirLimpa);
        QVERIFY2(r.erros.contains(pergunta + QStringLiteral(" Não")), qPrintable(r.erros));
        QCOMPARE(testing::connect(m_limpa.yearDb, data::yearCredential())->scalar(negativos).toInt(), 1);
        // With --corrigir-abertura the answer is "Sim". The debit of -100 turns into a credit of
        // 100, so no negative line remains on the opening date.
        r = verifica(m_dirLimpa, {QStringLiteral("--corrigir-abertura")});
        QVERIFY2(r.erros.contains(pergunta + QStringLiteral(" Sim")), qPrintable(r.erros));
        QVERIFY(r.erros.contains(QStringLiteral("[Atenção] Lançamentos de abertura corrigidos!")));
        auto depois = testing::connect(m_limpa.yearDb, data::yearCredential());
        QCOMPARE(depois->scalar(negativos).toInt(), 0);
        QCOMPARE(depois->scalar(QStringLiteral("SELECT CREDI FROM CONDIA_TCE WHERE DATAE = '2008-01-01'")).toDouble(), 100.0);
    }

    // ERROTCE.TXT that cannot be written (a folder in its place) is a failure:
    // exit 2 and one message naming the file, no findings listed.
    void arquivoQueNaoSeGravaSaiDois()
    {
        const QString arquivo = m_pendencias.yearDir + QStringLiteral("ERROTCE.TXT");
        QFile::remove(arquivo);
        // A folder named ERROTCE.TXT, with a subfolder inside, takes the place of the file, so
        // writing it cannot succeed.
        QVERIFY(QDir().mkpath(arquivo + QStringLiteral("/ocupado")));
        const Resultado r = verifica(m_dirPendencias);
        // The folder is removed before the comparisons, so a failing check does not leave it
        // behind for the later slots that use the same installation.
        QVERIFY(QDir(arquivo).removeRecursively());
        QCOMPARE(r.codigo, 2);
        QCOMPARE(r.saida, QStringList());
        // The write error must appear exactly once, not once per check run.
        QCOMPARE(r.erros.count(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(arquivo)), 1);
    }

    void cadaPendenciaPlantadaUmaVez()
    {
        const Resultado r = verifica(m_dirPendencias);
        QCOMPARE(r.codigo, 1);
        const QStringList l = r.saida.mid(1);
        // Counts the findings that start with a given text. A count of exactly 1 catches both a
        // missing finding and a repeated one.
        auto conta = [&](const QString& inicio) {
            int n = 0;
            for (const QString& s : l)
                n += s.startsWith(inicio) ? 1 : 0;
            return n;
        };
        QCOMPARE(conta(QStringLiteral("MODULO ORÇAMENTO: CODIGO DE RECEITA DUPLICADO,1990.99.00 ")), 1);
        QCOMPARE(conta(QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA ORÇAMENTÁRIA DA DESPESA ")), 1);
        QVERIFY(l.join(QLatin1Char('\n')).contains(QStringLiteral(" SEM CÓDIGO DA FONTE DE RECURSO!")));
        QCOMPARE(conta(QStringLiteral("EXISTEM EMPENHOS DE RESTOS A PAGAR")), 1);
        QCOMPARE(conta(QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO ")), 1);
        QCOMPARE(conta(QStringLiteral("-> MÓDULO CONTAS - EMPENHO DO TIPO 'OR' NÃO PODE TER VALOR NEGATIVO")), 1);
        QCOMPARE(conta(QStringLiteral("-> MÓDULO CONTAS - EMPENHO DO TIPO ''AN'' OR ''DA'' NÃO PODE TER VALOR POSITIVO")), 1);
        QCOMPARE(conta(QStringLiteral("-> MÓDULO CONTAS -PAGAMENTOS COM DATA FORA DO EXERCÍCIO")), 1);
        QCOMPARE(conta(QStringLiteral("-> OP ")), 1);
        // and nothing else: the duplicated code's empty line closes the list
        QCOMPARE(l.size(), 9);
    }

    // ERROTCE.TXT cannot be replaced (a folder took its name): a failure, exit
    // 2, with the file and the system's reason on stderr and nothing on
    // stdout, never findings; what was there stays.
    // The process killed once the job holds its scope: the last ERROTCE.TXT
    // stays as it was. Killed just before the commit, the file is already the
    // whole of this run's (written and flushed before), never a part of it.
    void processoMorto_data()
    {
        QTest::addColumn<QString>("ponto");
        QTest::newRow("bloqueado") << QStringLiteral("bloqueado");
        QTest::newRow("antes-commit") << QStringLiteral("antes-commit");
    }
    void processoMorto()
    {
        QFETCH(QString, ponto);
        const QString arquivo = m_pendencias.yearDir + QStringLiteral("ERROTCE.TXT");
        {
            QFile f(arquivo);
            // An old file with known content is written first, so it can be seen whether the
            // killed run replaced it.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("antigo\r\n");
        }
        const Resultado morto = [&] {
            // The stopping guard exists only inside this lambda, so it is gone before the second,
            // normal run below.
            const testing::ParadaEm paraEm(ponto);
            return verifica(m_dirPendencias);
        }();
        // The killed run must give -1, not an exit code.
        QCOMPARE(morto.codigo, -1);
        const QByteArray deixado = bytes(arquivo);
        // A complete run afterwards gives the reference content and must replace the old file.
        const Resultado r = verifica(m_dirPendencias);
        QCOMPARE(r.codigo, 1);
        QVERIFY(bytes(arquivo) != QByteArray("antigo\r\n"));
        // "bloqueado" must leave the old bytes untouched. "antes-commit" must already have left
        // exactly what a full run writes, assuming the two runs produce identical findings.
        QCOMPARE(deixado, ponto == QLatin1String("bloqueado") ? QByteArray("antigo\r\n") : bytes(arquivo));
    }

    void arquivoNaoGravadoSaiDois()
    {
        const QString arquivo = m_pendencias.yearDir + QStringLiteral("ERROTCE.TXT");
        QFile::remove(arquivo);
        // This time the folder holds a file, which must survive the failed write.
        QVERIFY(QDir().mkpath(arquivo));
        // The guard removes the folder on every way out of this slot, including a failed check.
        const auto limpa = qScopeGuard([&] { QDir(arquivo).removeRecursively(); });
        QFile anterior(arquivo + QStringLiteral("/anterior.txt"));
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("antigo\r\n");
        anterior.close();
        const Resultado r = verifica(m_dirPendencias);
        QCOMPARE(r.codigo, 2);
        // no path, no findings: at most the run's summary
        const QString saida = r.saida.join(QLatin1Char('\n')).trimmed();
        QVERIFY2(saida.isEmpty() || saida.startsWith(QStringLiteral("Resultado: falhou")), qPrintable(saida));
        // The system's message for EISDIR, through Qt, is the reason the program must print after
        // the path.
        const QString motivo = QStringLiteral("[Atenção] Não foi possível gravar o arquivo ") + arquivo + QStringLiteral(": ") + qt_error_string(EISDIR) + QLatin1Char('.');
        QVERIFY2(r.erros.contains(motivo), qPrintable(r.erros));
        QCOMPARE(bytes(anterior.fileName()), QByteArray("antigo\r\n"));
        // Only ERROTCE.TXT itself may match, including hidden entries, so the failed write must
        // leave no extra sibling file beside it.
        QCOMPARE(QDir(m_pendencias.yearDir).entryList({QStringLiteral("ERROTCE*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("ERROTCE.TXT")});
    }
};

// No widgets are involved; the program runs as a separate process.
QTEST_GUILESS_MAIN(TstCliVerifica)
#include "tst_cli_verifica.moc"

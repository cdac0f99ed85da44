// diario-cli on a demo installation, run as a user would: no display, no
// platform setting, files read back with pdftotext and unzip.
#include "data/Credentials.h"
#include "demo/Demo.h"
#include "platform/db/Connection.h"
#include "Programa.h"
#include "TestDatabases.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Resultado = testing::Execucao;

// Runs the diario-cli binary whose path the build gives as DIARIO_CLI; the tests read `codigo` as
// the exit status (0 done, 1 findings, 2 refused) and `saida`/`erros` as the two output streams.
Resultado roda(const QStringList& args) { return testing::executa(QStringLiteral(DIARIO_CLI), args); }

// Runs a helper tool (pdftotext or unzip here) and returns only its standard output as UTF-8;
// standard error is dropped.
QString saidaDe(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // The result of the wait is not checked: after 60 seconds, or if the tool cannot start,
    // whatever output was read so far is returned, possibly empty, and the caller's `contains`
    // checks then fail.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The events with their names, read from the events database; only the
// routine ones ("D") when `soRotina`.
QList<QPair<QString, QString>> eventosDaTabela(const QString& eventsDb, bool soRotina)
{
    // Pairs come out ordered by event code; both fields are trimmed so comparisons with the
    // program's output ignore any padding stored in the columns.
    QList<QPair<QString, QString>> out;
    // The events database uses the auxiliary credential, not the year credential used for the year
    // database.
    auto events = testing::connect(eventsDb, data::auxiliaryCredential());
    db::Query q(*events);
    // An empty suffix leaves the query unfiltered, so every event is listed.
    const QString onde = soRotina ? QStringLiteral(" WHERE LANCAMENTO = 'D'") : QString();
    for (q.open(QStringLiteral("SELECT EVENTO, NOME FROM EVENTO") + onde + QStringLiteral(" ORDER BY EVENTO")); !q.eof(); q.next())
        out << qMakePair(q.text(QStringLiteral("EVENTO")).trimmed(), q.text(QStringLiteral("NOME")).trimmed());
    return out;
}

} // namespace

// All slots share `m_dir`; the temporary folder and both installations in it are removed when the
// test object is destroyed. QtTest runs the slots in declaration order. That order lets the slots
// that only read `m_demo` run before `closingRecordsAndShowsTheBanner` writes its closing into it.
class TstCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Folder of the demo installation built in `initTestCase` and used by the chart, failure,
    // trial-balance and closing slots.
    QString m_demo;
    // a second installation with every bank account linked, made by diario-demo
    QString m_semPendencias;
    // Only the paths are derived here. The installation itself is made by the separate diario-demo
    // run in `initTestCase`.
    demo::Paths m_pathsSemPendencias;

    // Rebuilds options pointing at `m_demo` so `demo::pathsFor` yields the same database files the
    // installation was created with.
    demo::Options demoOptions() const
    {
        demo::Options opt;
        opt.dir = m_demo;
        return opt;
    }

private slots:
    void initTestCase()
    {
        // The folder is not created first; `demo::createInstallation` is given the path through
        // `opt.dir`.
        m_demo = m_dir.filePath(QStringLiteral("demo"));
        demo::Options opt;
        opt.dir = m_demo;
        const demo::Paths paths = demo::createInstallation(opt);
        // one account with movement, so the valued chart has figures
        auto year = testing::connect(paths.yearDb, data::yearCredential());
        // The lowest-coded class-3 account of group F gets DEBIT 1234.5, CREDIT 0.25 and SALDO
        // 1234.5 − 0.25 = 1234.25. `xlsxKeepsNumbers` looks for exactly these three numbers in the
        // sheet.
        testing::exec(*year, QStringLiteral("UPDATE CONPLA_TCE SET DEBIT = 1234.5, CREDIT = 0.25, SALDO = 1234.25 "
                                     "WHERE BALCO = (SELECT MIN(BALCO) FROM CONPLA_TCE WHERE BALCO LIKE '3%' AND GRUPO = 'F')"));
        // Drops the test's connection so none is held open while the child processes use the
        // database file.
        year.reset();

        m_semPendencias = m_dir.filePath(QStringLiteral("sem-pendencias"));
        QProcess gera;
        // The second installation comes from the diario-demo binary itself with
        // `--sem-pendencias`, so the eventos slots run against a year that has nothing planted.
        gera.start(QStringLiteral(DIARIO_DEMO), {m_semPendencias, QStringLiteral("--sem-pendencias")});
        QVERIFY(gera.waitForFinished(300000));
        // A failed or timed-out generation stops the whole test case and shows the tool's error
        // stream.
        QVERIFY2(gera.exitCode() == 0, gera.readAllStandardError().constData());
        demo::Options opt2;
        opt2.dir = m_semPendencias;
        m_pathsSemPendencias = demo::pathsFor(opt2);
    }

    // Prints the whole chart to PDF. The program echoes the written path on its output stream, and
    // the text is read back in layout mode.
    void pdfShowsEveryClass()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("plano.pdf"));
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        QCOMPARE(r.saida.trimmed(), pdf);
        const QString text = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Each class title must stand alone on a line: the `^\s*…\s*$` pattern with
        // MultilineOption rejects a title that only appears inside a longer line. These names
        // contain no regex metacharacters, so they are inserted unescaped.
        for (const char* classe : {"ATIVO", "PASSIVO", "DESPESA", "RECEITA", "RESULTADO DIMINUTIVO DO EXERCÍCIO",
                                   "RESULTADO AUMENTATIVO DO EXERCÍCIO"})
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(QString::fromUtf8(classe)),
                                                      QRegularExpression::MultilineOption)),
                     classe);
        QVERIFY(text.contains(QStringLiteral("PLANO DE CONTAS")));
    }

    // Prints only class 3 with `--valores`, so the figures planted in `initTestCase` reach the
    // sheet.
    void xlsxKeepsNumbers()
    {
        const QString xlsx = m_dir.filePath(QStringLiteral("plano.xlsx"));
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--classe"),
                                  QStringLiteral("3"), QStringLiteral("--valores"), QStringLiteral("--xlsx"), xlsx});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        const QString sheet = saidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        // Each number must be a numeric cell: a `<c>` with an optional style and no `t` attribute,
        // holding the raw value in `<v>`. A shared-string cell or text such as "1.234,50" does not
        // match.
        for (const char* v : {"1234.5", "0.25", "1234.25"})
            QVERIFY2(sheet.contains(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+[0-9]+\"( s=\"[0-9]+\")?><v>%1</v></c>").arg(QLatin1String(v)))), v);
    }

    // Each row is a command line (after `--dir m_demo`) that must be refused with exit status 2
    // and the given message. `x.pdf` is relative, and the refusals are expected before anything is
    // written.
    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("mensagem");
        const QString pdf = QStringLiteral("x.pdf");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--cor"), QStringLiteral("--pdf"), pdf}
                                        << QStringLiteral("Opção não reconhecida: --cor");
        QTest::newRow("no output") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime")} << QStringLiteral("Escolha uma saída");
        QTest::newRow("bad class") << QStringList{QStringLiteral("plano"), QStringLiteral("imprime"), QStringLiteral("--classe"), QStringLiteral("9"), QStringLiteral("--pdf"), pdf}
                                   << QStringLiteral("Classe inválida");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("plano"), QStringLiteral("apaga")} << QStringLiteral("Comando desconhecido");
        // The same reversed period (31/12 to 01/01) is checked for both the journal and the
        // ledger.
        for (const char* livro : {"diario", "razao"})
            QTest::newRow(qPrintable(QStringLiteral("%1: period reversed").arg(QLatin1String(livro))))
                << QStringList{QStringLiteral("imprime"), QString::fromLatin1(livro), QStringLiteral("--de"), QStringLiteral("31/12/2008"),
                               QStringLiteral("--ate"), QStringLiteral("01/01/2008"), QStringLiteral("--pdf"), pdf}
                << QStringLiteral("A data inicial é posterior à data final! Verifique!");
        // The entity code must be digits only; text with spaces and letters is refused before the
        // closing runs.
        QTest::newRow("closing: entity not a number") << QStringList{QStringLiteral("final"), QStringLiteral("--data"), QStringLiteral("31/12/2008"),
                                                                     QStringLiteral("--escopo"), QStringLiteral("entidade"), QStringLiteral("--entidade"), QStringLiteral("1 OR 1=1")}
                                                      << QStringLiteral("O código da Entidade deve conter somente números!");
        QTest::newRow("closing: no date") << QStringList{QStringLiteral("final")} << QStringLiteral("Entre com a data de finalização do diário");
        // Short names for the repeated closing arguments used in the rows below.
        const QString final = QStringLiteral("final"), data = QStringLiteral("--data"), escopo = QStringLiteral("--escopo");
        // The installation's year is 2008, so a date in 2009 is outside the exercise, and the
        // message also says nothing was changed.
        QTest::newRow("closing: next year") << QStringList{final, data, QStringLiteral("31/12/2009")}
                                            << QStringLiteral("A data 31/12/2009 está fora do exercício 2008! Nada foi alterado.");
        // 1899 is the lower extreme of the same year check; only the start of the message is
        // matched.
        QTest::newRow("closing: 1899") << QStringList{final, data, QStringLiteral("31/12/1899")}
                                       << QStringLiteral("A data 31/12/1899 está fora do exercício 2008!");
        QTest::newRow("closing: no such entity") << QStringList{final, data, QStringLiteral("31/12/2008"), escopo, QStringLiteral("entidade"),
                                                                QStringLiteral("--entidade"), QStringLiteral("999")}
                                                 << QStringLiteral("Entidade 999 não cadastrada!");
        QTest::newRow("closing: no such entity group") << QStringList{final, data, QStringLiteral("31/12/2008"), escopo, QStringLiteral("grupo"),
                                                                      QStringLiteral("--entidade"), QStringLiteral("999")}
                                                       << QStringLiteral("Grupo de Entidade(s) 999 não cadastrado!");
        QTest::newRow("closing: no such vinculo group") << QStringList{final, data, QStringLiteral("31/12/2008"), escopo, QStringLiteral("indireta"),
                                                                       QStringLiteral("--vinculo"), QStringLiteral("ZZZ/ZZZ")}
                                                        << QStringLiteral("Grupo de vínculo ZZZ não cadastrado!");
        // A trial balance with only `--ate` is refused; the start date is required.
        QTest::newRow("trial balance: no start date") << QStringList{QStringLiteral("balancete"), QStringLiteral("--ate"), QStringLiteral("31/12/2008"),
                                                                     QStringLiteral("--pdf"), pdf}
                                                      << QStringLiteral("Informe a data inicial!");
        // `--matricial` is refused for the histories report, which has no dot-matrix layout.
        QTest::newRow("no dot-matrix layout") << QStringList{QStringLiteral("historicos"), QStringLiteral("imprime"), QStringLiteral("--matricial"), pdf}
                                              << QStringLiteral("não tem leiaute matricial");
    }
    // Besides the message, each row proves the refusal left the year database untouched. The proof
    // compares a snapshot taken before the run with one taken after.
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, mensagem);
        // The snapshot joins three figures with '|': the row counts of CONDIA_TCE and FINAL and
        // the DEBIT total of CONPLA_TCE, which is 0 through COALESCE on an empty table. It reads
        // them from RDB$DATABASE, the one-row table of Firebird. A fresh connection is opened each
        // time so it sees what the child process committed.
        auto estado = [this] {
            auto year = testing::connect(demo::pathsFor(demoOptions()).yearDb, data::yearCredential());
            return year->scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM CONDIA_TCE) || '|' || (SELECT COUNT(*) FROM FINAL) || '|' || "
                                               "(SELECT COALESCE(SUM(DEBIT), 0) FROM CONPLA_TCE) FROM RDB$DATABASE")).toString();
        };
        const QString antes = estado();
        const Resultado r = roda(QStringList{QStringLiteral("--dir"), m_demo} + args);
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
        // A refused command prints nothing on the output stream, only its message on the error
        // stream.
        QVERIFY(r.saida.isEmpty());
        QCOMPARE(estado(), antes);
    }

    void trialBalancePdf()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("balancete.pdf"));
        // Trial balance for the whole year 2008 to PDF.
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("balancete"), QStringLiteral("--de"), QStringLiteral("01/01/2008"),
                                  QStringLiteral("--ate"), QStringLiteral("31/12/2008"), QStringLiteral("--pdf"), pdf});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        const QString text = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(text.contains(QStringLiteral("BALANCETE CONSOLIDADO SINTÉTICO")));
        QVERIFY(text.contains(QStringLiteral("PERIODO:01/01/2008 A 31/12/2008")));
        // The total line holds four amounts. The first and last may be negative or in parentheses;
        // the middle two (debits and credits) are plain.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("T O T A L\\s+\\. \\. \\.\\s+[-(0-9.,)]+\\s+[0-9.,]+\\s+[0-9.,]+\\s+[-(0-9.,)]+"))));
    }

    // Records a closing at 31/12/2008 in `m_demo`. It is the last slot that uses that
    // installation, so the earlier slots see it unclosed.
    void closingRecordsAndShowsTheBanner()
    {
        const Resultado r = roda({QStringLiteral("--dir"), m_demo, QStringLiteral("final"), QStringLiteral("--data"), QStringLiteral("31/12/2008")});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        QVERIFY(r.erros.contains(QStringLiteral("Lançamentos finais efetuados! Diário Razão finalizado até 31/12/2008")));
        // the banner, then the run's summary
        const QStringList saida = r.saida.trimmed().split(QLatin1Char('\n'));
        QCOMPARE(saida.size(), 2);
        QCOMPARE(saida[0], QStringLiteral("Diário está finalizado em 31/12/2008 CONSOLIDADO"));
        QVERIFY2(saida[1].startsWith(QStringLiteral("Resultado: concluído; excluídas ")), qPrintable(saida[1]));
    }

    void missingInstallation()
    {
        // An empty folder has no installation at all, so the command is refused with status 2
        // before any report is made.
        QTemporaryDir vazio;
        const Resultado r = roda({QStringLiteral("--dir"), vazio.path(), QStringLiteral("historicos"), QStringLiteral("imprime"),
                                  QStringLiteral("--pdf"), vazio.filePath(QStringLiteral("h.pdf"))});
        QCOMPARE(r.codigo, 2);
        QVERIFY2(r.erros.contains(QStringLiteral("Instalação não encontrada")), qPrintable(r.erros));
    }

    // the year's database missing: the box the program would show, as one line
    void missingYearDatabase()
    {
        QTemporaryDir vazio;
        // A Kvir.ini whose year is 2031 and whose database path is the empty folder: the
        // installation is found, but its year database KVIR2031.FDB is not.
        QFile ini(vazio.filePath(QStringLiteral("Kvir.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The lines end in CRLF, and the path ends in a slash so the database name is appended
        // directly to it.
        ini.write("[KVIR]\r\nAno=2031\r\nCaminho_Base_Dados=" + vazio.path().toUtf8() + "/\r\n");
        ini.close();
        const Resultado r = roda({QStringLiteral("--dir"), vazio.path(), QStringLiteral("historicos"), QStringLiteral("imprime"),
                                  QStringLiteral("--txt"), vazio.filePath(QStringLiteral("h.txt"))});
        QCOMPARE(r.codigo, 2);
        // The message box the program would show becomes one line, with its title in brackets.
        QCOMPARE(r.erros.trimmed(), QStringLiteral("[Erro na Base de Dados] Base de Dados do sistema não encontrada KVIR2031.FDB!!! O Sistema será finalizado."));
        // No report file is created when the database is missing.
        QVERIFY(!QFile::exists(vazio.filePath(QStringLiteral("h.txt"))));
    }

    void opening()
    {
        // The opening uses its own installation in its own folder, so it changes neither shared
        // installation.
        QTemporaryDir dir;
        demo::Options opt;
        opt.dir = dir.path();
        const demo::Paths paths = demo::createInstallation(opt);
        // the accountant's title correction, which a chart reload would undo
        const QString titulo = QStringLiteral("TÍTULO CORRIGIDO PELO CONTADOR");
        {
            auto year = testing::connect(paths.yearDb, data::yearCredential());
            testing::exec(*year, QStringLiteral("UPDATE CONPLA_TCE SET TITCO = '%1' WHERE BALCO = (SELECT MIN(BALCO) FROM CONPLA_TCE)").arg(titulo));
        }
        // the steps the window starts ticked; the demo's planted links are findings
        Resultado r = roda({QStringLiteral("--dir"), dir.path(), QStringLiteral("abertura")});
        QCOMPARE(r.codigo, 1);
        // each job's summary (the journal steps, the checks), then the error file
        QStringList saida = r.saida.trimmed().split(QLatin1Char('\n'));
        // Three lines: the journal job's summary, the checks job's summary, then the path of the
        // error file it wrote.
        QCOMPARE(saida.size(), 3);
        QVERIFY2(saida[0].startsWith(QStringLiteral("Resultado: concluído; excluídas 0 (D 0,00 / C 0,00); gravadas ")), qPrintable(saida[0]));
        QVERIFY2(saida[1].startsWith(QStringLiteral("Resultado: com achados; ")), qPrintable(saida[1]));
        QVERIFY2(saida[2].endsWith(QStringLiteral("ARQ2008/erroini.txt")), qPrintable(r.saida));
        QVERIFY(QFile::exists(saida[2]));
        for (const char* t : {"Lançando Balanço Patrimonial do Exercício Anterior: OK", "Lançamentos Iniciais: OK",
                              "Conferencias de Contas: Erro", "LANÇAMENTOS EFETUADOS!", "Foram detectados alguns problemas"})
            QVERIFY2(r.erros.contains(QString::fromUtf8(t)), qPrintable(r.erros));
        // The chart update step is not among the steps run by default.
        QVERIFY2(!r.erros.contains(QStringLiteral("Atualizar Plano de Contas")), qPrintable(r.erros));
        auto year = testing::connect(paths.yearDb, data::yearCredential());
        QCOMPARE(testing::number(*year, QStringLiteral("SELECT COUNT(*) FROM CONPLA_TCE WHERE TITCO = '%1'").arg(titulo)), 1.0);
        // Number of opening lines (kinds 1 and 2). After the forced redo the count must be the
        // same, not doubled.
        const double linhas = testing::number(*year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (1, 2)"));
        QVERIFY(linhas > 0);
        // Snapshot of every CONDIA_TCE row in SEQUENCIA order as '|'-joined fields. It
        // dereferences `year`, so `year` must be connected whenever the lambda is called.
        auto diario = [&year] {
            QStringList out;
            db::Query q(*year);
            q.open(QStringLiteral("SELECT SEQUENCIA, SEQ, IE, IMP, BALCO, DEBIT, CREDI, DISCRI FROM CONDIA_TCE ORDER BY SEQUENCIA"));
            for (; !q.eof(); q.next()) {
                QStringList campos;
                for (const char* c : {"SEQUENCIA", "SEQ", "IE", "IMP", "BALCO", "DEBIT", "CREDI", "DISCRI"})
                    campos << q.text(QString::fromLatin1(c));
                out << campos.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList antes = diario();
        // Releases the connection before the next CLI run; `year` is reconnected before each later
        // snapshot.
        year.reset();
        const QString pergunta1 = QStringLiteral("[Continua?] Lançamentos iniciais já existentes no diário! Deseja Reinicializar?");
        const QString pergunta2 = QStringLiteral("[Continua?] Caso existam lançamentos iniciais manuais os mesmos serão excluidos! Deseja Continuar?");
        // kind-1 lines exist: without --reinicializar the question is answered No and nothing changes
        r = roda({QStringLiteral("--dir"), dir.path(), QStringLiteral("abertura"), QStringLiteral("--saldos")});
        QCOMPARE(r.codigo, 2);
        // The whole error stream is compared exactly: the question with its answer, then the hint
        // naming `--reinicializar`.
        QCOMPARE(r.erros, pergunta1 + QStringLiteral(" Não\nNada foi alterado (use --reinicializar para refazer os lançamentos iniciais existentes).\n"));
        QVERIFY(r.saida.isEmpty());
        year = testing::connect(paths.yearDb, data::yearCredential());
        QCOMPARE(diario(), antes);
        year.reset();
        // with it both are answered Yes and the balances are redone
        r = roda({QStringLiteral("--dir"), dir.path(), QStringLiteral("abertura"), QStringLiteral("--saldos"), QStringLiteral("--reinicializar")});
        QCOMPARE(r.codigo, 0);
        QVERIFY2(r.saida.startsWith(QStringLiteral("Resultado: concluído; excluídas ")) && r.saida.count(QLatin1Char('\n')) == 1, qPrintable(r.saida));
        QStringList ditas = r.erros.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // the books check after the journal steps, between the step's result and the end
        const qsizetype livros = ditas.indexOf(QStringLiteral("Lançando Balanço Patrimonial do Exercício Anterior: OK")) + 1;
        QVERIFY2(livros > 0 && livros < ditas.size() && ditas[livros].startsWith(QStringLiteral("Livros conferidos: ")), qPrintable(r.erros));
        // Drops the books-check lines from `livros` up to the final line, so the compares below
        // see the step result right before "LANÇAMENTOS EFETUADOS!". If that final line is
        // missing, everything after `livros` is dropped and the compares fail.
        while (livros < ditas.size() && ditas[livros] != QStringLiteral("LANÇAMENTOS EFETUADOS!"))
            ditas.removeAt(livros);
        // Three fixed leading lines and three fixed trailing lines make six; anything between them
        // is checked by the loop below.
        QVERIFY2(ditas.size() >= 6, qPrintable(r.erros));
        QCOMPARE(ditas.mid(0, 3), (QStringList{pergunta1 + QStringLiteral(" Sim"), pergunta2 + QStringLiteral(" Sim"),
                                               QStringLiteral("[Atenção] Balanço patrimonial do ano anterior inexistente! Serão efetuados somente os "
                                                              "lançamentos de saldo inicial das contas correntes encontradas no exercício atual! Efetue "
                                                              "Manualmente o restante dos Lançamentos Iniciais de acordo com o balanço patrimonial do "
                                                              "exercício anterior!")}));
        QCOMPARE(ditas.mid(ditas.size() - 3),
                 (QStringList{QStringLiteral("[Atenção] Foram lançados somente as contas correntes. Efetue manualmente o restante dos lançamentos com "
                                             "base no fechamento do balanço patrimonial do exercício anterior!"),
                              QStringLiteral("Lançando Balanço Patrimonial do Exercício Anterior: OK"), QStringLiteral("LANÇAMENTOS EFETUADOS!")}));
        // The middle lines, zero or more, may only be warnings about bank accounts missing from
        // the chart.
        for (const QString& l : ditas.mid(3, ditas.size() - 6)) // bank accounts the chart lacks, if any
            QVERIFY2(l.startsWith(QStringLiteral("[Atenção] Conta não encontrada no plano de contas para lançamento! ")), qPrintable(l));
        year = testing::connect(paths.yearDb, data::yearCredential());
        // redone, not doubled: also the line of the current account linked outside the bank accounts
        QVERIFY(testing::number(*year, QStringLiteral("SELECT COUNT(*) FROM DESCON WHERE BALCO_TCE NOT LIKE '1111%'")) > 0);
        QCOMPARE(testing::number(*year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE IN (1, 2)")), linhas);
    }

    // Against the installation with nothing planted, every routine event must have a line that
    // starts with its code and ends in OK. That line must also carry the event's name, and no
    // event may be reported as "NÃO FECHA".
    void eventosConfereBalancedYear()
    {
        const auto eventos = eventosDaTabela(m_pathsSemPendencias.eventsDb, true);
        // More than three routine events must exist for the check to mean anything.
        QVERIFY(eventos.size() > 3);
        const Resultado r = roda({QStringLiteral("--dir"), m_semPendencias, QStringLiteral("eventos"), QStringLiteral("confere"),
                                  QStringLiteral("--de"), QStringLiteral("01/01/2008"), QStringLiteral("--ate"), QStringLiteral("31/12/2008")});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros + r.saida));
        for (const auto& [evento, nome] : eventos) {
            QVERIFY2(r.saida.contains(QRegularExpression(QStringLiteral("^%1 .* OK$").arg(evento), QRegularExpression::MultilineOption)),
                     qPrintable(evento));
            QVERIFY2(r.saida.contains(nome), qPrintable(nome));
        }
        QVERIFY(!r.saida.contains(QStringLiteral("NÃO FECHA")));
    }

    void eventosConfereNamesUnbalancedEvent()
    {
        // The events database is copied aside first and restored after the run. The restore
        // happens before the checks, so a failing QVERIFY, which returns from the slot, cannot
        // leave the shared installation altered for the later slots.
        const QString eventsDb = m_pathsSemPendencias.eventsDb;
        const QString copia = eventsDb + QStringLiteral(".antes");
        QVERIFY(QFile::copy(eventsDb, copia));
        {
            auto events = testing::connect(eventsDb, data::auxiliaryCredential());
            // Turns the debit lines of event 006's groups into credits, so that event no longer
            // balances.
            testing::exec(*events, QStringLiteral("UPDATE GRUPO SET D_C = 'C' WHERE EVENTO = '006' AND D_C = 'D'"));
        }
        const Resultado r = roda({QStringLiteral("--dir"), m_semPendencias, QStringLiteral("eventos"), QStringLiteral("confere"),
                                  QStringLiteral("--de"), QStringLiteral("01/01/2008"), QStringLiteral("--ate"), QStringLiteral("31/12/2008")});
        // The original is removed before the copy is renamed back, because QFile::rename does not
        // overwrite an existing file.
        QVERIFY(QFile::remove(eventsDb));
        QVERIFY(QFile::rename(copia, eventsDb));
        QVERIFY2(r.codigo == 1, qPrintable(r.erros + r.saida));
        // Collects the first word (the event code) of each "NÃO FECHA" line; only 006 may appear.
        QStringList ruins;
        for (const QString& l : r.saida.split(QLatin1Char('\n')))
            if (l.contains(QStringLiteral("NÃO FECHA")))
                ruins << l.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(ruins, QStringList{QStringLiteral("006")});
    }

    // Rows give the arguments after `eventos confere`, the expected status, and either the
    // expected message (status 2) or the code that must lead the first event line (status 0).
    void eventosConfereUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::newRow("one event") << QStringList{"--de", "01/03/2008", "--ate", "31/03/2008", "--evento", "006"} << 0 << "006";
        QTest::newRow("bad date") << QStringList{"--de", "32/01/2008", "--ate", "31/12/2008"} << 2 << "Data inválida em --de: 32/01/2008";
        QTest::newRow("no period") << QStringList{"--de", "01/01/2008"} << 2 << "Informe o período";
        QTest::newRow("reversed period") << QStringList{"--de", "31/12/2008", "--ate", "01/01/2008"} << 2 << "anterior à inicial";
        // An event code containing a quote is refused with the code echoed back unchanged in the
        // message.
        QTest::newRow("unknown event") << QStringList{"--de", "01/01/2008", "--ate", "31/12/2008", "--evento", "7'7"} << 2
                                       << "Evento de rotina não encontrado: 7'7";
        QTest::newRow("unknown option") << QStringList{"--de", "01/01/2008", "--ate", "31/12/2008", "--todos"} << 2
                                        << "Opção não reconhecida: --todos";
    }
    void eventosConfereUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, codigo);
        QFETCH(QString, texto);
        const Resultado r = roda(QStringList{QStringLiteral("--dir"), m_semPendencias, QStringLiteral("eventos"), QStringLiteral("confere")} + args);
        QVERIFY2(r.codigo == codigo, qPrintable(r.erros + r.saida));
        // A refusal prints only on the error stream. A success prints a heading, then a single
        // event line, then more lines (at least three in all).
        if (codigo == 2) {
            QVERIFY2(r.erros.contains(texto), qPrintable(r.erros));
            QVERIFY(r.saida.isEmpty());
        } else {
            const QStringList linhas = r.saida.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY(linhas.size() >= 3);
            QVERIFY(linhas[1].startsWith(texto)); // the only event, after the heading
            // Neighbouring events 005 and 007 must not begin any line, since `--evento` limits the
            // check to 006.
            QVERIFY(!r.saida.contains(QStringLiteral("\n005 ")) && !r.saida.contains(QStringLiteral("\n007 ")));
        }
    }

    // Rows give the output option and the file that must then exist. For `--html` the argument is
    // a folder, inside which relatorio.html is expected.
    void eventosImprime_data()
    {
        QTest::addColumn<QString>("opcao");
        QTest::addColumn<QString>("arquivo");
        QTest::newRow("pdf") << "--pdf" << "eventos.pdf";
        QTest::newRow("xlsx") << "--xlsx" << "eventos.xlsx";
        QTest::newRow("html") << "--html" << "html/relatorio.html";
        QTest::newRow("txt") << "--txt" << "eventos.txt";
    }
    void eventosImprime()
    {
        QFETCH(QString, opcao);
        QFETCH(QString, arquivo);
        QTemporaryDir dir;
        // For HTML the program is given the folder; for the other formats, the file path itself.
        const QString alvo = opcao == QLatin1String("--html") ? dir.filePath(QStringLiteral("html")) : dir.filePath(arquivo);
        const Resultado r = roda({QStringLiteral("--dir"), m_semPendencias, QStringLiteral("eventos"), QStringLiteral("imprime"), opcao, alvo});
        QVERIFY2(r.codigo == 0, qPrintable(r.erros));
        // The program echoes the target it was given, folder or file.
        QCOMPARE(r.saida.trimmed(), alvo);
        const QString gravado = dir.filePath(arquivo);
        QString texto;
        if (opcao == QLatin1String("--pdf")) {
            texto = saidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), gravado, QStringLiteral("-")});
        } else if (opcao == QLatin1String("--xlsx")) {
            // Text cells are stored in sharedStrings.xml and numbers in the sheet, so both are
            // read.
            texto = saidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), gravado, QStringLiteral("xl/sharedStrings.xml")})
                    + saidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), gravado, QStringLiteral("xl/worksheets/sheet1.xml")});
        } else {
            // HTML: one file per page, all in the folder
            const QStringList arquivos = opcao == QLatin1String("--html") ? QDir(alvo).entryList({QStringLiteral("*.html")}, QDir::Files)
                                                                          : QStringList{QFileInfo(gravado).fileName()};
            for (const QString& a : arquivos) {
                // For HTML, `gravado` lies inside `alvo`, so its folder is where the page files
                // are found.
                QFile f(QFileInfo(gravado).dir().filePath(a));
                QVERIFY(f.open(QIODevice::ReadOnly));
                texto += QString::fromUtf8(f.readAll());
            }
        }
        QVERIFY(texto.contains(QStringLiteral("EVENTOS DE LANÇAMENTO")));
        // Unlike the check, the printout lists every event, routine or not.
        for (const auto& [evento, nome] : eventosDaTabela(m_pathsSemPendencias.eventsDb, false)) {
            QVERIFY2(texto.contains(evento), qPrintable(evento));
            // a long name wraps: its first words are on the event's line
            QVERIFY2(texto.contains(nome.section(QLatin1Char(' '), 0, 1)), qPrintable(nome));
        }
    }

    void helpInPortuguese()
    {
        // Help exits with status 0 and prints the usage, in Portuguese, on the output stream.
        const Resultado r = roda({QStringLiteral("--help")});
        QCOMPARE(r.codigo, 0);
        QVERIFY(r.saida.contains(QStringLiteral("Uso: diario-cli [--dir DIR] COMANDO")));
        QVERIFY(r.saida.contains(QStringLiteral("plano imprime")));
        QVERIFY(r.saida.contains(QStringLiteral("historicos imprime")));
        // Any number of spaces may separate "abertura" from its option, since the help aligns its
        // columns.
        QVERIFY(r.saida.contains(QRegularExpression(QStringLiteral("abertura +\\[--saldos\\]"))));
        QVERIFY(r.saida.contains(QStringLiteral("eventos imprime (--pdf ARQ | --xlsx ARQ | --html DIR | --txt ARQ)")));
        QVERIFY(r.saida.contains(QStringLiteral("eventos confere --de DD/MM/AAAA --ate DD/MM/AAAA [--evento NNN]")));
    }
};

// Runs with a QCoreApplication, so no display or platform plugin is needed.
QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli_comandos.moc"

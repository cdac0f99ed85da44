// diario-cli rotina: options, the run, its summary and exit codes.
#include "../journal/RotinaDados.h"
#include "TestDatabases.h"

#include "cli/Rotina.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"

#include <QtTest>
#include <cstdio>

namespace {
QString leTudo(std::FILE* f)
{
    std::fflush(f);
    std::rewind(f);
    QByteArray b;
    char buf[4096];
    while (const size_t n = std::fread(buf, 1, sizeof buf, f))
        b.append(buf, qsizetype(n));
    return QString::fromUtf8(b);
}
} // namespace

class TstCliRotina : public QObject {
    Q_OBJECT
private slots:
    void comando_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("saida");
        QTest::addColumn<QString>("linhas"); // the summary line on stdout, or text on stderr
        const QStringList ano{"--de", "01/01/2008", "--ate", "31/12/2008"};
        QTest::newRow("ano inteiro") << ano << 0 << "linhas: 24";
        QTest::newRow("evento e entidade acima de 99") << ano + QStringList{"--evento", "002", "--entidade", "100"} << 0 << "linhas: 4";
        QTest::newRow("vinculo grupo/codigo") << ano + QStringList{"--vinculo", "002/2"} << 0 << "linhas: 8";
        QTest::newRow("so o grupo do vinculo") << ano + QStringList{"--vinculo", "001"} << 0 << "linhas: 16";
        QTest::newRow("sem periodo") << QStringList{} << 2 << "Uso: diario-cli rotina";
        QTest::newRow("opcao desconhecida") << ano + QStringList{"--todos"} << 2 << "Uso: diario-cli rotina";
        QTest::newRow("data invalida") << QStringList{"--de", "31/02/2008", "--ate", "31/12/2008"} << 2 << "'31/02/2008' não é uma data válida";
        QTest::newRow("evento que nao e numero") << ano + QStringList{"--evento", "1 OR 1=1"} << 2 << "linhas: 0";
    }
    void comando()
    {
        QFETCH(QStringList, args);
        QFETCH(int, saida);
        QFETCH(QString, linhas);
        testing::Installation inst;
        testing::exec(*inst.year, QString::fromUtf8(rotinadados::kAno));
        auto eventos = testing::connect(inst.base + QStringLiteral("TABDEF/XJQ_PA.FDB"), data::auxiliaryCredential());
        rotinadados::gravaEventos(*eventos, rotinadados::eventosPadrao());
        data::Tdm dm;
        ui::MessageRecorder msgs;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        QCOMPARE(cli::rotina(dm, args, out, err), saida);
        const QString texto = leTudo(out) + leTudo(err);
        std::fclose(out);
        std::fclose(err);
        QVERIFY2(texto.contains(linhas), qPrintable(texto));
        QCOMPARE(testing::number(*inst.year, QStringLiteral("SELECT COUNT(*) FROM CONDIA_TCE WHERE IE = 3")),
                 saida == 0 ? linhas.section(QLatin1Char(' '), 1).toDouble() : 0.0);
    }
};

QTEST_GUILESS_MAIN(TstCliRotina)
#include "tst_cli_rotina.moc"

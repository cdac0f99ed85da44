// Files written by the exports, the checks and the settings replace the old
// ones only once every byte is on disk: a full disk (a file size limit on the
// process) or a folder that is a file leaves the old files byte for byte and
// no temporary file behind, and the caller gets the system's reason.
#include "DiscoCheio.h"

#include "platform/dotmatrix/DotMatrix.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "platform/report/Tabela.h"
#include "platform/text/AnsiFile.h"
#include "platform/text/ArquivoSeguro.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

using testing::DiscoCheio;

// Drives both the table rows and the ANSI lines, so every writer gets output of the same length;
// initTestCase checks that the layout really gives three pages, since arquivosDe relies on that
// count.
constexpr int kLinhas = 150; // three pages

// Two columns, CONTA as text and VALOR as i times 1.5; row 3, for example, is "LINHA 3 DO
// RELATÓRIO" with 4.5. The rows are shared, so the report layout and the Tabela writer read the
// same data.
std::shared_ptr<report::TableRows> linhas()
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 1; i <= kLinhas; ++i)
        rows.push_back({QStringLiteral("LINHA %1 DO RELATÓRIO").arg(i), i * 1.5});
    return std::make_shared<report::TableRows>(QStringList{QStringLiteral("CONTA"), QStringLiteral("VALOR")}, std::move(rows));
}

// One detail band 5 high with two field items per row, laid out into pages by report::layout; with
// 150 rows the result is three pages.
report::PageList paginas()
{
    report::Report r;
    r.rows = linhas();
    r.detail.height = 5;
    report::Item conta;
    conta.kind = report::Item::Field;
    conta.field = QStringLiteral("CONTA");
    conta.rect = QRectF(10, 0, 80, 0);
    r.detail.add(conta);
    // Copied from conta so it keeps the Field kind; only the field name, position and number
    // format change.
    report::Item valor = conta;
    valor.field = QStringLiteral("VALOR");
    valor.rect = QRectF(100, 0, 40, 0);
    valor.format = QStringLiteral("#,##0.00");
    r.detail.add(valor);
    return report::layout(r);
}

// The files `escritor` writes for `destino`: one, or one a page.
QStringList arquivosDe(const QString& escritor, const QString& destino, int pages)
{
    const QFileInfo fi(destino);
    // completeBaseName drops only the last suffix, so "/x/diario.png" gives the base "/x/diario".
    const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    QStringList out;
    for (int i = 1; i <= pages; ++i) {
        // PNG names every page from the base with a three-digit page number (page 2 is
        // diario_002.png) and never uses the destination name itself. HTML keeps the destination
        // for page 1 and adds an unpadded number for later pages (diario_2.html).
        if (escritor == QLatin1String("png"))
            out << base + QStringLiteral("_%1.png").arg(i, 3, 10, QLatin1Char('0'));
        else if (escritor == QLatin1String("html"))
            out << (i == 1 ? destino : base + QStringLiteral("_%1.html").arg(i));
    }
    // For every other writer the loop adds nothing, so the list is the destination alone.
    return out.isEmpty() ? QStringList{destino} : out;
}

// Writes with `escritor`; false with the message in `erro`.
bool grava(const QString& escritor, const QString& destino, const report::PageList& pl, QString* erro)
{
    // The ANSI writer ignores the pages and gets its own kLinhas lines of accented text.
    if (escritor == QLatin1String("ansi")) {
        QStringList l;
        for (int i = 1; i <= kLinhas; ++i)
            l << QStringLiteral("-> ACHADO %1: AÇÃO NECESSÁRIA").arg(i);
        return text::writeAnsiLines(destino, l, erro);
    }
    if (escritor == QLatin1String("pdf"))
        return report::exportPdf(pl, destino, {}, erro);
    if (escritor == QLatin1String("xlsx"))
        return report::exportXlsx(pl, destino, erro);
    if (escritor == QLatin1String("tabela")) {
        report::Tabela t;
        t.nome = QStringLiteral("Linhas");
        t.colunas = {report::coluna(QStringLiteral("Conta"), report::Coluna::Tipo::Texto, QStringLiteral("CONTA")),
                     report::coluna(QStringLiteral("Valor"), report::Coluna::Tipo::Valor, QStringLiteral("VALOR"))};
        t.linhas = linhas();
        return report::exportaTabela(t, destino, erro);
    }
    if (escritor == QLatin1String("texto"))
        return report::exportText(pl, destino, erro);
    if (escritor == QLatin1String("html"))
        return report::exportHtml(pl, destino, erro);
    if (escritor == QLatin1String("png"))
        return report::exportPng(pl, destino, 30, erro);
    // Both dot-matrix writers build the same 60-line sheet and differ only in how it is saved.
    if (escritor == QLatin1String("matricial") || escritor == QLatin1String("escp")) {
        dotmatrix::Document d;
        d.begin();
        for (int i = 1; i <= 60; ++i)
            d.write(i, 1, QStringLiteral("LINHA %1 DA FOLHA").arg(i));
        return escritor == QLatin1String("escp") ? d.saveEscp(destino, erro) : d.saveText(destino, erro);
    }
    // IniFile reports a failure by throwing, so the exception text is turned into the same
    // false-plus-message result the other writers give.
    if (escritor == QLatin1String("ini")) {
        try {
            ini::IniFile(destino).writeString(QStringLiteral("ESCOLHAS"), QStringLiteral("NOVA"), QString(500, QLatin1Char('x')));
            return true;
        } catch (const std::exception& e) {
            *erro = QString::fromUtf8(e.what());
            return false;
        }
    }
    // An unknown writer name aborts the run, so a typo in the data table can never pass as an
    // expected failure.
    qFatal("escritor desconhecido");
}

QByteArray conteudo(const QString& arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened reads as the text "<sem arquivo>", so a missing file never
    // compares equal to an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sem arquivo>");
}

// Every file under `pasta` with its bytes.
QMap<QString, QByteArray> retrato(const QString& pasta)
{
    QMap<QString, QByteArray> m;
    const QDir d(pasta);
    // Hidden and system entries are listed too, so any leftover file changes the snapshot. Only
    // regular files directly in the folder are taken, keyed by name.
    for (const QString& n : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        m.insert(n, conteudo(d.filePath(n)));
    return m;
}

// Every failure message starts with this prefix. The path follows, then ": " and the system's
// reason, and ". O arquivo anterior foi mantido." when an old file existed.
const QString kPrefixo = QStringLiteral("Não foi possível gravar o arquivo ");

} // namespace

class TstPlatformArquivos : public QObject {
    Q_OBJECT
    report::PageList m_paginas;

private slots:
    void initTestCase()
    {
        m_paginas = paginas();
        QCOMPARE(m_paginas.count(), 3);
    }

    // Every writer runs twice: once under a size limit with old files already in place, and once
    // with a regular file where the folder should be. That gives 20 rows.
    void falhaMantemOsAnteriores_data()
    {
        QTest::addColumn<QString>("escritor");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("discoCheio"); // else the folder is a file
        const std::pair<const char*, const char*> escritores[] = {
            {"ansi", "ERROTCE.TXT"}, {"pdf", "diario.pdf"},  {"xlsx", "diario.xlsx"},   {"tabela", "linhas.xlsx"},
            {"texto", "diario.txt"}, {"html", "diario.html"}, {"png", "diario.png"},     {"matricial", "plano.txt"},
            {"escp", "plano.prn"},   {"ini", "Diario.ini"}};
        for (const auto& [escritor, nome] : escritores) {
            QTest::addRow("%s, disco cheio", escritor) << QString::fromLatin1(escritor) << QString::fromLatin1(nome) << true;
            QTest::addRow("%s, pasta que é arquivo", escritor) << QString::fromLatin1(escritor) << QString::fromLatin1(nome) << false;
        }
    }
    void falhaMantemOsAnteriores()
    {
        QFETCH(QString, escritor);
        QFETCH(QString, nome);
        QFETCH(bool, discoCheio);
        QTemporaryDir dir;
        QString pasta = dir.path();
        // A regular file named comum stands where the folder should be, so a destination such as
        // ".../comum/diario.pdf" fails with ENOTDIR and there is no old file to keep.
        if (!discoCheio) {
            QFile comum(dir.filePath(QStringLiteral("comum")));
            QVERIFY(comum.open(QIODevice::WriteOnly));
            comum.write("um arquivo, não uma pasta\n");
            comum.close();
            pasta = comum.fileName();
        }
        const QString destino = pasta + QLatin1Char('/') + nome;
        const QStringList arquivos = arquivosDe(escritor, destino, m_paginas.count());
        if (discoCheio) {
            // what the last run left, longer than the disk now holds
            for (const QString& a : arquivos) {
                QFile f(a);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // Each old file holds "[ESCOLHAS]\r\nANTIGA=" plus its own name, so the ini writer
                // can read it and pages cannot swap unnoticed. Even the shortest name, Diario.ini,
                // gives 31 bytes, more than the limit of 24 used below.
                f.write(QByteArray("[ESCOLHAS]\r\nANTIGA=") + QFileInfo(a).fileName().toLatin1() + "\r\n");
            }
        }
        // The snapshot covers the whole temporary folder, including comum in the second case.
        const QMap<QString, QByteArray> antes = retrato(dir.path());

        QString erro;
        bool ok = false;
        {
            // The limit exists only in this block and only for the full-disk rows, so it ends
            // before the checks and the retry below.
            std::optional<DiscoCheio> limite;
            if (discoCheio)
                limite.emplace(24);
            ok = grava(escritor, destino, m_paginas, &erro);
        }
        QVERIFY(!ok);
        // No byte changed and no file was added or removed.
        QCOMPARE(retrato(dir.path()), antes);
        // one message naming the file and the system's reason
        QVERIFY2(erro.startsWith(kPrefixo + pasta + QLatin1Char('/')), qPrintable(erro));
        QVERIFY2(erro.contains(qt_error_string(discoCheio ? EFBIG : ENOTDIR)), qPrintable(erro));
        // The closing sentence appears only in the full-disk case, because only there did an old
        // file exist to keep.
        QCOMPARE(erro.endsWith(QStringLiteral(". O arquivo anterior foi mantido.")), discoCheio);

        // with room again, the same call writes
        QString erroDepois;
        // The retry runs only in the full-disk case; the short-circuit skips it when the folder is
        // a file.
        QVERIFY2(!discoCheio || grava(escritor, destino, m_paginas, &erroDepois), qPrintable(erroDepois));
        // Every expected file now differs from what the previous run left, so each one was really
        // replaced.
        if (discoCheio)
            for (const QString& a : arquivos)
                QVERIFY(conteudo(a) != antes.value(QFileInfo(a).fileName()));
    }

    // The old file's place is taken whole: a link stays a link to the new
    // text, the file keeps its permissions, and nothing else is left.
    void substituiPeloLinkComAsPermissoes()
    {
        QTemporaryDir dir;
        const QString alvo = dir.filePath(QStringLiteral("dados/ERROTCE.TXT"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("dados")));
        QVERIFY(text::gravaInteiro(alvo, "antigo\r\n"));
        // Owner read and write plus group read make mode 0640, which the stat check expects after
        // the rewrite.
        QVERIFY(QFile::setPermissions(alvo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        const QString link = dir.filePath(QStringLiteral("ERROTCE.TXT"));
        // The link sits in the top folder and points into dados, so the write goes through the
        // link to the target.
        QVERIFY(QFile::link(alvo, link));
        // more than is kept in memory between writes
        const QByteArray novo = QByteArray(200 * 1024, 'n') + "\r\n";
        QString erro;
        QVERIFY2(text::gravaInteiro(link, novo, &erro), qPrintable(erro));
        // A successful write leaves the message empty.
        QVERIFY(erro.isEmpty());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(conteudo(alvo), novo);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(alvo).constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits.
        QCOMPARE(int(st.st_mode & 0777), 0640);
        // Only the target remains in its folder: nothing else was created beside it.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("dados"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ERROTCE.TXT")});
    }

    // A write that fails halfway through a large file, past what is kept
    // in memory, leaves the old file too.
    void falhaNoMeioDeUmArquivoGrande()
    {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("grande.txt"));
        QVERIFY(text::gravaInteiro(arquivo, "antigo\r\n"));
        text::ArquivoSeguro a(arquivo);
        bool escreveu = true;
        {
            // 40 chunks of 8 KiB come to 320 KiB against a 100 KiB limit. The loop stops at the
            // first write that returns false, and conclui is called only if every write succeeded.
            DiscoCheio limite(100 * 1024);
            for (int i = 0; i < 40 && escreveu; ++i)
                escreveu = a.escreve(QByteArray(8 * 1024, char('a' + i % 26)));
            escreveu = escreveu && a.conclui();
        }
        QVERIFY(!escreveu);
        // Once a write has failed, a second conclui still fails.
        QVERIFY(!a.conclui());
        // motivo holds the bare system text; erro wraps it in the full message with the path and
        // the closing sentence.
        QCOMPARE(a.motivo(), qt_error_string(EFBIG));
        QCOMPARE(a.erro(), kPrefixo + arquivo + QStringLiteral(": ") + qt_error_string(EFBIG) + QStringLiteral(". O arquivo anterior foi mantido."));
        QCOMPARE(conteudo(arquivo), QByteArray("antigo\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("grande.txt")});
    }
};

// Runs the slots of TstPlatformArquivos in declaration order; the moc include supplies the
// Q_OBJECT code for this class, which is declared in this .cpp.
QTEST_MAIN(TstPlatformArquivos)
#include "tst_platform_arquivos.moc"

/*
 * Locates the suite's INI files, reads the KVIR section of Kvir.ini into KvirSettings, and turns a
 * directory code into a path with resolvePath, which CaminhoSistema feeds with settings read
 * afresh on every call. Directory creation goes through the EnsureDir callback, so resolvePath can
 * be run without touching the disk, while CaminhoSistema passes ensureDirOnDisk. sondaBase builds
 * a database path from a code, attaches to it with the probe credential and sorts any failure into
 * a Sondagem state by the engine's text; TestaBase reduces that to a yes or no.
 */
#include "Configuracao.h"

#include "Credentials.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace data {

QString configDir()
{
    // An unset and an empty DIARIO_DIR both fall back to the executable's directory.
    QString dir = QProcessEnvironment::systemEnvironment().value(QStringLiteral("DIARIO_DIR"));
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = QDir(dir).absolutePath();
    // The trailing "/" lets callers append a file name directly, as kvirIniPath and xjqpaIniPath
    // do.
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString kvirIniPath() { return configDir() + QStringLiteral("Kvir.ini"); }
QString xjqpaIniPath() { return configDir() + QStringLiteral("XJQPA.INI"); }

KvirSettings readKvir(const QString& iniPath)
{
    const ini::IniFile f(iniPath);
    const QString sec = QStringLiteral("KVIR");
    KvirSettings s;
    s.ano = f.readString(sec, QStringLiteral("Ano"));
    s.servidor = f.readString(sec, QStringLiteral("Servidor"));
    s.servidorTabdef = f.readString(sec, QStringLiteral("ServidorTABDEF"));
    // Only the exact value "LINUX" changes anything later: resolvePath compares it
    // case-sensitively to pick the server's separator.
    s.soServidor = f.readString(sec, QStringLiteral("SO_Servidor"), QStringLiteral("WINDOWS"));
    s.caminhoBase = f.readString(sec, QStringLiteral("Caminho_Base_Dados"));
    s.diretorioServidor = f.readString(sec, QStringLiteral("Diretorio_Servidor"));
    s.caminhoTabdef = f.readString(sec, QStringLiteral("Caminho_Base_Dados_TABDEF"));
    return s;
}

QString rootOf(const QString& path)
{
    // Example: "D:/Dados/kvir_8/ARQ2004" gives "D:/Dados/KVIR_8", since the match ignores case but
    // the tail is written in capitals; a path without it comes back unchanged.
    const int i = path.indexOf(QLatin1String("KVIR_8"), 0, Qt::CaseInsensitive);
    return i < 0 ? path : path.left(i) + QStringLiteral("KVIR_8");
}

bool ensureDirOnDisk(const QString& dir)
{
    QDir d(dir);
    if (d.exists())
        return true;
    // QDir::mkdir creates only the last level, so a missing parent makes this return false.
    return QDir().mkdir(dir); // one level: the parent must exist
}

namespace {

// The year minus the number after the code's two-letter prefix, or minus 1 when there is none:
// with Ano "2004", "DA" gives 2003 and "DA3" gives 2001.
int previousYear(const QString& ano, const QString& rest)
{
    bool ok = false;
    const int y = ano.trimmed().toInt(&ok);
    if (!ok)
        throw SystemError(QStringLiteral("'%1' não é um ano válido").arg(ano));
    int n = 1;
    if (!rest.isEmpty()) {
        n = rest.trimmed().toInt(&ok);
        if (!ok)
            throw SystemError(QStringLiteral("'%1' não é um número válido").arg(rest));
    }
    return y - n;
}

} // namespace

// Two layouts: with a server name set, codes starting with B name the path as the server sees it
// ("server:" plus Caminho_Base_Dados with the server's separator) and the others name
// Diretorio_Servidor with the local separator; without a server every code resolves under
// Caminho_Base_Dados. Codes are matched in upper case.
QString resolvePath(const KvirSettings& s, const QString& codeIn, QChar sep, const EnsureDir& ensureDir)
{
    const QString B(sep);
    const QString code = codeIn.toUpper();
    const QString& Y = s.ano;
    const QString& S = s.servidor;
    // ServidorTABDEF and Caminho_Base_Dados_TABDEF fall back to the main server and to the KVIR_8
    // root of the base path.
    const QString ST = s.servidorTabdef.isEmpty() ? S : s.servidorTabdef;
    const QString& C = s.caminhoBase;
    const QString& DS = s.diretorioServidor;
    const QString CT = s.caminhoTabdef.isEmpty() ? rootOf(C) : s.caminhoTabdef;
    // the server's separator, whatever this workstation uses
    const QString P = s.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : QStringLiteral("\\");

    // Returns the directory so a code can return the created path directly; a refusal from
    // ensureDir becomes a SystemError naming it.
    auto created = [&](const QString& dir) {
        if (!ensureDir(dir))
            throw SystemError(QStringLiteral("Não é possível criar o diretório: ") + dir);
        return dir;
    };
    auto withSep = [&](const QString& root) { return root.endsWith(B) ? root : root + B; };

    // Yp is computed only for DA and BA codes, so a non-numeric Ano raises only for those; "BA2"
    // with Ano "2004" gives ARQ2002.
    const bool previous = code.startsWith(QLatin1String("DA")) || code.startsWith(QLatin1String("BA"));
    const QString Yp = previous ? QString::number(previousYear(Y, code.mid(2))) : QString();
    const QString yearDir = QStringLiteral("ARQ") + Y;

    if (!S.isEmpty()) {
        if (code == QLatin1String("D")) return DS + yearDir + B;
        // The base path is concatenated as it stands, so it has to end with the server's
        // separator: server "srv", base "/dados/", Ano "2004" on LINUX give "srv:/dados/ARQ2004/".
        if (code == QLatin1String("B")) return S + QLatin1Char(':') + C + yearDir + P;
        if (code.startsWith(QLatin1String("DA"))) return DS + QStringLiteral("ARQ") + Yp + B;
        if (code.startsWith(QLatin1String("BA"))) return S + QLatin1Char(':') + C + QStringLiteral("ARQ") + Yp + P;
        if (code == QLatin1String("TD")) return withSep(rootOf(DS)) + QStringLiteral("TABDEF") + B;
        // CT gets the server's separator only when it ends with neither that nor the local one.
        if (code == QLatin1String("TB"))
            return ST + QLatin1Char(':') + (CT.endsWith(P) || CT.endsWith(B) ? CT : CT + P) + QStringLiteral("TABDEF") + P;
        if (code == QLatin1String("BK")) return C + yearDir + P;
        if (code == QLatin1String("BKAD")) return created(DS + yearDir + B + QStringLiteral("BCK") + B);
        // The backup directory is created on the workstation's side (under Diretorio_Servidor),
        // but the path returned is the same directory as the server sees it; TPB does the same for
        // TEMP.
        if (code == QLatin1String("BKAB")) {
            created(DS + yearDir + B + QStringLiteral("BCK") + B);
            return C + yearDir + P + QStringLiteral("BCK") + P;
        }
        if (code == QLatin1String("AP")) return DS;
        if (code == QLatin1String("TPD")) return created(DS + yearDir + B + QStringLiteral("TEMP") + B);
        if (code == QLatin1String("TPB")) {
            created(DS + yearDir + B + QStringLiteral("TEMP") + B);
            return C + yearDir + P + QStringLiteral("TEMP") + P;
        }
        if (code == QLatin1String("DE")) return created(DS + yearDir + B + QStringLiteral("EXPORTA") + B);
        if (code == QLatin1String("DI")) return created(DS + yearDir + B + QStringLiteral("IMPORTA") + B);
        if (code == QLatin1String("RTM")) return created(DS + QStringLiteral("RTM") + B);
        if (code == QLatin1String("EXE")) return withSep(rootOf(DS));
        // With a server, an unknown code yields an empty string.
        return {};
    }

    // Without a server, B, D and BK all name the same year directory.
    if (code == QLatin1String("B") || code == QLatin1String("D") || code == QLatin1String("BK")) return C + yearDir + B;
    if (previous) return C + QStringLiteral("ARQ") + Yp + B;
    if (code == QLatin1String("AP")) return C;
    if (code == QLatin1String("BKAD") || code == QLatin1String("BKAB")) return created(C + yearDir + B + QStringLiteral("BCK") + B);
    if (code == QLatin1String("TPB") || code == QLatin1String("TPD")) return created(C + yearDir + B + QStringLiteral("TEMP") + B);
    if (code == QLatin1String("DE")) return created(C + yearDir + B + QStringLiteral("EXPORTA") + B);
    if (code == QLatin1String("DI")) return created(C + yearDir + B + QStringLiteral("IMPORTA") + B);
    if (code == QLatin1String("RTM")) return created(C + QStringLiteral("RTM") + B);
    if (code == QLatin1String("EXE")) return withSep(rootOf(C));
    // Without a server, TD, TB and any unknown code all fall through to TABDEF under the KVIR_8
    // root.
    return withSep(rootOf(C)) + QStringLiteral("TABDEF") + B;
}

QString CaminhoSistema(const QString& code)
{
    // Kvir.ini is read on every call, so a change to the file is seen by the next call.
    return resolvePath(readKvir(kvirIniPath()), code, QLatin1Char('/'), ensureDirOnDisk);
}

namespace {

// The engine says why in its text only; a local file that is not there is
// the one case of "not found".
Sondagem::Estado estadoDaFalha(const QString& caminho, const QString& motivo)
{
    // For a remote path only the engine's text can report a missing file.
    const bool remoto = caminho.indexOf(QLatin1Char(':')) > 1; // "host:/path"; "C:/..." has it at 1
    const QString t = motivo.toLower();
    // A missing local file wins over any other text; the text checks run on the lower-cased reason
    // in this order, so a reason matching several lists takes the first.
    if ((!remoto && !QFileInfo::exists(caminho)) || t.contains(QLatin1String("no such file")))
        return Sondagem::Estado::Ausente;
    if (t.contains(QLatin1String("read-only")) || t.contains(QLatin1String("read only")) || t.contains(QLatin1String("permission denied")))
        return Sondagem::Estado::SomenteLeitura;
    if (t.contains(QLatin1String("in use")) || t.contains(QLatin1String("lock")) || t.contains(QLatin1String("busy")))
        return Sondagem::Estado::EmUso;
    if (t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("unsupported on-disk structure"))
        || t.contains(QLatin1String("corrupt")) || t.contains(QLatin1String("bad checksum")) || t.contains(QLatin1String("wrong page type")))
        return Sondagem::Estado::Danificada;
    return Sondagem::Estado::Outra;
}

} // namespace

Sondagem sondaBase(const QString& fileName, const QString& code)
{
    QString c = code;
    // The first "D" becomes "B" so the probe attaches through the server-side path: "D" becomes
    // "B", "DA2" becomes "BA2", "BKAD" becomes "BKAB", "TPD" becomes "TPB".
    const int d = c.indexOf(QLatin1Char('D'));
    if (d >= 0)
        c[d] = QLatin1Char('B');
    Sondagem s;
    // A SystemError from path resolution is caught by the second handler too; caminho is then
    // empty, which estadoDaFalha reports as Ausente since an empty local path does not exist.
    try {
        s.caminho = CaminhoSistema(c) + fileName;
        const Credential cred = probeCredential();
        db::Connection probe(QStringLiteral("IBConnection"));
        probe.database = s.caminho;
        probe.user = cred.user;
        probe.password = cred.password;
        probe.open();
        // Opened and closed at once; estado keeps its default Aberta only when neither step threw.
        probe.close();
    } catch (const db::DbError& e) {
        s.motivo = e.text();
        s.estado = estadoDaFalha(s.caminho, s.motivo);
    } catch (const std::exception& e) {
        s.motivo = QString::fromUtf8(e.what());
        s.estado = estadoDaFalha(s.caminho, s.motivo);
    }
    return s;
}

bool TestaBase(const QString& fileName, const QString& code)
{
    return sondaBase(fileName, code).estado == Sondagem::Estado::Aberta;
}

} // namespace data

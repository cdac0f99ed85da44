#pragma once
// The suite's configuration file Kvir.ini and its directory codes.

#include <QString>
#include <functional>
#include <stdexcept>

namespace data {

// An error the module raises itself; its text is shown as it stands.
class SystemError : public std::runtime_error {
public:
    explicit SystemError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }
private:
    QString m_text;
};

struct KvirSettings {
    QString ano, servidor, servidorTabdef, soServidor, caminhoBase, diretorioServidor, caminhoTabdef;
};

// Directory holding Kvir.ini and XJQPA.INI: the environment variable
// DIARIO_DIR when set, else the executable's directory; ends with "/".
QString configDir();
QString kvirIniPath();
QString xjqpaIniPath();

KvirSettings readKvir(const QString& iniPath);

// The path cut just after its first "KVIR_8" (any case, written in capitals).
QString rootOf(const QString& path);

// Creates a missing directory (one level); false when it cannot.
using EnsureDir = std::function<bool(const QString&)>;
bool ensureDirOnDisk(const QString& dir);

// The path of a directory code; `sep` is the workstation's separator.
// Raises SystemError on a directory that cannot be created or a
// non-numeric year in a previous-year code.
QString resolvePath(const KvirSettings& s, const QString& code, QChar sep, const EnsureDir& ensureDir);

// Reads Kvir.ini afresh and resolves the code with this machine's separator.
QString CaminhoSistema(const QString& code);

// What the probe of a database file found, with the engine's reason.
struct Sondagem {
    enum class Estado { Aberta, Ausente, EmUso, SomenteLeitura, Danificada, Outra };
    Estado estado = Estado::Aberta;
    QString caminho;
    QString motivo; // the engine's text; empty when it opened
};
Sondagem sondaBase(const QString& fileName, const QString& code);

// Probes whether the database file under the code's directory opens.
bool TestaBase(const QString& fileName, const QString& code);

} // namespace data

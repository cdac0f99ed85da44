#pragma once
// A Firebird server of the test's own: /usr/sbin/firebird with its own
// firebird.conf, security database, lock directory and a free loopback port,
// all in a temporary directory removed afterwards. Nothing of the machine's
// own Firebird set-up is read or written. The server runs as the test's user,
// so it reads and writes the databases the test lays out.

#include "data/Credentials.h"
#include "demo/Demo.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing {

class ServidorPrivado {
public:
    ServidorPrivado() = default;
    ~ServidorPrivado() { para(); }
    ServidorPrivado(const ServidorPrivado&) = delete;
    ServidorPrivado& operator=(const ServidorPrivado&) = delete;

    // Empty on success, else why it could not start (kNaoInstalado when the
    // server is not on this machine).
    QString inicia(const QList<data::Credential>& usuarios);
    void para();

    // "localhost/PORT", the Servidor value of Kvir.ini.
    QString host() const { return QStringLiteral("localhost/%1").arg(m_porta); }
    // A database file of this machine as the server names it.
    QString caminho(const QString& arquivo) const { return host() + QLatin1Char(':') + arquivo; }

    static constexpr char kNaoInstalado[] = "Firebird server not installed";

private:
    bool responde() const;

    QTemporaryDir m_dir;
    QProcess m_servidor;
    quint16 m_porta = 0;
};

// CI sets CI (CI=true): there a server that does not start is a failure, not a skip.
bool emCI();

// The module's users on a private server: the year's, the auxiliary and the probe's.
QList<data::Credential> usuariosDoModulo();

// Lays the demo installation out in `opt.dir` (demo::createInstallation) and
// points its Kvir.ini at `servidor`: the year and events databases are
// reached through the server, as a workstation reaches them.
demo::Paths demoNoServidor(const ServidorPrivado& servidor, const demo::Options& opt);

// Copies the installation in `de` (Kvir.ini, XJQPA.INI, dados/) to `para` and
// points the copy at its own databases through `servidor`; none of the
// copied databases may be attached while it runs.
demo::Paths copiaDemoNoServidor(const ServidorPrivado& servidor, const QString& de, const QString& para, int ano = 2008);

} // namespace testing

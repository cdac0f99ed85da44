/*
 * Sets, before each connection opens, the database file it will use. The year base is named from
 * the KVIR ini's year and probed with sondaBase. Any result but open clears the path and throws
 * ErroDeConexao with a text for that state. The events base always gets one fixed file. The
 * Esolvar path comes from the XJQ-PA ini, keyed by the client's MEXER field, and its problems are
 * added to avisos instead of thrown.
 */
#include "Conexoes.h"

#include "Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"

#include <QFile>

namespace data {

void beforeConnectConexao(db::Connection& c)
{
    // Closing first makes the new path apply to the next open.
    c.close();
    const QString ano = ini::IniFile(kvirIniPath()).readString(QStringLiteral("KVIR"), QStringLiteral("ano"), QStringLiteral("2004"));
    // The file name is "KVIR" + year + ".FDB", with the year read from section KVIR, key "ano".
    const QString file = QStringLiteral("KVIR") + ano + QStringLiteral(".FDB");
    const Sondagem s = sondaBase(file, QStringLiteral("D"));
    // Only an open probe gives the connection a path; it is built from CaminhoSistema("B").
    if (s.estado == Sondagem::Estado::Aberta) {
        c.database = CaminhoSistema(QStringLiteral("B")) + file;
        return;
    }
    // The connection is left without a path when the exception propagates.
    c.database.clear();
    // "not found" only when it is not there: told so, a user may restore over the year's books
    const QString fim = QStringLiteral(" O Sistema será finalizado.\n\n") + s.motivo;
    // Every state but Ausente gets the probe's reason appended through fim; default covers any
    // other state.
    switch (s.estado) {
    case Sondagem::Estado::Ausente:
        throw ErroDeConexao(kErroNaBase, QStringLiteral("Base de Dados do sistema não encontrada ") + file + QStringLiteral("!!! O Sistema será finalizado."));
    case Sondagem::Estado::EmUso:
        throw ErroDeConexao(kErroNaBase, QStringLiteral("A Base de Dados do sistema ") + file
                                             + QStringLiteral(" está em uso por outro processo e não pôde ser aberta. Nada foi alterado nela.") + fim);
    case Sondagem::Estado::SomenteLeitura:
        throw ErroDeConexao(kErroNaBase, QStringLiteral("A Base de Dados do sistema ") + file
                                             + QStringLiteral(" não pode ser gravada (somente leitura ou sem permissão).") + fim);
    case Sondagem::Estado::Danificada:
        throw ErroDeConexao(kErroNaBase, QStringLiteral("A Base de Dados do sistema ") + file
                                             + QStringLiteral(" está danificada ou não é uma base válida. Não a substitua sem antes guardar uma cópia.") + fim);
    default:
        throw ErroDeConexao(kErroNaBase, QStringLiteral("Não foi possível abrir a Base de Dados do sistema ") + file + QLatin1Char('.') + fim);
    }
}

// Fixed file under CaminhoSistema("TB"), with no check that it exists.
void beforeConnectEventos(db::Connection& c)
{
    c.close();
    c.database = CaminhoSistema(QStringLiteral("TB")) + QStringLiteral("XJQ_PA.FDB");
}

// MEXER comes from the first row of cadcli. The ini key is "DIR" + MEXER in section PARAMORC; for
// example, MEXER "07" reads DIR07.
void beforeConnectEsolvar(db::Connection& c, db::Query& qrCliente, mensagens::Lista& avisos)
{
    qrCliente.close();
    qrCliente.open(QStringLiteral("select * from cadcli"));
    const QString mexer = qrCliente.text(QStringLiteral("MEXER")).trimmed();
    qrCliente.close();
    const QString e = ini::IniFile(xjqpaIniPath()).readString(QStringLiteral("PARAMORC"), QStringLiteral("DIR") + mexer);
    // An empty MEXER, or a path not containing it, is reported, but the path read is still
    // assigned.
    if (mexer.isEmpty() || !e.contains(mexer)) {
        avisos.erro(kErroNaBase, QStringLiteral("Caminho da Base de Dados do Esolvar") + mexer
                                     + QStringLiteral(" não esta especificado corretamente! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado de acordo com o exercício atual! O Sistema será finalizado."));
        c.database = e;
        return;
    }
    // A path that exists is used; one that does not is cleared and reported.
    if (QFile::exists(e)) {
        c.database = e;
        return;
    }
    c.database.clear();
    avisos.erro(kErroNaBase, QStringLiteral("Caminho da Base de Dados do Esolvar não foi encontrado! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado! O Sistema será finalizado."));
}

} // namespace data

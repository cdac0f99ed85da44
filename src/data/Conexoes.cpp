#include "Conexoes.h"

#include "Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"

#include <QFile>

namespace data {

void beforeConnectConexao(db::Connection& c)
{
    c.close();
    const QString ano = ini::IniFile(kvirIniPath()).readString(QStringLiteral("KVIR"), QStringLiteral("ano"), QStringLiteral("2004"));
    const QString file = QStringLiteral("KVIR") + ano + QStringLiteral(".FDB");
    if (TestaBase(file, QStringLiteral("D"))) {
        c.database = CaminhoSistema(QStringLiteral("B")) + file;
        return;
    }
    c.database.clear();
    throw ErroDeConexao(kErroNaBase, QStringLiteral("Base de Dados do sistema não encontrada ") + file + QStringLiteral("!!! O Sistema será finalizado."));
}

void beforeConnectEventos(db::Connection& c)
{
    c.close();
    c.database = CaminhoSistema(QStringLiteral("TB")) + QStringLiteral("XJQ_PA.FDB");
}

void beforeConnectEsolvar(db::Connection& c, db::Query& qrCliente, mensagens::Lista& avisos)
{
    qrCliente.close();
    qrCliente.open(QStringLiteral("select * from cadcli"));
    const QString mexer = qrCliente.text(QStringLiteral("MEXER")).trimmed();
    qrCliente.close();
    const QString e = ini::IniFile(xjqpaIniPath()).readString(QStringLiteral("PARAMORC"), QStringLiteral("DIR") + mexer);
    if (mexer.isEmpty() || !e.contains(mexer)) {
        avisos.erro(kErroNaBase, QStringLiteral("Caminho da Base de Dados do Esolvar") + mexer
                                     + QStringLiteral(" não esta especificado corretamente! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado de acordo com o exercício atual! O Sistema será finalizado."));
        c.database = e;
        return;
    }
    if (QFile::exists(e)) {
        c.database = e;
        return;
    }
    c.database.clear();
    avisos.erro(kErroNaBase, QStringLiteral("Caminho da Base de Dados do Esolvar não foi encontrado! Verifique no Módulo XJQ-PA na opção parametros se o caminho da base do esolvar está selecionado! O Sistema será finalizado."));
}

} // namespace data

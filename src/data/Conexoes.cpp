#include "Conexoes.h"

#include "Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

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
    ui::Messages::error(QStringLiteral("Erro na Base de Dados"),
                        QStringLiteral("Base de Dados do sistema não encontrada ") + file + QStringLiteral("!!! O Sistema será finalizado."));
}

void beforeConnectEventos(db::Connection& c)
{
    c.close();
    c.database = CaminhoSistema(QStringLiteral("TB")) + QStringLiteral("XJQ_PA.FDB");
}

} // namespace data

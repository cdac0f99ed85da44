#include "Aplicacao.h"

#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationDisplayName(QStringLiteral("Diário / Razão"));
}

void TAplicacao::mostraErro(const QString& text) { ui::Messages::error(QStringLiteral("Erro"), text); }

bool TAplicacao::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        mostraErro(e.text());
    } catch (const data::SystemError& e) {
        mostraErro(e.text());
    } catch (const std::exception& e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
    return false;
}

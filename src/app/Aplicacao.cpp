#include "Aplicacao.h"

#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    // no display name: the toolkit would append it to every caption
    instalaTraducoes(*this);
}

bool TAplicacao::instalaTraducoes(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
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

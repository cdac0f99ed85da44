/*
 * Sets up the application object. It makes Brazilian Portuguese the default locale and installs
 * the toolkit's catalogue plus a small translator of its own. Every event dispatch goes through
 * notify, which turns an escaped database, system or standard exception into an error box so the
 * program keeps running.
 */
#include "Aplicacao.h"

#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// What the toolkit's Portuguese catalogue lacks: the file dialog's kind of a
// folder.
class TraducoesProprias : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Reporting not empty makes the toolkit consult this translator even though it loads no file.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(context);
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // "Folder" is matched in any context. Returning an empty string lets the lookup fall
        // through to the qtbase catalogue.
        if (qstrcmp(source, "Folder") == 0)
            return QStringLiteral("Pasta");
        return QString();
    }
};

} // namespace

TAplicacao::TAplicacao(int& argc, char** argv) : QApplication(argc, argv)
{
    // no display name: the toolkit would append it to every caption
    instalaTraducoes(*this);
}

bool TAplicacao::instalaTraducoes(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* qt = new QTranslator(&app);
    // When the catalogue is missing, the translator is deleted and the custom one is never
    // installed either.
    if (!qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    if (!QCoreApplication::installTranslator(qt))
        return false;
    // installed last, asked first; everything else falls through to the catalogue
    return QCoreApplication::installTranslator(new TraducoesProprias(&app));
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
    // This is reached only after an exception, and the event counts as not handled.
    return false;
}

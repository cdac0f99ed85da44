// Start-up: the data module connects to the year's database before any
// window; when it cannot, the program ends (its handler has said why).
#include "data/Udados.h"
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Diário / Razão"));
    ui::WidgetMessageBackend boxes;
    ui::Messages::setBackend(&boxes);

    std::unique_ptr<data::Tdm> module;
    try {
        module = std::make_unique<data::Tdm>();
    } catch (const std::exception&) {
        return 1;
    }
    data::dm = module.get();

    // Until the main window exists: the client the installation belongs to.
    QString client;
    try {
        data::dm->qrCliente.open();
        client = data::dm->qrCliente.text(QStringLiteral("CLNT1"));
        data::dm->qrCliente.close();
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro na Base de Dados"), e.text());
    }
    QLabel w(QStringLiteral("Diário / Razão\n\n%1").arg(client));
    w.setWindowTitle(QStringLiteral("Diário / Razão"));
    w.resize(560, 220);
    w.setAlignment(Qt::AlignCenter);
    w.show();
    const int rc = app.exec();
    data::dm = nullptr;
    return rc;
}

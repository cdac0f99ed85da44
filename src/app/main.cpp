// Start-up: the data module connects to the year's database before any
// window; when it cannot, the program says why and ends.
#include "app/Aguarde.h"
#include "app/Aplicacao.h"
#include "app/SinaisDeSaida.h"
#include "app/Telas.h"
#include "app/TelasOcultas.h"
#include "app/principal.h"
#include "common/ui/MostraMensagens.h"
#include "data/Conexoes.h"
#include "data/Udados.h"
#include "platform/ui/MessageBoxes.h"

#include <QScreen>

int main(int argc, char** argv)
{
    SinaisDeSaida::bloqueia(); // before any thread exists
    TAplicacao app(argc, argv);
    ui::WidgetMessageBackend boxes;
    ui::Messages::setBackend(&boxes);

    std::unique_ptr<data::Tdm> module;
    try {
        module = std::make_unique<data::Tdm>();
    } catch (const data::ErroDeConexao& e) {
        mensagens::mostra(e.mensagem());
        return 1;
    } catch (const std::exception&) {
        return 1;
    }
    module->avisos.aoAcrescentar = [](const mensagens::Mensagem& m) { mensagens::mostra(m); };
    data::dm = module.get();

    int rc = 1;
    try {
        TFrmPrincipalDiario8 principal(*module);
        registraTelas(principal, *module);
        TelasOcultas ocultas(*module);
        TFrmAguarde aguarde;
        // as "Sair", also in edit state (whose lock disables the menu)
        SinaisDeSaida sinais([&principal] { principal.close(); });
        // without a window manager "maximised" means nothing: take the screen
        principal.setGeometry(app.primaryScreen()->availableGeometry());
        principal.showMaximized();
        rc = app.exec();
    } catch (const db::DbError& e) {
        TAplicacao::mostraErro(e.text());
    } catch (const std::exception& e) {
        TAplicacao::mostraErro(QString::fromUtf8(e.what()));
    }
    data::dm = nullptr;
    return rc;
}

#pragma once
// The main window: MDI frame with the heading strip, the shortcut bar, the
// main and right-click menus and the status bar; opens every screen.

#include "common/ui/funcoes.h"

#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMap>
#include <QMdiArea>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QToolButton;
namespace data { class Tdm; }
namespace ui { class GroupBar; }

// The screens the main window opens.
enum class Tela {
    Inconsistencias, PlanoContas, HistoricoPadrao, ConfigIniciais, InicialAutomatico, InicialManual, TabelaEventos,
    LancRotina, Manutencao, LancAutomatico, Incorpora, Final, Checagem,
    RascunhoPeriodo, RascunhoRegistro, Diario, Razao, RazaoSistema, Balancete, ParamImp, ConferenciaLivros, Execucoes
};

// Adds CONDIA.AUTOMA when the column is missing; true when it was added.
bool garanteColunaAutoma(data::Tdm& dm);

class TFrmPrincipalDiario8 : public QMainWindow, public funcoes::NavigationHost {
    Q_OBJECT
public:
    explicit TFrmPrincipalDiario8(data::Tdm& dm, QWidget* parent = nullptr);
    ~TFrmPrincipalDiario8() override;

    // Screens register how they are made: a working screen (MDI child) or a
    // modal dialog. A menu entry without a registered screen does nothing.
    using Fabrica = std::function<QWidget*(QWidget* parent)>;
    void registraTela(Tela t, Fabrica f) { m_fabricas[t] = std::move(f); }
    // Opens a working screen as the single maximised MDI child.
    QWidget* ABRE(const Fabrica& fabrica);
    QWidget* telaAtiva() const;
    void setNavigationEnabled(bool enabled) override;
    bool navigationEnabled() const { return m_navegacao; }

    // Controls
    QWidget* painel2;
    QLabel* lblprincipal;
    QLabel* lblsubtitulo;
    QWidget* Panel3;
    QToolButton* SpeedButton13;
    QToolButton* SpeedButton12;
    QToolButton* SpeedButton15;
    QWidget* Panel1;
    QToolButton* btnfechar;
    ui::GroupBar* barra;
    QMdiArea* mdi;
    QMenu* popprin;
    QLabel* painelStatus[4];
    QMap<Tela, QAction*> itensMenu;   // main menu entries
    QMap<Tela, QAction*> itensPopup;  // right-click menu entries
    QMap<Tela, QToolButton*> botoesBarra;
    QAction* itemSair;
    QList<QAction*> acoesNavegacao; // what the edit state locks
    // The bar's captions as built; a mnemonic the active screen's buttons use
    // is taken out of the bar while that screen is active.
    QHash<QAction*, QString> legendasBarra;
    void ajustaMnemonicos();

public slots:
    void btnfecharClick();
    void SpeedButton13Click();
    void SpeedButton12Click();
    void SpeedButton15Click();
    void executa(Tela t);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void montaCabecalho();
    void montaBarra();
    void montaMenus();
    void montaStatus();
    void modal(Tela t);
    QAction* item(QWidget* menu, const QString& caption, Tela t, bool hidden = false);

    data::Tdm& m_dm;
    QMap<Tela, Fabrica> m_fabricas;
    QPointer<QWidget> m_tela;
    bool m_navegacao = true;
    bool m_mostrada = false;
};

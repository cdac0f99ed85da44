/*
 * Declares a widget with a tab control whose pages each have a grid and share one popup menu,
 * working through the relacao::Relacionamentos service it holds. It keeps a reference to the data
 * module and a flag that starts false.
 */
#pragma once
// Links of bank accounts and extra-budget fichas to the chart, one page each.

#include "opening/Relacionamentos.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }
class Tfrmlocalizabalco;

class TfrmRelacao : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRelacao(data::Tdm& dm, QWidget* parent = nullptr);

    relacao::Relacionamentos servico;
    QTabWidget* PAGE;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::DBGrid* DBGrid3;
    QMenu* pop1;
    QAction* Alterar1;
    QAction* Excluir1;
    QAction* menureceita;
    QAction* menudespesa;

    // The tab index is cast straight to relacao::Pagina, so the tabs must stay in the enum's
    // order; with no tab, currentIndex gives -1.
    relacao::Pagina pagina() const { return relacao::Pagina(PAGE->currentIndex()); }
    ui::DBGrid* grade(relacao::Pagina p) const;

public slots:
    void PAGEChange();
    void escolheConta();
    void Excluir1Click();
    void menureceitaClick();
    void menudespesaClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    ui::DBGrid* criaGrade(const char* nome, relacao::Pagina p, const QStringList& campos, const QStringList& titulos);
    void linhaMudou(relacao::Pagina p, int linha);
    void copia(relacao::Pagina destino);
    data::Tdm& m_dm;
    bool m_mostrada = false;
};

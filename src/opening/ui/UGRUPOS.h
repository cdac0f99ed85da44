/*
 * Declares the events-table dialog. It holds an eventos::TabelaEventos service and a separate
 * preview dataset, cdsPrevia, and exposes its four grids, memo, two filter edits, total label and
 * buttons as public members. User actions arrive through the slots, while showing, event filtering
 * and closing go through the three overridden QDialog hooks.
 */
#pragma once
// The events table: events, their groups, the group's SQL with its preview,
// and the audit court's unified chart to find accounts.

#include "opening/TabelaEventos.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAware.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace data { class Tdm; }

class TFRMTABELAEVENTOS : public QDialog {
    Q_OBJECT
public:
    explicit TFRMTABELAEVENTOS(data::Tdm& dm, QWidget* parent = nullptr);

    eventos::TabelaEventos servico;
    db::ClientDataSet cdsPrevia{QStringLiteral("cdsPrevia")};
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid4;
    ui::DBMemo* DBMemo1;
    QPushButton* BitBtn1;
    ui::DBGrid* DBGrid3;
    QLabel* lbltotal;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    ui::DBGrid* DBGrid2;
    QPushButton* btnimprime;

public slots:
    void BitBtn1Click();
    void btnimprimeClick();
    void DBGrid3TitleClick(int campo);
    void Edit1Change();
    void Edit2Change();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    ui::DBGrid* grade(const char* nome);
    void editorFechado(db::ClientDataSet& ds);
    // A reference, so the Tdm given to the constructor must outlive the dialog.
    data::Tdm& m_dm;
    bool m_mostrada = false;
};

#pragma once
// The journal checks screen: runs checagem:: once per opening, shows each
// check's status and the result lines, prints them, and previews the journal
// lines a finding points at.

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/ui/DBGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

class TfrmChecagem : public QWidget {
    Q_OBJECT
public:
    explicit TfrmChecagem(data::Tdm& dm, QWidget* parent = nullptr);

    QLabel* DT;
    QLabel* DATAFINAL;
    QList<QLabel*> legendas; // the nine captions
    QList<QLabel*> SITU;     // SITU1 .. SITU8, situ9
    QList<QLabel*> V;        // ticks V1 .. V8, v9
    QList<QLabel*> X;        // crosses X1 .. X8, x9
    QLabel* Panel2;
    ui::DBGrid* DBGrid1;
    QPushButton* btnok;
    QPushButton* btnimprime;
    QPushButton* btncancel;
    QTimer Timer1;
    int tagTimer = 0;
    db::ClientDataSet TBLTEMP{QStringLiteral("TBLTEMP")};
    db::ClientDataSet cdsimprime{QStringLiteral("cdsimprime")};

    // Shows a laid-out report; tests replace it.
    std::function<void(report::Report&, const QString& titulo)> mostra;

    // The status of check `i` (0-based): 0 "OK", 1 "ERRO ENCONTRADO", -1 "FALHA DO SISTEMA".
    void situacao(int i, int codigo);

public slots:
    void btnokClick();
    void btnimprimeClick();
    void btncancelClick();
    void DBGrid1DblClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abreResultado();
    data::Tdm& m_dm;
    bool m_mostrada = false;
};

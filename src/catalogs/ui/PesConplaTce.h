/*
 * Declares the expense-account search dialog; rb1's state goes with Edit1's text to the query
 * builder, and CdsBalco feeds DBGrid1.
 */
#pragma once
// Search of expense (class 3) accounts with their analytic/synthetic type.

#include "LookupDialog.h"

#include <QRadioButton>
class TFrmPesConplaTce : public TLookupDialog {
    Q_OBJECT
public:
    explicit TFrmPesConplaTce(data::Tdm& dm, QWidget* parent = nullptr);
    QRadioButton* rb1;
    QRadioButton* rb2;
    QLineEdit* Edit1;
    QPushButton* BitBtn5;
    ui::DBGrid* DBGrid1;
    db::ClientDataSet CdsBalco{QStringLiteral("CdsBalco")};

public slots:
    void BitBtn5Click();

protected:
    void showEvent(QShowEvent* e) override;
};

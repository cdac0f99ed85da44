#pragma once
// Print parameters of the workstation, kept in "Diario.ini" beside the program.

#include "reports/ParametrosImpressao.h"
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

class TfrmParamImp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParamImp(QWidget* parent = nullptr);
    QCheckBox* chkVer;
    QCheckBox* chkImpMatricial;
    QPushButton* btnOK;

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
};

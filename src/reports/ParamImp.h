#pragma once
// Print parameters of the workstation, kept in "Diario.ini" beside the program.

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

namespace paramimp {
QString arquivo();
// True when the key holds exactly "S".
bool verificacao();
bool impressoraMatricial();
void grava(bool verificacao, bool matricial);
} // namespace paramimp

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

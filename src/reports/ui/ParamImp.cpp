/*
 * A dialog for the two workstation print flags. It reloads them from paramimp each time it is
 * shown and writes both through `paramimp::grava` only on OK; closing it any other way saves
 * nothing.
 */
#include "ParamImp.h"

#include "data/Configuracao.h"
#include "platform/ini/IniFile.h"

#include <QVBoxLayout>

TfrmParamImp::TfrmParamImp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParamImp"));
    setWindowTitle(QStringLiteral("Parâmetros de Impressão"));
    auto* v = new QVBoxLayout(this);
    chkVer = new QCheckBox(QStringLiteral("Habilitar Verificação para Impressão Direta ou Visualizada em Tela ?"), this);
    chkVer->setObjectName(QStringLiteral("chkVer"));
    chkImpMatricial = new QCheckBox(QStringLiteral("Imprimir em Impressora Matricial."), this);
    chkImpMatricial->setObjectName(QStringLiteral("chkImpMatricial"));
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    v->addWidget(chkVer);
    v->addWidget(chkImpMatricial);
    v->addWidget(btnOK, 0, Qt::AlignRight);
    connect(btnOK, &QPushButton::clicked, this, &TfrmParamImp::btnOKClick);
}

void TfrmParamImp::showEvent(QShowEvent* e)
{
    // Reloading on every show discards ticks left by an earlier showing that was closed without
    // OK.
    QDialog::showEvent(e);
    chkVer->setChecked(paramimp::verificacao());
    chkImpMatricial->setChecked(paramimp::impressoraMatricial());
}

void TfrmParamImp::btnOKClick()
{
    paramimp::grava(chkVer->isChecked(), chkImpMatricial->isChecked());
    accept();
}

#pragma once
// Chart of accounts printout: one class or all, with or without values,
// on a page printer (report) or a dot-matrix printer (character layout).

#include "catalogs/ImprimePlanoReport.h"
#include "platform/db/ClientDataSet.h"
#include "platform/dotmatrix/DotMatrix.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace data { class Tdm; }

class TFrmimprimeplano : public QDialog {
    Q_OBJECT
public:
    explicit TFrmimprimeplano(data::Tdm& dm, QWidget* parent = nullptr);
    QComboBox* ComboPlano;
    QCheckBox* chvalor;
    QPushButton* btnok;
    QPushButton* btncancel;
    db::ClientDataSet QUERY1{QStringLiteral("QUERY1")};

public slots:
    void btnokClick();

private:
    data::Tdm& m_dm;
};

#pragma once
// Chart of accounts printout: one class or all, with or without values,
// on a page printer (report) or a dot-matrix printer (character layout).

#include "platform/db/ClientDataSet.h"
#include "platform/dotmatrix/DotMatrix.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>

namespace data { class Tdm; }

namespace imprimeplano {
// "_" (any class) when nothing or "TODOS" is chosen, else the class digit.
QString prefixo(const QString& item);
QString comando(const QString& prefixo);
QString nomeClasse(const QString& classe, bool matricial);
// Opens `q` on the chosen class, in account order.
void abre(db::ClientDataSet& q, data::Tdm& dm, const QString& prefixo);
report::Report relatorio(data::Tdm& dm, db::ClientDataSet& q, bool comValor);
void matricial(dotmatrix::Document& doc, data::Tdm& dm, db::ClientDataSet& q, bool comValor);
} // namespace imprimeplano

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

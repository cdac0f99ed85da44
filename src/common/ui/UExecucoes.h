#pragma once
// "Execuções": the record of the jobs run on the year (opening, routine,
// incorporation, closing, checks...), newest first: when, what, on what, from
// which workstation, how it ended and what it deleted and wrote.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace db { class Connection; }

class TfrmExecucoes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExecucoes(db::Connection& ano, QWidget* parent = nullptr);

    QTableWidget* grade;
    QPushButton* btnAtualizar;
    QPushButton* btnFechar;
    QLabel* situacao;

public slots:
    void btnAtualizarClick();

private:
    db::Connection& m_ano;
};

#pragma once
// The inconsistency screen: runs the budget-data verification, shows
// ERROTCE.TXT, prints it and leads to the unpaid commitments' screen.

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <memory>

namespace data { class Tdm; }

class TFrmInconsistencia : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInconsistencia(data::Tdm& dm, QWidget* parent = nullptr);

    // Set by the program: the wait window shown while the checks run, and
    // the unpaid commitments' screen ("Restos a Pagar"), shown modally.
    std::function<std::unique_ptr<QWidget>()> criaAguarde;
    std::function<void(QWidget* owner)> abreRestos;

    QWidget* PANEL_ERRO;
    QLabel* titulo;
    QTextEdit* MEMO1;
    QPushButton* btnimprime;
    QPushButton* btnverifica;
    QPushButton* BitBtn1;

    // LOA_VERIFICACAO_INICIAL on the data module's connection: true when
    // the file holds a line.
    bool verifica();

public slots:
    void btnverificaClick();
    void btnimprimeClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    data::Tdm& m_dm;
    bool m_mostrada = false;
};

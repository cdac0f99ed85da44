#pragma once
// A small four-function calculator, one window for the whole program.

#include <QLineEdit>
#include <QWidget>

class TCalculadora : public QWidget {
    Q_OBJECT
public:
    explicit TCalculadora(QWidget* parent = nullptr);
    QLineEdit* visor;
    // Shows the one calculator, creating it when there is none; a window of
    // its owner, which closes it when it closes.
    static TCalculadora* mostra(QWidget* dono = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void tecla(const QString& t);
    double m_acumulado = 0;
    QString m_operacao;
    bool m_novo = true;
};

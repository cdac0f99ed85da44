#pragma once
// The wait window: shown on top while a long check runs.

#include <QProgressBar>
#include <QWidget>

class TFrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);
    QProgressBar* progresso;
};

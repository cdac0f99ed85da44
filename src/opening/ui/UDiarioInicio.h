#pragma once
// The automatic opening of the fiscal year: four steps chosen by check
// boxes, each reporting "OK" or "Erro", and the error file of the checks.

#include "opening/OpeningRun.h"
#include "platform/report/PageList.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace data { class Tdm; }

class TFrmInicialDiario : public QWidget {
    Q_OBJECT
public:
    explicit TFrmInicialDiario(data::Tdm& dm, QWidget* parent = nullptr);

    QCheckBox* check1;
    QCheckBox* Check2;
    QCheckBox* Check5;
    QCheckBox* Check4;
    QLabel* SITU1;
    QLabel* SITU2;
    QLabel* SITU5;
    QLabel* situ4;
    QLabel* labeltermino;
    QPushButton* btnok;
    QPushButton* btncancel;
    QPlainTextEdit* Memo1;
    QPushButton* btnimprime;
    QPushButton* BitBtn1;
    // tick and cross of each step, in the order of the boxes above
    QLabel* certo[4];
    QLabel* errado[4];

    // Shows a printout; the preview window unless a test looks at the pages.
    std::function<void(report::PageList pages, const QString& title)> mostraRelatorio;

public slots:
    void btnokClick();
    void btncancelClick();
    void btnimprimeClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void situacao(abertura::Passo p, bool ok);
    // The jobs' questions as boxes (No preselected), their messages as they come, the books check after.
    trabalho::Progresso progresso();
    void mostraArquivoErros();
    data::Tdm& m_dm;
    abertura::OpeningRun m_run;
    bool m_mostrada = false;
};

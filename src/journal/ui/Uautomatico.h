#pragma once
// The automatic patrimonial entries: one movement of an asset-system account
// of the older journal and its counterpart lines from the rule table. The
// rules and the writing are lancautomatico:: (journal/LancAutomatico).

#include "journal/LancAutomatico.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class TCaixaVinculo;
namespace data { class Tdm; }

class TFRMAUTOMATICO : public QWidget {
    Q_OBJECT
public:
    explicit TFRMAUTOMATICO(data::Tdm& dm, QWidget* parent = nullptr);
    ~TFRMAUTOMATICO() override;

    QPushButton* btnincluir;
    QPushButton* btnAlterar;
    QPushButton* btnImprimir;
    QPushButton* btnorganizar;
    QLineEdit* dbbalco;
    QToolButton* btnconsulta;
    QLabel* titco;
    TCaixaVinculo* vinculo;
    ui::MaskEdit* dtlan;
    QLineEdit* editdebito;
    QLineEdit* editcredito;
    QPlainTextEdit* memo1;
    QGroupBox* origemCDR;
    QRadioButton* Itemcompra;
    QRadioButton* itemDoacao;
    QRadioButton* itemreavaliacao;
    QGroupBox* origemPL;
    QRadioButton* itemCancelamento;
    QRadioButton* itempagamento;
    QLabel* ORIGEMP;
    ui::DBGrid* DBGrid1;
    QPushButton* btnok;
    QPushButton* btncancel;

    db::ClientDataSet lista{QStringLiteral("QUERY1")};

    // The account look-up; returns the chosen code and title -> nature, or
    // nothing. Tests replace it.
    std::function<std::optional<std::pair<QString, QString>>(const QString& filtro)> pesquisaConta;
    // The printout of the listed lines; set by the program.
    std::function<void(QWidget* owner)> imprime;

public slots:
    void btnincluirClick();
    void dbbalcoExit();
    void editdebitoExit();
    void editcreditoExit();
    void btnokClick();
    void btncancelClick();
    void btnAlterarClick();
    void btnorganizarClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void verificaCondicao();
    void aplica(const lancautomatico::Valores& v);
    void abreLista(const QString& ordem = QStringLiteral("DATAE;AUTOMA;IMP;SEQ"));
    void consultaConta();
    lancautomatico::Origem origemVisivel() const;
    int escolha() const;

    data::Tdm& m_dm;
    QString m_lado;
    std::optional<lancautomatico::Regra> m_regra;
    bool m_mostrada = false;
};

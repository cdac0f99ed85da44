#pragma once
// Journal maintenance: find lines of the journal by a combination of
// filters, see them with the totals of the selection, add, change and
// delete lines (through the entry edit dialog).

#include "platform/ui/DBGrid.h"
#include "platform/ui/MaskEdit.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace data { class Tdm; }

namespace manutencao {
// Font colour by the account's class, background by odd/even record number.
QVariant corLinha(const QString& balco, int recNo, int role);
} // namespace manutencao

class Tfrmmanutencao : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmmanutencao(data::Tdm& dm, QWidget* parent = nullptr);
    // The screen named "frmmanutencao" under `dono`, created without being
    // shown when there is none (only the creation step runs).
    static Tfrmmanutencao* criaSemMostrar(data::Tdm& dm, QWidget* dono);

    QPushButton* btnincluir;
    QPushButton* btnAlterar;
    QPushButton* btnExcluir;
    ui::MaskEdit* EDITBALCO;
    QToolButton* BTNBALCO;
    QComboBox* ComboFiltro;
    QComboBox* CbEntidade;
    QLineEdit* EDVINGRUPO;
    QLineEdit* EDVINCODIGO;
    QToolButton* btnconsultaPre;
    QLineEdit* EDFONGRUPO;
    QLineEdit* EDFONCODIGO;
    ui::MaskEdit* de;
    ui::MaskEdit* ate;
    QPushButton* BTFILTRA;
    QPushButton* BitBtn3;
    QPushButton* btnPlanilha;
    QLabel* painelAviso;
    ui::DBGrid* DBGrid1;
    QWidget* painelTotais;
    QLabel* lblCredito;
    QLabel* lblDebito;
    QLabel* lblSaldo;
    QPushButton* btnok;
    QPushButton* btncancel;
    // Mode of the edit dialog: "INCLUSAO" or "ALTERACAO".
    QString modo;

    // The lines of account `balco` dated `data` (either may be empty),
    // standing on the line `sequencia` (the other filters cleared), as a
    // finding or a ledger line leads here. False when that line is not among them.
    bool mostraLinha(const QString& balco, const QDate& data, qint64 sequencia);
    // The screen in a modal window of its own over `parent`, on that line.
    static void abreNaLinha(data::Tdm& dm, const QString& balco, const QDate& data, qint64 sequencia, QWidget* parent);

public slots:
    void BTFILTRAClick();
    void BitBtn3Click();
    void BTNBALCOClick();
    void btnconsultaPreClick();
    void btnincluirClick();
    void btnAlterarClick();
    void btnExcluirClick();
    void btnPlanilhaClick();

public:
    // The grid's lines (filter applied) as a spreadsheet table; false when it could not be written.
    bool exportaPlanilha(const QString& arquivo, QString* erro = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaGrade();
    void abreDiario();
    void mostraTotais(bool visivel);
    // Reruns the totals of the last "FILTRAR" while they are shown (after a line changed).
    void atualizaTotais();
    void saidaVinculo(QLineEdit* edit);
    int editaLinha();
    data::Tdm& m_dm;
    bool m_mostrada = false;
    QString m_comandoTotais;
};

/*
 * Asks which class of the chart to print, or all of them, and whether to print values, then prints
 * on the configured kind of printer. Ok opens QUERY1 on the prefix derived from the chosen combo
 * text. It builds a dot-matrix document or a report inside one read transaction, ends that
 * transaction, shows the preview and accepts.
 */
#include "UimprimePlano.h"

#include "data/Udados.h"
#include "platform/dotmatrix/ui/DotMatrixPreview.h"
#include "platform/report/ui/Preview.h"
#include "platform/text/Formats.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"
#include "reports/CabecalhoReport.h"
#include "reports/ui/ParamImp.h"

#include <QLabel>
#include <QVBoxLayout>
#include <optional>

TFrmimprimeplano::TFrmimprimeplano(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmimprimePlano"));
    setWindowTitle(QStringLiteral("Imprime Plano de Contas..."));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("ESCOLHA O PLANO"), this);
    titulo->setStyleSheet(QStringLiteral("background: #008080; color: white; font-weight: bold; padding: 3px;"));
    v->addWidget(titulo);
    ComboPlano = new QComboBox(this);
    ComboPlano->setObjectName(QStringLiteral("ComboPlano"));
    ComboPlano->addItems({QStringLiteral("1 - ATIVO"), QStringLiteral("2 - PASSIVO"), QStringLiteral("3 - DESPESAS"), QStringLiteral("4 - RECEITAS"),
                          QStringLiteral("5 - RESULTADO DIMINUTIVO DO EXERCICIO"), QStringLiteral("6 - RESULTADO AUMENTATIVO DO EXERCICIO"),
                          QStringLiteral("TODOS")});
    // No class starts chosen; pressing Ok with none picked passes an empty currentText to prefixo.
    ComboPlano->setCurrentIndex(-1);
    v->addWidget(ComboPlano);
    chvalor = new QCheckBox(QStringLiteral("Imprime com Valor"), this);
    chvalor->setObjectName(QStringLiteral("chvalor"));
    v->addWidget(chvalor);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    connect(btnok, &QPushButton::clicked, this, &TFrmimprimeplano::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmimprimeplano::btnokClick()
{
    // the accounts and the header from one snapshot, while others may write
    std::optional<db::Transaction> leitura(std::in_place, m_dm.Conexao, db::Modo::Leitura);
    imprimeplano::abre(QUERY1, m_dm, imprimeplano::prefixo(ComboPlano->currentText()));
    if (paramimp::impressoraMatricial()) {
        dotmatrix::Document doc;
        imprimeplano::matricial(doc, m_dm, QUERY1, chvalor->isChecked());
        // The document is complete, so the read transaction held in the optional ends before the
        // modal preview opens.
        leitura.reset();
        dotmatrix::PreviewDialog previa(doc, QStringLiteral("Plano de Contas"), this);
        ui::Modal::exec(previa);
    } else {
        report::Report r = imprimeplano::relatorio(m_dm, QUERY1, chvalor->isChecked());
        // The same order for the report: it is built first, then the transaction ends.
        leitura.reset();
        report::preview(r, QStringLiteral("Plano de Contas"), this);
    }
    // QUERY1 is closed only after the preview has been dismissed.
    QUERY1.close();
    // the choice is done with once its printout has been seen
    accept();
}

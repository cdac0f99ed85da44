/*
 * Browses the chart of accounts held in the shared m_dm.cdsConpla and lets the user correct the
 * title of the current account. Both edits and the grid follow that data set's current record.
 * Alterar puts it in edit with only the title open, Ok saves through plano::salva and re-reads the
 * chart, Cancela undoes the edit, and Localizar moves to an account picked in Tfrmlocalizabalco.
 * Incluir and Excluir only show a refusal, and Enter in the grid either saves while Ok is enabled
 * or closes the window.
 */
#include "UBalco.h"

#include "Ulocalizabalco.h"
#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QVBoxLayout>

TFrmBalco::TFrmBalco(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmBalco"));
    setWindowTitle(QStringLiteral("Consulta de Codigo Patrimonial"));
    resize(618, 446);
    auto* v = new QVBoxLayout(this);
    btnincluir = ui::pushButton(this, "btnincluir", QStringLiteral("&Incluir"), QStringLiteral("Novo Codigo Patrimonial"));
    btnAlterar = ui::pushButton(this, "btnAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar Codigo Patrimonial"));
    btnExcluir = ui::pushButton(this, "btnExcluir", QStringLiteral("&Excluir"), QStringLiteral("Eliminar Codigo Patrimonial"));
    btnImprimir = ui::pushButton(this, "btnImprimir", QStringLiteral("Im&primir"));
    btnLocalizar = ui::pushButton(this, "btnLocalizar", QStringLiteral("&Localizar"));
    v->addLayout(ui::buttonRow({btnincluir, btnAlterar, btnExcluir, btnImprimir, btnLocalizar}, false));
    auto* edits = new QHBoxLayout;
    dbcodigo = new ui::DBEdit(this);
    dbcodigo->setObjectName(QStringLiteral("dbcodigo"));
    DBEdit2 = new ui::DBEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    edits->addWidget(new QLabel(QStringLiteral("Codigo"), this));
    edits->addWidget(dbcodigo);
    edits->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    edits->addWidget(DBEdit2, 1);
    v->addLayout(edits);
    gridpesquisa = new ui::DBGrid(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setStyleSheet(QStringLiteral("QHeaderView::section { background: #008080; color: white; }"
                                               " QTableView { selection-background-color: navy; selection-color: white; }"));
    v->addWidget(gridpesquisa, 1);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));
    // Both edits start disabled and only display the current account.
    dbcodigo->setEnabled(false);
    DBEdit2->setEnabled(false);

    connect(btnincluir, &QPushButton::clicked, this, &TFrmBalco::btnincluirClick);
    connect(btnExcluir, &QPushButton::clicked, this, &TFrmBalco::btnExcluirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TFrmBalco::btnAlterarClick);
    connect(btnok, &QPushButton::clicked, this, &TFrmBalco::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFrmBalco::btncancelClick);
    connect(btnLocalizar, &QPushButton::clicked, this, &TFrmBalco::btnLocalizarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFrmBalco::btnImprimirClick);
    connect(gridpesquisa, &ui::DBGrid::enterPressed, this, &TFrmBalco::gridEnter);
}

void TFrmBalco::releChart()
{
    // The current code is kept only when the data set is open with a current record (recNo above
    // zero), so after the re-read the cursor returns to the same account. With nothing kept, the
    // position is whatever open leaves.
    QString atual;
    if (m_dm.cdsConpla.isActive() && m_dm.cdsConpla.recNo() > 0)
        atual = m_dm.cdsConpla.fieldByName(QStringLiteral("BALCO")).asString();
    m_dm.cdsConpla.close();
    m_dm.cdsConpla.open();
    if (!atual.isEmpty())
        m_dm.cdsConpla.locate(QStringLiteral("BALCO"), atual);
}

void TFrmBalco::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Binding and grid setup happen on the first show only; later shows change nothing.
    if (m_mostrada)
        return;
    m_mostrada = true;
    releChart();
    dbcodigo->bind(&m_dm.cdsConpla, QStringLiteral("BALCO"));
    // 14 is the width of a code written with its dots, 99999.99.99.99: 5 + 1 + 2 + 1 + 2 + 1 + 2.
    dbcodigo->setMaxLength(14);
    DBEdit2->bind(&m_dm.cdsConpla, QStringLiteral("TITCO"));
    gridpesquisa->setDataSet(&m_dm.cdsConpla,
                             {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("GRUPO"), QStringLiteral("CREDIT"),
                              QStringLiteral("DEBIT"), QStringLiteral("SALDO")});
    gridpesquisa->horizontalHeader()->setStretchLastSection(false);
    gridpesquisa->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Widths: BALCO 125, GRUPO 60, and CREDIT, DEBIT and SALDO 110; TITCO in column 1 takes the
    // rest.
    for (int c : {0, 2, 3, 4, 5})
        gridpesquisa->setColumnWidth(c, c == 2 ? 60 : c == 0 ? 125 : 110); // the code fits in bold italic
    gridpesquisa->setStyleHook([this](int rec, const db::Field& f, int role) -> QVariant {
        auto& ds = m_dm.cdsConpla;
        // BALCO is centred; every other role comes from plano::estilo, given the code, the title
        // and whether GRUPO is blank.
        if (role == Qt::TextAlignmentRole && f.name() == QLatin1String("BALCO"))
            return int(Qt::AlignCenter);
        return plano::estilo(ds.valueAt(rec, ds.fieldIndex(QStringLiteral("BALCO"))).toString(),
                             ds.valueAt(rec, ds.fieldIndex(QStringLiteral("TITCO"))).toString(),
                             ds.valueAt(rec, ds.fieldIndex(QStringLiteral("GRUPO"))).toString().trimmed().isEmpty(), role);
    });
    funcoes::DesabilitaEdicao(this);
}

void TFrmBalco::btnincluirClick()
{
    ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("Não é permitida a inclusão de novas contas! Plano de contas fechado para inclusão!"));
}

void TFrmBalco::btnExcluirClick()
{
    ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("Não é permitida a exclusão de contas! Plano de contas fechado para exclusão!"));
}

void TFrmBalco::btnAlterarClick()
{
    if (!m_dm.cdsConpla.isActive())
        m_dm.cdsConpla.open();
    m_dm.cdsConpla.edit();
    funcoes::HabilitaEdicao(this);
    dbcodigo->refresh();
    DBEdit2->refresh();
    // The grid is disabled so the current record cannot move while it is in edit.
    gridpesquisa->setEnabled(false);
    // Disabled after HabilitaEdicao, so the code stays read-only whatever that call enables and
    // only the title can change.
    dbcodigo->setEnabled(false);
    DBEdit2->setFocus();
}

void TFrmBalco::btnokClick()
{
    // The code and the typed title must both be non-blank before anything is saved.
    if (dbcodigo->value().trimmed().isEmpty() || DBEdit2->text().trimmed().isEmpty()) {
        ui::Messages::plain(QStringLiteral("Codigo e Descrição devem ser preenchidos! Verifique!"));
        return;
    }
    const data::Gravacao g = plano::salva(m_dm);
    mensagens::mostra(g.mensagens);
    // A failed save leaves the form in edit, with plano::salva's messages already shown.
    if (!g.gravou)
        return;
    funcoes::DesabilitaEdicao(this);
    // btnok, btncancel and the grid are enabled explicitly after DesabilitaEdicao; then releChart
    // re-reads the chart and returns to the same account.
    btnok->setEnabled(true);
    btncancel->setEnabled(true);
    gridpesquisa->setEnabled(true);
    releChart();
    dbcodigo->refresh();
    DBEdit2->refresh();
}

void TFrmBalco::btncancelClick()
{
    // The data set's pending edit is dropped before plano::cancela runs.
    m_dm.cdsConpla.cancel();
    funcoes::DesabilitaEdicao(this);
    plano::cancela(m_dm);
    gridpesquisa->setEnabled(true);
    dbcodigo->refresh();
    DBEdit2->refresh();
}

void TFrmBalco::btnLocalizarClick()
{
    Tfrmlocalizabalco dlg(m_dm, this);
    // Only an accepted dialog whose Query1 is open and holds rows moves the chart, to the BALCO
    // current in Query1.
    if (ui::Modal::exec(dlg) == QDialog::Accepted && dlg.Query1.isActive() && !dlg.Query1.isEmpty())
        m_dm.cdsConpla.locate(QStringLiteral("balco"), dlg.Query1.fieldByName(QStringLiteral("BALCO")).asString());
}

void TFrmBalco::btnImprimirClick()
{
    // Does nothing until imprime is set.
    if (imprime)
        imprime(this);
}

void TFrmBalco::gridEnter()
{
    if (btnok->isEnabled()) {
        btnokClick();
        return;
    }
    // When hosted in an MDI area, the sub-window is closed rather than this widget alone.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget()))
        s->close();
    else
        close();
}

/*
 * Maintains the standard histories in the shared m_dm.cdsconhis: DBText1 shows the HISTO code,
 * DBprodu edits the DISCRI text and the grid lists both. Incluir appends a record and Alterar
 * edits the current one, each opening the form for editing and disabling the grid. Ok saves
 * through historicos::salva, and Cancela undoes through historicos::cancela and re-reads the data
 * set. Excluir asks for confirmation and passes the current HISTO to historicos::exclui.
 */
#include "Ucadhistorico.h"

#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Tfrmcadhist::Tfrmcadhist(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmcadhist"));
    setWindowTitle(QStringLiteral("Cadastro de Históricos"));
    resize(546, 422);
    auto* v = new QVBoxLayout(this);
    btnincluir = ui::pushButton(this, "btnincluir", QStringLiteral("&Incluir"), QStringLiteral("Cadastra novo Histórico"));
    btnAlterar = ui::pushButton(this, "BitBtn1", QStringLiteral("&Alterar"), QStringLiteral("Altera Histórico Selecionado"));
    btnExcluir = ui::pushButton(this, "btnAlterar", QStringLiteral("&Excluir"), QStringLiteral("Elimina Histórico"));
    btnImprimir = ui::pushButton(this, "btnImprimir", QStringLiteral("Im&primir"), QStringLiteral("Imprime Lista de Históricos"));
    v->addLayout(ui::buttonRow({btnincluir, btnAlterar, btnExcluir, btnImprimir}, false));
    auto* rec = new QHBoxLayout;
    auto* cod = new QVBoxLayout;
    cod->addWidget(new QLabel(QStringLiteral("Codigo"), this));
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
    cod->addWidget(DBText1);
    cod->addStretch(1);
    rec->addLayout(cod);
    auto* desc = new QVBoxLayout;
    desc->addWidget(new QLabel(QStringLiteral("Descrição"), this));
    DBprodu = new ui::DBRichEdit(this);
    DBprodu->setObjectName(QStringLiteral("DBprodu"));
    DBprodu->setFont(QFont(QStringLiteral("Courier New")));
    DBprodu->setMaximumHeight(90);
    desc->addWidget(DBprodu);
    rec->addLayout(desc, 1);
    v->addLayout(rec);
    gridpesquisa = new ui::DBGrid(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; selection-color: black; }"));
    v->addWidget(gridpesquisa, 1);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));

    connect(btnincluir, &QPushButton::clicked, this, &Tfrmcadhist::btnincluirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &Tfrmcadhist::btnAlterarClick);
    connect(btnExcluir, &QPushButton::clicked, this, &Tfrmcadhist::btnExcluirClick);
    connect(btnok, &QPushButton::clicked, this, &Tfrmcadhist::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &Tfrmcadhist::btncancelClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrmcadhist::btnImprimirClick);
}

void Tfrmcadhist::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // The data set is opened only when not already active; binding and grid setup run on the first
    // show alone.
    if (!m_dm.cdsconhis.isActive())
        m_dm.cdsconhis.open();
    DBText1->link.bind(&m_dm.cdsconhis, QStringLiteral("HISTO"));
    DBprodu->link.bind(&m_dm.cdsconhis, QStringLiteral("DISCRI"));
    gridpesquisa->setDataSet(&m_dm.cdsconhis, {QStringLiteral("HISTO"), QStringLiteral("DISCRI")},
                             {QStringLiteral("Código"), QStringLiteral("Discriminação")});
    // Row colours alternate by record number.
    gridpesquisa->setStyleHook([](int rec, const db::Field&, int role) { return ui::alternatingRows(rec, role); });
}

void Tfrmcadhist::btnincluirClick()
{
    if (!m_dm.cdsconhis.isActive())
        m_dm.cdsconhis.open();
    // The new record is appended and made current before editing opens; the grid stays disabled
    // until Ok or Cancela, so the current record cannot move.
    m_dm.cdsconhis.append();
    funcoes::HabilitaEdicao(this);
    DBprodu->refresh();
    gridpesquisa->setEnabled(false);
    DBprodu->setFocus();
}

void Tfrmcadhist::btnAlterarClick()
{
    if (!m_dm.cdsconhis.isActive())
        m_dm.cdsconhis.open();
    // Same steps as inclusion, but on the record already current.
    m_dm.cdsconhis.edit();
    funcoes::HabilitaEdicao(this);
    DBprodu->refresh();
    gridpesquisa->setEnabled(false);
    DBprodu->setFocus();
}

void Tfrmcadhist::btnExcluirClick()
{
    auto& ds = m_dm.cdsconhis;
    // There is nothing to delete when the data set is closed or empty.
    if (!ds.isActive() || ds.isEmpty())
        return;
    if (!ui::Messages::ask(QStringLiteral("Confirma"), QStringLiteral("Excluir Histórico?"), true))
        return;
    // The current record's histo is read as an integer; the messages from historicos::exclui are
    // shown whatever the outcome.
    const historicos::ResultadoExclusao r = historicos::exclui(m_dm, ds.fieldByName(QStringLiteral("histo")).asInteger());
    mensagens::mostra(r.mensagens);
    // A history still used by journal entries gets this extra notice after those messages.
    if (r.estado == historicos::Exclusao::EmUso)
        ui::Messages::plain(QStringLiteral("Não pode ser eliminado! Esse Historico esta sendo utilizado nos lançamentos do diário."));
}

void Tfrmcadhist::btnokClick()
{
    auto& ds = m_dm.cdsconhis;
    // The blank-description check applies only when the data set is open; a closed one goes
    // straight to historicos::salva.
    if (ds.isActive() && ds.fieldByName(QStringLiteral("discri")).asString().trimmed().isEmpty()) {
        ui::Messages::plain(QStringLiteral("Especifique a discriminação do histórico!"));
        DBprodu->setFocus();
        return;
    }
    const data::Gravacao g = historicos::salva(m_dm);
    mensagens::mostra(g.mensagens);
    // A failed save keeps the form in edit with the grid disabled.
    if (!g.gravou)
        return;
    funcoes::DesabilitaEdicao(this);
    gridpesquisa->setEnabled(true);
}

void Tfrmcadhist::btncancelClick()
{
    historicos::cancela(m_dm);
    funcoes::DesabilitaEdicao(this);
    gridpesquisa->setEnabled(true);
    // Closing and reopening re-reads the histories from the database after the cancel; DBprodu
    // then refreshes from the record now current.
    m_dm.cdsconhis.close();
    m_dm.cdsconhis.open();
    DBprodu->refresh();
}

void Tfrmcadhist::btnImprimirClick()
{
    // Does nothing until imprime is set.
    if (imprime)
        imprime(this);
}

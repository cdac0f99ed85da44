/*
 * Closes the journal up to a date for a chosen scope: consolidated, direct, indirect by entity or
 * by vínculo, or one entity or entity group. The constructor lays out the date, the scope radios,
 * the indirect and vínculo groups, the entity chooser, a status line and a progress bar, and then
 * restores the choices of the last run. Scope clicks show only the groups that scope needs and
 * clear what is hidden. Finalizar collects parametros() and lets fechamento::confere reject them
 * with messages and a field to focus. It then saves the choices, resolves the vínculo code and
 * runs fechamento::executa with progress. A run that changed data reopens the shared datasets and
 * refreshes the banner.
 */
#include "Ufinal.h"

#include "catalogs/Entidades.h"
#include "catalogs/ui/pesEntidade.h"
#include "common/EscolhasSalvas.h"
#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "data/Udados.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"
#include "reports/ConferenciaLivros.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The vínculo code of the previous run lives as long as the program: a
// group without codes hands the procedure the code of the run before.
QString g_codigoVinculo;

// Backgrounds for the vínculo code edit: the base colour while it can be typed in, the button
// colour while it is disabled.
const QString kEditavel = QStringLiteral("QLineEdit { background: palette(base); }");
const QString kBloqueado = QStringLiteral("QLineEdit { background: palette(button); }");

QLabel* imagem(QWidget* parent, const char* name, QStyle::StandardPixmap px)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(parent->style()->standardIcon(px).pixmap(16, 16));
    l->hide();
    return l;
}

// A line edit with a length limit and the shared key navigation.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    ui::installKeyNavigation(e);
    return e;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    ui::installKeyNavigation(r);
    return r;
}

} // namespace

TFRMFINAL::TFRMFINAL(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRMFINAL"));
    setWindowTitle(QStringLiteral("Lançamentos Finais"));
    auto* v = new QVBoxLayout(this);

    // A teal banner that mostraFaixa shows only when fechamento::faixa returns text.
    painelfinal = new QWidget(this);
    painelfinal->setObjectName(QStringLiteral("painelfinal"));
    painelfinal->setStyleSheet(QStringLiteral("background: #008080;"));
    painelfinal->setAutoFillBackground(true);
    auto* pf = new QHBoxLayout(painelfinal);
    labelfinal = new QLabel(painelfinal);
    labelfinal->setObjectName(QStringLiteral("labelfinal"));
    labelfinal->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 12pt;"));
    labelfinal->setWordWrap(true);
    pf->addWidget(labelfinal);
    painelfinal->hide();
    v->addWidget(painelfinal);

    auto* linhaData = new QHBoxLayout;
    linhaData->addWidget(new QLabel(QStringLiteral("Finalizar diário até a data de :"), this));
    Data = new ui::MaskEdit(this);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    // Sized for one more character than a full date, plus a margin.
    Data->setFixedWidth(Data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    linhaData->addWidget(Data);
    linhaData->addStretch(1);
    v->addLayout(linhaData);

    auto* grEscopo = new QGroupBox(QStringLiteral("Finalizar relatórios para impressão do Balanço "), this);
    auto* ge = new QVBoxLayout(grEscopo);
    chconsolidado = radio(grEscopo, "chconsolidado", QStringLiteral("Consolidados"));
    rbgrentidade = radio(grEscopo, "rbgrentidade", QStringLiteral("Por Entidade ou Grupo de Entidade"));
    chnaoconsolidado = radio(grEscopo, "chnaoconsolidado", QStringLiteral("Não Consolidados (Somente Vínculos da Administração Direta)"));
    chindireta = radio(grEscopo, "chindireta", QStringLiteral("Adm Indireta (Somente Vínculos da Administração Indireta)"));
    // All four scope radios share escopoClick, which shows the matching groups.
    for (QRadioButton* r : {chconsolidado, rbgrentidade, chnaoconsolidado, chindireta}) {
        ge->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TFRMFINAL::escopoClick);
    }
    // Consolidated is the default; restauraEscolhas may pick another scope from the saved choices.
    chconsolidado->setChecked(true);
    v->addWidget(grEscopo);

    grindireta = new QGroupBox(QStringLiteral("Administração Indireta ou Vínculo"), this);
    grindireta->setObjectName(QStringLiteral("grindireta"));
    auto* gi = new QVBoxLayout(grindireta);
    chentidade = radio(grindireta, "chentidade", QStringLiteral("Por Entidade da Administração Indireta"));
    chvinculo = radio(grindireta, "chvinculo", QStringLiteral("Por Vínculos"));
    gi->addWidget(chentidade);
    gi->addWidget(chvinculo);
    chentidade->setChecked(true);
    connect(chentidade, &QRadioButton::clicked, this, &TFRMFINAL::tipoIndiretaClick);
    connect(chvinculo, &QRadioButton::clicked, this, &TFRMFINAL::tipoIndiretaClick);
    v->addWidget(grindireta);

    TCaixaVinculo::Opcoes vin;
    vin.nomeGrupo = QStringLiteral("edVINGRUPO");
    vin.nomeCodigo = QStringLiteral("EDVINCODIGO");
    vin.legendaGrupo = QStringLiteral("Grupo:");
    vin.legendaCodigo = QStringLiteral("Codigo:");
    vin.larguraEdit = 0;
    vin.limpaNaFalha = false;
    GRVINCULO = new TCaixaVinculo(m_dm, QStringLiteral("Vinculo"), vin, this);
    GRVINCULO->setObjectName(QStringLiteral("GRVINCULO"));
    // The code edit starts disabled and grey because chentidade starts checked; tipoIndiretaClick
    // unlocks it when chvinculo is chosen.
    GRVINCULO->edVinCodigo->setEnabled(false);
    GRVINCULO->edVinCodigo->setStyleSheet(kBloqueado);
    v->addWidget(GRVINCULO);

    GrEntidade = new QGroupBox(QStringLiteral("Entidade/Grupo de Entidade"), this);
    GrEntidade->setObjectName(QStringLiteral("GrEntidade"));
    auto* gn = new QGridLayout(GrEntidade);
    RbEnt = radio(GrEntidade, "RbEnt", QStringLiteral("Entidade"));
    RbGrupo = radio(GrEntidade, "RbGrupo", QStringLiteral("Grupo de Entidade"));
    RbEnt->setChecked(true);
    Empresa = new QLabel(QStringLiteral("Entidade"), GrEntidade);
    Empresa->setObjectName(QStringLiteral("Empresa"));
    editempresa = edit(GrEntidade, "editempresa", 9);
    // Digits only, at most 9 of them.
    ui::installDigitsOnly(editempresa);
    SpeedButton1 = ui::lookupButton(GrEntidade, "SpeedButton1");
    LABELEMPRESA = new QLabel(QStringLiteral("???"), GrEntidade);
    LABELEMPRESA->setObjectName(QStringLiteral("LABELEMPRESA"));
    gn->addWidget(RbEnt, 0, 0);
    gn->addWidget(RbGrupo, 0, 1);
    gn->addWidget(Empresa, 1, 0);
    gn->addWidget(editempresa, 1, 1);
    gn->addWidget(SpeedButton1, 1, 2);
    gn->addWidget(LABELEMPRESA, 1, 3);
    gn->setColumnStretch(3, 1);
    connect(RbEnt, &QRadioButton::clicked, this, &TFRMFINAL::tipoEntidadeClick);
    connect(RbGrupo, &QRadioButton::clicked, this, &TFRMFINAL::tipoEntidadeClick);
    v->addWidget(GrEntidade);
    // All three groups start hidden; escopoClick shows the one the chosen scope needs.
    grindireta->hide();
    GRVINCULO->hide();
    GrEntidade->hide();

    auto* status = new QHBoxLayout;
    mensagem = new QLabel(QStringLiteral("Finalizando Diário...................................................................."), this);
    mensagem->setObjectName(QStringLiteral("mensagem"));
    SITU4 = new QLabel(this);
    SITU4->setObjectName(QStringLiteral("SITU4"));
    SITU4->setMinimumWidth(SITU4->fontMetrics().horizontalAdvance(QStringLiteral("FALHA DO SISTEMA")) + 8);
    V4 = imagem(this, "V4", QStyle::SP_DialogApplyButton);
    X4 = imagem(this, "X4", QStyle::SP_DialogCancelButton);
    status->addWidget(mensagem);
    status->addWidget(SITU4);
    status->addWidget(V4);
    status->addWidget(X4);
    status->addStretch(1);
    v->addLayout(status);
    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setRange(0, 100);
    progresso->setValue(0);
    v->addWidget(progresso);
    v->addStretch(1);

    btnok = ui::pushButton(this, "btnok", QStringLiteral("Finalizar"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancelar"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));

    // The filter sees editempresa losing focus and runs the lookup in editempresaExit.
    editempresa->installEventFilter(this);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFRMFINAL::SpeedButton1Click);
    connect(btnok, &QPushButton::clicked, this, &TFRMFINAL::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFRMFINAL::btncancelClick);
    // This call comes last because it calls the click handlers, which use every widget built
    // above.
    restauraEscolhas();
}

// ----- the date, scope, vínculo and entity of the last closing run here -----

namespace {
// The key under which this screen's choices are saved and read.
const QString kTela = QStringLiteral("Final");
} // namespace

void TFRMFINAL::restauraEscolhas()
{
    const escolhas::Escolhas e = escolhas::le(kTela);
    // The date is written only when the saved one is valid; otherwise the mask stays blank.
    if (e.ate.isValid())
        Data->setValue(e.ate.toString(QStringLiteral("dd/MM/yyyy")));
    QRadioButton* escopo = nullptr;
    switch (e.escopo) {
    case fechamento::Direta: escopo = chnaoconsolidado; break;
    case fechamento::Indireta: escopo = chindireta; break;
    case fechamento::Entidade:
    case fechamento::GrupoEntidade: escopo = rbgrentidade; break;
    default: return; // consolidated, or nothing saved
    }
    escopo->setChecked(true);
    // setChecked does not emit clicked, so the handler is called directly to show the right
    // groups.
    escopoClick();
    if (e.escopo == fechamento::Indireta) {
        (e.vinculoCodigo.isEmpty() ? chentidade : chvinculo)->setChecked(true);
        tipoIndiretaClick();
        GRVINCULO->escreve(GRVINCULO->edVingrupo, e.vinculoGrupo);
        GRVINCULO->escreve(GRVINCULO->edVinCodigo, e.vinculoCodigo);
        GRVINCULO->mostraNomes();
    } else if (e.escopo != fechamento::Direta) {
        (e.escopo == fechamento::Entidade ? RbEnt : RbGrupo)->setChecked(true);
        tipoEntidadeClick();
        editempresa->setText(e.entidade);
        if (!e.entidade.isEmpty()) {
            const qint64 n = e.entidade.toLongLong();
            std::optional<QString> nome;
            if (e.escopo == fechamento::Entidade) {
                nome = entidades::nome(m_dm.Conexao, n);
            } else {
                db::Query q(m_dm.Conexao);
                q.open(QStringLiteral("select descricao from tabempgrupo where grupo = ") + QString::number(n));
                if (!q.eof())
                    nome = q.text(QStringLiteral("descricao"));
            }
            LABELEMPRESA->setText(nome.value_or(QStringLiteral("???")));
        }
    }
}

void TFRMFINAL::guardaEscolhas(const fechamento::Parametros& p)
{
    escolhas::Escolhas e;
    // Text fields are saved trimmed. The vínculo group is saved only for the indirect scope, and
    // its code only when the run was by vínculo. The entity is saved only for the entity and group
    // scopes; everything else keeps its default.
    e.ate = escolhas::data(p.data);
    e.escopo = p.escopo;
    if (p.escopo == fechamento::Indireta) {
        e.vinculoGrupo = p.vinGrupo.trimmed();
        e.vinculoCodigo = p.porVinculo ? p.vinCodigo.trimmed() : QString();
    }
    if (p.escopo == fechamento::Entidade || p.escopo == fechamento::GrupoEntidade)
        e.entidade = p.entidade.trimmed();
    escolhas::grava(kTela, e);
}

int TFRMFINAL::escopo() const
{
    if (chnaoconsolidado->isChecked())
        return fechamento::Direta;
    if (chindireta->isChecked())
        return fechamento::Indireta;
    if (rbgrentidade->isChecked())
        return RbEnt->isChecked() ? fechamento::Entidade : fechamento::GrupoEntidade;
    return fechamento::Consolidado;
}

fechamento::Parametros TFRMFINAL::parametros() const
{
    fechamento::Parametros p;
    p.data = Data->value();
    p.escopo = escopo();
    // This is true whenever chentidade is unchecked, whatever the scope, so the code that reads it
    // must also check the scope.
    p.porVinculo = !chentidade->isChecked();
    p.vinGrupo = GRVINCULO->edVingrupo->text();
    p.vinCodigo = GRVINCULO->edVinCodigo->text();
    p.entidade = editempresa->text();
    return p;
}

void TFRMFINAL::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    mostraFaixa();
    // Clears any filter on the shared chart dataset before a closing run uses it.
    m_dm.cdsConpla.setFilter(QString());
    m_dm.cdsConpla.setFiltered(false);
    Data->setFocus();
}

void TFRMFINAL::mostraFaixa()
{
    const QString texto = fechamento::faixa(m_dm.Conexao);
    labelfinal->setText(texto);
    // An empty text hides the banner.
    painelfinal->setVisible(!texto.isEmpty());
}

void TFRMFINAL::escopoClick()
{
    grindireta->setVisible(chindireta->isChecked());
    // isHidden reflects the setVisible call just made even before the window is shown, whereas
    // isVisible would be false there. The vínculo fields are cleared when hidden so that
    // parametros() carries no stale values.
    GRVINCULO->setVisible(!grindireta->isHidden());
    GrEntidade->setVisible(rbgrentidade->isChecked());
    if (GRVINCULO->isHidden()) {
        GRVINCULO->edVingrupo->clear();
        GRVINCULO->edVinCodigo->clear();
    }
}

void TFRMFINAL::tipoIndiretaClick()
{
    const bool codigo = !chentidade->isChecked();
    GRVINCULO->edVinCodigo->setEnabled(codigo);
    GRVINCULO->edVinCodigo->setStyleSheet(codigo ? kEditavel : kBloqueado);
    if (!codigo) {
        // Switching to by-entity drops the typed code and its name label.
        GRVINCULO->edVinCodigo->clear();
        GRVINCULO->LCODIGO->clear();
    }
}

void TFRMFINAL::tipoEntidadeClick()
{
    Empresa->setText(RbEnt->isChecked() ? QStringLiteral("Entidade") : QStringLiteral("Grupo de Entidade"));
    // Switching between entity and group makes the typed code meaningless, so both the code and
    // the name are reset.
    LABELEMPRESA->setText(QStringLiteral("???"));
    editempresa->clear();
}

void TFRMFINAL::SpeedButton1Click()
{
    const bool ent = RbEnt->isChecked();
    TFrmPesEntidade dlg(m_dm, this);
    dlg.query1.connection = &m_dm.Conexao;
    dlg.query1.commandText = ent ? entidades::comandoPesquisa()
                                 : QStringLiteral("SELECT GRUPO, DESCRICAO FROM TABEMPGRUPO ORDER BY DESCRICAO ASCENDING ");
    dlg.query1.open();
    // Copies only on acceptance with a current row. The field names depend on which query was run.
    if (ui::Modal::exec(dlg) == QDialog::Accepted && !dlg.query1.isEmpty()) {
        editempresa->setText(dlg.query1.fieldByName(ent ? QStringLiteral("entidade") : QStringLiteral("GRUPO")).asString());
        LABELEMPRESA->setText(dlg.query1.fieldByName(ent ? QStringLiteral("nome") : QStringLiteral("DESCRICAO")).asString());
    }
    editempresa->setFocus();
}

void TFRMFINAL::editempresaExit()
{
    const QString codigo = editempresa->text().trimmed();
    if (codigo.isEmpty())
        return;
    const bool ent = RbEnt->isChecked();
    bool numero = false;
    const qint64 n = codigo.toLongLong(&numero);
    // only a number reaches the query; anything else is looked up instead
    if (numero && n >= 0 && ent) {
        if (const std::optional<QString> nome = entidades::nome(m_dm.Conexao, n)) {
            LABELEMPRESA->setText(*nome);
            return;
        }
    } else if (numero && n >= 0) {
        db::Query q(m_dm.Conexao);
        q.open(QStringLiteral("select * from tabempgrupo where grupo = ") + QString::number(n));
        if (!q.eof()) {
            LABELEMPRESA->setText(q.text(QStringLiteral("descricao")));
            return;
        }
    }
    SpeedButton1->click();
}

bool TFRMFINAL::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        // leaving the field, not the window (a message box or look-up opening)
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            if (o == editempresa)
                editempresaExit();
        }
    }
    // The event is always passed on, so the field still loses focus normally.
    return QWidget::eventFilter(o, e);
}

void TFRMFINAL::situacao(int codigo)
{
    // Codes 0 and 1 both show OK, -1 shows the failure, and any other code leaves the status as it
    // was.
    if (codigo == 0 || codigo == 1) {
        SITU4->setText(QStringLiteral("OK"));
        V4->show();
        X4->hide();
    } else if (codigo == -1) {
        SITU4->setText(QStringLiteral("FALHA DO SISTEMA"));
        X4->show();
        V4->hide();
    }
}

void TFRMFINAL::btnokClick()
{
    const fechamento::Parametros p = parametros();
    const fechamento::Conferencia c = fechamento::confere(p);
    if (!c.aceita()) {
        mensagens::mostra(c.mensagens);
        // confere names the field at fault so that the user is put back on it.
        switch (c.foco) {
        case fechamento::Campo::Data: Data->setFocus(); break;
        case fechamento::Campo::Entidade: editempresa->setFocus(); break;
        case fechamento::Campo::Nenhum: break;
        }
        return;
    }
    guardaEscolhas(p);
    // The code is resolved before the run and stays in g_codigoVinculo even when the run then
    // fails or is refused.
    g_codigoVinculo = fechamento::codigoVinculo(m_dm.Conexao, p.vinGrupo, p.vinCodigo, g_codigoVinculo);

    // The button is locked before the run and unlocked again only when the run is refused.
    btnok->setEnabled(false);
    btncancel->setText(QStringLiteral("Fechar"));
    trabalho::Progresso pr = trabalhoui::progresso();
    pr.confereLivros = conferencialivros::achados;
    // Each percentage moves the bar and repaints at once, because executa blocks the event loop.
    pr.feitos = [this](int pct) {
        progresso->setValue(pct);
        repaint();
    };
    trabalho::Resultado r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        r = fechamento::executa(m_dm.Conexao, p, g_codigoVinculo, pr);
    }
    if (r.fim == trabalho::Fim::Recusado) {
        // another job held the journal: the run may be made again
        btnok->setEnabled(true);
        btncancel->setText(QStringLiteral("Cancelar"));
    } else {
        // 0 when the run changed data, otherwise -1 (failure).
        situacao(r.alterou() ? 0 : -1);
    }
    repaint();
    if (r.alterou()) {
        // The chart dataset is reopened so that it reflects the closing. cdscondia is reopened
        // only if it was already open, so a dataset that was not in use stays closed.
        m_dm.cdsConpla.close();
        m_dm.cdsConpla.open();
        mostraFaixa();
        if (m_dm.cdscondia.isActive()) {
            m_dm.cdscondia.close();
            m_dm.cdscondia.open();
        }
    }
    // Messages and the conference come last, after the status, the banner and the datasets are up
    // to date.
    mensagens::mostra(r.mensagens);
    trabalhoui::mostraConferencia(r);
}

void TFRMFINAL::btncancelClick()
{
    // Inside an MDI area the subwindow is closed, so its frame goes too.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget()))
        s->close();
    else
        close();
}

/*
 * Dialog for setting the unit, category, audit-court account and functional of unpaid commitments
 * in a grid bound to Query1, a client list over restospagar::sqlLista. Three calculated flags from
 * restospagar::erros, measured against the references loaded at construction, and a functional
 * check made on the fly paint faulty cells red; F1 to F3 open look-ups that put the chosen code
 * into the current row. A row is saved only through posta, which runs the live checks, posts to
 * the list and writes through gravaLinha; leaving the row, sorting and Ok all call it, so a
 * refused row keeps the edit. Destroying the dialog runs copiaParaAnulacoes through encerra.
 */
#include "URestosManutencao.h"

#include "catalogs/ui/PesConplaTce.h"
#include "catalogs/ui/Upesquisa.h"
#include "common/RelatorioInconsistencias.h"
#include "common/Rotinas.h"
#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// Cells of masked fields are edited through the field's mask.
class MascaraDelegate : public QStyledItemDelegate {
public:
    MascaraDelegate(db::ClientDataSet& ds, QObject* parent) : QStyledItemDelegate(parent), m_ds(ds) {}

    // Example: with record 4 (row 3) in edit, a double-click on row 5 gets no editor, since recNo
    // is 1-based and the row 0-based.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // another row still in edit has not passed its checks: it stays the one edited
        if (m_ds.state() == db::DataSetState::Edit && m_ds.recNo() != i.row() + 1)
            return nullptr;
        const db::Field* f = campo(i);
        if (!f || f->spec().editMask.isEmpty()) {
            // Unmasked fields use the default editor, capped at the field's size when it is a line
            // edit and the size is positive.
            QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
            if (auto* le = qobject_cast<QLineEdit*>(w); le && f && f->size() > 0)
                le->setMaxLength(f->size());
            return w;
        }
        auto* e = new ui::MaskEdit(parent);
        e->setEditMask(f->spec().editMask);
        // in a cell, Enter and the arrows belong to the grid, not to the
        // form's next-control navigation
        for (QObject* filho : e->children())
            e->removeEventFilter(filho);
        return e;
    }
    // a cell with an error stays red, selected or not
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        // The red tested is the exact background the grid's style hook returns for a flagged cell;
        // dropping the Selected state keeps the selection colour from covering it.
        QStyleOptionViewItem opcao = o;
        if (i.data(Qt::BackgroundRole) == QVariant(QColor(Qt::red)))
            opcao.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(p, opcao, i);
    }
    void setEditorData(QWidget* w, const QModelIndex& i) const override
    {
        // MaskEdit editors come from createEditor for masked fields only; every other editor takes
        // the default path.
        if (auto* e = dynamic_cast<ui::MaskEdit*>(w))
            e->setValue(i.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(w, i);
    }
    void setModelData(QWidget* w, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        if (auto* e = dynamic_cast<ui::MaskEdit*>(w)) {
            // an untouched mask is no value
            const QString v = e->value();
            // Example: a CFPRO_ANT mask left with blanks between its separators is stored as null,
            // not as the separators alone.
            m->setData(i, funcoes::TiraMascara(v).trimmed().isEmpty() ? QVariant() : QVariant(v), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(w, m, i);
    }

private:
    // Maps the grid column to the dataset field through DataSetModel::fieldAt; without that model
    // or with no field behind the column it returns null, and createEditor then uses the default
    // editor with no cap.
    const db::Field* campo(const QModelIndex& i) const
    {
        auto* model = qobject_cast<const db::DataSetModel*>(i.model());
        const int fi = model ? model->fieldAt(i.column()) : -1;
        return fi >= 0 ? &m_ds.field(fi) : nullptr;
    }
    db::ClientDataSet& m_ds;
};

// A size of 0 and an empty mask mean no length cap and no mask in MascaraDelegate.
db::FieldSpec dado(const char* nome, int tamanho = 0, const QString& mascara = {}, bool somenteLeitura = false)
{
    db::FieldSpec f;
    f.name = QLatin1String(nome);
    f.size = tamanho;
    f.editMask = mascara;
    f.readOnly = somenteLeitura;
    return f;
}

// A calculated boolean, set per record by Query1.onCalcFields.
db::FieldSpec bandeira(const char* nome)
{
    db::FieldSpec f;
    f.name = QLatin1String(nome);
    f.kind = db::FieldKind::Calculated;
    f.type = db::FieldType::Boolean;
    return f;
}

QString texto(db::ClientDataSet& ds, const char* campo) { return ds.fieldByName(QLatin1String(campo)).asString(); }

} // namespace

// m_referencias is loaded once here, so the flags measure every row against the tables as they
// were when the dialog was built.
TfrmrestosManu::TfrmrestosManu(data::Tdm& dm, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_referencias(restospagar::carregaReferencias(dm.Conexao))
{
    setObjectName(QStringLiteral("frmrestosManu"));
    setWindowTitle(QStringLiteral("Manutenção de Restos a Pagar para adequação das classificações do Projeto AUDESP"));
    resize(900, 560);

    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Defina abaixo a Unidade Orçamentária, Funcional e Categoria de \ndepesa dos Empenhos de Restos a Pagar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = Label1->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    Label1->setFont(negrito);
    topo->addWidget(Label1, 1);
    Shape1 = new QLabel(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(16, 16);
    Shape1->setStyleSheet(QStringLiteral("background: red; border: 1px solid black;"));
    Label6 = new QLabel(QStringLiteral("Classificação com Erro"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    topo->addWidget(Shape1);
    topo->addWidget(Label6);
    topo->addSpacing(16);
    BitBtn1 = new QPushButton(QStringLiteral("Corrigir p/ 99"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Altera todas as categorias sem desdobro, colocando o desdobro 99 (Outras)."));
    BitBtn1->setAutoDefault(false);
    topo->addWidget(BitBtn1);
    CKCASCATA = new QCheckBox(QStringLiteral("Mudar em cascata"), this);
    CKCASCATA->setObjectName(QStringLiteral("CKCASCATA"));
    CKCASCATA->setToolTip(QStringLiteral("Ao alterar uma unidade orçamentária, o sistema mudará todos os outros empenhos que seja da mesma unidade."));
    topo->addWidget(CKCASCATA);
    v->addLayout(topo);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: teal; color: white; font-weight: bold; }"));
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; selection-color: black; }"));
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The delegate works on Query1 directly to read its state and masks.
    DBGrid1->setItemDelegate(new MascaraDelegate(Query1, DBGrid1));
    // The dialog filters the grid's keys to catch F1 to F3.
    DBGrid1->installEventFilter(this);
    v->addWidget(DBGrid1, 1);

    auto* detalhes = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText2 = new QLabel(this);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText3 = new QLabel(this);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    for (auto [rotulo, t] : {std::pair{"Empenho:", DBText1}, {"Fornecedor:", DBText2}, {"Valor:", DBText3}}) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        h->addWidget(t, 1);
        esquerda->addLayout(h);
    }
    detalhes->addLayout(esquerda, 1);
    auto* historico = new QVBoxLayout;
    historico->addWidget(new QLabel(QStringLiteral("Histórico:"), this));
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(70);
    historico->addWidget(DBMemo1);
    detalhes->addLayout(historico, 2);
    v->addLayout(detalhes);

    auto* botoes = new QHBoxLayout;
    btnimprime = new QPushButton(QStringLiteral("Imprimir Erros"), this);
    btnimprime->setObjectName(QStringLiteral("btnimprime"));
    BtnImprimir = new QPushButton(QStringLiteral("&Ok"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    btncancel = new QPushButton(QStringLiteral("&Cancela"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    botoes->addWidget(btnimprime);
    botoes->addStretch(1);
    for (QPushButton* b : {btnimprime, BtnImprimir, btncancel})
        b->setAutoDefault(false);
    botoes->addWidget(BtnImprimir);
    botoes->addWidget(btncancel);
    v->addLayout(botoes);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmrestosManu::BitBtn1Click);
    connect(btnimprime, &QPushButton::clicked, this, &TfrmrestosManu::btnimprimeClick);
    connect(BtnImprimir, &QPushButton::clicked, this, &TfrmrestosManu::BtnImprimirClick);
    connect(btncancel, &QPushButton::clicked, this, &TfrmrestosManu::reject);

    // Declares the fields only; Query1 opens on the first show.
    montaLista();
}

TfrmrestosManu::~TfrmrestosManu()
{
    // encerra reports failure by throwing, and a destructor must not let it escape, so it ends as
    // a warning.
    try {
        encerra();
    } catch (const db::DbError& e) {
        ui::Messages::warning(kAtencao, e.text());
    }
}

void TfrmrestosManu::encerra()
{
    // m_encerrada is set before the job, so copiaParaAnulacoes runs at most once even when it
    // fails.
    if (m_encerrada)
        return;
    m_encerrada = true;
    const trabalho::Resultado r = restospagar::copiaParaAnulacoes(m_dm.Conexao);
    if (!r.alterou())
        throw db::DbError(r.mensagens.textos().join(QLatin1Char('\n')));
}

void TfrmrestosManu::montaLista()
{
    Query1.connection = &m_dm.Conexao;
    Query1.commandText = restospagar::sqlLista();
    Query1.tableName = QStringLiteral("DESPES");
    // WhereKeyOnly with PKEMP as the key field: updates find the DESPES row by PKEMP alone.
    Query1.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec chave = dado("PKEMP");
    chave.inKey = true;
    chave.required = true;
    Query1.declareField(chave);
    Query1.declareField(dado("CODLO_ANT", 7, QStringLiteral("!999999;1;_")));
    Query1.declareField(dado("CATEC_ANT", 12, QStringLiteral("9.9.99.99.99")));
    Query1.declareField(dado("BALCO_TCE", 18));
    Query1.declareField(dado("CFPRO_ANT", 21, QStringLiteral("99.999.9999.9999.9999;1;_")));
    Query1.declareField(dado("FRG", 3));
    Query1.declareField(dado("VINGRUPO", 3));
    Query1.declareField(dado("VINCODIGO", 3));
    for (const char* somenteLeitura : {"NEMPG", "TPEM", "DATAE", "VADEM", "CODIF", "SUBEM"})
        Query1.declareField(dado(somenteLeitura, 0, {}, true));
    db::FieldSpec nome = dado("NOME", 60, {}, true);
    nome.inUpdate = false; // the supplier's name belongs to DESFOR
    nome.inWhere = false;
    Query1.declareField(nome);
    Query1.declareField(bandeira("ERROCODLO"));
    Query1.declareField(bandeira("ERROBALCOTCE"));
    Query1.declareField(bandeira("ERROCATEC"));
    // Fills the three flag fields; the functional's flag has no field and errosDaLinha computes
    // it.
    Query1.onCalcFields = [this](db::ClientDataSet& ds) {
        const restospagar::Erros e = restospagar::erros(m_referencias, texto(ds, "CODLO_ANT"), texto(ds, "BALCO_TCE"), texto(ds, "CATEC_ANT"),
                                                        texto(ds, "CFPRO_ANT"));
        ds.fieldByName(QStringLiteral("ERROCODLO")).setValue(e.codlo);
        ds.fieldByName(QStringLiteral("ERROBALCOTCE")).setValue(e.balcoTce);
        ds.fieldByName(QStringLiteral("ERROCATEC")).setValue(e.catec);
    };
    // Every move of the current record refreshes the detail labels and the history.
    Query1.afterScroll = [this](db::ClientDataSet&) { atualizaDetalhes(); };
}

void TfrmrestosManu::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // showEvent fires on each show; m_aberta limits opening and grid set-up to the first.
    if (m_aberta)
        return;
    m_aberta = true;
    Query1.open();
    // Field names and titles are parallel lists of 14; the F1 to F3 in the titles name the keys
    // eventFilter handles.
    DBGrid1->setDataSet(&Query1,
                        {QStringLiteral("CODLO_ANT"), QStringLiteral("CATEC_ANT"), QStringLiteral("BALCO_TCE"), QStringLiteral("CFPRO_ANT"),
                         QStringLiteral("FRG"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("NEMPG"), QStringLiteral("TPEM"),
                         QStringLiteral("DATAE"), QStringLiteral("NOME"), QStringLiteral("VADEM"), QStringLiteral("CODIF"), QStringLiteral("SUBEM")},
                        {QStringLiteral("COD. LOC. ANT - F1"), QStringLiteral("CATEC ANT.- F2"), QStringLiteral("CÓDIGO XJQ (F3)"),
                         QStringLiteral("CFPRO ANT."), QStringLiteral("F.R."), QStringLiteral("GRUPO-C.A."), QStringLiteral("C.A."), QStringLiteral("NEMPG"),
                         QStringLiteral("TPEM"), QStringLiteral("DATAE"), QStringLiteral("NOME"), QStringLiteral("VADEM"), QStringLiteral("CODIF"),
                         QStringLiteral("SUBEM")});
    DBGrid1->model()->editable = true;
    // Only the colour roles are styled: a flagged field gets a red background and black text,
    // other cells the alternating row colours.
    DBGrid1->setStyleHook([this](int rec, const db::Field& f, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return QVariant();
        const restospagar::Erros e = errosDaLinha(rec);
        const QString& n = f.name();
        const bool vermelho = (n == QLatin1String("CATEC_ANT") && e.catec) || (n == QLatin1String("BALCO_TCE") && e.balcoTce)
                              || (n == QLatin1String("CODLO_ANT") && e.codlo) || (n == QLatin1String("CFPRO_ANT") && e.cfpro);
        if (vermelho)
            return role == Qt::BackgroundRole ? QColor(Qt::red) : QColor(Qt::black);
        return ui::alternatingRows(rec, role);
    });
    connect(DBGrid1, &ui::DBGrid::titleClicked, this, [this](int campo) {
        // A negative index is no field; sorting waits until the row in edit is saved, then the
        // list is re-sorted by that field and goes to its first row.
        if (campo < 0 || !posta())
            return;
        Query1.setIndexFieldNames(Query1.field(campo).name());
        Query1.first();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { linhaMudou(cur.row()); });
    // Repaints after each edit so the flags recomputed for the edited value show at once.
    connect(DBGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { DBGrid1->viewport()->update(); });
    DBGrid1->resizeColumnsToContents();
    atualizaDetalhes();
}

restospagar::Erros TfrmrestosManu::errosDaLinha(int recIndex)
{
    // Reads the stored flags of record recIndex, which need not be current, rather than
    // recomputing them; cfpro has no stored flag and is recomputed from CFPRO_ANT on every call.
    auto valor = [&](const char* campo) { return Query1.valueAt(recIndex, Query1.fieldIndex(QLatin1String(campo))).toString(); };
    restospagar::Erros e;
    e.codlo = Query1.valueAt(recIndex, Query1.fieldIndex(QStringLiteral("ERROCODLO"))).toBool();
    e.balcoTce = Query1.valueAt(recIndex, Query1.fieldIndex(QStringLiteral("ERROBALCOTCE"))).toBool();
    e.catec = Query1.valueAt(recIndex, Query1.fieldIndex(QStringLiteral("ERROCATEC"))).toBool();
    e.cfpro = restospagar::funcionalInvalida(valor("CFPRO_ANT"));
    return e;
}

void TfrmrestosManu::atualizaDetalhes()
{
    // With the list closed or empty every detail is blanked.
    const bool linha = Query1.isActive() && !Query1.isEmpty();
    DBText1->setText(linha ? texto(Query1, "NEMPG") : QString());
    DBText2->setText(linha ? texto(Query1, "NOME") : QString());
    DBText3->setText(linha ? Query1.fieldByName(QStringLiteral("VADEM")).displayText() : QString());
    DBMemo1->setPlainText(linha ? texto(Query1, "PRODU") : QString());
}

void TfrmrestosManu::linhaMudou(int linha)
{
    // Acts only when a row is in edit and the grid moves to another row; linha is 0-based and
    // recNo 1-based, so linha + 1 equal to recNo is no move.
    if (Query1.state() != db::DataSetState::Edit || linha < 0 || Query1.recNo() == linha + 1)
        return;
    const int emEdicao = Query1.recNo();
    // A saved row lets the list follow the grid to the new record.
    if (posta()) {
        Query1.setRecNo(linha + 1);
        return;
    }
    // the row keeps its edit until it passes
    QTimer::singleShot(0, this, [this, emEdicao] { DBGrid1->setCurrentIndex(DBGrid1->model()->index(emEdicao - 1, DBGrid1->currentIndex().column())); });
}

bool TfrmrestosManu::posta()
{
    // Not in edit means nothing to save, so callers may go on.
    if (Query1.state() != db::DataSetState::Edit)
        return true;
    // The live checks come before the local post, so a refused row stays in edit with its typed
    // values.
    const QString recusa = restospagar::confereAntesDeGravar(m_dm.Conexao, texto(Query1, "CODLO_ANT"), texto(Query1, "CATEC_ANT"));
    if (!recusa.isEmpty()) {
        ui::Messages::warning(kAtencao, recusa);
        return false;
    }
    // After the post, gravaLinha writes the pending change; the result tells callers whether it
    // was committed, and its messages are shown either way.
    Query1.post();
    const trabalho::Resultado g = restospagar::gravaLinha(m_dm.Conexao, Query1, trabalhoui::progresso());
    mensagens::mostra(g.mensagens);
    DBGrid1->viewport()->update();
    return g.alterou();
}

void TfrmrestosManu::editaLinha()
{
    // Enters edit only from Browse, so a row already in edit keeps its pending values.
    if (Query1.state() == db::DataSetState::Browse)
        Query1.edit();
}

void TfrmrestosManu::localizaUnidade()
{
    // With no current row a look-up has nowhere to put its code.
    if (!Query1.isActive() || Query1.isEmpty())
        return;
    TFrmLocalizadespesa dlg(m_dm, this);
    dlg.modo = 3;
    dlg.editcodigo->setEditMask(QStringLiteral("999999;1;_"));
    dlg.cdsLocaliza.commandText = QStringLiteral("SELECT * FROM TABUNIDADE INNER JOIN DESDIS ON DESDIS.CODLO=TABUNIDADE.CODLO ORDER BY PODER,ORGAO,UNIDADE");
    // In the client filter's notation, codes starting with 9 are left out.
    dlg.cdsLocaliza.setFilter(QStringLiteral("codlo<>'9*'"));
    dlg.cdsLocaliza.setFiltered(true);
    if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.cdsLocaliza.isActive() || dlg.cdsLocaliza.isEmpty())
        return;
    // The chosen code puts the row in edit but is not saved here; posta saves it when the row is
    // left or Ok is pressed.
    editaLinha();
    Query1.fieldByName(QStringLiteral("CODLO_ANT")).setValue(dlg.cdsLocaliza.fieldByName(QStringLiteral("codlo")).asString());
}

void TfrmrestosManu::localizaCategoria()
{
    if (!Query1.isActive() || Query1.isEmpty())
        return;
    TFrmLocalizadespesa dlg(m_dm, this);
    dlg.modo = 13;
    dlg.editcodigo->setEditMask(QStringLiteral("9.9.99.99.99;1;_"));
    dlg.cdsLocaliza.commandText = QStringLiteral("SELECT * FROM TABCATEC ORDER BY CATEGORIA,GRUPO,MODALIDADE,ELEMENTO,DESDOBRO");
    if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.cdsLocaliza.isActive() || dlg.cdsLocaliza.isEmpty())
        return;
    editaLinha();
    Query1.fieldByName(QStringLiteral("CATEC_ANT")).setValue(dlg.cdsLocaliza.fieldByName(QStringLiteral("catec")).asString());
}

void TfrmrestosManu::localizaConta()
{
    if (!Query1.isActive() || Query1.isEmpty())
        return;
    // the audit court's account follows from the category: asked for first
    const QString catec = texto(Query1, "CATEC_ANT");
    if (catec.trimmed().isEmpty()) {
        ui::Messages::warning(kAtencao, QStringLiteral("Informe primeiro o Campo Catec. Ant.!"));
        return;
    }
    TFrmPesConplaTce dlg(m_dm, this);
    // Example: category "3.3.90.30.01" gives digits "33903001" and the filter BALCO='333903001*'.
    QString digitos = catec;
    digitos.remove(QLatin1Char('.'));
    // BALCO LIKE '3<digits>%', in the client filter's notation
    dlg.CdsBalco.setFilter(QStringLiteral("BALCO='3") + db::escaped(digitos.trimmed()) + QStringLiteral("*'"));
    dlg.CdsBalco.setFiltered(true);
    if (ui::Modal::exec(dlg) != QDialog::Accepted || !dlg.CdsBalco.isActive() || dlg.CdsBalco.isEmpty())
        return;
    editaLinha();
    Query1.fieldByName(QStringLiteral("BALCO_TCE")).setValue(dlg.CdsBalco.fieldByName(QStringLiteral("BALCO")).asString());
}

bool TfrmrestosManu::eventFilter(QObject* o, QEvent* e)
{
    // F1 to F3 are consumed so the grid never sees them, and the viewport repaints to show the new
    // value's flags; other keys and objects go on as usual.
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_F1: localizaUnidade(); DBGrid1->viewport()->update(); return true;
        case Qt::Key_F2: localizaCategoria(); DBGrid1->viewport()->update(); return true;
        case Qt::Key_F3: localizaConta(); DBGrid1->viewport()->update(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmrestosManu::BitBtn1Click()
{
    if (!Query1.isActive())
        return;
    if (!ui::Messages::ask(kAtencao, QStringLiteral("Esta opção altera todos os empenhos de restos a pagar, completando com 99 os desdobros de elemento dos empenhos com problema de classificação AUDESP. Deseja continuar?")))
        return;
    // A row in edit is discarded before the bulk change, so the walk does not start inside an
    // unsaved edit.
    if (Query1.state() == db::DataSetState::Edit)
        Query1.cancel();
    // Painting is off while corrige99 walks and edits every record, and back on with one repaint
    // afterwards.
    DBGrid1->setUpdatesEnabled(false);
    const restospagar::Correcao c = restospagar::corrige99(m_dm.Conexao, Query1, m_referencias, trabalhoui::progresso());
    DBGrid1->setUpdatesEnabled(true);
    DBGrid1->viewport()->update();
    mensagens::mostra(c.mensagens);
}

void TfrmrestosManu::btnimprimeClick()
{
    const QString arquivo = restospagar::arquivoErros();
    const restospagar::Impressao imp = restospagar::escreveErros(m_dm.Conexao, arquivo);
    // Nothing is previewed when the checks or the file write failed; their message is shown
    // instead.
    if (!imp.ok) {
        mensagens::mostra(imp.mensagens);
        return;
    }
    // qrCliente is reopened to read CLNT1 for the report heading and closed again.
    m_dm.qrCliente.close();
    m_dm.qrCliente.open();
    const relinconsistencias::Cabecalho cab{m_dm.qrCliente.text(QStringLiteral("CLNT1"))};
    m_dm.qrCliente.close();
    report::Report r = relinconsistencias::restos(cab, imp.linhas.join(QLatin1Char('\n')));
    report::preview(r, QStringLiteral("Restos a Pagar"), this);
}

void TfrmrestosManu::BtnImprimirClick()
{
    // Ok closes only once the row in edit, if any, is saved.
    if (!posta())
        return;
    accept();
}

void TfrmrestosManu::reject()
{
    // Cancel drops the row in edit without its checks; rows already written stay written.
    if (Query1.state() == db::DataSetState::Edit)
        Query1.cancel();
    QDialog::reject();
}

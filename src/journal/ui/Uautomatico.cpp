/*
 * Runs the screen for automatic journal postings: the user picks an account, date, debit or
 * credit, a description and a vinculo, and the `lancautomatico` rules decide what is posted.
 * Incluir enables the editors with default values. Leaving the account checks that it is in the
 * chart and under some rule group in CONAUT, then `verificaCondicao` asks the rules and shows the
 * matching origin options. Leaving the debit or credit field applies `saiDebito` or `saiCredito`.
 * `m_lado` and `m_regra` carry the last rule check into `salva` when Ok is pressed. Each change
 * reopens the list of postings already made and refreshes or closes the shared journal
 * `cdscondia`.
 */
#include "Uautomatico.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "common/ui/funcoes.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using lancautomatico::Origem;

namespace {

// Shown in the title label while no account is chosen; Ok and Cancela put it back.
const QString kNenhum = QStringLiteral("Nenhum selecionado");

// Turns the decimal comma into a dot before converting, for example "12,50" gives 12.5. Empty or
// unreadable text gives 0.
double valor(const QLineEdit* e)
{
    QString t = e->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

QPushButton* botao(const QString& nome, const QString& texto, const QString& dica, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setToolTip(dica);
    return b;
}

// The older chart's accounts the rules cover; whatever button closes it, the
// current account is taken.
std::optional<std::pair<QString, QString>> pesquisaPadrao(data::Tdm& dm, const QString& filtro, QWidget* dono)
{
    QDialog d(dono);
    d.setObjectName(QStringLiteral("frmlocalizabalco"));
    d.setWindowTitle(QStringLiteral("Consulta de Codigo Patrimonial"));
    d.resize(560, 420);
    db::ClientDataSet plano(QStringLiteral("Query1"));
    plano.connection = &dm.Conexao;
    plano.commandText = QStringLiteral("SELECT * FROM CONPLA");
    // Sets the index before opening, so the chart is listed in account order.
    plano.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("BALCO")); };
    plano.open();
    if (!filtro.isEmpty()) {
        plano.setFilter(filtro);
        plano.setFiltered(true);
    }
    auto* grade = new ui::DBGrid(&d);
    grade->setDataSet(&plano, {QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("D_C")});
    grade->setColumnWidth(1, 340);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Activating a row accepts the dialog, like Ok.
    QObject::connect(grade, &ui::DBGrid::recordActivated, &d, &QDialog::accept);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(grade);
    l->addWidget(botoes);
    ui::Modal::exec(d);
    // Only an empty (filtered) chart gives no result; otherwise the current row is returned as the
    // account and "title -> D/C" text.
    if (plano.isEmpty())
        return std::nullopt;
    return std::make_pair(plano.fieldByName(QStringLiteral("BALCO")).asString().trimmed(),
                          plano.fieldByName(QStringLiteral("TITCO")).asString().trimmed() + QStringLiteral(" -> ")
                              + plano.fieldByName(QStringLiteral("D_C")).asString().trimmed());
}

} // namespace

TFRMAUTOMATICO::TFRMAUTOMATICO(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FRMAUTOMATICO"));
    setWindowTitle(QStringLiteral("Lançamento Automático"));

    btnincluir = botao(QStringLiteral("btnincluir"), QStringLiteral("&Incluir"), QStringLiteral("Cadastra novo Histórico"), this);
    // Labelled Excluir and wired to `btnAlterarClick`, which deletes the selected posting.
    btnAlterar = botao(QStringLiteral("btnAlterar"), QStringLiteral("&Excluir"), QStringLiteral("Elimina Histórico"), this);
    btnImprimir = botao(QStringLiteral("btnImprimir"), QStringLiteral("Im&primir"), QString(), this);
    btnorganizar = botao(QStringLiteral("btnorganizar"), QStringLiteral("&Organizar"), QStringLiteral("Coloca Lançamentos em Ordem"), this);

    dbbalco = new QLineEdit(this);
    dbbalco->setObjectName(QStringLiteral("dbbalco"));
    dbbalco->setMaxLength(6);
    btnconsulta = new QToolButton(this);
    btnconsulta->setObjectName(QStringLiteral("btnconsulta"));
    btnconsulta->setText(QStringLiteral("..."));
    btnconsulta->setToolTip(QStringLiteral("Consulta tabela de Codigos Patrimoniais"));
    titco = new QLabel(kNenhum, this);
    titco->setObjectName(QStringLiteral("titco"));
    titco->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));

    vinculo = new TCaixaVinculo(dm, QStringLiteral("Vinc Receita/Despesa"),
                                {.larguraNome = 220, .textoSemGrupo = QStringLiteral("Não existem esse grupo de vinculo")}, this);

    dtlan = new ui::MaskEdit(this);
    dtlan->setObjectName(QStringLiteral("dtlan"));
    dtlan->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    // Allows an optional minus sign, digits and one decimal comma, with no thousands separators,
    // which is the form `valor` can read. Both amount editors share this validator.
    const auto* numeros = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(,[0-9]*)?")), this);
    editdebito = new QLineEdit(this);
    editdebito->setObjectName(QStringLiteral("editdebito"));
    editdebito->setValidator(numeros);
    editcredito = new QLineEdit(this);
    editcredito->setObjectName(QStringLiteral("editcredito"));
    editcredito->setValidator(numeros);
    memo1 = new QPlainTextEdit(QStringLiteral("memo1"), this);
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setMaximumHeight(60);
    // Caps the description at 180 characters. Setting the cut text fires this handler again, but
    // at 180 characters it stops there; the cursor is moved back to the end.
    connect(memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (memo1->toPlainText().size() > 180) {
            QString t = memo1->toPlainText().left(180);
            memo1->setPlainText(t);
            memo1->moveCursor(QTextCursor::End);
        }
    });

    origemCDR = new QGroupBox(this);
    origemCDR->setObjectName(QStringLiteral("origemCDR"));
    Itemcompra = new QRadioButton(QStringLiteral("Compra"), origemCDR);
    Itemcompra->setObjectName(QStringLiteral("Itemcompra"));
    itemDoacao = new QRadioButton(QStringLiteral("Doação"), origemCDR);
    itemDoacao->setObjectName(QStringLiteral("itemDoacao"));
    itemreavaliacao = new QRadioButton(QStringLiteral("Reavaliação"), origemCDR);
    itemreavaliacao->setObjectName(QStringLiteral("itemreavaliacao"));
    auto* lcdr = new QHBoxLayout(origemCDR);
    for (QRadioButton* r : {Itemcompra, itemDoacao, itemreavaliacao})
        lcdr->addWidget(r);
    origemPL = new QGroupBox(this);
    origemPL->setObjectName(QStringLiteral("origemPL"));
    itemCancelamento = new QRadioButton(QStringLiteral("Cancelamento"), origemPL);
    itemCancelamento->setObjectName(QStringLiteral("itemCancelamento"));
    itempagamento = new QRadioButton(QStringLiteral("Pagamento"), origemPL);
    itempagamento->setObjectName(QStringLiteral("itempagamento"));
    auto* lpl = new QHBoxLayout(origemPL);
    lpl->addWidget(itemCancelamento);
    lpl->addWidget(itempagamento);
    ORIGEMP = new QLabel(QStringLiteral("ORIGEM"), this);
    ORIGEMP->setObjectName(QStringLiteral("ORIGEMP"));
    // The origin options stay hidden until a rule check in `verificaCondicao` asks for one group.
    origemCDR->hide();
    origemPL->hide();
    ORIGEMP->hide();

    lista.connection = &dm.Conexao;
    // Declared before the list opens, so DEBIT and CREDI show thousands grouping and two decimals.
    for (const char* f : {"DEBIT", "CREDI"}) {
        db::FieldSpec s;
        s.name = QLatin1String(f);
        s.displayFormat = QStringLiteral("#,0.00;-#,0.00");
        lista.declareField(s);
    }
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(247, 222, 156); selection-color: black; }"));

    btnok = botao(QStringLiteral("btnok"), QStringLiteral("Ok"), QString(), this);
    btncancel = botao(QStringLiteral("btncancel"), QStringLiteral("Cancela"), QString(), this);

    auto* topo = new QHBoxLayout;
    for (QPushButton* b : {btnincluir, btnAlterar, btnImprimir, btnorganizar})
        topo->addWidget(b);
    topo->addStretch(1);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Cod. Patrim"), this), 0, 0);
    auto* conta = new QHBoxLayout;
    conta->addWidget(dbbalco);
    conta->addWidget(btnconsulta);
    conta->addWidget(titco, 1);
    g->addLayout(conta, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Data Lançamento"), this), 1, 0);
    g->addWidget(dtlan, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Débito"), this), 2, 0);
    g->addWidget(editdebito, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Crédito"), this), 2, 2);
    g->addWidget(editcredito, 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Discr"), this), 3, 0);
    g->addWidget(memo1, 3, 1, 1, 3);
    g->addWidget(vinculo, 0, 4, 3, 1);
    auto* origem = new QHBoxLayout;
    origem->addWidget(ORIGEMP);
    origem->addWidget(origemCDR);
    origem->addWidget(origemPL);
    origem->addStretch(1);
    g->addLayout(origem, 4, 1, 1, 4);
    auto* ok = new QHBoxLayout;
    ok->addStretch(1);
    ok->addWidget(btnok);
    ok->addWidget(btncancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(g);
    l->addLayout(ok);
    auto* legenda = new QLabel(QStringLiteral("Lançamentos automáticos efetuados"), this);
    legenda->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    l->addWidget(legenda);
    l->addWidget(DBGrid1, 1);

    // These editors get Enter/Down/Up navigation, and three of them run their exit checks on focus
    // loss, through `eventFilter`.
    for (QWidget* w : {static_cast<QWidget*>(dbbalco), static_cast<QWidget*>(dtlan), static_cast<QWidget*>(editdebito),
                       static_cast<QWidget*>(editcredito), static_cast<QWidget*>(vinculo->edVingrupo), static_cast<QWidget*>(vinculo->edVinCodigo)})
        w->installEventFilter(this);

    connect(btnincluir, &QPushButton::clicked, this, &TFRMAUTOMATICO::btnincluirClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TFRMAUTOMATICO::btnAlterarClick);
    connect(btnorganizar, &QPushButton::clicked, this, &TFRMAUTOMATICO::btnorganizarClick);
    // Does nothing unless the owner has set the `imprime` callback.
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        if (imprime)
            imprime(this);
    });
    connect(btnok, &QPushButton::clicked, this, &TFRMAUTOMATICO::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFRMAUTOMATICO::btncancelClick);
    connect(btnconsulta, &QToolButton::clicked, this, &TFRMAUTOMATICO::consultaConta);
    // The default account look-up; `consultaConta` calls whatever `pesquisaConta` holds, so it can
    // be replaced.
    pesquisaConta = [this](const QString& filtro) { return pesquisaPadrao(m_dm, filtro, this); };
}

TFRMAUTOMATICO::~TFRMAUTOMATICO()
{
    // the shared journal is read anew; the chart loses any filter
    try {
        // Any error is swallowed, since a destructor must not throw.
        if (m_dm.cdscondia.isActive())
            m_dm.cdscondia.refresh();
        m_dm.cdsConpla.setFiltered(false);
    } catch (...) {
    }
}

void TFRMAUTOMATICO::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // Runs before `abreLista`, whose rows are read for the AUTOMA field when a posting is deleted.
    data::garanteColunaAutoma(m_dm.Conexao);
    abreLista();
    funcoes::DesabilitaEdicao(this);
}

void TFRMAUTOMATICO::abreLista(const QString& ordem)
{
    lista.close();
    lista.commandText = lancautomatico::kSqlLista;
    // The sort order is applied in `beforeOpen`, so it takes effect when the list is read.
    lista.beforeOpen = [ordem](db::ClientDataSet& ds) { ds.setIndexFieldNames(ordem); };
    lista.open();
    // The grid, style hook and widths are set again on each reopen.
    DBGrid1->setDataSet(&lista, QString::fromLatin1("BALCO TITCO DATAE DEBIT CREDI DISCRI").split(QLatin1Char(' ')));
    DBGrid1->setStyleHook([](int rec, const db::Field&, int role) -> QVariant {
        if (role == Qt::BackgroundRole) // BGR colours: odd 15134703, even 15726583
            return (rec + 1) % 2 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        return {};
    });
    DBGrid1->setColumnWidth(1, 260);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

bool TFRMAUTOMATICO::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter, Return and Down move to the next field and Up to the previous one; these keys are
        // consumed.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    // Unlike the maintenance screen, focus loss runs the exit checks whatever the reason.
    if (e->type() == QEvent::FocusOut) {
        if (o == dbbalco)
            dbbalcoExit();
        else if (o == editdebito)
            editdebitoExit();
        else if (o == editcredito)
            editcreditoExit();
    }
    return QWidget::eventFilter(o, e);
}

void TFRMAUTOMATICO::btnincluirClick()
{
    // Enables editing and sets amounts to 0 and the vinculo to 001/001, the same defaults Ok
    // writes when the vinculo is empty.
    funcoes::HabilitaEdicao(this);
    dbbalco->setFocus();
    editdebito->setText(QStringLiteral("0"));
    editcredito->setText(QStringLiteral("0"));
    vinculo->edVingrupo->setText(QStringLiteral("001"));
    vinculo->edVinCodigo->setText(QStringLiteral("001"));
}

void TFRMAUTOMATICO::consultaConta()
{
    mensagens::Lista m;
    // Builds the look-up's filter from the rules; any messages collected are shown before the
    // look-up opens.
    const QString filtro = lancautomatico::filtroRegras(m_dm.Conexao, m);
    mensagens::mostra(m);
    if (pesquisaConta)
        if (const auto escolhida = pesquisaConta(filtro)) {
            dbbalco->setText(escolhida->first);
            titco->setText(escolhida->second);
        }
    dbbalco->setFocus();
}

void TFRMAUTOMATICO::dbbalcoExit()
{
    const QString conta = dbbalco->text().trimmed();
    // An empty account, or an editor disabled after Ok or Cancela, is not checked.
    if (conta.isEmpty() || !dbbalco->isEnabled())
        return;
    db::Query q(m_dm.Conexao);
    q.open(QStringLiteral("SELECT * FROM CONPLA WHERE BALCO=") + db::quoted(conta));
    // in the chart, under some rule group (the look-up's filter)
    const bool coberta = !q.eof()
        && m_dm.Conexao.scalar(QStringLiteral("SELECT COUNT(*) FROM CONAUT WHERE %1 STARTING WITH TRIM(GRUPO)").arg(db::quoted(conta))).toInt() > 0;
    if (!coberta) {
        if (ui::Messages::ask(QStringLiteral("Atenção"), QStringLiteral("Codigo não disponível para lançamento automático! Deseja consultar ou cadastrar?")))
            consultaConta();
        // An account not covered stops here, before `verificaCondicao`, with focus back on the
        // account.
        dbbalco->setFocus();
        return;
    }
    titco->setText(q.text(QStringLiteral("TITCO")).trimmed() + QStringLiteral(" -> ") + q.text(QStringLiteral("D_C")).trimmed());
    // Characters 5 and 6 of the account as "00" mark a title, for example "110000"; the look-up
    // opens, and the rules are then checked on whatever account the field holds.
    if (conta.mid(4, 2) == QLatin1String("00")) {
        ui::Messages::plain(QStringLiteral("Selecione uma conta, esse código é de um título!"));
        consultaConta();
    }
    verificaCondicao();
}

void TFRMAUTOMATICO::aplica(const lancautomatico::Valores& v)
{
    // Shows the rule's messages and sets both amounts and which of them may be edited; it checks
    // the rule again only when asked to.
    mensagens::mostra(v.mensagens);
    editdebito->setText(v.debito);
    editcredito->setText(v.credito);
    editdebito->setEnabled(v.debitoHabilitado);
    editcredito->setEnabled(v.creditoHabilitado);
    if (v.verifica)
        verificaCondicao();
}

void TFRMAUTOMATICO::editdebitoExit()
{
    // A disabled field was set by a rule, so its exit is ignored.
    if (editdebito->isEnabled())
        aplica(lancautomatico::saiDebito(dbbalco->text(), editdebito->text(), editcredito->text()));
}

void TFRMAUTOMATICO::editcreditoExit()
{
    if (editcredito->isEnabled())
        aplica(lancautomatico::saiCredito(dbbalco->text(), editdebito->text(), editcredito->text()));
}

void TFRMAUTOMATICO::verificaCondicao()
{
    // The previous side `m_lado` is passed in. When nothing was checked or messages came back, the
    // side, rule and origin options stay as they were.
    const lancautomatico::Condicao c = lancautomatico::verificaCondicao(m_dm.Conexao, dbbalco->text(), valor(editdebito), valor(editcredito), m_lado);
    mensagens::mostra(c.mensagens);
    if (!c.verificou || !c.mensagens.vazia())
        return;
    m_lado = c.lado;
    // A non-empty first legend relabels the first two purchase options.
    if (!c.legenda1.isEmpty()) {
        Itemcompra->setText(c.legenda1);
        itemDoacao->setText(c.legenda2);
    }
    m_regra = c.regra;
    switch (c.origem) {
    // Keeps the origin options as they are shown now.
    case Origem::Mantem: break;
    case Origem::Oculta:
        origemCDR->hide();
        origemPL->hide();
        ORIGEMP->hide();
        break;
    case Origem::CompraDoacaoReavaliacao:
        origemCDR->show();
        origemPL->hide();
        ORIGEMP->hide();
        break;
    case Origem::CancelamentoPagamento:
        origemCDR->hide();
        origemPL->show();
        ORIGEMP->show();
        break;
    }
}

Origem TFRMAUTOMATICO::origemVisivel() const
{
    // Reads the explicit hidden state, so the result holds while the screen itself is not shown;
    // the purchase group wins if both are shown.
    if (!origemCDR->isHidden())
        return Origem::CompraDoacaoReavaliacao;
    if (!origemPL->isHidden())
        return Origem::CancelamentoPagamento;
    return Origem::Oculta;
}

int TFRMAUTOMATICO::escolha() const
{
    // The index of the checked option in the shown group, or -1 when none is checked. When neither
    // group is shown, the cancel/payment options are read.
    const QList<QRadioButton*> botoes = origemVisivel() == Origem::CompraDoacaoReavaliacao ? QList<QRadioButton*>{Itemcompra, itemDoacao, itemreavaliacao}
                                                                                          : QList<QRadioButton*>{itemCancelamento, itempagamento};
    for (int i = 0; i < botoes.size(); ++i)
        if (botoes[i]->isChecked())
            return i;
    return -1;
}

void TFRMAUTOMATICO::btnokClick()
{
    lancautomatico::Movimento m;
    m.conta = dbbalco->text().trimmed();
    text::strToDate(dtlan->text(), m.data);
    m.debito = valor(editdebito);
    m.credito = valor(editcredito);
    m.historico = memo1->toPlainText();
    // An empty vinculo is saved as 001/001 and written back into the editors.
    if (vinculo->edVingrupo->text().trimmed().isEmpty())
        vinculo->edVingrupo->setText(QStringLiteral("001"));
    if (vinculo->edVinCodigo->text().trimmed().isEmpty())
        vinculo->edVinCodigo->setText(QStringLiteral("001"));
    m.vinGrupo = vinculo->edVingrupo->text().trimmed();
    m.vinCodigo = vinculo->edVinCodigo->text().trimmed();
    m.origem = origemVisivel();
    m.escolha = escolha();
    // An invalid date is refused only when there is an account and a non-zero amount; other
    // movements go on to `salva`.
    if (!m.data.isValid() && (m.debito != 0 || m.credito != 0) && !m.conta.isEmpty()) {
        ui::Messages::plain(QStringLiteral("Data inválida!"));
        dtlan->setFocus();
        return;
    }
    // nothing written (a check, another workstation, a refused line): the movement stays in edit
    const trabalho::Resultado r = lancautomatico::salva(m_dm, m, m_regra, trabalhoui::progresso());
    mensagens::mostra(r.mensagens);
    if (!r.alterou()) {
        if (m.conta.isEmpty())
            dbbalco->setFocus();
        return;
    }
    // The shared journal is read again so that other screens show the new lines.
    if (m_dm.cdscondia.isActive())
        m_dm.cdscondia.refresh();
    abreLista();
    titco->setText(kNenhum);
    // Success returns the screen to its read-only state with the placeholder title.
    funcoes::DesabilitaEdicao(this);
}

void TFRMAUTOMATICO::btncancelClick()
{
    titco->setText(kNenhum);
    funcoes::DesabilitaEdicao(this);
}

void TFRMAUTOMATICO::btnAlterarClick()
{
    if (!lista.isActive() || lista.isEmpty())
        return;
    if (!ui::Messages::ask(QStringLiteral("Confirma"), QStringLiteral("Excluir Lançamento selecionado?"), false))
        return;
    // The selected posting is identified by its sequence, read as a float, and its AUTOMA value;
    // the last argument tells whether it has an account.
    const trabalho::Resultado r =
        lancautomatico::exclui(m_dm.Conexao, lista.fieldByName(QStringLiteral("SEQUENCIA")).asFloat(), lista.fieldByName(QStringLiteral("AUTOMA")).value(),
                               !lista.fieldByName(QStringLiteral("BALCO")).asString().trimmed().isEmpty(), trabalhoui::progresso());
    mensagens::mostra(r.mensagens);
    // The list is reopened whatever the result, so it reflects any partial change.
    abreLista();
}

void TFRMAUTOMATICO::btnorganizarClick()
{
    const trabalho::Resultado r = lancautomatico::organiza(m_dm.Conexao, trabalhoui::progresso());
    if (!r.alterou()) {
        mensagens::mostra(r.mensagens);
        return;
    }
    // After reordering, the list is shown sorted by date, entry type and the other keys. The
    // shared journal is closed, so screens that use it open it again, as
    // `Tfrmmanutencao::abreDiario` does.
    abreLista(QStringLiteral("DATAE;IE;AUTOMA;IMP;VINGRUPO;VINCODIGO;BALCO"));
    m_dm.cdscondia.close();
    ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("Organizado!"));
}

/*
 * Dialog that incorporates asset records into the journal. Choosing a mode in the radio group
 * prepares that mode and fills two data sets from incorporacao:: SQL: the item list (cdscadpat,
 * first grid) and its summary by account and origin (query4, second grid), with the summary's
 * total beneath. Incorporar asks for confirmation, runs incorporacao::executa while a progress bar
 * follows it, reloads the list, shows the messages and the books check, and may call
 * criaManutencao. The first grid highlights the rows whose account and origin match the summary's
 * current row, and is repainted whenever that row changes.
 */
#include "UIncorporacao.h"

#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "data/EsquemaAnual.h"
#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "reports/ConferenciaLivros.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

using incorporacao::Modo;

namespace {

// Background of list rows that belong to the summary's current account and origin.
const QColor kVerdeClaro(218, 234, 181);

// Field declaration for a data set; a null title or format leaves that part of the spec unset.
db::FieldSpec campo(const char* nome, const char* titulo = nullptr, const char* formato = nullptr)
{
    db::FieldSpec f;
    f.name = QLatin1String(nome);
    if (titulo)
        f.displayLabel = QString::fromUtf8(titulo);
    if (formato)
        f.displayFormat = QString::fromLatin1(formato);
    return f;
}

// Bold caption label parented to `parent`.
QLabel* legenda(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFrmIncorporacao::TFrmIncorporacao(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmIncorporacao"));
    setWindowTitle(QStringLiteral("Incorporação do patrimonio."));
    resize(900, 620);

    cbincorpa = new QGroupBox(QStringLiteral("Incorporar"), this);
    cbincorpa->setObjectName(QStringLiteral("cbincorpa"));
    itemAquisicoes = new QRadioButton(QStringLiteral("Aquisições"), cbincorpa);
    itemBaixas = new QRadioButton(QStringLiteral("Baixas"), cbincorpa);
    // The ids 0 and 1 given here are what modo() returns; with neither button checked it returns
    // -1.
    m_grupo = new QButtonGroup(this);
    m_grupo->addButton(itemAquisicoes, 0);
    m_grupo->addButton(itemBaixas, 1);
    auto* lg = new QHBoxLayout(cbincorpa);
    lg->addWidget(itemAquisicoes);
    lg->addWidget(itemBaixas);
    // Every click, even on the button that is already checked, prepares the mode again and reloads
    // the list.
    connect(m_grupo, &QButtonGroup::idClicked, this, [this](int) { cbincorpaClick(); });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("As baixas do patrimonio efetuadas por venda não serão \n"
                                       "incorporadas por esse processo visto que essas baixas já \n"
                                       "tenham sido incorporadas pela receita de alienação de Bens."));
    Memo1->setMaximumHeight(64);
    // Stays hidden until write-offs are chosen (cbincorpaClick toggles it).
    Memo1->hide();

    // Field specs are declared once here; abreLista later reopens both data sets with new SQL on
    // each mode change.
    cdscadpat.connection = &dm.Conexao;
    cdscadpat.declareField(campo("VATO3", "VALOR", "#,0.00"));
    query4.connection = &dm.Conexao;
    db::FieldSpec orig = campo("ORIG", "ORIGEM");
    // ORIG codes are shown as words: C as purchase, D as donation, any other code as blank.
    orig.onGetText = [](const db::Field& f) {
        const QString o = f.asString().trimmed();
        return o == QLatin1String("C") ? QStringLiteral("COMPRA") : o == QLatin1String("D") ? QStringLiteral("DOAÇÃO") : QString();
    };
    query4.declareField(orig);
    query4.declareField(campo("TOTAL", nullptr, "#,0.00"));

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(0, 64, 128); selection-color: white; }"));

    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(247, 222, 156); selection-color: black; }"));

    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));

    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setValue(0);

    btnok = new QPushButton(QStringLiteral("Incorporar"), this);
    btnok->setObjectName(QStringLiteral("btnok"));
    btncancel = new QPushButton(QStringLiteral("Cancela"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    connect(btnok, &QPushButton::clicked, this, &TFrmIncorporacao::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* topo = new QHBoxLayout;
    topo->addWidget(cbincorpa);
    topo->addWidget(Memo1, 1);
    auto* resumo = new QVBoxLayout;
    resumo->addWidget(legenda(QStringLiteral("RESUMO"), this));
    resumo->addWidget(DBGrid2, 1);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Incorporação / Reincorporação de todos os cadastros patrimoniais do exercício atual."), this), 1);
    total->addWidget(DBText1);
    resumo->addLayout(total);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(progresso, 1);
    botoes->addWidget(btnok);
    botoes->addWidget(btncancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(legenda(QStringLiteral("Os seguintes Bens foram encontrados para serem incorporados no Diário/Razão."), this));
    l->addWidget(DBGrid1, 3);
    l->addLayout(resumo, 2);
    l->addLayout(botoes);
}

// Checked id of the button group: 0, 1, or -1 when none is checked.
int TFrmIncorporacao::modo() const { return m_grupo->checkedId(); }

// Reloads both data sets for mode m and the current year, passing soMarcadas to both SQL builders.
// It then rebinds each grid with its column list, installs the style hooks again and refreshes the
// total.
void TFrmIncorporacao::abreLista(Modo m, bool soMarcadas)
{
    const QString ano = incorporacao::ano(m_dm.Conexao);
    cdscadpat.close();
    cdscadpat.commandText = incorporacao::sqlLista(m, ano, soMarcadas);
    cdscadpat.open();
    DBGrid1->setDataSet(&cdscadpat, QString::fromLatin1("DISCR CHAPA DATAE BALCO VATO3 NOTA CODLO DESDO CODIF QUAN1 REQUI ORIG").split(QLatin1Char(' ')));
    query4.close();
    query4.commandText = incorporacao::sqlResumo(m, ano, soMarcadas);
    query4.open();
    DBGrid2->setDataSet(&query4, QString::fromLatin1("BALCO TITCO ORIG TOTAL").split(QLatin1Char(' ')));
    // The hook reads the summary's current record at paint time, so the list must be repainted
    // whenever that record changes (the connection below does this).
    DBGrid1->setStyleHook([this](int rec, const db::Field&, int role) -> QVariant {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole)
            return {};
        // Text is always black; only the background varies.
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        // the rows of the summary's current line
        bool destaca = false;
        // With the summary closed or empty, no row is highlighted.
        if (query4.isActive() && !query4.isEmpty()) {
            const QString balco = query4.fieldByName(QStringLiteral("BALCO")).asString().trimmed();
            const QString orig = query4.fieldByName(QStringLiteral("ORIG")).asString().trimmed();
            // Both sides are trimmed, so padding in the stored codes does not stop a match.
            destaca = cdscadpat.valueAt(rec, cdscadpat.fieldIndex(QStringLiteral("BALCO"))).toString().trimmed() == balco
                && cdscadpat.valueAt(rec, cdscadpat.fieldIndex(QStringLiteral("ORIG"))).toString().trimmed() == orig;
        }
        return destaca ? kVerdeClaro : QColor(Qt::white);
    });
    DBGrid2->setStyleHook([](int rec, const db::Field&, int role) -> QVariant {
        if (role == Qt::BackgroundRole)
            return (rec + 1) % 2 ? QColor(239, 239, 230) : QColor(247, 247, 239);
        return {};
    });
    DBGrid1->setColumnWidth(0, 260);
    DBGrid2->setColumnWidth(1, 320);
    // abreLista runs on every mode change; UniqueConnection keeps this to one connection per
    // selection model instead of stacking duplicates.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, DBGrid1->viewport(), qOverload<>(&QWidget::update),
            Qt::UniqueConnection);
    pintaTotal();
}

// Sums TOTAL over every summary record, e.g. totals of 1200.5 and 300 give 1500.5, shown with
// group separators and two decimals.
void TFrmIncorporacao::pintaTotal()
{
    double soma = 0;
    const int f = query4.fieldIndex(QStringLiteral("TOTAL"));
    for (int i = 0; i < query4.recordCount(); ++i)
        soma += query4.valueAt(i, f).toDouble();
    DBText1->setText(text::formatFloat(QStringLiteral("#,#.00"), soma));
}

void TFrmIncorporacao::cbincorpaClick()
{
    // A click always leaves one button checked, so the mode here is the one just chosen.
    const Modo m = modo() == 0 ? Modo::Aquisicoes : Modo::Baixas;
    Memo1->setVisible(m == Modo::Baixas);
    try {
        // The mode is prepared before the list opens; a database error from either is shown as an
        // error and stops the reload there.
        incorporacao::preparaModo(m_dm.Conexao, m);
        abreLista(m, false);
        // An empty list only warns, with a text that names the mode and the year.
        if (cdscadpat.isEmpty())
            ui::Messages::warning(QStringLiteral("Atenção"), incorporacao::textoListaVazia(m, incorporacao::ano(m_dm.Conexao)));
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
    }
}

void TFrmIncorporacao::btnokClick()
{
    // nothing chosen runs the write-offs
    const Modo m = modo() == 0 ? Modo::Aquisicoes : Modo::Baixas;
    // From here the dialog is good for one run: the button stays disabled even if the user
    // declines the confirmation, and Cancela now reads Fechar.
    btnok->setEnabled(false);
    btncancel->setText(QStringLiteral("Fechar"));
    try {
        if (m == Modo::Baixas) {
            data::garanteColunaIncorpa(m_dm.Conexao); // no mode chosen: the list still needs the mark
            // For write-offs the list is reopened with marked rows only, so the user confirms
            // exactly the marked set.
            abreLista(m, true);
        }
        if (!ui::Messages::ask(incorporacao::kTituloConfirma, incorporacao::pergunta(m), false))
            return;
        // Starts from the shared job progress and routes the maximum and the count to this
        // dialog's bar; processEvents lets the bar repaint during the run without accepting clicks
        // or keys.
        trabalho::Progresso p = trabalhoui::progresso();
        p.maximo = [this](int n) { progresso->setMaximum(n); };
        p.feitos = [this](int n) {
            progresso->setValue(n);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        // The run's books check uses conferencialivros::achados.
        p.confereLivros = conferencialivros::achados;
        incorporacao::Pedido pedido;
        pedido.modo = m;
        // A db::DbError thrown by any step of this block, the reloads included, ends in the
        // information message below.
        const incorporacao::Resultado r = incorporacao::executa(m_dm, pedido, p);
        // the list as the run left it; when nothing changed, the year's assets
        abreLista(r.alterou() ? m : Modo::Aquisicoes, false);
        mensagens::mostra(r.mensagens);
        trabalhoui::mostraConferencia(r);
        // Called only when the run changed something and a creation step was supplied.
        if (r.alterou() && criaManutencao)
            criaManutencao();
    } catch (const db::DbError& e) {
        ui::Messages::info(QStringLiteral("Ocorreram erros durante a incorporação! O seguinte erro ocorreu: ") + e.text());
    }
}

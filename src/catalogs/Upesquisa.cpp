/*
 * Builds the SELECT commands that search each classification table by a masked code or by name,
 * and runs the look-up dialog that re-queries them as the user types. The mode number picks the
 * table, how the typed code is cut into its columns, and the sort order; an unknown mode gives an
 * empty command, which the dialog never runs. Typing in one edit clears the other, so only one
 * search is active at a time. The navigation buttons and the column headers move or sort the
 * result set only while it is open.
 */
#include "Upesquisa.h"

#include "common/funcoes.h"
#include "data/Udados.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace classificacao {

namespace {
// One classification table: its name, the columns matched against slices of the typed code, and
// its order by clause.
struct Modo {
    const char* tabela;
    // column, first position (1-based), length (0: to the end)
    std::vector<std::tuple<const char*, int, int>> partes;
    const char* ordem;
};

// Modes are 1-based indexes into the table below; any other number gives nullptr, which each
// caller in this file turns into an empty command.
const Modo* modoDe(int modo)
{
    static const std::vector<Modo> modos = {
        {"TABPODER", {{"poder", 1, 0}}, "poder"},
        {"TABORGAO", {{"poder", 1, 2}, {"orgao", 3, 2}}, "poder, orgao"},
        {"TABUNIDADE", {{"poder", 1, 2}, {"orgao", 3, 2}, {"unidade", 5, 2}}, "poder, orgao, unidade"},
        {"TABFUNCAO", {{"funcao", 1, 0}}, "funcao"},
        {"TABSUBFUNCAO", {{"subfuncao", 1, 0}}, "subfuncao"},
        {"TABPROGRAMA", {{"programa", 1, 0}}, "programa"},
        {"TABPROJATIV", {{"projativ", 1, 0}}, "projativ"},
        {"TABACAO", {{"projativ", 1, 4}, {"acao", 6, 4}}, "projativ, acao"},
        {"TABCATEGORIA", {{"categoria", 1, 0}}, "categoria"},
        {"TABGRUPO", {{"grupo", 1, 0}}, "grupo"},
        {"TABMODALIDADE", {{"modalidade", 1, 0}}, "modalidade"},
        {"TABELEMENTO", {{"elemento", 1, 0}}, "elemento"},
        {"TABCATEC", {{"categoria", 1, 1}, {"grupo", 3, 1}, {"modalidade", 5, 2}, {"elemento", 8, 2}, {"desdobro", 11, 2}},
         "categoria, grupo, modalidade, elemento, desdobro"},
    };
    return modo >= 1 && modo <= int(modos.size()) ? &modos[size_t(modo - 1)] : nullptr;
}
} // namespace

QString tabela(int modo)
{
    const Modo* m = modoDe(modo);
    return m ? QString::fromLatin1(m->tabela) : QString();
}

QString comandoCodigo(int modo, const QString& codeText)
{
    const Modo* m = modoDe(modo);
    if (!m)
        return {};
    QString c = codeText;
    // A blank left by the input mask becomes the SQL single-character wildcard, so an unfilled
    // position matches any character.
    c.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString sql = QStringLiteral("select * from ") + QLatin1String(m->tabela) + QStringLiteral(" where ");
    bool first = true;
    for (const auto& [col, pos, len] : m->partes) {
        // Each column takes its slice and matches it by prefix. E.g. mode 3 with "01 2" gives
        // "01_2": poder like '01%' and orgao like '_2%' and unidade like '%', the slice past the
        // end being empty.
        const QString part = len == 0 ? c.mid(pos - 1) : c.mid(pos - 1, len);
        if (first)
            sql += QLatin1String(col) + QStringLiteral(" like '") + db::escaped(part) + QStringLiteral("%'");
        else
            sql += QStringLiteral(" and ") + QLatin1String(col) + QStringLiteral(" like ") + QStringLiteral("'") + db::escaped(part) + QStringLiteral("%'");
        first = false;
    }
    return sql + QStringLiteral(" order by ") + QLatin1String(m->ordem);
}

QString comandoNome(int modo, const QString& name)
{
    const Modo* m = modoDe(modo);
    if (!m)
        return {};
    return QStringLiteral("select * from ") + QLatin1String(m->tabela) + QStringLiteral(" where ")
           + funcoes::MontaFiltroLike(QStringLiteral("NOME"), name.trimmed().toUpper()) + QStringLiteral(" order by ") + QLatin1String(m->ordem);
}

} // namespace classificacao

TFrmLocalizadespesa::TFrmLocalizadespesa(data::Tdm& dm, QWidget* parent)
    : TLookupDialog(dm, QStringLiteral("Localizar..."), QSize(630, 348), parent)
{
    setObjectName(QStringLiteral("FrmLocalizadespesa"));
    cdsLocaliza.connection = &dm.Conexao;
    auto* v = new QVBoxLayout(this);
    v->addLayout(searchRow(editcodigo, Editnome, QStringLiteral("9999.99.99.99;1;_")));
    gridpesquisa = resultGrid(QStringLiteral("gridpesquisa"));
    v->addWidget(gridpesquisa, 1);
    auto* nav = new QHBoxLayout;
    BtnPrimeiro = new QPushButton(QStringLiteral("|<"), this);
    BtnAnterior = new QPushButton(QStringLiteral("<"), this);
    BtnProximo = new QPushButton(QStringLiteral(">"), this);
    BtnUltimo = new QPushButton(QStringLiteral(">|"), this);
    int i = 0;
    for (QPushButton* b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setObjectName(QStringList{QStringLiteral("BtnPrimeiro"), QStringLiteral("BtnAnterior"), QStringLiteral("BtnProximo"), QStringLiteral("BtnUltimo")}[i++]);
        b->setAutoDefault(false);
        nav->addWidget(b);
    }
    nav->addStretch(1);
    nav->addWidget(buttonRow());
    v->addLayout(nav);
    // Wraps a ClientDataSet step so a navigation button does nothing while no search has opened
    // the result set.
    auto whenOpen = [this](void (db::ClientDataSet::*step)()) {
        return [this, step] {
            if (cdsLocaliza.isActive())
                (cdsLocaliza.*step)();
        };
    };
    connect(BtnPrimeiro, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::first));
    connect(BtnAnterior, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::prior));
    connect(BtnProximo, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::next));
    connect(BtnUltimo, &QPushButton::clicked, this, whenOpen(&db::ClientDataSet::last));
    // A header click re-sorts the open result by that column and returns to its first row; a
    // negative index is ignored.
    connect(gridpesquisa, &ui::DBGrid::titleClicked, this, [this](int fi) {
        if (fi < 0 || !cdsLocaliza.isActive())
            return;
        cdsLocaliza.setIndexFieldNames(cdsLocaliza.field(fi).name());
        cdsLocaliza.first();
    });
    editcodigo->installEventFilter(this);
    Editnome->installEventFilter(this);
}

void TFrmLocalizadespesa::showEvent(QShowEvent* e)
{
    TLookupDialog::showEvent(e);
    // Re-running the last search each time the dialog is shown refreshes the rows; the grid is
    // bound to the result set and given alternating rows only on the first show.
    if (!cdsLocaliza.commandText.isEmpty()) {
        cdsLocaliza.close();
        cdsLocaliza.open();
    }
    if (!gridpesquisa->dataSet()) {
        gridpesquisa->setDataSet(&cdsLocaliza);
        gridpesquisa->setStyleHook([](int rec, const db::Field&, int role) { return ui::alternatingRows(rec, role); });
    }
}

bool TFrmLocalizadespesa::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter in either edit moves focus to the grid and is consumed here, so it runs no search.
        if ((o == editcodigo || o == Editnome) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            gridpesquisa->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Every other key released runs the search of the edit being typed in, after clearing the
        // other edit; the release of Enter is skipped so moving to the grid does not re-query.
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            if (o == editcodigo && editcodigo->hasFocus()) {
                Editnome->clear();
                const QString sql = classificacao::comandoCodigo(modo, editcodigo->value());
                if (!sql.isEmpty())
                    reopen(cdsLocaliza, sql);
            } else if (o == Editnome && Editnome->hasFocus()) {
                editcodigo->clear();
                const QString sql = classificacao::comandoNome(modo, Editnome->text());
                if (!sql.isEmpty())
                    reopenSearch(cdsLocaliza, sql, Editnome->text());
            }
        }
    }
    return TLookupDialog::eventFilter(o, e);
}

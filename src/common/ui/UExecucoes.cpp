/*
 * Shows the year's job execution records in an 11-column read-only grid. The constructor builds
 * the grid and loads it once. Atualizar reloads it from the same connection. A failed read only
 * changes the status label, and the grid keeps what it showed before.
 */
#include "UExecucoes.h"

#include "common/Trabalho.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Formats a sum with the "#,##0.00" pattern: thousands grouping and two decimals.
QString dinheiro(double v) { return text::formatFloat(QStringLiteral("#,##0.00"), v); }

// The tooltip carries the full text, because column widths are capped at 360 pixels. Numeric cells
// are right-aligned.
QTableWidgetItem* celula(const QString& texto, bool numero = false)
{
    auto* it = new QTableWidgetItem(texto);
    it->setToolTip(texto);
    if (numero)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
}

} // namespace

// The connection is held by reference, so it must outlive the dialog.
TfrmExecucoes::TfrmExecucoes(db::Connection& ano, QWidget* parent) : QDialog(parent), m_ano(ano)
{
    setObjectName(QStringLiteral("TfrmExecucoes"));
    setWindowTitle(QStringLiteral("Execuções"));
    auto* layout = new QVBoxLayout(this);
    grade = new QTableWidget(this);
    grade->setObjectName(QStringLiteral("grade"));
    // The 11 columns match the labels below and the setItem indices 0 to 10.
    grade->setColumnCount(11);
    grade->setHorizontalHeaderLabels({QStringLiteral("Execução"), QStringLiteral("Início"), QStringLiteral("Fim"), QStringLiteral("Trabalho"),
                                      QStringLiteral("Escopo"), QStringLiteral("Estação"), QStringLiteral("Resultado"),
                                      QStringLiteral("Excluídas (D/C)"), QStringLiteral("Gravadas (D/C)"), QStringLiteral("Mensagem"),
                                      QStringLiteral("Conferência")});
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grade->verticalHeader()->hide();
    layout->addWidget(grade);
    auto* botoes = new QHBoxLayout;
    situacao = new QLabel(this);
    situacao->setObjectName(QStringLiteral("situacao"));
    botoes->addWidget(situacao, 1);
    btnAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnAtualizar);
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnAtualizar, &QPushButton::clicked, this, &TfrmExecucoes::btnAtualizarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // fits a small screen; the grid scrolls inside
    const QRect tela = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 800, 600);
    // Takes the smaller of 1100×600 and the available area less a margin. Example: an available
    // 1024×728 gives 984×600.
    resize(std::min(1100, tela.width() - 40), std::min(600, tela.height() - 60));
    // Loads at once, so the dialog opens already filled.
    btnAtualizarClick();
}

void TfrmExecucoes::btnAtualizarClick()
{
    QList<trabalho::Registro> lista;
    // Only db::DbError is caught; the grid keeps its previous rows.
    try {
        lista = trabalho::registros(m_ano);
    } catch (const db::DbError& e) {
        situacao->setText(QStringLiteral("Não foi possível ler o registro das execuções: ") + e.text());
        return;
    }
    // Setting the row count drops rows beyond the new list size. The table takes ownership of each
    // item set.
    grade->setRowCount(int(lista.size()));
    for (int i = 0; i < lista.size(); ++i) {
        const trabalho::Registro& r = lista[i];
        // An invalid time, such as an unset end, shows as an empty cell.
        auto hora = [](const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString(); };
        grade->setItem(i, 0, celula(QString::number(r.id), true));
        grade->setItem(i, 1, celula(hora(r.inicio)));
        grade->setItem(i, 2, celula(hora(r.fim)));
        grade->setItem(i, 3, celula(r.trabalho));
        grade->setItem(i, 4, celula(r.escopo));
        grade->setItem(i, 5, celula(r.estacao + QStringLiteral(" - ") + r.usuario));
        grade->setItem(i, 6, celula(r.resultado));
        // .arg(r.excluidas) fills %1 first, then the two-argument arg fills %2 and %3 with the
        // debit and credit sums, giving "count (debit / credit)".
        grade->setItem(i, 7, celula(QStringLiteral("%1 (%2 / %3)").arg(r.excluidas).arg(dinheiro(r.exclDebito), dinheiro(r.exclCredito)), true));
        grade->setItem(i, 8, celula(QStringLiteral("%1 (%2 / %3)").arg(r.gravadas).arg(dinheiro(r.gravDebito), dinheiro(r.gravCredito)), true));
        // simplified() folds a multi-line text into one line for the cell.
        grade->setItem(i, 9, celula(r.mensagem.simplified()));
        grade->setItem(i, 10, celula(r.conferencia.simplified()));
    }
    // Columns are first sized to their contents, then none is left wider than 360 pixels.
    grade->resizeColumnsToContents();
    for (int c = 0; c < grade->columnCount(); ++c)
        grade->setColumnWidth(c, std::min(grade->columnWidth(c), 360));
    situacao->setText(lista.isEmpty() ? QStringLiteral("Nenhuma execução registrada.") : QStringLiteral("%1 execução(ões)").arg(lista.size()));
}

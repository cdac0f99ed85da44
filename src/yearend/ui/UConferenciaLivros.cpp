/*
 * Dialog over the books check: it reads an optional period, runs conferencialivros::confere on the
 * year's connection and lists each check as a bold head, green when it found nothing and did not
 * fail, red otherwise, with its finding lines and then the check's solution lines. Finding lines
 * carry their journal record in their data roles, which abreAchado uses to open the maintenance
 * screen.
 */
#include "UConferenciaLivros.h"

#include "common/ui/MostraMensagens.h"
#include "data/Udados.h"
#include "journal/ui/UManutencao.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "reports/SelecaoRelatorio.h"
#include "reports/ConferenciaLivros.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QVBoxLayout>

TfrmConferenciaLivros::TfrmConferenciaLivros(data::Tdm& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmConferenciaLivros"));
    setWindowTitle(QStringLiteral("Conferência dos Livros"));
    resize(900, 600);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ui::heading(this, QStringLiteral("CONFERÊNCIA DOS LIVROS")));
    auto* periodo = new QGroupBox(QStringLiteral("PERIODO (vazio: o exercício todo)"), this);
    auto* ph = new QHBoxLayout(periodo);
    ui::addPeriod(ph, periodo, de, ate);
    btnConferir = ui::pushButton(periodo, "btnConferir", QStringLiteral("&Conferir"));
    ph->addWidget(btnConferir);
    ph->addStretch(1);
    v->addWidget(periodo);
    situacao = new QLabel(this);
    situacao->setObjectName(QStringLiteral("situacao"));
    situacao->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(situacao);
    achados = new QTreeWidget(this);
    achados->setObjectName(QStringLiteral("achados"));
    achados->setHeaderLabels({QStringLiteral("Conferência / linhas (duplo clique abre a linha na manutenção)")});
    achados->header()->setStretchLastSection(true);
    achados->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    v->addWidget(achados, 1);
    btnFechar = ui::pushButton(this, "btnFechar", QStringLiteral("&Fechar"));
    v->addLayout(ui::buttonRow({btnFechar}, true));
    connect(btnConferir, &QPushButton::clicked, this, &TfrmConferenciaLivros::btnConferirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(achados, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { abreAchado(i); });
}

void TfrmConferenciaLivros::btnConferirClick()
{
    conferencialivros::Periodo p;
    try {
        // Text selecao::data cannot read arrives as ErroConversao and is shown as a warning; an
        // empty field gives an invalid date, and the order check below runs only when both ends
        // are valid.
        p.de = selecao::data(de->value());
        p.ate = selecao::data(ate->value());
    } catch (const selecao::ErroConversao& e) {
        ui::Messages::warning(QStringLiteral("Atenção"), e.texto());
        return;
    }
    if (p.de.isValid() && p.ate.isValid() && p.de > p.ate) {
        ui::Messages::warning(QStringLiteral("Atenção"), QStringLiteral("A data inicial é posterior à data final! Verifique!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, an exception from confere included.
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const conferencialivros::Resultado r = conferencialivros::confere(m_dm.Conexao, p);
    achados->clear();
    // achados, falhas and registros of the run and tabela are read in parallel by index i; value()
    // gives an empty failure or record list where one is missing.
    for (int i = 0; i < r.execucao.achados.size(); ++i) {
        const QStringList& linhas = r.execucao.achados[i];
        const QString falha = r.execucao.falhas.value(i);
        auto* cabeca = new QTreeWidgetItem(achados);
        // Example: a check with three finding lines and no failure reads "<first heading line> - 3
        // LINHA(S)"; a failure wins over the line count.
        cabeca->setText(0, r.tabela[i].cabecalho.value(0) + QStringLiteral(" - ")
                               + (!falha.isEmpty()         ? QStringLiteral("FALHA: ") + falha
                                  : linhas.isEmpty() ? QStringLiteral("OK")
                                                     : QStringLiteral("%1 LINHA(S)").arg(linhas.size())));
        QFont negrito = cabeca->font(0);
        negrito.setBold(true);
        cabeca->setFont(0, negrito);
        cabeca->setForeground(0, linhas.isEmpty() && falha.isEmpty() ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red));
        const QList<verificacoes::Registros> registros = r.execucao.registros.value(i);
        for (int k = 0; k < linhas.size(); ++k) {
            auto* item = new QTreeWidgetItem(cabeca, {linhas[k]});
            const verificacoes::Registros reg = registros.value(k);
            if (!reg.vazio()) {
                // Record numbers go only on lines with records; heads and solution lines keep
                // none, which abreAchado reads as 0.
                item->setData(0, Qt::UserRole, reg.de);
                item->setData(0, Qt::UserRole + 1, reg.ate != reg.de); // an entry's heading: its day, every account
            }
        }
        // Solution lines follow the findings only when there are findings, and only such heads
        // open expanded.
        if (!linhas.isEmpty())
            for (const QString& s : r.tabela[i].solucao)
                new QTreeWidgetItem(cabeca, {s});
        cabeca->setExpanded(!linhas.isEmpty());
    }
    // A failure of the run as a whole replaces the verdict.
    if (!r.execucao.falha.isEmpty())
        situacao->setText(QStringLiteral("A conferência não terminou: ") + r.execucao.falha);
    else
        situacao->setText(r.encontrou() ? QStringLiteral("Foram encontrados problemas nos livros.") : QStringLiteral("Os livros conferem."));
}

bool TfrmConferenciaLivros::abreAchado(QTreeWidgetItem* item)
{
    if (!item)
        return false;
    // 0 covers every item with no record stored: heads, solution lines and findings without
    // records.
    const qint64 seq = item->data(0, Qt::UserRole).toLongLong();
    if (seq == 0)
        return false;
    const auto l = conferencialivros::linha(m_dm.Conexao, seq);
    if (!l)
        return false;
    // For an entry's heading with a dated line, an empty account opens the maintenance screen on
    // the whole day rather than on the line's account.
    const bool doDia = item->data(0, Qt::UserRole + 1).toBool() && l->data.isValid();
    Tfrmmanutencao::abreNaLinha(m_dm, doDia ? QString() : l->balco, l->data, l->sequencia, this);
    return true;
}

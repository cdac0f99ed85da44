/*
 * Lists the journal's opening lines in a read-only grid bound to cdscondia and opens
 * TFrmInicialManu on the current record to include or change a line. Deletion goes through
 * inicialmanual::exclui after a confirmation. On first show the dataset is reopened with
 * inicialmanual::comandoLista, and corDaConta colours each row by its account's first digit.
 */
#include "UInicialManutencao.h"

#include <QFontMetrics>
#include <algorithm>

#include "UInicialAnualManut.h"
#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "opening/ManualOpening.h"
#include "common/ui/MostraMensagens.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"

#include <QColor>
#include <QHeaderView>
#include <QVBoxLayout>

namespace inicialmanual {

QVariant corDaConta(const QString& balco)
{
    // Switches on the first character; an empty account uses a null QChar and falls to the
    // default. For example, "31234.01.01.01" gives blue, the same colour as class 6. Any digit
    // outside 1 to 6, like any other character, gives a null QVariant.
    switch (balco.isEmpty() ? QChar().unicode() : balco.at(0).unicode()) {
    case '1': return QColor(Qt::black);
    case '2': return QColor(Qt::darkGreen);
    case '3': return QColor(Qt::blue);
    case '4': return QColor(Qt::darkCyan);
    case '5': return QColor(Qt::red);
    case '6': return QColor(Qt::blue);
    default: return QVariant();
    }
}

} // namespace inicialmanual

Tfrminicialmanual::Tfrminicialmanual(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frminicialmanual"));
    setWindowTitle(QStringLiteral("SOMENTE LANÇAMENTOS INICIAIS"));
    auto* v = new QVBoxLayout(this);
    btnincluir = ui::pushButton(this, "btnincluir", QStringLiteral("&Incluir"), QStringLiteral("Cadastra novo Lançamento"));
    BitBtn1 = ui::pushButton(this, "BitBtn1", QStringLiteral("&Alterar"), QStringLiteral("Altera Lançamento"));
    btnAlterar = ui::pushButton(this, "btnAlterar", QStringLiteral("&Excluir"), QStringLiteral("Elimina Lançamento"));
    v->addLayout(ui::buttonRow({btnincluir, BitBtn1, btnAlterar}, false));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(247,222,156); selection-color: black; }"));
    v->addWidget(DBGrid1, 1);
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Ok"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancela"));
    v->addLayout(ui::buttonRow({btnok, btncancel}, true));

    connect(btnincluir, &QPushButton::clicked, this, &Tfrminicialmanual::btnincluirClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrminicialmanual::BitBtn1Click);
    connect(btnAlterar, &QPushButton::clicked, this, &Tfrminicialmanual::btnAlterarClick);
    connect(DBGrid1, &ui::DBGrid::recordActivated, this, &Tfrminicialmanual::BitBtn1Click);
}

void Tfrminicialmanual::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show locks editing through DesabilitaEdicao and loads the list; later shows
    // keep the dataset as it is.
    if (m_mostrada)
        return;
    m_mostrada = true;
    funcoes::DesabilitaEdicao(this);
    abre();
}

void Tfrminicialmanual::abre()
{
    if (!m_dm.cdsConpla.isActive())
        m_dm.cdsConpla.open(); // the account titles come from the chart
    db::ClientDataSet& ds = m_dm.cdscondia;
    // Closing before setting commandText makes open() run the list query afresh.
    ds.close();
    ds.commandText = inicialmanual::comandoLista();
    ds.open();
    DBGrid1->setDataSet(&ds,
                        {QStringLiteral("SEQ"), QStringLiteral("BALCO"), QStringLiteral("TITCO"), QStringLiteral("DATAE"), QStringLiteral("DEBIT"),
                         QStringLiteral("CREDI"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"), QStringLiteral("DISCRI"), QStringLiteral("IE"),
                         QStringLiteral("IMP")},
                        {QStringLiteral("SEQ"), QStringLiteral("CONTA"), QStringLiteral("TITULO DA CONTA"), QStringLiteral("DATA"),
                         QStringLiteral("DEBITO"), QStringLiteral("CREDITO"), QStringLiteral("VINGRUPO"), QStringLiteral("VINCODIGO"),
                         QStringLiteral("DISCRI"), QStringLiteral("IE"), QStringLiteral("IMP")});
    // The hook reads BALCO at record rec rather than at the current record, so every row gets its
    // own account colour. DEBIT and CREDI are right-aligned, and other roles fall back to
    // alternating-row styling.
    DBGrid1->setStyleHook([this](int rec, const db::Field& f, int role) -> QVariant {
        if (role == Qt::ForegroundRole) {
            db::ClientDataSet& d = m_dm.cdscondia;
            return inicialmanual::corDaConta(d.valueAt(rec, d.fieldIndex(QStringLiteral("BALCO"))).toString());
        }
        if (role == Qt::TextAlignmentRole && (f.name() == QLatin1String("DEBIT") || f.name() == QLatin1String("CREDI")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return ui::alternatingRows(rec, role);
    });
    // the account masked and the largest amount the column keeps fit whole
    const QFontMetrics fm = DBGrid1->fontMetrics();
    const int conta = fm.horizontalAdvance(QStringLiteral("99999.99.99.99")) + 14;
    const int valor = fm.horizontalAdvance(QStringLiteral("999.999.999.999,99")) + 14;
    // Widths follow the eleven fields in setDataSet order. The account and both amount columns
    // take the larger of a fixed width and the measured sample plus 14 px; a 120 px sample gives
    // max(100, 134) = 134.
    const int larguras[] = {60, std::max(110, conta), 230, 90, std::max(100, valor), std::max(100, valor), 85, 85, 260, 40, 45};
    for (int c = 0; c < 11; ++c)
        DBGrid1->setColumnWidth(c, larguras[c]);
}

void Tfrminicialmanual::btnincluirClick()
{
    TFrmInicialManu editor(m_dm, QStringLiteral("INCLUSAO"), this);
    editor.recarregaEntidades();
    editor.vinculo->edVingrupo->setText(QStringLiteral("001"));
    editor.vinculo->edVinCodigo->setText(QStringLiteral("001"));
    editor.edithist->setText(QStringLiteral("101"));
    editor.memo1->setPlainText(QStringLiteral("Saldo de Balanço"));
    // A new line starts with the sequence of the current record when there is one, otherwise with
    // the spin box's 0.
    if (!m_dm.cdscondia.isEmpty())
        editor.editseq->setValue(int(m_dm.cdscondia.fieldByName(QStringLiteral("seq")).asFloat()));
    ui::Modal::exec(editor);
}

void Tfrminicialmanual::BitBtn1Click()
{
    // Also run by recordActivated. It needs an open, non-empty dataset because the editor reads
    // the current record as the line to change.
    if (!m_dm.cdscondia.isActive() || m_dm.cdscondia.isEmpty())
        return;
    TFrmInicialManu editor(m_dm, QStringLiteral("ALTERACAO"), this);
    editor.recarregaEntidades();
    ui::Modal::exec(editor);
}

void Tfrminicialmanual::btnAlterarClick()
{
    if (!m_dm.cdscondia.isActive() || m_dm.cdscondia.isEmpty())
        return;
    // Deletes: after confirmation, the current record's SEQUENCIA goes to exclui and its messages
    // are shown.
    if (!ui::Messages::ask(QStringLiteral("Confirma a Exclusão?"), QStringLiteral("Excluir registro?")))
        return;
    mensagens::mostra(inicialmanual::exclui(m_dm, m_dm.cdscondia.fieldByName(QStringLiteral("SEQUENCIA")).value()).mensagens);
}

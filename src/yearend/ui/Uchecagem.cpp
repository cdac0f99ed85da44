/*
 * Runs the journal checks and shows their outcome. The constructor builds a caption, a blinking
 * final-date strip, one row per check (caption, status text, and a tick and a cross in one cell),
 * a grid over ERDIARIO and three buttons. On the first show the window reads the final date, opens
 * the result table and starts the blink timer. Checar first tests the preconditions. It then runs
 * checagem::executa under a wait cursor, and a callback paints each check's status as it finishes.
 * After that the result is reopened. Printing and the double-click preview both go through the
 * replaceable mostra callback.
 */
#include "Uchecagem.h"

#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "common/ui/funcoes.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Widgets.h"
#include "yearend/Checagem.h"
#include "yearend/ChecagemReport.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace {

// Builds a hidden 16×16 label holding a standard style icon; situacao() later shows one of the two
// per row.
QLabel* imagem(QWidget* parent, const QString& name, QStyle::StandardPixmap px)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(parent->style()->standardIcon(px).pixmap(16, 16));
    l->hide();
    return l;
}

// "Courier New", or the fixed-pitch face standing in for it, so padded amounts line up.
QFont fonteFixa()
{
    // QFontInfo reports the face that was actually matched, so when no fixed-pitch face answers to
    // the name, the system fixed font is used instead.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    if (!QFontInfo(f).fixedPitch())
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The size is set after the fallback so that both paths end up at 9 points.
    f.setPointSize(9);
    return f;
}

} // namespace

TfrmChecagem::TfrmChecagem(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmChecagem"));
    setWindowTitle(QStringLiteral("Checagem"));
    auto* v = new QVBoxLayout(this);

    DT = new QLabel(QStringLiteral("CHECAGEM SERÁ EFETUADA ATÉ A DATA DE FINALIZAÇÃO DO DIÁRIO."), this);
    DT->setObjectName(QStringLiteral("DT"));
    DT->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(DT);
    DATAFINAL = new QLabel(this);
    DATAFINAL->setObjectName(QStringLiteral("DATAFINAL"));
    DATAFINAL->setAutoFillBackground(true);
    DATAFINAL->setStyleSheet(QStringLiteral("background: navy; color: aqua; font-weight: bold; font-size: 11pt; padding: 2px;"));
    v->addWidget(DATAFINAL);

    auto* grade = new QGridLayout;
    // Names are 1-based, so i = 0 gives Label1, SITU1, V1 and X1. Every index from 8 on gets the
    // lowercase situ9, v9 and x9.
    for (int i = 0; i < checagem::kChecagens; ++i) {
        const QString n = QString::number(i + 1);
        auto* legenda = new QLabel(checagem::legendas()[i], this);
        legenda->setObjectName(QStringLiteral("Label") + n);
        auto* situ = new QLabel(this);
        situ->setObjectName(i < 8 ? QStringLiteral("SITU") + n : QStringLiteral("situ9"));
        // Leaves room for the longest status text, so the column does not jump when the statuses
        // change.
        situ->setMinimumWidth(situ->fontMetrics().horizontalAdvance(QStringLiteral("FALHA DO SISTEMA")) + 8);
        situ->setStyleSheet(QStringLiteral("font-weight: bold;"));
        QLabel* tick = imagem(this, i < 8 ? QStringLiteral("V") + n : QStringLiteral("v9"), QStyle::SP_DialogApplyButton);
        QLabel* cross = imagem(this, i < 8 ? QStringLiteral("X") + n : QStringLiteral("x9"), QStyle::SP_DialogCancelButton);
        grade->addWidget(legenda, i, 0);
        grade->addWidget(situ, i, 1);
        grade->addWidget(tick, i, 2);
        // Both icons go in the same cell; situacao() keeps only one of them visible.
        grade->addWidget(cross, i, 2); // tick and cross share the place
        legendas << legenda;
        SITU << situ;
        V << tick;
        X << cross;
    }
    grade->setColumnStretch(3, 1);
    v->addLayout(grade);

    Panel2 = new QLabel(QStringLiteral("RESULTADO DA CHECAGEM"), this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(Panel2);

    // The table is only configured here. It is opened in abreResultado.
    TBLTEMP.connection = &m_dm.Conexao;
    TBLTEMP.commandText = QStringLiteral("SELECT * FROM ERDIARIO");
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(fonteFixa());
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setWordWrap(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(DBGrid1, 1);

    btnok = ui::pushButton(this, "btnok", QStringLiteral("Checar"));
    btnok->setDefault(true);
    btnimprime = ui::pushButton(this, "btnimprime", QStringLiteral("Im&primir"));
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancelar"));
    v->addLayout(ui::buttonRow({btnok, btnimprime, btncancel}, true));

    mostra = [this](report::Report& r, const QString& titulo) { report::preview(r, titulo, this); };
    // Every 300 ms Timer1Timer swaps the colour of the date strip.
    Timer1.setInterval(300);
    connect(&Timer1, &QTimer::timeout, this, &TfrmChecagem::Timer1Timer);
    connect(btnok, &QPushButton::clicked, this, &TfrmChecagem::btnokClick);
    connect(btnimprime, &QPushButton::clicked, this, &TfrmChecagem::btnimprimeClick);
    connect(btncancel, &QPushButton::clicked, this, &TfrmChecagem::btncancelClick);
    connect(DBGrid1, &ui::DBGrid::recordActivated, this, &TfrmChecagem::DBGrid1DblClick);
}

void TfrmChecagem::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Qt calls showEvent on every show, for example when a minimized subwindow is restored. The
    // flag keeps the date read, the table open and the timer start to the first show.
    if (m_mostrada)
        return;
    m_mostrada = true;
    DATAFINAL->setText(checagem::dataFinal(m_dm.Conexao));
    funcoes::AjustaResolucao(this);
    funcoes::HabilitaEdicao(this);
    btnimprime->setEnabled(true);
    abreResultado();
    // The blinking goes on until btncancelClick stops the timer.
    Timer1.start();
    btnok->setFocus(); // Enter runs the checks
}

void TfrmChecagem::abreResultado()
{
    // Closing before opening makes the table read ERDIARIO again after a run has rewritten it. The
    // grid is then bound to the DESCR column only.
    TBLTEMP.close();
    TBLTEMP.open();
    DBGrid1->setDataSet(&TBLTEMP, {QStringLiteral("DESCR")});
}

void TfrmChecagem::Timer1Timer()
{
    const QString base = QStringLiteral("background: navy; font-weight: bold; font-size: 11pt; padding: 2px; color: ");
    // tagTimer toggles between 1 and 0: 1 paints red and sets 0, and anything else paints aqua and
    // sets 1. The whole sheet is rewritten because setStyleSheet replaces the earlier one rather
    // than merging with it.
    if (tagTimer == 1) {
        DATAFINAL->setStyleSheet(base + QStringLiteral("red;"));
        tagTimer = 0;
    } else {
        DATAFINAL->setStyleSheet(base + QStringLiteral("aqua;"));
        tagTimer = 1;
    }
}

void TfrmChecagem::situacao(int i, int codigo)
{
    // Code 0 shows the tick. Any other code, 1 or -1, shows the cross.
    SITU[i]->setText(checagem::situacao(codigo));
    V[i]->setVisible(codigo == 0);
    X[i]->setVisible(codigo != 0);
}

void TfrmChecagem::btnokClick()
{
    // A precondition failure returns before TBLTEMP is closed, so the grid keeps the earlier
    // result.
    const mensagens::Lista antes = checagem::precondicoes(m_dm.Conexao);
    if (!antes.vazia()) {
        mensagens::mostra(antes);
        return;
    }
    // The table stays closed during the run, and abreResultado reopens it afterwards so that it
    // shows the new rows.
    TBLTEMP.close();
    checagem::Resultado r;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even if executa throws. The block ends before the messages
        // appear, so the message box does not get the wait cursor.
        const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        // executa runs synchronously, so repaint() paints each status at once instead of waiting
        // for the event loop.
        r = checagem::executa(m_dm.Conexao, trabalhoui::progresso(), [this](int i, int codigo) {
            situacao(i, codigo);
            repaint();
        });
    }
    abreResultado();
    mensagens::mostra(r.mensagens);
    if (!r.alterou())
        return; // ERDIARIO keeps the earlier result; the checks may run again
    // After a run that changed the result, Checar is disabled and Cancelar becomes Fechar, so the
    // checks run once per opening.
    btnok->setEnabled(false);
    btncancel->setText(QStringLiteral("Fechar"));
    btnimprime->setEnabled(true);
}

void TfrmChecagem::btnimprimeClick()
{
    // When the table is not open it is opened. If it is empty and checks are still allowed, they
    // run first, so Imprimir on an unchecked journal checks it before printing.
    if (!TBLTEMP.isActive()) {
        abreResultado();
        if (TBLTEMP.isEmpty() && btnok->isEnabled())
            btnokClick();
    }
    if (TBLTEMP.isEmpty()) {
        ui::Messages::plain(QStringLiteral("NENHUM ERRO ENCONTRADO PARA SER IMPRESSO!"));
        return;
    }
    // The report is read from the database by checagem::le, not from the rows in the grid.
    report::Report r = checagemreport::resultado(checagem::le(m_dm.Conexao));
    mostra(r, r.name);
}

void TfrmChecagem::DBGrid1DblClick()
{
    if (!TBLTEMP.isActive() || TBLTEMP.isEmpty())
        return;
    const db::Field& de = TBLTEMP.fieldByName(QStringLiteral("DE"));
    // A row with a null DE points at no journal lines, so nothing is previewed.
    if (de.isNull())
        return;
    const qint64 ate = TBLTEMP.fieldByName(QStringLiteral("ATE")).asInteger();
    std::optional<db::Transaction> leitura(std::in_place, m_dm.Conexao, db::Modo::Leitura); // lines and header agree
    checagemreport::abreTrecho(cdsimprime, m_dm.Conexao, de.asInteger(), ate);
    report::Report r = checagemreport::trecho(cabecalho::le(m_dm.Conexao), cdsimprime);
    // The read transaction ends before the preview opens, so it is not held for as long as the
    // preview stays up.
    leitura.reset();
    mostra(r, r.name);
}

void TfrmChecagem::btncancelClick()
{
    // The blinking stops first. Inside an MDI area the subwindow is closed, so its frame closes
    // too.
    Timer1.stop();
    funcoes::DesabilitaEdicao(this);
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget()))
        s->close();
    else
        close();
}

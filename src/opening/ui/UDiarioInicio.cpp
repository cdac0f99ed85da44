/*
 * Runs the fiscal-year opening from a form of four step rows, each with a check box, a status
 * label and a tick or cross. On first show the form reloads cdsConpla, runs the chart update when
 * the chart is empty, loads the error file and presets the boxes. Lançar gathers the boxes into
 * abertura::Opcoes, asks the reinitialization questions when lines exist, and hands everything to
 * OpeningRun. Its onPasso callback marks each step through situacao. Printouts go through
 * mostraRelatorio.
 */
#include "UDiarioInicio.h"

#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "opening/RelErrosAbertura.h"
#include "data/Udados.h"
#include "opening/OpeningChecks.h"
#include "platform/report/ui/Preview.h"
#include "platform/text/AnsiFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Widgets.h"
#include "reports/ConferenciaLivros.h"

#include <QFile>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QPixmap marca(bool ok)
{
    // The 20×20 transparent pixmap gets a green tick or a red cross, drawn with round caps and
    // joins.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ok ? QColor(0, 140, 0) : QColor(200, 0, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ok) {
        p.drawPolyline(QPolygonF{QPointF(3, 11), QPointF(8, 16), QPointF(17, 4)});
    } else {
        p.drawLine(QPointF(4, 4), QPointF(16, 16));
        p.drawLine(QPointF(16, 4), QPointF(4, 16));
    }
    return pm;
}

// The row numbers must match the order of the linhas table and of the situ array in situacao.
// Plano is row 2 (Check5/SITU5) and Conferencia is row 3 (Check4/situ4). The trailing 0 covers
// values outside the enum.
int linhaDo(abertura::Passo p)
{
    switch (p) {
    case abertura::Passo::Saldos: return 0;
    case abertura::Passo::Eventos: return 1;
    case abertura::Passo::Plano: return 2;
    case abertura::Passo::Conferencia: return 3;
    }
    return 0;
}

} // namespace

TFrmInicialDiario::TFrmInicialDiario(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm), m_run(dm)
{
    setObjectName(QStringLiteral("FrmInicialDiario"));
    setWindowTitle(QStringLiteral("Lançamentos Iniciais Anual"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Lançamentos Iniciais Anual"), this);
    QFont tf = titulo->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 4);
    titulo->setFont(tf);
    v->addWidget(titulo);

    auto* g = new QGridLayout;
    // Each tuple holds the member to fill, its object name, the caption, and the status label
    // member with its name. The order fixes the rows that linhaDo returns.
    const std::tuple<QCheckBox**, const char*, QString, QLabel**, const char*> linhas[] = {
        {&check1, "check1", QStringLiteral("Lançando Balanço Patrimonial do Exercício Anterior ................................"), &SITU1, "SITU1"},
        {&Check2, "Check2", QStringLiteral("Lançamentos Iniciais ............................................................................"), &SITU2, "SITU2"},
        {&Check5, "Check5", QStringLiteral("Atualizar Plano de Contas ....................................................................."), &SITU5, "SITU5"},
        {&Check4, "Check4", QStringLiteral("Conferencias de Contas ........................................................................"), &situ4, "situ4"},
    };
    // Both pixmaps are drawn once and shared by every row.
    const QPixmap tick = marca(true), cross = marca(false);
    int row = 0;
    for (const auto& [box, nome, texto, situ, nomeSitu] : linhas) {
        *box = new QCheckBox(texto, this);
        (*box)->setObjectName(QString::fromLatin1(nome));
        *situ = new QLabel(this);
        (*situ)->setObjectName(QString::fromLatin1(nomeSitu));
        (*situ)->setMinimumWidth(60);
        QFont sf = (*situ)->font();
        sf.setBold(true);
        (*situ)->setFont(sf);
        certo[row] = new QLabel(this);
        certo[row]->setObjectName(QStringLiteral("certo%1").arg(row + 1));
        certo[row]->setPixmap(tick);
        errado[row] = new QLabel(this);
        errado[row]->setObjectName(QStringLiteral("errado%1").arg(row + 1));
        errado[row]->setPixmap(cross);
        certo[row]->hide();
        errado[row]->hide();
        g->addWidget(*box, row, 0);
        g->addWidget(*situ, row, 1);
        // The tick and the cross share column 2. Both are hidden until situacao shows exactly one
        // of them.
        g->addWidget(certo[row], row, 2);
        g->addWidget(errado[row], row, 2);
        ++row;
    }
    // Column 3 takes the spare width, so the first three columns keep their natural size.
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    labeltermino = new QLabel(this);
    labeltermino->setObjectName(QStringLiteral("labeltermino"));
    QFont lf = labeltermino->font();
    lf.setBold(true);
    lf.setPointSize(lf.pointSize() + 2);
    labeltermino->setFont(lf);
    labeltermino->setStyleSheet(QStringLiteral("color: navy;"));
    v->addWidget(labeltermino);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(9);
    Memo1->setFont(mono);
    v->addWidget(Memo1, 1);

    btnimprime = ui::pushButton(this, "btnimprime", QStringLiteral("Imprimir ERROS"));
    BitBtn1 = ui::pushButton(this, "BitBtn1", QStringLiteral("Conferência Extra"));
    btnok = ui::pushButton(this, "btnok", QStringLiteral("Lançar"));
    btnok->setDefault(true);
    btncancel = ui::pushButton(this, "btncancel", QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnimprime);
    botoes->addWidget(BitBtn1);
    botoes->addStretch(1);
    botoes->addWidget(btnok);
    botoes->addWidget(btncancel);
    v->addLayout(botoes);
    v->addStretch(0);

    // By default a modal preview is shown over the screen's available area at 80% zoom.
    mostraRelatorio = [this](report::PageList pages, const QString& title) {
        report::PreviewWindow w(std::move(pages), title, this);
        if (screen())
            w.setGeometry(screen()->availableGeometry());
        w.setZoom(report::PreviewWindow::Zoom::Percent80);
        w.showMaximized();
        ui::Modal::exec(w);
    };
    // Each step's result goes to its status row; the run's job result is shown as a conference.
    m_run.onPasso = [this](abertura::Passo p, bool ok) { situacao(p, ok); };
    m_run.onTrabalho = [](const trabalho::Resultado& r) { trabalhoui::mostraConferencia(r); };
    connect(btnok, &QPushButton::clicked, this, &TFrmInicialDiario::btnokClick);
    connect(btncancel, &QPushButton::clicked, this, &TFrmInicialDiario::btncancelClick);
    connect(btnimprime, &QPushButton::clicked, this, &TFrmInicialDiario::btnimprimeClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmInicialDiario::BitBtn1Click);
}

void TFrmInicialDiario::situacao(abertura::Passo p, bool ok)
{
    const int i = linhaDo(p);
    // The order must match linhaDo.
    QLabel* situ[] = {SITU1, SITU2, SITU5, situ4};
    situ[i]->setText(ok ? QStringLiteral("OK") : QStringLiteral("Erro"));
    situ[i]->setStyleSheet(ok ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
    certo[i]->setVisible(ok);
    errado[i]->setVisible(!ok);
    // repaint paints at once instead of waiting for the event loop, which stays blocked while the
    // run in btnokClick is working.
    situ[i]->repaint();
}

void TFrmInicialDiario::mostraArquivoErros()
{
    // The memo and the print button appear only while the error file exists, and the file is read
    // as ANSI text.
    const QString arquivo = conferenciaabertura::arquivoErros();
    const bool existe = QFile::exists(arquivo);
    Memo1->setPlainText(existe ? text::readAnsi(arquivo) : QString());
    Memo1->setVisible(existe);
    btnimprime->setVisible(existe);
}

void TFrmInicialDiario::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show does this, so a later show leaves the step results as they are.
    if (m_mostrada)
        return;
    m_mostrada = true;
    m_dm.cdsConpla.close();
    m_dm.cdsConpla.open();
    // With an empty chart, the chart step runs at once, and its row shows OK only when r.alterou()
    // reports a change.
    if (m_dm.cdsConpla.isEmpty()) {
        const trabalho::Resultado r = abertura::OpeningRun::atualizaPlano(m_dm, progresso());
        situacao(abertura::Passo::Plano, r.alterou());
    }
    mostraArquivoErros();
    // The first two steps start checked only when their lines (1 and 2) do not exist yet. The
    // conference always starts checked and the chart update unchecked.
    check1->setChecked(!m_run.existemLinhas(1));
    Check2->setChecked(!m_run.existemLinhas(2));
    Check4->setChecked(true);
    Check5->setChecked(false);
}

void TFrmInicialDiario::btnokClick()
{
    // The button is disabled before anything else, so a second click cannot start another run.
    btnok->setEnabled(false);
    abertura::Opcoes o;
    o.saldos = check1->isChecked();
    o.eventos = Check2->isChecked();
    o.plano = Check5->isChecked();
    o.conferencia = Check4->isChecked();
    // The questions come only when balances or events are chosen and lines of kind 1 exist. The
    // second is asked only after a Yes to the first, and any No abandons the click.
    if ((o.saldos || o.eventos) && m_run.existemLinhas(1)) {
        const QStringList perguntas = abertura::perguntasReinicializacao();
        o.reinicializar = ui::Messages::ask(abertura::kTituloPergunta, perguntas[0]) && ui::Messages::ask(abertura::kTituloPergunta, perguntas[1]);
        if (!o.reinicializar)
            return;
    }
    abertura::Resultado r;
    try {
        // Database errors and other std::exception errors are shown, and the status rows already
        // set by onPasso stay.
        r = m_run.executa(o, progresso());
    } catch (const db::DbError& e) {
        ui::Messages::error(QStringLiteral("Erro"), e.text());
        return;
    } catch (const std::exception& e) {
        ui::Messages::error(QStringLiteral("Erro"), QString::fromUtf8(e.what()));
        return;
    }
    // An unfinished run leaves the form without the end label.
    if (!r.concluido)
        return;
    mostraArquivoErros();
    labeltermino->setText(QStringLiteral("LANÇAMENTOS EFETUADOS!"));
    // Once the launch is done, Cancelar becomes Fechar.
    btncancel->setText(QStringLiteral("Fechar"));
}

trabalho::Progresso TFrmInicialDiario::progresso()
{
    trabalho::Progresso p = trabalhoui::progresso();
    // The run gets conferencialivros::achados for its books check.
    p.confereLivros = conferencialivros::achados;
    // each message between the steps' results, as it comes
    p.mensagem = [](const mensagens::Mensagem& m) { mensagens::mostra(m); };
    return p;
}

void TFrmInicialDiario::btncancelClick()
{
    // Inside an MDI area the sub-window frame is closed; otherwise the widget closes itself.
    if (auto* s = qobject_cast<QMdiSubWindow*>(parentWidget()))
        s->close();
    else
        close();
}

void TFrmInicialDiario::btnimprimeClick()
{
    // The printout is built from the memo's current text, not from the file read again.
    report::Report r = relerros::erros(Memo1->toPlainText());
    mostraRelatorio(report::layout(r), QStringLiteral("Erros encontrados"));
}

void TFrmInicialDiario::BitBtn1Click()
{
    relerros::Conferencia c;
    // relerros::abre fills the Conferencia from the data module before the extra-check report is
    // laid out.
    relerros::abre(c, m_dm);
    mostraRelatorio(relerros::conferenciaExtra(c, m_dm), QStringLiteral("Conferência Extra"));
}

/*
 * Runs the initial budget-data verification the first time the screen is shown. The findings file
 * is loaded into MEMO1, and PANEL_ERRO is shown only when something was found. Printing builds a
 * report from the client name and the memo's text. The "Restos a Pagar" button only calls the
 * abreRestos callback.
 */
#include "UInconsistencia.h"

#include "common/RelatorioInconsistencias.h"
#include "common/VerificacaoInicial.h"
#include "common/ui/MostraMensagens.h"
#include "common/ui/MostraTrabalho.h"
#include "data/Udados.h"
#include "platform/report/ui/Preview.h"
#include "platform/text/AnsiFile.h"
#include "platform/ui/Messages.h"
#include "reports/ConferenciaLivros.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kAtencao = QStringLiteral("Atenção");
const QString kPergunta = QStringLiteral("Foram encontrados lançamentos de abertura do diário com valores negativos que precisam ser corrigidos! "
                                         "Deseja que o sistema tente corrigir automáticamente?");
// The file's text with each CR LF, and the bare CR inside a line, as a line break.
QString linhasDoArquivo(const QString& arquivo)
{
    QString t = text::readAnsi(arquivo);
    // CR LF is replaced first so it becomes one break rather than two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace

TFrmInconsistencia::TFrmInconsistencia(data::Tdm& dm, QWidget* parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmInconsistencia"));
    resize(696, 480);
    auto* fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    // Every control sits inside PANEL_ERRO, so hiding it blanks the whole screen when there are no
    // findings.
    PANEL_ERRO = new QWidget(this);
    PANEL_ERRO->setObjectName(QStringLiteral("PANEL_ERRO"));
    fora->addWidget(PANEL_ERRO);
    auto* v = new QVBoxLayout(PANEL_ERRO);
    titulo = new QLabel(QStringLiteral("INCONSISTENCIAS ENCONTRADAS QUE PRECISAM SER CORRIGIDAS"), PANEL_ERRO);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    v->addWidget(titulo);
    MEMO1 = new QTextEdit(PANEL_ERRO);
    MEMO1->setObjectName(QStringLiteral("MEMO1"));
    MEMO1->setReadOnly(true);
    MEMO1->setAcceptRichText(false);
    v->addWidget(MEMO1, 1);
    auto* botoes = new QHBoxLayout;
    btnimprime = new QPushButton(QStringLiteral("Imprimir"), PANEL_ERRO);
    btnimprime->setObjectName(QStringLiteral("btnimprime"));
    btnverifica = new QPushButton(QStringLiteral("Verificar Novamente"), PANEL_ERRO);
    btnverifica->setObjectName(QStringLiteral("btnverifica"));
    BitBtn1 = new QPushButton(QStringLiteral("Restos a Pagar"), PANEL_ERRO);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    for (QPushButton* b : {btnimprime, btnverifica, BitBtn1})
        botoes->addWidget(b);
    botoes->addStretch(1);
    v->addLayout(botoes);
    connect(btnimprime, &QPushButton::clicked, this, &TFrmInconsistencia::btnimprimeClick);
    connect(btnverifica, &QPushButton::clicked, this, &TFrmInconsistencia::btnverificaClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmInconsistencia::BitBtn1Click);
}

// m_mostrada makes only the first show run the checks; later shows, after a hide, do not.
void TFrmInconsistencia::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_mostrada)
        return;
    m_mostrada = true;
    // once the screen is on view
    QTimer::singleShot(0, this, &TFrmInconsistencia::btnverificaClick);
}

bool TFrmInconsistencia::verifica()
{
    // The wait window is optional. It is absent when criaAguarde is unset or returns null, and the
    // unique_ptr destroys it before any message box.
    std::unique_ptr<QWidget> aguarde = criaAguarde ? criaAguarde() : nullptr;
    if (aguarde) {
        aguarde->show();
        QApplication::processEvents(); // one repaint before the checks
    }
    verificacaoinicial::Pedido p;
    p.arquivo = verificacaoinicial::arquivoErros();
    // The verification calls this only when it finds negative opening entries, and its answer
    // decides whether a correction is tried.
    p.corrigeAbertura = [] { return ui::Messages::ask(kAtencao, kPergunta); };
    trabalho::Progresso progresso = trabalhoui::progresso();
    // Hooks the books check into the job; its findings come back in r.trabalho for
    // mostraConferencia.
    progresso.confereLivros = conferencialivros::achados;
    const verificacaoinicial::Resultado r = verificacaoinicial::verifica(m_dm.Conexao, p, progresso);
    // The wait window is closed before the messages and the books check findings are shown.
    aguarde.reset();
    mensagens::mostra(r.trabalho.mensagens);
    trabalhoui::mostraConferencia(r.trabalho);
    // MEMO1 is refreshed only when something was found; otherwise it keeps older text, but the
    // panel is hidden.
    if (r.encontrou)
        MEMO1->setPlainText(linhasDoArquivo(p.arquivo));
    return r.encontrou;
}

void TFrmInconsistencia::btnverificaClick()
{
    // The result of verifica alone decides whether the panel is shown.
    if (verifica()) {
        PANEL_ERRO->setVisible(true);
        ui::Messages::warning(kAtencao, QStringLiteral("Verificação efetuada! Alguns erros foram encontrados e precisam ser corrigidos, para que possam ser feitos qualquer tipo de lançamento!"));
    } else {
        PANEL_ERRO->setVisible(false);
    }
}

// Reopens qrCliente just to read CLNT1 for the report header, then closes it again.
void TFrmInconsistencia::btnimprimeClick()
{
    m_dm.qrCliente.close();
    m_dm.qrCliente.open();
    const relinconsistencias::Cabecalho cab{m_dm.qrCliente.text(QStringLiteral("CLNT1"))};
    m_dm.qrCliente.close();
    // Prints the memo's current text, which is the findings of the last verification that found
    // something.
    report::Report r = relinconsistencias::verificacao(cab, MEMO1->toPlainText());
    report::preview(r, QStringLiteral("Inconsistências"), this);
}

void TFrmInconsistencia::BitBtn1Click()
{
    // Does nothing when the program has set no callback.
    if (abreRestos)
        abreRestos(this);
}

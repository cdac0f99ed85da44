/*
 * Implements the command-line front. Static Registro objects fill a process-wide command table.
 * Argumentos removes each option it recognises, so fim can reject whatever is left. Contexto opens
 * the data module on first use and sends results to stdout and messages and progress to stderr.
 * Ctrl-C sets an atomic flag that progresso and imprime poll. The commands shown read their
 * options, then call fim, then ctx.dm(), and finish through imprime or resultadoTrabalho.
 */
#include "Cli.h"

#include "common/Trabalho.h"
#include "reports/ConferenciaLivros.h"
#include "platform/text/Formats.h"

#include "data/Configuracao.h"
#include "data/Conexoes.h"
#include "data/Udados.h"
#include "platform/dotmatrix/DotMatrix.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {

// The table is a function-local static, so it exists before any static Registro in another file
// pushes into it, whatever order static initialisation takes.
std::vector<Comando>& tabela()
{
    static std::vector<Comando> t;
    return t;
}

// Written only by pedeParada and read only through pararPedido; being atomic lets a signal handler
// set it while work polls it.
std::atomic<bool> g_parar{false};

void escreve(FILE* f, const QString& text)
{
    // Each write is flushed at once, so stdout and stderr stay in order on a terminal and the
    // progress line appears immediately.
    std::fputs(text.toUtf8().constData(), f);
    std::fflush(f);
}

} // namespace

Registro::Registro(Comando c) { tabela().push_back(std::move(c)); }

const std::vector<Comando>& comandos() { return tabela(); }

// ---------------------------------------------------------------- Argumentos

bool Argumentos::flag(const QString& name)
{
    // removeAll drops every copy, so a flag given twice counts once and leaves nothing behind for
    // fim.
    return m_args.removeAll(name) > 0;
}

QString Argumentos::valor(const QString& name)
{
    // The first match is taken and only that one is removed. For example, ["--classe","3"] and
    // ["--classe=3"] both return "3" and leave the list empty. A repeated option leaves its second
    // copy for fim to reject.
    for (int i = 0; i < m_args.size(); ++i) {
        if (m_args[i].startsWith(name + QLatin1Char('='))) {
            const QString v = m_args[i].mid(name.size() + 1);
            m_args.removeAt(i);
            return v;
        }
        if (m_args[i] == name) {
            // An empty next argument counts as missing, because callers read an empty result as
            // "option absent".
            if (i + 1 >= m_args.size() || m_args[i + 1].isEmpty())
                throw ErroDeUso(QStringLiteral("A opção %1 precisa de um valor.").arg(name));
            const QString v = m_args[i + 1];
            m_args.remove(i, 2);
            return v;
        }
    }
    return QString();
}

void Argumentos::fim() const
{
    if (!m_args.isEmpty())
        throw ErroDeUso(QStringLiteral("Opção não reconhecida: %1").arg(m_args.first()));
}

// ------------------------------------------------------------------ Contexto

Contexto::Contexto(QString dir) : m_dir(std::move(dir)) {}
Contexto::~Contexto() = default;

data::Tdm& Contexto::dm()
{
    // The module is built once and cached; every later call returns the same instance.
    if (m_dm)
        return *m_dm;
    // The ini file is checked before Tdm is constructed, so a missing installation reports the
    // directory instead of a connection error.
    if (!QFileInfo::exists(data::kvirIniPath()))
        throw std::runtime_error(QStringLiteral("Instalação não encontrada em %1 (falta o Kvir.ini).")
                                     .arg(QDir::toNativeSeparators(m_dir)).toStdString());
    try {
        m_dm = std::make_unique<data::Tdm>();
    } catch (const data::ErroDeConexao& e) {
        // the program's box, as one line
        throw std::runtime_error(mensagens::linha(e.mensagem()).toStdString());
    } catch (const db::DbError& e) {
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o banco de dados do exercício: %1").arg(e.text()).toStdString());
    }
    // From here on, each warning the data module appends goes to stderr as soon as it is added.
    m_dm->avisos.aoAcrescentar = [this](const mensagens::Mensagem& m) { mensagem(m); };
    return *m_dm;
}

void Contexto::saida(const QString& text) { escreve(stdout, text + QLatin1Char('\n')); }

void Contexto::mensagem(const QString& text)
{
    // A progress line has no trailing newline, so one is written first to stop the message from
    // landing on the same line.
    if (m_progressoAberto) {
        escreve(stderr, QStringLiteral("\n"));
        m_progressoAberto = false;
    }
    escreve(stderr, text + QLatin1Char('\n'));
}

bool Contexto::pararPedido() { return g_parar.load(); }

bool Contexto::progresso(const QString& what, int n)
{
    // Progress is drawn only on a terminal. "\r\033[K" returns to the start of the line and clears
    // it, so each count replaces the last. The stop check runs even when stderr is redirected.
    if (isatty(fileno(stderr))) {
        escreve(stderr, QStringLiteral("\r\033[K%1: %2").arg(what).arg(n));
        m_progressoAberto = true;
    }
    return !pararPedido();
}

void pedeParada() { g_parar.store(true); }

trabalho::Progresso progressoTrabalho(Contexto& ctx)
{
    trabalho::Progresso p;
    p.parar = [] { return Contexto::pararPedido(); };
    // The result of progresso is discarded here; the job learns about a stop through p.parar.
    p.feitos = [&ctx](int n) { ctx.progresso(QStringLiteral("Etapas"), n); };
    p.mensagem = [&ctx](const mensagens::Mensagem& m) { ctx.mensagem(m); };
    p.confereLivros = conferencialivros::achados;
    return p;
}

int resultadoTrabalho(Contexto& ctx, const trabalho::Resultado& r)
{
    // the messages were told as they came (progressoTrabalho)
    for (const QString& l : r.conferencia)
        ctx.mensagem(l);
    // Formats one Somas as its line count followed by debit and credit, each using the "#,##0.00"
    // pattern.
    auto somas = [](const trabalho::Somas& s) {
        return QStringLiteral("%1 (D %2 / C %3)").arg(s.linhas).arg(text::formatFloat(QStringLiteral("#,##0.00"), s.debito),
                                                                    text::formatFloat(QStringLiteral("#,##0.00"), s.credito));
    };
    // When the run changed nothing, empty Somas are printed in place of the excluded and written
    // totals.
    ctx.saida(QStringLiteral("Resultado: %1; excluídas %2; gravadas %3; execução %4")
                  .arg(trabalho::textoFim(r.fim), somas(r.alterou() ? r.excluidas : trabalho::Somas{}),
                       somas(r.alterou() ? r.gravadas : trabalho::Somas{}))
                  .arg(r.execucao));
    return r.codigoSaida();
}

// --------------------------------------------------------------------- Saida

Saida Saida::de(Argumentos& a)
{
    // Every option is looked up, and each lookup also removes it, so all six are consumed before
    // the count is checked.
    static const std::pair<const char*, Formato> opcoes[] = {
        {"--pdf", Formato::Pdf}, {"--xlsx", Formato::Xlsx}, {"--html", Formato::Html},
        {"--txt", Formato::Texto}, {"--matricial", Formato::Matricial}, {"--tabela", Formato::Tabela}};
    Saida s;
    int achadas = 0;
    for (const auto& [nome, formato] : opcoes) {
        const QString v = a.valor(QString::fromLatin1(nome));
        if (v.isEmpty())
            continue;
        ++achadas;
        s.formato = formato;
        s.caminho = v;
    }
    // None or more than one output is a usage error; for example, --pdf a --txt b counts 2.
    if (achadas != 1)
        throw ErroDeUso(QStringLiteral("Escolha uma saída: --pdf, --xlsx, --tabela, --html, --txt ou --matricial."));
    s.escp = a.flag(QStringLiteral("--escp"));
    if (s.escp && s.formato != Formato::Matricial)
        throw ErroDeUso(QStringLiteral("--escp só vale com --matricial."));
    return s;
}

QString Saida::uso()
{
    return QStringLiteral("(--pdf ARQ | --xlsx ARQ | --tabela ARQ | --html DIR | --txt ARQ | --matricial ARQ [--escp])");
}

int imprime(Contexto& ctx, const Saida& saida, report::Report& r, const std::function<void(dotmatrix::Document&)>& matricial)
{
    bool ok = false;
    QString erro; // why the file could not be written; the old one stays
    if (saida.formato == Saida::Formato::Tabela) {
        // the lines as a table: nothing to lay out
        if (!r.tabela)
            throw ErroDeUso(QStringLiteral("Este relatório não tem tabela."));
        ok = report::exportaTabela(*r.tabela, saida.caminho, &erro);
        if (ok)
            ctx.mensagem(QStringLiteral("Tabela gravada em %1").arg(saida.caminho));
    } else if (saida.formato == Saida::Formato::Matricial) {
        if (!matricial)
            throw ErroDeUso(QStringLiteral("Este relatório não tem leiaute matricial."));
        dotmatrix::Document doc;
        matricial(doc);
        ok = saida.escp ? doc.saveEscp(saida.caminho, &erro) : doc.saveText(saida.caminho, &erro);
        if (ok)
            ctx.mensagem(QStringLiteral("%1 página(s) gravada(s) em %2").arg(doc.pageCount()).arg(saida.caminho));
    } else {
        // each page is written as soon as it is laid out, and let go
        report::Paginador pages(r);
        const report::PageSource paginas(pages);
        const report::PageSource fonte([&](int i) { return ctx.progresso(QStringLiteral("Páginas"), i + 1) ? paginas.at(i) : nullptr; },
                                       [&](int i) { paginas.written(i); });
        QString destino = saida.caminho;
        switch (saida.formato) {
        case Saida::Formato::Pdf:
            ok = report::exportPdf(fonte, destino, {}, &erro);
            break;
        case Saida::Formato::Xlsx:
            ok = report::exportXlsx(fonte, destino, &erro);
            break;
        case Saida::Formato::Html:
            // For HTML the path is a directory, created if missing, and the file inside it is
            // always relatorio.html.
            ok = QDir().mkpath(saida.caminho);
            destino = QDir(saida.caminho).filePath(QStringLiteral("relatorio.html"));
            ok = ok && report::exportHtml(fonte, destino, &erro);
            break;
        case Saida::Formato::Texto:
            ok = report::exportText(fonte, destino, &erro);
            break;
        case Saida::Formato::Matricial:
        case Saida::Formato::Tabela:
            break;
        }
        // The stop is checked after the export and overrides ok, so an interrupted run always ends
        // in failure.
        if (Contexto::pararPedido()) {
            ctx.mensagem(QStringLiteral("Interrompido."));
            return kFalha;
        }
        if (ok)
            ctx.mensagem(QStringLiteral("%1 página(s) gravada(s) em %2").arg(pages.lista().count()).arg(destino));
    }
    if (!ok) {
        // When the exporter gave no reason, a generic message names the path.
        ctx.mensagem(erro.isEmpty() ? QStringLiteral("Não foi possível gravar %1.").arg(saida.caminho) : erro);
        return kFalha;
    }
    // On success only the path goes to stdout; for HTML this is the directory, not the file.
    ctx.saida(saida.caminho);
    return kOk;
}

} // namespace cli

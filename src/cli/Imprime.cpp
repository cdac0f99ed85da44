/*
 * Handles a standalone "imprime" command line. It parses its own arguments into Opcoes, opens the
 * data module, builds the journal, draft or ledger report, lays it out into pages and exports them
 * to PDF, XLSX, text or an HTML folder. Progress goes to stderr only when stderr is a terminal. A
 * Ctrl-C handler sets pararPedido, which the progress callback checks so layout and export can
 * stop early. The exit code is 0 when done, 1 when done with a vínculo part not found, and 2 for
 * any error.
 */
#include "Imprime.h"

#include "data/Udados.h"
#include "platform/report/Output.h"
#include "platform/report/PageList.h"
#include "reports/DiarioReport.h"
#include "reports/RazaoReport.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace cli {

// Set by the SIGINT handler and read by the progress callback and after layout and export. The
// atomic type lets the handler and the main code share it.
std::atomic_bool pararPedido{false};

namespace {

// A single stderr stream for every message, created on first use.
QTextStream& erro()
{
    static QTextStream s(stderr);
    return s;
}

// Raw option texts. livro is the first argument, formato is the destination option without "--",
// and destino is that option's value.
struct Opcoes {
    QString livro;
    QString de, ate, regDe, regAte, conta, vinculo;
    QString formato, destino;
};

// Throws the message for a bad command line.
Opcoes le(const QStringList& args)
{
    Opcoes o;
    if (args.isEmpty())
        throw std::runtime_error("indique o livro: diario, rascunho-periodo, rascunho-registro ou razao");
    o.livro = args[0];
    const QStringList livros{"diario", "rascunho-periodo", "rascunho-registro", "razao"};
    if (!livros.contains(o.livro))
        throw std::runtime_error(QStringLiteral("livro desconhecido: %1").arg(o.livro).toStdString());
    // Every option after the book takes a value, so "razao --conta" with nothing after it throws
    // "falta o valor". A repeated option keeps its last value, except destinations.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size())
            throw std::runtime_error(QStringLiteral("falta o valor de %1").arg(a).toStdString());
        const QString v = args[++i];
        if (a == QLatin1String("--de")) o.de = v;
        else if (a == QLatin1String("--ate")) o.ate = v;
        else if (a == QLatin1String("--reg-de")) o.regDe = v;
        else if (a == QLatin1String("--reg-ate")) o.regAte = v;
        else if (a == QLatin1String("--conta")) o.conta = v;
        else if (a == QLatin1String("--vinculo")) o.vinculo = v;
        else if (a == QLatin1String("--pdf") || a == QLatin1String("--xlsx") || a == QLatin1String("--html") || a == QLatin1String("--txt")) {
            // Only one destination is allowed, so "--pdf a --txt b" is refused.
            if (!o.formato.isEmpty())
                throw std::runtime_error("indique um só destino");
            o.formato = a.mid(2);
            o.destino = v;
        } else {
            throw std::runtime_error(QStringLiteral("opção desconhecida: %1").arg(a).toStdString());
        }
    }
    if (o.formato.isEmpty())
        throw std::runtime_error("indique o destino: --pdf ARQUIVO, --xlsx ARQUIVO, --html PASTA ou --txt ARQUIVO");
    // Cross-checks: the register range only for rascunho-registro, the period only for the other
    // books, and --conta only for razao. --vinculo is accepted for all.
    const bool registro = o.livro == QLatin1String("rascunho-registro");
    if (registro && (!o.de.isEmpty() || !o.ate.isEmpty()))
        throw std::runtime_error("o rascunho por registro seleciona por --reg-de e --reg-ate");
    if (!registro && (!o.regDe.isEmpty() || !o.regAte.isEmpty()))
        throw std::runtime_error("--reg-de e --reg-ate servem só ao rascunho-registro");
    if (!o.conta.isEmpty() && o.livro != QLatin1String("razao"))
        throw std::runtime_error("--conta serve só à razao");
    return o;
}

// The vínculo "GRUPO[/CODIGO]" with the names the tables give; false when a
// part is not found (it still selects, titled with what was found).
bool vinculo(db::Connection& c, const QString& texto, selecao::Vinculo& v)
{
    const QStringList partes = texto.split(QLatin1Char('/'));
    v.grupo = partes.value(0).trimmed();
    v.codigo = partes.value(1).trimmed();
    bool achou = true;
    if (!v.grupo.isEmpty()) {
        const auto nome = selecao::nomeGrupo(c, v.grupo);
        v.nomeGrupo = nome.value_or(QString());
        // Same rule as the command version: a missing part is reported on stderr and still
        // selects.
        if (!nome) {
            erro() << selecao::semGrupo(v.grupo) << Qt::endl;
            achou = false;
        }
    }
    if (!v.codigo.isEmpty()) {
        const auto nome = selecao::nomeCodigo(c, v.grupo, v.codigo);
        v.nomeCodigo = nome.value_or(QString());
        if (!nome) {
            erro() << selecao::semCodigo(v.grupo, v.codigo) << Qt::endl;
            achou = false;
        }
    }
    return achou;
}

// Only PDF receives the progress callback. Any other format reaching the last branch is html,
// since le accepts just four. It creates the folder and writes razao.html, or diario.html for
// diario and both rascunhos.
bool grava(const report::PageList& pl, const Opcoes& o, const report::Progress& progresso)
{
    if (o.formato == QLatin1String("pdf"))
        return report::exportPdf(pl, o.destino, progresso);
    if (o.formato == QLatin1String("xlsx"))
        return report::exportXlsx(pl, o.destino);
    if (o.formato == QLatin1String("txt"))
        return report::exportText(pl, o.destino);
    // A folder that cannot be created returns false, which becomes "Não foi possível gravar".
    if (!QDir().mkpath(o.destino))
        return false;
    const QString base = o.livro == QLatin1String("razao") ? QStringLiteral("razao") : QStringLiteral("diario");
    return report::exportHtml(pl, QDir(o.destino).filePath(base + QStringLiteral(".html")));
}

} // namespace

QString ajudaImprime()
{
    return QStringLiteral(
        "diario-cli [--dir PASTA] imprime LIVRO [opções] DESTINO\n"
        "  LIVRO: diario | rascunho-periodo | rascunho-registro | razao\n"
        "  --de DD/MM/AAAA --ate DD/MM/AAAA   período (diario, rascunho-periodo, razao)\n"
        "  --reg-de N --reg-ate N             faixa de registros (rascunho-registro; 0 = sem limite)\n"
        "  --conta CODIGO                     uma conta do plano (razao)\n"
        "  --vinculo GRUPO[/CODIGO]           vínculo de receita/despesa\n"
        "  DESTINO: --pdf ARQUIVO | --xlsx ARQUIVO | --html PASTA | --txt ARQUIVO\n"
        "  Saída: 0 concluído, 1 concluído com avisos (vínculo não encontrado), 2 falhou.\n");
}

int imprime(const QStringList& args)
{
    Opcoes o;
    // A parse error prints the message and the help, then returns 2 before any database work.
    try {
        o = le(args);
    } catch (const std::exception& e) {
        erro() << "Erro: " << QString::fromUtf8(e.what()) << "\n\n" << ajudaImprime();
        return 2;
    }
    // Progress is drawn only when stderr is a terminal, so piped or redirected output carries no
    // progress lines.
    const bool terminal = isatty(STDERR_FILENO);
    int ultimo = -1;
    // Returns false once Ctrl-C was pressed, asking the caller to stop. Otherwise it redraws only
    // when n changes, overwriting the line with \r. A total of 0 omits the " de total" part, as in
    // "Páginas: 7", against "Gravando página: 3 de 10".
    auto avanca = [&](const char* fase, int n, int total) {
        if (pararPedido)
            return false;
        if (terminal && n != ultimo) {
            ultimo = n;
            erro() << "\r" << fase << ": " << n;
            if (total > 0)
                erro() << " de " << total;
            erro().flush();
        }
        return true;
    };
    try {
        data::Tdm dm;
        // the database client sets its own handlers when it connects: Ctrl-C is ours again
        std::signal(SIGINT, [](int) { pararPedido = true; });
        // Becomes 1 when a vínculo part is not found. A later error still returns 2.
        int codigo = 0;
        db::ClientDataSet q(QStringLiteral("Query1"));
        report::Report r;
        if (o.livro == QLatin1String("razao")) {
            razaoreport::Selecao s;
            s.conta = o.conta.trimmed();
            s.de = selecao::data(o.de);
            s.ate = selecao::data(o.ate);
            if (!s.conta.isEmpty()) {
                // A missing account or a title account becomes an error and exit 2.
                const razaoreport::ContaTipada t = razaoreport::verificaConta(dm.Conexao, s.conta);
                if (!t.encontrada)
                    throw std::runtime_error(QStringLiteral("A conta %1 não existe no plano de contas.").arg(s.conta).toStdString());
                if (t.titulo)
                    throw std::runtime_error(razaoreport::kContaTitulo.toStdString());
            }
            if (!vinculo(dm.Conexao, o.vinculo, s.vinculo))
                codigo = 1;
            razaoreport::abre(q, dm.Conexao, s);
            r = razaoreport::relatorio(cabecalho::le(dm), q, s.vinculo);
        } else {
            // le has already limited livro to the four books, so anything other than diario and
            // rascunho-periodo here is rascunho-registro.
            const diarioreport::Modo m = o.livro == QLatin1String("diario")             ? diarioreport::Modo::Diario
                                         : o.livro == QLatin1String("rascunho-periodo") ? diarioreport::Modo::RascunhoPeriodo
                                                                                        : diarioreport::Modo::RascunhoRegistro;
            diarioreport::Selecao s;
            s.de = selecao::data(o.de);
            s.ate = selecao::data(o.ate);
            s.regDe = selecao::registro(o.regDe);
            s.regAte = selecao::registro(o.regAte);
            if (!vinculo(dm.Conexao, o.vinculo, s.vinculo))
                codigo = 1;
            diarioreport::abre(q, dm.Conexao, m, s);
            r = diarioreport::relatorio(m, cabecalho::le(dm), q, s.vinculo);
        }
        // Layout passes a total of 0, so only the running page count is shown.
        const report::PageList pl = report::layout(r, [&](int n) { return avanca("Páginas", n, 0); });
        // A stop request during layout or export becomes "Interrompido." and exit 2, so no success
        // summary is printed.
        if (pararPedido)
            throw std::runtime_error("Interrompido.");
        const bool ok = grava(pl, o, [&](int n, int total) { return avanca("Gravando página", n, total); });
        // Ends the \r progress line before any later message.
        if (terminal)
            erro() << "\n";
        if (pararPedido)
            throw std::runtime_error("Interrompido.");
        if (!ok)
            throw std::runtime_error(QStringLiteral("Não foi possível gravar %1").arg(o.destino).toStdString());
        // The summary goes to stdout: the report name, the query's record count, the page count
        // and the destination.
        QTextStream(stdout) << QStringLiteral("%1: %2 linhas, %3 páginas em %4\n").arg(r.name).arg(q.recordCount()).arg(pl.count()).arg(o.destino);
        return codigo;
    } catch (const selecao::ErroConversao& e) {
        erro() << "Erro: " << e.texto() << Qt::endl;
    } catch (const db::DbError& e) {
        erro() << "Erro: " << e.text() << Qt::endl;
    } catch (const std::exception& e) {
        erro() << "Erro: " << QString::fromUtf8(e.what()) << Qt::endl;
    }
    return 2;
}

} // namespace cli

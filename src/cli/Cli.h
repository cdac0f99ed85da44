#pragma once
// diario-cli: the command table, the parsing of a command's options, the
// export options every printout shares, the installation and the stop request.
//
// A command group lives in its own file (CmdPlano.cpp, ...) and registers
// its commands with a static cli::Registro; the build picks up every
// src/cli/Cmd*.cpp, so adding a group touches no shared file.

#include "common/Mensagens.h"
#include "data/Configuracao.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace data { class Tdm; }
namespace dotmatrix { class Document; }
namespace report { struct Report; }
namespace trabalho { struct Progresso; struct Resultado; }

namespace cli {

// Exit codes.
constexpr int kOk = 0;        // done
constexpr int kAchados = 1;   // ran and found problems
constexpr int kFalha = 2;     // did not run: bad usage, no installation, an error

// A usage mistake: reported with the command's usage, exit 2.
class ErroDeUso : public data::SystemError {
public:
    using data::SystemError::SystemError;
};

// A command's options, taken one by one; whatever is left is an error.
class Argumentos {
public:
    explicit Argumentos(QStringList args) : m_args(std::move(args)) {}
    bool flag(const QString& name);                 // "--valores"
    QString valor(const QString& name);             // "--classe N" or "--classe=N"; empty when absent
    // Throws ErroDeUso when anything was not understood.
    void fim() const;
private:
    QStringList m_args;
};

// What the command runs on. Results go to `saida` (stdout), messages to
// `mensagem` (stderr).
class Contexto {
public:
    explicit Contexto(QString dir);
    ~Contexto();
    const QString& dir() const { return m_dir; }
    // The data module of the installation, opened on first use; throws
    // std::runtime_error with a Portuguese message when there is none.
    data::Tdm& dm();
    void saida(const QString& text);
    void mensagem(const QString& text);
    // "[Título] texto" on stderr.
    void mensagem(const mensagens::Mensagem& m) { mensagem(mensagens::linha(m)); }
    void mensagens(const mensagens::Lista& lista)
    {
        for (const mensagens::Mensagem& m : lista.itens())
            mensagem(m);
    }
    // Ctrl-C asks to stop; long work polls this between steps.
    static bool pararPedido();
    // "Páginas: N" on a terminal, now and then; false once a stop is requested.
    bool progresso(const QString& what, int n);
private:
    QString m_dir;
    std::unique_ptr<data::Tdm> m_dm;
    bool m_progressoAberto = false;
};

// --pdf F | --xlsx F | --tabela F | --html DIR | --txt F | --matricial F [--escp]
struct Saida {
    enum class Formato { Pdf, Xlsx, Html, Texto, Matricial, Tabela } formato = Formato::Pdf;
    QString caminho;
    bool escp = false;
    static Saida de(Argumentos& a);     // exactly one; ErroDeUso otherwise
    static QString uso();               // the options as --help shows them
};

// Lays the report out (with progress and stop) and writes it; for
// --matricial, `matricial` fills the dot-matrix pages instead (nullptr: the
// printout has no dot-matrix layout, a usage error).
int imprime(Contexto& ctx, const Saida& saida, report::Report& r,
            const std::function<void(dotmatrix::Document&)>& matricial = {});

// How a job talks on a terminal: Ctrl-C asks it to stop (the run is then
// undone), each step's text is the progress line, questions are answered No
// (the command's options are the answers) and the books check runs after it.
trabalho::Progresso progressoTrabalho(Contexto& ctx);
// A job's end: its messages and books check on stderr, a summary line
// ("Resultado: ...; excluídas N (D/C); gravadas N (D/C); execução N") on
// stdout; returns its exit code.
int resultadoTrabalho(Contexto& ctx, const trabalho::Resultado& r);

struct Comando {
    QString grupo;      // "plano"
    QString acao;       // "imprime"
    QString opcoes;     // "[--classe N] [--valores] SAÍDA"
    QString resumo;     // one line for --help
    std::function<int(Contexto&, Argumentos&)> executa;
};

const std::vector<Comando>& comandos();
// The stop request (Ctrl-C); safe to call from a signal handler.
void pedeParada();

// Static registration: `static cli::Registro r{{"grupo", "acao", ...}};`
struct Registro {
    explicit Registro(Comando c);
};

} // namespace cli

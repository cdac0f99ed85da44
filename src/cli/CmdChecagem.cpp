// diario-cli checagem: the journal checks before the closing, their result
// lines on stdout and each check's status on stderr.
#include "Cli.h"

#include "data/Udados.h"
#include "yearend/Checagem.h"

namespace {

int checagemDiario(cli::Contexto& ctx, cli::Argumentos& a)
{
    a.fim();
    data::Tdm& dm = ctx.dm();
    const checagem::Resultado r = checagem::executa(dm.Conexao, [&](int i, int codigo) {
        ctx.mensagem(checagem::legendas()[i] + QLatin1Char(' ') + checagem::situacao(codigo));
    });
    if (!r.executou) {
        ctx.mensagens(r.mensagens);
        return cli::kFalha;
    }
    for (int i = 0; i < r.falhas.size(); ++i)
        if (!r.falhas[i].isEmpty())
            ctx.mensagem(QStringLiteral("[FALHA DO SISTEMA] ") + r.falhas[i]);
    for (const QString& l : checagem::texto(r.linhas))
        ctx.saida(l);
    if (r.falhou())
        return cli::kFalha;
    return r.encontrou() ? cli::kAchados : cli::kOk;
}

const cli::Registro checagemRegistro{{QStringLiteral("checagem"), QString(), QString(),
                                      QStringLiteral("checa o Diário (CONDIA) antes do encerramento: 1 quando algo foi encontrado, 2 quando uma checagem falhou"),
                                      checagemDiario}};

} // namespace

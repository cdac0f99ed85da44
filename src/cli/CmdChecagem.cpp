// diario-cli checagem: the journal checks before the closing as a job, their
// result lines and the job's summary on stdout, each check's status on stderr.
#include "Cli.h"

#include "common/Trabalho.h"
#include "data/Udados.h"
#include "yearend/Checagem.h"

namespace {

int checagemDiario(cli::Contexto& ctx, cli::Argumentos& a)
{
    a.fim();
    data::Tdm& dm = ctx.dm();
    const checagem::Resultado r = checagem::executa(dm.Conexao, cli::progressoTrabalho(ctx), [&](int i, int codigo) {
        ctx.mensagem(checagem::legendas()[i] + QLatin1Char(' ') + checagem::situacao(codigo));
    });
    for (int i = 0; i < r.falhas.size(); ++i)
        if (!r.falhas[i].isEmpty())
            ctx.mensagem(QStringLiteral("[FALHA DO SISTEMA] ") + r.falhas[i]);
    for (const QString& l : checagem::texto(r.linhas))
        ctx.saida(l);
    const int codigo = cli::resultadoTrabalho(ctx, r);
    return r.falhou() ? cli::kFalha : codigo;
}

const cli::Registro checagemRegistro{{QStringLiteral("checagem"), QString(), QString(),
                                      QStringLiteral("checa o Diário (CONDIA) antes do encerramento: 1 quando algo foi encontrado, 2 quando uma checagem falhou"),
                                      checagemDiario}};

} // namespace

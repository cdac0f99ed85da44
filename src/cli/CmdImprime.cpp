// diario-cli imprime ...: the journal, its rascunhos and the ledger through
// the same report definitions as the screens.
#include "Cli.h"

#include "data/Udados.h"
#include "journal/Vinculos.h"
#include "reports/DiarioReport.h"
#include "reports/RazaoReport.h"
#include "reports/RazaoSistemaReport.h"

namespace {

// The vínculo "GRUPO[/CODIGO]" with the names its tables give. A part not
// found is told and still selects, titled with what was found.
bool vinculo(cli::Contexto& ctx, const QString& texto, selecao::Vinculo& v)
{
    // "GGG" leaves codigo empty through value(1). An empty text leaves both parts empty, so
    // nothing is looked up and the result is true.
    const QStringList partes = texto.split(QLatin1Char('/'));
    v.grupo = partes.value(0).trimmed();
    v.codigo = partes.value(1).trimmed();
    db::Connection& c = ctx.dm().Conexao;
    bool achou = true;
    if (!v.grupo.isEmpty()) {
        const auto nome = vinculos::nomeGrupo(c, v.grupo);
        v.nomeGrupo = nome.value_or(QString());
        // A group with no name prints a message and leaves nomeGrupo empty, but the group still
        // selects.
        if (!nome) {
            ctx.mensagem(selecao::semGrupo(v.grupo));
            achou = false;
        }
    }
    if (!v.codigo.isEmpty()) {
        // The code is looked up together with the group. For "/CCC" the group is empty and the
        // code is still looked up with it.
        const auto nome = vinculos::nomeCodigo(c, v.grupo, v.codigo);
        v.nomeCodigo = nome.value_or(QString());
        if (!nome) {
            ctx.mensagem(selecao::semCodigo(v.grupo, v.codigo));
            achou = false;
        }
    }
    return achou;
}

// Runs the parsing lambda and rethrows selecao::ErroConversao as a usage error with the same text,
// so a bad date or register number is reported as a command-line error. The return type is
// whatever the lambda returns.
template <class Ler>
auto convertido(Ler ler)
{
    try {
        return ler();
    } catch (const selecao::ErroConversao& e) {
        throw cli::ErroDeUso(e.texto());
    }
}

int imprimeDiario(cli::Contexto& ctx, cli::Argumentos& a, diarioreport::Modo m)
{
    diarioreport::Selecao s;
    // The register-range draft reads only --reg-de and --reg-ate. Every other mode reads --de and
    // --ate as a period.
    if (m == diarioreport::Modo::RascunhoRegistro) {
        s.regDe = convertido([&] { return selecao::registro(a.valor(QStringLiteral("--reg-de"))); });
        s.regAte = convertido([&] { return selecao::registro(a.valor(QStringLiteral("--reg-ate"))); });
    } else {
        std::tie(s.de, s.ate) = convertido([&] { return selecao::periodo(a.valor(QStringLiteral("--de")), a.valor(QStringLiteral("--ate"))); });
    }
    const QString vinc = a.valor(QStringLiteral("--vinculo"));
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    // The vínculo is resolved before reading, and a part that is not found does not stop the
    // print.
    const bool achou = vinculo(ctx, vinc, s.vinculo);
    data::Tdm& dm = ctx.dm();
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura); // rows and header agree
    db::ClientDataSet q(QStringLiteral("Query1"));
    diarioreport::abre(q, dm.Conexao, m, s);
    report::Report r = diarioreport::relatorio(m, cabecalho::le(dm.Conexao), q, s.vinculo);
    const int codigo = cli::imprime(ctx, saida, r);
    // A successful print with a vínculo part not found returns kAchados instead of kOk. A failed
    // print keeps its own code.
    return codigo == cli::kOk && !achou ? cli::kAchados : codigo;
}

int imprimeRazao(cli::Contexto& ctx, cli::Argumentos& a)
{
    razaoreport::Selecao s;
    s.conta = a.valor(QStringLiteral("--conta")).trimmed();
    std::tie(s.de, s.ate) = convertido([&] { return selecao::periodo(a.valor(QStringLiteral("--de")), a.valor(QStringLiteral("--ate"))); });
    const QString vinc = a.valor(QStringLiteral("--vinculo"));
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    data::Tdm& dm = ctx.dm();
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura); // rows and header agree
    // A given account must exist in the chart and must not be a title account, or the command ends
    // with a usage error. The check runs inside the read transaction and before the vínculo
    // lookup.
    if (!s.conta.isEmpty()) {
        const razaoreport::ContaTipada t = razaoreport::verificaConta(dm.Conexao, s.conta);
        if (!t.encontrada)
            throw cli::ErroDeUso(QStringLiteral("A conta %1 não existe no plano de contas.").arg(s.conta));
        if (t.titulo)
            throw cli::ErroDeUso(razaoreport::kContaTitulo);
    }
    const bool achou = vinculo(ctx, vinc, s.vinculo);
    db::ClientDataSet q(QStringLiteral("Query1"));
    razaoreport::abre(q, dm.Conexao, s);
    report::Report r = razaoreport::relatorio(cabecalho::le(dm.Conexao), q, s.vinculo);
    const int codigo = cli::imprime(ctx, saida, r);
    return codigo == cli::kOk && !achou ? cli::kAchados : codigo;
}

// This usage text is shared by the period commands. It ends in a space so cli::Saida::uso() can
// follow it.
const QString kPeriodo = QStringLiteral("[--de DD/MM/AAAA] [--ate DD/MM/AAAA] [--vinculo GRUPO[/CODIGO]] ");

// The diario and both rascunho entries share imprimeDiario and differ only in the mode they pass.
const cli::Registro diario{{QStringLiteral("imprime"), QStringLiteral("diario"), kPeriodo + cli::Saida::uso(),
                            QStringLiteral("imprime o Diário (1 quando o vínculo não existe)"),
                            [](cli::Contexto& c, cli::Argumentos& a) { return imprimeDiario(c, a, diarioreport::Modo::Diario); }}};
const cli::Registro rascunhoPeriodo{{QStringLiteral("imprime"), QStringLiteral("rascunho-periodo"), kPeriodo + cli::Saida::uso(),
                                     QStringLiteral("imprime o rascunho do Diário de um período"),
                                     [](cli::Contexto& c, cli::Argumentos& a) { return imprimeDiario(c, a, diarioreport::Modo::RascunhoPeriodo); }}};
const cli::Registro rascunhoRegistro{{QStringLiteral("imprime"), QStringLiteral("rascunho-registro"),
                                      QStringLiteral("[--reg-de N] [--reg-ate N] [--vinculo GRUPO[/CODIGO]] ") + cli::Saida::uso(),
                                      QStringLiteral("imprime o rascunho do Diário de uma faixa de registros (0 = sem limite)"),
                                      [](cli::Contexto& c, cli::Argumentos& a) { return imprimeDiario(c, a, diarioreport::Modo::RascunhoRegistro); }}};
const cli::Registro razao{{QStringLiteral("imprime"), QStringLiteral("razao"), QStringLiteral("[--conta CODIGO] ") + kPeriodo + cli::Saida::uso(),
                           QStringLiteral("imprime a Razão, uma conta por página"), imprimeRazao}};

// ----- the ledger by system, over the older journal CONDIA -----

int imprimeRazaoSistema(cli::Contexto& ctx, cli::Argumentos& a)
{
    razaosistema::Selecao s;
    const QString sistema = a.valor(QStringLiteral("--sistema")).trimmed();
    if (!sistema.isEmpty()) {
        bool numero = false;
        s.sistema = sistema.toInt(&numero);
        // --sistema must be a whole number from 1 to 4, so "0", "5" or "x" is a usage error. An
        // empty option leaves s.sistema as the Selecao default.
        if (!numero || s.sistema < 1 || s.sistema > 4)
            throw cli::ErroDeUso(QStringLiteral("Sistema inválido: %1 (1 a 4).").arg(sistema));
    }
    std::tie(s.de, s.ate) = convertido([&] { return selecao::periodo(a.valor(QStringLiteral("--de")), a.valor(QStringLiteral("--ate"))); });
    const QString vinc = a.valor(QStringLiteral("--vinculo"));
    const cli::Saida saida = cli::Saida::de(a);
    a.fim();
    const bool achou = vinculo(ctx, vinc, s.vinculo);
    data::Tdm& dm = ctx.dm();
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura); // rows and header agree
    db::ClientDataSet q(QStringLiteral("Query1"));
    razaosistema::abre(q, dm.Conexao, s);
    // Unlike the razao report, this one receives the whole selection, system included.
    report::Report r = razaosistema::relatorio(cabecalho::le(dm.Conexao), q, s);
    const int codigo = cli::imprime(ctx, saida, r);
    return codigo == cli::kOk && !achou ? cli::kAchados : codigo;
}

const cli::Registro razaoSistema{{QStringLiteral("imprime"), QStringLiteral("razao-sistema"), QStringLiteral("[--sistema 1|2|3|4] ") + kPeriodo + cli::Saida::uso(),
                                  QStringLiteral("imprime a Razão de um sistema do Diário antigo (CONDIA): 1 orçamentário, 2 financeiro, 3 patrimonial, 4 econômico"),
                                  imprimeRazaoSistema}};

} // namespace

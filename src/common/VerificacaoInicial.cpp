/*
 * Builds and runs the budget data checks, and optionally repairs opening entries that have a
 * negative side. `verificacoesOrcamento` returns an ordered list of checks, each a SQL statement
 * plus a callback that turns every row into report lines. The first two checks only load the
 * chart's class-3 and class-4 accounts into a shared `Estado`, and later callbacks find accounts
 * only if those two ran first; some callbacks also raise `Estado` flags instead of giving lines.
 * `verifica` probes for negative opening entries, asks the caller whether to repair them, then
 * runs the checks, the repair and the report file's write inside one `trabalho::executa` job. The
 * repair therefore commits only when the report was written without failure.
 */
#include "VerificacaoInicial.h"

#include "common/ClassificacaoDespesa.h"
#include "common/Rotinas.h"
#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QFileInfo>

namespace verificacaoinicial {

// Shared by all callbacks of one check list through a shared_ptr, because the callbacks outlive
// `verificacoesOrcamento`.
struct Estado {
    classificacao::Contas despesa; // class 3
    classificacao::Contas receita; // class 4
    // Set by any of the five unpaid-commitment statements; the last of them reads it to give a
    // single line.
    bool restosComProblema = false;
    // Set by the opening-entries check. It is copied into the result and gives no report line.
    bool aberturaNegativa = false;
};

namespace {

using verificacoes::Verificacao;
using Linhas = QStringList;
using Regra = std::function<Linhas(const db::Query&)>;

// Reads a column by its Latin-1 name through verificacoes::campo, as text.
QString c(const db::Query& q, const char* coluna) { return verificacoes::campo(q, QString::fromLatin1(coluna)); }
// A column holding only blanks counts as empty.
bool vazio(const db::Query& q, const char* coluna) { return c(q, coluna).trimmed().isEmpty(); }

// A check whose rows give lines; `limite` rows read at most (0: all).
Verificacao regra(const QString& sql, Regra linhas, int limite = 0)
{
    Verificacao v;
    v.sql = sql;
    v.linhas = std::move(linhas);
    // A limit of 0 reads every row; the checks below use 1 where the first row decides.
    v.limite = limite;
    return v;
}

// Wraps text in double quotes, for button names and bank accounts in the messages.
QString aspas(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Shared start of the unpaid-commitment statements. The inner joins keep only commitments that
// have a ficha in DESDIS and a supplier in DESFOR, and each use appends its own condition after
// WHERE.
const QString kRestos = QStringLiteral("SELECT NEMPG,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CODLO_ANT FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE ");

QString linhaRestos()
{
    // Makes one report entry: its two sentences are joined by a carriage return rather than split
    // into two lines of the list.
    return QStringLiteral("EXISTEM EMPENHOS DE RESTOS A PAGAR COM PROBLEMAS DE CLASSIFICAÇÃO ORÇAMENTÁRIA OU QUE PRECISAM SER INFORMADOS OS SUBELEMENTOS DE DESPESA!")
           + QLatin1Char('\r')
           + QStringLiteral("Para visualizar esses empenhos e o que precisa ser feito CLIQUE NO BOTÃO ABAIXO ") + aspas(QStringLiteral("RESTOS A PAGAR"))
           + QStringLiteral(", na tela que será aberta serão mostrados em vermelho os empenhos com problemas ou se preferir após clicar no botão ")
           + aspas(QStringLiteral("RESTOS A PAGAR")) + QStringLiteral(", logo abaixo, clique no botão ") + aspas(QStringLiteral("Imprimir Erros"))
           + QStringLiteral(" para obter melhores detalhes!");
}

// The category of an unpaid commitment fails when its code is short, maps
// to a synthetic account, or has no analytic account above it.
bool categoriaRestosFalha(const classificacao::Contas& contas, const QString& catec)
{
    const QString codigo = classificacao::contaDaCategoria(catec);
    // A code of fewer than six characters fails without the chart being consulted.
    if (codigo.size() < 6)
        return true;
    // An account found as it is decides alone; the parent search runs only for a code missing from
    // the chart.
    if (contas.contains(codigo))
        return !classificacao::analitica(contas, codigo);
    const classificacao::Busca b = classificacao::buscaPai(contas, codigo);
    return !b.achou || !classificacao::analitica(contas, b.conta);
}

// Empty, then invalid source-of-funds code of a ficha: `inicio` begins both lines.
Linhas fonte(const db::Query& q, const QString& inicio, const QString& sem, const QString& invalido)
{
    // Gives at most one line. A missing code wins over an invalid one, and an invalid code is
    // appended after its text.
    if (vazio(q, "FONCODIGO"))
        return {inicio + sem};
    if (!classificacao::fonteValida(c(q, "FONCODIGO")))
        return {inicio + invalido + c(q, "FONCODIGO")};
    return {};
}

QString classificacaoTexto(const db::Query& q)
{
    // For example, CATEGORIA 3, GRUPO 3, MODALIDADE 90, ELEMENTO 30 and DESDOBRO 01 give
    // "3.3.90.30.01", the form the report shows.
    return c(q, "CATEGORIA") + QLatin1Char('.') + c(q, "GRUPO") + QLatin1Char('.') + c(q, "MODALIDADE") + QLatin1Char('.')
           + c(q, "ELEMENTO") + QLatin1Char('.') + c(q, "DESDOBRO");
}

QString contaDaLinha(const db::Query& q)
{
    return classificacao::contaDaDespesa(c(q, "CATEGORIA"), c(q, "GRUPO"), c(q, "MODALIDADE"), c(q, "ELEMENTO"), c(q, "DESDOBRO"));
}

// A ficha's classification fails when neither its account nor one keeping
// six leading characters exists.
bool fichaSemConta(const classificacao::Contas& contas, const QString& x)
{
    // Unlike the commitments check below, this one does not require the parent found to be
    // analytic.
    return !contas.contains(x) && classificacao::buscaPai(contas, x).profundidade <= 5;
}

void receita(QList<Verificacao>& t, const std::shared_ptr<Estado>& e, const QString& sql, const QString& inicio)
{
    // Adds one check per revenue source. Each row whose code has no usable class-4 account gives
    // one line.
    t.append(regra(sql, [e, inicio](const db::Query& q) -> Linhas {
                  // CODRE goes through funcoes::TiraMascara and is cut to eight characters; the
                  // account looked up is '4', then that, then "00". Example: r 11120200 gives
                  // 41112020000.
                  const QString r = funcoes::TiraMascara(c(q, "CODRE")).left(8);
                  const QString x = QLatin1Char('4') + r + QStringLiteral("00");
                  if (e->receita.contains(x))
                      return {};
                  const classificacao::Busca b = classificacao::buscaPai(e->receita, x);
                  // When the exact account is missing, an analytic parent at depth 2 or more also
                  // passes.
                  if (b.achou && b.profundidade >= 2 && classificacao::analitica(e->receita, b.conta))
                      return {};
                  // The line names the eight-character code, the ficha and the entity, followed by
                  // the solution text.
                  return {inicio + r + QStringLiteral(" DA FICHA ") + c(q, "FICHA") + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA")
                          + QStringLiteral("INVÁLIDO - SOLUÇÃO: ENTRE NO MÓDULO ORÇAMENTO->CADASTROS AUXILIARES->TABELA DA RECEITA E ALTERE O CÓDIGO DE RECEITA PARA UM CÓDIGO VÁLIDO")};
              }));
}

// A check whose rows each give one line, under an optional heading.
void simples(QList<Verificacao>& t, const QString& sql, Regra linha, const QString& cabecalho = {})
{
    Verificacao v = regra(sql, std::move(linha));
    // A heading is set only when one is given, as a one-line list.
    if (!cabecalho.isEmpty())
        v.cabecalho = QStringList{cabecalho};
    t.append(v);
}

} // namespace

std::shared_ptr<Estado> novoEstado() { return std::make_shared<Estado>(); }

// ERROTCE.TXT under the system path that data::CaminhoSistema gives for "D".
QString arquivoErros() { return data::CaminhoSistema(QStringLiteral("D")) + QStringLiteral("ERROTCE.TXT"); }

QList<Verificacao> verificacoesOrcamento(const QString& mexer, const std::shared_ptr<Estado>& e)
{
    QList<Verificacao> t;
    // the fiscal year as a number in the statements, as text when it is none
    bool numerico = false;
    // MEXER is the fiscal year: "2008" goes into the statements as 2008, while text that is not a
    // number goes in quoted.
    const int ano = mexer.trimmed().toInt(&numerico);
    const QString anoSql = numerico ? QString::number(ano) : db::quoted(mexer);
    // For example, MEXER 2008 gives 01.01.2008, the opening date compared with DATAE.
    const QString abertura = QStringLiteral("01.01.") + db::escaped(mexer.trimmed());

    // the chart's classes, read in the same snapshot as the data checked
    auto carrega = [e](classificacao::Contas Estado::*contas) {
        // One factory serves both maps: given a pointer to an Estado member, it returns a callback
        // that fills that map from the rows and reports nothing.
        return [e, contas](const db::Query& q) -> Linhas {
            ((*e).*contas).insert(c(q, "BALCO").trimmed(), c(q, "GRUPO"));
            return {};
        };
    };
    // These two must stay ahead of every check that reads `despesa` or `receita`.
    t.append(regra(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '3%'"), carrega(&Estado::despesa)));
    t.append(regra(QStringLiteral("SELECT BALCO,GRUPO FROM CONPLA_TCE WHERE BALCO LIKE '4%'"), carrega(&Estado::receita)));

    // duplicated revenue codes: the first one only, then an empty line
    t.append(regra(QStringLiteral("SELECT CODRE FROM RECORC GROUP BY CODRE HAVING COUNT(CODRE) >1"), [](const db::Query& q) -> Linhas {
                           return {QStringLiteral("MODULO ORÇAMENTO: CODIGO DE RECEITA DUPLICADO,") + c(q, "CODRE")
                                       + QStringLiteral(" CRIE UM DESDOBRO E MUDE UMA DAS FICHAS PARA O DESDOBRO!"),
                                   QString()};
                       }, 1));
    t.append(regra(QStringLiteral("SELECT CODRE FROM RECDIS GROUP BY CODRE HAVING COUNT(CODRE) >1"), [](const db::Query& q) -> Linhas {
                           return {QStringLiteral("MODULO CONTAS: CODIGO DE RECEITA DUPLICADO ") + c(q, "CODRE")
                                       + QStringLiteral(", CRIE UM DESDOBRO E MUDE UMA DAS FICHAS PARA O DESDOBRO!"),
                                   QString()};
                       }, 1));

    // unpaid commitments of earlier years: one line when any of five
    // statements finds a problem
    const auto marca = [e](const db::Query&) -> Linhas {
        // Used by the three row statements below. It only raises the flag, and limit 1 stops
        // reading as soon as one row exists.
        e->restosComProblema = true;
        return {};
    };
    // The three conditions are: no previous CODLO_ANT, no previous CFPRO_ANT, or a CODLO_ANT not
    // found in DESORC. Each applies to ficha accounts under 3211.
    for (const QString& onde : {QStringLiteral("(DESPES.CODLO_ANT IS NULL OR DESPES.CODLO_ANT='') AND DESDIS.BALCO LIKE '3211%' "),
                                QStringLiteral("(DESPES.CFPRO_ANT IS NULL OR DESPES.CFPRO_ANT='') AND DESDIS.BALCO LIKE '3211%' "),
                                QStringLiteral("DESPES.CODLO_ANT NOT IN (SELECT CODLO FROM DESORC) AND DESDIS.BALCO LIKE '3211%' ")}) {
        t.append(regra(kRestos + onde, marca, 1)); // a row is enough
    }
    // A COUNT always returns one row, so the flag follows the count rather than whether a row
    // exists.
    t.append(regra(QStringLiteral("SELECT COUNT(PKEMP)Q FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE (DESPES.CATEC_ANT IS NULL OR DESPES.CATEC_ANT='') AND DESDIS.BALCO LIKE '3211%' "),
              [e](const db::Query& q) -> Linhas {
                  if (q.field(QStringLiteral("Q")).toLongLong() > 0)
                      e->restosComProblema = true;
                  return {};
              }));
    Verificacao classes = regra(QStringLiteral("SELECT FRG,NEMPG,DESPES.VINGRUPO,DESPES.VINCODIGO,DATAE,NOME,CAST(SUBSTRING(PRODU FROM 1 FOR 250) AS VARCHAR(250)) PRODU,CATEC_ANT,CFPRO_ANT FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF WHERE  DESDIS.BALCO LIKE '3211%' "),
                        [e](const db::Query& q) -> Linhas {
                            // Once the flag is set, the category lookup is skipped for the
                            // remaining rows. A CFPRO_ANT shorter than 13 characters after
                            // TiraMascara and trimming also counts as a problem.
                            if (!e->restosComProblema
                                && (categoriaRestosFalha(e->despesa, c(q, "CATEC_ANT"))
                                    || funcoes::TiraMascara(c(q, "CFPRO_ANT")).trimmed().size() < 13))
                                e->restosComProblema = true;
                            return {};
                        });
    // The single line for all five statements comes from this check's `fim`, which reads the flag
    // any of them may have set. It reflects the earlier four only if they ran before it.
    classes.fim = [e]() -> Linhas { return e->restosComProblema ? Linhas{linhaRestos()} : Linhas{}; };
    t.append(classes);

    // expense fichas of the budget and of the accounts module
    const auto fichaDespesa = [e](const QString& modulo, const QString& semGrupo, const QString& invalida, const QString& rotuloFicha,
                                  const QString& rotuloEntidade) {
        // One factory serves both the budget fichas and the accounts-module fichas; `[=]` copies
        // the labels and the shared `e` into each callback.
        return [=](const db::Query& q) -> Linhas {
            const QString inicio = QStringLiteral("-> ") + modulo + QStringLiteral(" - FICHA ORÇAMENTÁRIA DA DESPESA ") + c(q, "FICHA")
                                   + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA");
            // Gives up to three lines per ficha: source group missing, source code missing or
            // invalid, and account not in the chart.
            Linhas l;
            if (vazio(q, "FONGRUPO"))
                l << inicio + semGrupo;
            l += fonte(q, inicio, QStringLiteral(" SEM CÓDIGO DA FONTE DE RECURSO!"), QStringLiteral(" COM CÓDIGO DA FONTE DE RECURSO INVÁLIDO! ->"));
            // The account line starts with its own label, not with `inicio`.
            if (fichaSemConta(e->despesa, contaDaLinha(q)))
                l << invalida + classificacaoTexto(q) + rotuloFicha + c(q, "FICHA") + rotuloEntidade + c(q, "EMPRESA");
            return l;
        };
    };
    t.append(regra(QStringLiteral("SELECT * FROM DESORC ORDER BY FICHA"),
              fichaDespesa(QStringLiteral("MÓDULO ORÇAMENTO"), QStringLiteral("  SEM GRUPO DA FONTE DE RECURSO!"),
                           QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA DA DESPESA- CATEGORIA INVÁLIDA :"), QStringLiteral(" FICHA: "),
                           QStringLiteral(" - ENTIDADE: "))));
    // Reads only fichas with EXTRA 'N'; the labels differ from the budget's only in spacing.
    t.append(regra(QStringLiteral("SELECT * FROM DESDIS WHERE EXTRA='N' ORDER BY FICHA"),
              fichaDespesa(QStringLiteral("MÓDULO CONTAS"), QStringLiteral(" SEM GRUPO DA FONTE DE RECURSO!"),
                           QStringLiteral("-> MÓDULO CONTAS - FICHA DA DESPESA - CATEGORIA INVÁLIDA :"), QStringLiteral(" FICHA:"),
                           QStringLiteral(" - ENTIDADE:"))));

    // commitments: a classification needing a parent needs an analytic one
    t.append(regra(QStringLiteral("SELECT DESDIS.EMPRESA,DESPES.NEMPG,DESPES.FICHA,DESPES.CATEGORIA,DESPES.GRUPO,DESPES.MODALIDADE,DESPES.ELEMENTO,DESPES.DESDOBRO FROM DESPES INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESDIS.EXTRA='N' ORDER BY NEMPG"),
              [e](const db::Query& q) -> Linhas {
                  // Passes with the exact account, or with an analytic parent at depth 6 or more.
                  // This is stricter than `fichaSemConta`, which accepts any parent that is deep
                  // enough.
                  const QString x = contaDaLinha(q);
                  if (e->despesa.contains(x))
                      return {};
                  const classificacao::Busca b = classificacao::buscaPai(e->despesa, x);
                  if (b.achou && b.profundidade >= 6 && classificacao::analitica(e->despesa, b.conta))
                      return {};
                  return {QStringLiteral("-> MÓDULO CONTAS - EMPENHO ") + c(q, "NEMPG") + QStringLiteral("- CATEGORIA INVÁLIDA :") + classificacaoTexto(q)
                          + QStringLiteral(" FICHA:") + c(q, "FICHA") + QStringLiteral(" - ENTIDADE:") + c(q, "EMPRESA")};
              }));

    // revenue codes against the class-4 accounts
    receita(t, e, QStringLiteral("SELECT A.FICHA,A.EMPRESA,A.CODRE,B.NOMRE FROM RECORC A INNER JOIN RECTAB B ON B.CODRE = A.CODRE ORDER BY A.CODRE ASCENDING"),
            QStringLiteral("-> MÓDULO ORÇAMENTO - CODIGO DE RECEITA "));
    // The same rule applied to the accounts module's non-extra revenue fichas.
    receita(t, e, QStringLiteral("SELECT A.FICHA,A.EMPRESA,A.CODRE,B.NOMRE FROM RECDIS A INNER JOIN RECTAB B ON B.CODRE = A.CODRE WHERE A.EXTRA = 'N' ORDER BY A.CODRE ASCENDING"),
            QStringLiteral("-> MÓDULO CONTAS - CODIGO DE RECEITA "));

    // revenue fichas
    simples(t, QStringLiteral("SELECT * FROM RECORC ORDER BY FICHA"), [](const db::Query& q) {
        // Gives up to two lines per ficha: a missing entity, then the source code's line from
        // `fonte`.
        Linhas l;
        if (vazio(q, "EMPRESA"))
            l << QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA DA RECEITA ") + c(q, "FICHA") + QStringLiteral(" SEM ESPECIFICAÇÃO DA ENTIDADE !");
        l += fonte(q, QStringLiteral("-> MÓDULO ORÇAMENTO - FICHA ORÇAMENTÁRIA DA RECEITA ") + c(q, "FICHA") + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA"),
                   QStringLiteral(" SEM CÓDIGO DA FONTE DE RECURSO!"), QStringLiteral(" COM CÓDIGO DA FONTE DE RECURSO INVÁLIDO! ->"));
        return l;
    });
    // Only rows whose EMPRESA is NULL are listed here.
    simples(t, QStringLiteral("SELECT * FROM RECDIS WHERE EMPRESA IS NULL ORDER BY FICHA"), [](const db::Query& q) {
        return Linhas{QStringLiteral("-> MÓDULO CONTAS - FICHA DA RECEITA ") + c(q, "FICHA") + QStringLiteral(" SEM ESPECIFICAÇÃO DA ENTIDADE !")};
    });
    // The join keeps fichas that have at least one revenue entry; DISTINCT gives one row per ficha
    // and source code instead of one per entry.
    simples(t, QStringLiteral("SELECT DISTINCT RECDIS.EMPRESA,RECDIS.FICHA,RECDIS.FONCODIGO,RECDIS.VINGRUPO FROM RECDIS INNER JOIN RECEIT ON RECEIT.FICHA=RECDIS.FICHA WHERE EXTRA='N' ORDER BY RECDIS.FICHA"),
            [](const db::Query& q) {
                return fonte(q, QStringLiteral("-> MÓDULO CONTAS - FICHA ORÇAMENTÁRIA DA RECEITA ") + c(q, "FICHA") + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA"),
                             QStringLiteral(" SEM CÓDIGO DA FONTE DE RECURSO!"), QStringLiteral(" COM CÓDIGO DA FONTE DE RECURSO INVÁLIDO! ->"));
            });

    // bank accounts
    simples(t, QStringLiteral("SELECT * FROM DESCON ORDER BY CONTA"), [](const db::Query& q) {
        // The entity line and the source line are independent, so one account can give both.
        Linhas l;
        if (vazio(q, "EMPRESA"))
            l << QStringLiteral("-> MÓDULO CONTAS->CONTA CORRENTE:") + aspas(c(q, "CONTA") + QStringLiteral("->") + c(q, "RECUR"))
                     + QStringLiteral(" SEM ENTIDADE CONTABIL!");
        if (vazio(q, "FONCODIGO"))
            l << QStringLiteral("-> MÓDULO CONTAS->CONTA CORRENTE: ") + aspas(c(q, "CONTA") + QStringLiteral("->") + c(q, "RECUR"))
                     + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA") + QStringLiteral(" SEM CODIGO DA FONTE DE RECURSO!");
        else if (!classificacao::fonteValida(c(q, "FONCODIGO")))
            l << QStringLiteral("-> MÓDULO CONTAS - CONTA CORRENTE ") + aspas(c(q, "CONTA")) + QStringLiteral(" PERTENCENTE A ENTIDADE ") + c(q, "EMPRESA")
                     + QStringLiteral(" COM CODIGO DA FONTE DE RECURSO INVÁLIDO! ->") + c(q, "FONCODIGO");
        return l;
    });

    // suppliers: one line per commitment of a supplier without a tax number
    simples(t, QStringLiteral("SELECT * FROM DESFOR INNER JOIN DESPES ON DESPES.CODIF=DESFOR.CODIF WHERE INSMF IS NULL OR SUBSTRING(INSMF FROM 10 FOR 1)='' "),
            [](const db::Query& q) {
                // SUBSTRING from position 10 is empty for a tax number shorter than ten
                // characters. Each commitment of such a supplier gives its own line.
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - FORNECEDOR COM CPF/CNPJ INVÁLIDO ") + c(q, "CODIF") + QLatin1Char('-') + c(q, "NOME")
                              + QLatin1Char('!')};
            });
    simples(t, QStringLiteral("SELECT A.*,B.EMPRESA FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE A.HISTO IS NULL OR A.HISTO='' "),
            [](const db::Query& q) {
                // VAREC is formatted with two decimals.
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - RECEITA SEM HISTÓRICO -REC:") + c(q, "NLANC") + QStringLiteral("- DATA:") + c(q, "DTLAN")
                              + QStringLiteral("- R$ ") + text::formatFloat(QStringLiteral("0.00"), q.field(QStringLiteral("VAREC")).toDouble())
                              + QStringLiteral(" - ENTIDADE: ") + c(q, "EMPRESA") + QLatin1Char('!')};
            });

    // negative opening entries: no line; the caller is asked after the run
    t.append(regra(QStringLiteral("SELECT * FROM CONDIA_TCE WHERE (CREDI<0 OR DEBIT<0) AND DATAE='") + abertura + QStringLiteral("' "),
                         [e](const db::Query&) -> Linhas {
                             // Opening entries of MEXER with a negative side: one row is enough to
                             // set the flag, which `verifica` reports through `aberturaNegativa`.
                             e->aberturaNegativa = true;
                             return {};
                         }, 1));

    // Finds payments made from a bank account whose entity differs from that of the commitment's
    // ficha; the heading names them once.
    simples(t, QStringLiteral("SELECT A.*,DESDIS.EMPRESA ENTIDADEA,DESCON.EMPRESA ENTIDADEB,DESPES.NEMPG,DESPES.TPEM,DESPES.VINGRUPO,DESCON.VINGRUPO FROM RATEIO_PAGAMENTO A INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA INNER JOIN DESCON ON DESCON.CONTA=A.CONTA WHERE DESCON.EMPRESA<>DESDIS.EMPRESA "),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - CRUZAMENTO DE PAGAMENTOS ENTRE ENTIDADES->OP") + c(q, "ORDPG") + QStringLiteral(" EMPENHO ")
                              + c(q, "NEMPG") + QLatin1Char('-') + c(q, "TPEM") + QStringLiteral(" DA ENTIDADE:") + c(q, "ENTIDADEA")
                              + QStringLiteral(" PAGO COM A CONTA ") + c(q, "CONTA") + QStringLiteral(" DA ENTIDADE ") + c(q, "ENTIDADEB") + QLatin1Char('!')};
            },
            QStringLiteral("-> MÓDULO CONTAS - CRUZAMENTO DE PAGAMENTOS ENTRE ENTIDADES-> CASO O RATEIO DE PAGAMENTOS NÃO RESOLVER O PROBLEMA VERIFIQUE OS SEGUINTES EMPENHOS!"));
    // Finds revenue entries lodged in another entity's bank account.
    simples(t, QStringLiteral("SELECT RECEIT.*,RECDIS.EMPRESA ENTIDADEA,DESCON.EMPRESA ENTIDADEB  FROM RECEIT  INNER JOIN RECDIS ON RECDIS.FICHA=RECEIT.FICHA INNER JOIN DESCON ON DESCON.CONTA=RECEIT.CONTA WHERE DESCON.EMPRESA<>RECDIS.EMPRESA"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - CRUZAMENTO DE ARRECADAÇÃO->RECEITA ") + c(q, "NLANC") + QStringLiteral(" DA ENTIDADE:")
                              + c(q, "ENTIDADEA") + QStringLiteral(" LANÇADA NA CONTA ") + c(q, "CONTA") + QStringLiteral(" DA ENTIDADE ") + c(q, "ENTIDADEB")
                              + QLatin1Char('!')};
            },
            QStringLiteral("-> MÓDULO CONTAS - CRUZAMENTO DE ARRECADAÇÃO ENTRE ENTIDADES-> VERIFIQUE AS SEGUINTES RECEITAS!"));
    // Compares the commitment's link (VINGRUPO and VINCODIGO) with its ficha's, as concatenated
    // pairs. A NULL part makes the comparison unknown, so that row is left out.
    simples(t, QStringLiteral("SELECT DISTINCT B.EMPRESA,A.NEMPG,A.FICHA, A.VINGRUPO||'/'||A.VINCODIGO AS VINCULO_EMPENHO, B.VINGRUPO||'/'||B.VINCODIGO AS VINCULO_FICHA FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.VINGRUPO||A.VINCODIGO <> B.VINGRUPO||B.VINCODIGO ORDER BY 1,2 ASCENDING "),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - VÍNCULO DO EMPENHO Nº ") + c(q, "NEMPG") + QStringLiteral(" DIFERENTE DO VÍNCULO DA FICHA DE DESPESA Nº ")
                              + c(q, "FICHA") + QStringLiteral(" PERTENCENTE A ENTIDADE: ") + c(q, "EMPRESA") + QLatin1Char('!')};
            });
    // This and the next four statements each check one rule on commitment type or value, and give
    // one line per offending row.
    simples(t, QStringLiteral("SELECT B.EMPRESA,A.FICHA,A.NEMPG FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.TPEM = 'OR' AND A.VADEM < 0"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - EMPENHO DO TIPO 'OR' NÃO PODE TER VALOR NEGATIVO (EMPENHO Nº ") + c(q, "NEMPG")
                              + QStringLiteral(" - FICHA Nº ") + c(q, "FICHA") + QStringLiteral(" - ENTIDADE Nº ") + c(q, "EMPRESA") + QStringLiteral(") !")};
            });
    simples(t, QStringLiteral("SELECT B.EMPRESA,B.FICHA,A.NEMPG FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE (A.TPEM = 'AN' or (A.TPEM = 'DA'))  AND A.VADEM > 0"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - EMPENHO DO TIPO ''AN'' OR ''DA'' NÃO PODE TER VALOR POSITIVO (EMPENHO Nº ") + c(q, "NEMPG")
                              + QStringLiteral(" - FICHA Nº ") + c(q, "FICHA") + QStringLiteral(" - ENTIDADE Nº ") + c(q, "EMPRESA") + QStringLiteral(") !")};
            });
    simples(t, QStringLiteral("SELECT B.EMPRESA,B.FICHA,A.NEMPG FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.TPEM = 'EX' AND B.EXTRA = 'N'"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - FICHA DE DESPESA Nº ") + c(q, "FICHA") + QStringLiteral(" DA ENTIDADE ") + c(q, "EMPRESA")
                              + QStringLiteral(" NÃO PODE PERTENCER A EMPENHO(S) DO TIPO ''EX'' (EMPENHO Nº ") + c(q, "NEMPG") + QStringLiteral(") !")};
            });
    simples(t, QStringLiteral("SELECT B.EMPRESA,B.FICHA,A.NEMPG FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.TPEM <> 'EX' AND B.EXTRA = 'S'"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - FICHA DE DESPESA Nº ") + c(q, "FICHA") + QStringLiteral(" DA ENTIDADE ") + c(q, "EMPRESA")
                              + QStringLiteral(" NÃO PODE PERTENCER A EMPENHO(S) DIFERENTES DO TIPO ''EX'' (EMPENHO Nº ") + c(q, "NEMPG") + QStringLiteral(") !")};
            });
    // Commitments of type AN are left out of the discount rule.
    simples(t, QStringLiteral("SELECT A.FICHA,B.EMPRESA,A.NEMPG FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA WHERE A.DESCO > A.VADEM AND A.TPEM <> 'AN'"),
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> MÓDULO CONTAS - VALOR DO DESCONTO NÃO PODE SER MAIOR QUE O VALOR DO EMPENHO (EMPENHO Nº ") + c(q, "NEMPG")
                              + QStringLiteral(" - FICHA: ") + c(q, "FICHA") + QStringLiteral(" - ENTIDADE: ") + c(q, "EMPRESA") + QStringLiteral(") !")};
            });

    // dates outside the fiscal year
    simples(t, QStringLiteral("SELECT ORDPG,DTPAG FROM ORDPAG WHERE COMP='S' AND EXTRACT(YEAR FROM DTPAG)<>") + anoSql,
            [](const db::Query& q) { return Linhas{QStringLiteral("-> OP ") + c(q, "ORDPG") + QStringLiteral(" DTPAG ") + c(q, "DTPAG") + QLatin1Char('!')}; },
            QStringLiteral("-> MÓDULO CONTAS -PAGAMENTOS COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES ORDENS DE PAGAMENTO!"));
    // Years are compared with `anoSql`, the number or quoted text built at the start.
    simples(t, QStringLiteral("SELECT A.FICHA,B.EMPRESA,A.NLANC,A.DTLAN FROM RECEIT A INNER JOIN RECDIS B ON B.FICHA = A.FICHA WHERE EXTRACT(YEAR FROM A.DTLAN)<>") + anoSql,
            [](const db::Query& q) {
                return Linhas{QStringLiteral("-> RECEITA NLANC ") + c(q, "NLANC") + QStringLiteral(" DATA ") + c(q, "DTLAN") + QStringLiteral(" FICHA ")
                              + c(q, "FICHA") + QStringLiteral(" ENTIDADE ") + c(q, "EMPRESA") + QLatin1Char('!')};
            },
            QStringLiteral("-> MÓDULO CONTAS -RECEITAS COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES RECEITAS!"));
    simples(t, QStringLiteral("SELECT ORDCRE,DTLAN FROM ORDCRE WHERE  EXTRACT(YEAR FROM DTLAN)<>") + anoSql,
            [](const db::Query& q) { return Linhas{QStringLiteral("-> ORDEM CRED ") + c(q, "ORDCRE") + QStringLiteral(" DATA ") + c(q, "DTLAN") + QLatin1Char('!')}; },
            QStringLiteral("-> MÓDULO CONTAS -ORDENS DE CRÉDITO COM DATA FORA DO EXERCÍCIO VERIFIQUE AS SEGUINTES ORDENS DE CRÉDITO!"));
    // The list keeps the order in which the checks were appended, and all of its callbacks share
    // `e`.
    return t;
}

namespace {
// The opening entries of the year `mexer` with a negative amount, as a condition.
QString abertura(const QString& mexer) { return QStringLiteral("DATAE='01.01.") + db::escaped(mexer) + QStringLiteral("' "); }
} // namespace

Resultado verifica(db::Connection& year, const Pedido& pedido, const trabalho::Progresso& progresso)
{
    Resultado r;
    // An empty file name in the request means the default ERROTCE.TXT.
    const QString arquivo = pedido.arquivo.isEmpty() ? arquivoErros() : pedido.arquivo;
    // asked first: only a run that repairs takes the opening and its period
    bool negativos = false;
    int ano = 0;
    try {
        // Read outside the job, before any lock, only to decide whether to ask. A database error
        // leaves `negativos` false, and the job reports the failure itself.
        const QString mexer = year.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString().trimmed();
        // A MEXER that is not a number gives 0, which rules the repair out below.
        ano = mexer.toInt();
        db::Query q(year);
        q.open(QStringLiteral("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE (CREDI<0 OR DEBIT<0) AND ") + abertura(mexer));
        negativos = !q.eof();
    } catch (const db::DbError&) {
        // the run tells what cannot be read
    }
    // The question is asked only when negative openings exist, the year is a number and the caller
    // gave a callback; no callback means no repair.
    const bool corrige = negativos && ano > 0 && pedido.corrigeAbertura && pedido.corrigeAbertura();

    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Verificação dos dados do orçamento");
    e.descricao = QFileInfo(arquivo).fileName();
    // The repair adds the opening's key and a period starting on 1 January. `executa` then asks
    // before writing when the year's closing lies on or after that date, and clears it if allowed;
    // a closing on 31/12/2008 in year 2008 leads to the question.
    e.chaves = {kChave};
    if (corrige) {
        e.descricao += QStringLiteral(", correção dos lançamentos de abertura");
        e.chaves << trabalho::kAbertura;
        // A single day, since the repair touches only lines dated 1 January.
        e.de = e.ate = QDate(ano, 1, 1);
        e.refazerEncerramento = pedido.refazerEncerramento;
    }
    bool corrigiu = false;
    // The job captures `r`, `e`, `corrige` and `corrigiu` by reference, and `executa` runs it
    // before returning.
    r.trabalho = trabalho::executa(year, e, progresso, [&](trabalho::Execucao& ex) {
        db::Connection& c = ex.conexao();
        auto estado = novoEstado();
        QString mexer;
        try {
            // Read again inside the job's transaction. A lost connection ends the run as failed;
            // any other error skips the checks and is reported.
            mexer = c.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString().trimmed();
        } catch (const db::DbError& err) {
            if (err.connectionLost())
                throw;
            r.falha = err.text();
        }
        QList<Verificacao> tabela;
        verificacoes::Resultado v;
        if (r.falha.isEmpty()) {
            if (ex.progresso().etapa)
                ex.progresso().etapa(e.trabalho);
            // A fresh Estado for each run, so maps and flags from an earlier run do not carry
            // over.
            tabela = verificacoesOrcamento(mexer, estado);
            v = verificacoes::executa(c, tabela);
            r.falha = v.falha;
            r.aberturaNegativa = estado->aberturaNegativa;
        }
        // Built even when no check ran, so the file is written either way.
        r.linhas = verificacoes::texto(tabela, v);
        if (corrige && r.falha.isEmpty()) {
            try {
                // Moves a negative side to the other column with its sign turned: DEBIT -150 and
                // CREDI 0 become DEBIT 0 and CREDI 150. Rows changed here no longer match the
                // second statement, which handles those whose CREDI is negative.
                c.execute(QStringLiteral("UPDATE CONDIA_TCE SET CREDI=DEBIT*(-1),DEBIT=0 WHERE (DEBIT<0) AND ") + abertura(mexer));
                c.execute(QStringLiteral("UPDATE CONDIA_TCE SET DEBIT=CREDI*(-1),CREDI=0 WHERE (CREDI<0) AND ") + abertura(mexer));
                // This only means the updates ran; they commit only if the run returns Concluido
                // or ComAchados.
                corrigiu = true;
            } catch (const db::DbError& err) {
                if (err.connectionLost())
                    throw;
                r.falha = err.text();
            }
        }
        // The failure text also closes the report, so the file shows it.
        if (!r.falha.isEmpty())
            r.linhas << QStringLiteral("FALHA-> ") + r.falha;
        // Written inside the job. When the file cannot be written, the run fails and the repair is
        // undone with it.
        if (!verificacoes::grava(arquivo, r.linhas, &r.falhaArquivo)) {
            // findings no one can read are no findings: the run failed
            r.falha = r.falhaArquivo;
            ex.mensagens().erro(mensagens::kAtencao, r.falha);
            return trabalho::Fim::Falhou;
        }
        r.gravado = true;
        // A FALHA line also counts as a finding.
        r.encontrou = !r.linhas.isEmpty();
        // The file keeps the failure, but the run returns Falhou, so its transaction is rolled
        // back, the repair included.
        if (!r.falha.isEmpty()) {
            ex.mensagens().aviso(mensagens::kAtencao, r.falha);
            return trabalho::Fim::Falhou;
        }
        // Either result commits; ComAchados when the file has any line.
        return r.encontrou ? trabalho::Fim::ComAchados : trabalho::Fim::Concluido;
    });
    // Without the file, the result reports nothing found.
    if (!r.gravado) // refused, stopped or failed before the file
        r.encontrou = false;
    // True only when the repair's updates ran and the run committed them.
    r.aberturaCorrigida = corrigiu && r.trabalho.alterou();
    if (r.aberturaCorrigida) {
        // told once it is committed
        r.trabalho.mensagens.aviso(mensagens::kAtencao, QStringLiteral("Lançamentos de abertura corrigidos!"));
        if (progresso.mensagem)
            progresso.mensagem(r.trabalho.mensagens.itens().last());
    }
    // A run that did not commit and has no failure text, for example one refused by another job or
    // by a No to the closing question, takes its last message as the failure.
    if (r.falha.isEmpty() && !r.trabalho.alterou() && !r.trabalho.mensagens.vazia())
        r.falha = r.trabalho.mensagens.itens().last().texto;
    return r;
}

} // namespace verificacaoinicial

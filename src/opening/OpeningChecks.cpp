/*
 * Builds the table of opening checks, each a query with a row formatter, header lines and either a
 * solution text or a frame width, and runs it against the year's database. The results go to an
 * error file as text. verificacoesAbertura assembles the table in file order. conferencia hands
 * that table to verificacoes::executa, turns the result into lines with verificacoes::texto, then
 * rewrites the file or removes an old one, and folds any file failure into the failure text.
 * executa wraps conferencia as a trabalho job under kChave and maps its outcome to Falhou,
 * ComAchados or Concluido.
 */
#include "OpeningChecks.h"

#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace conferenciaabertura {

namespace {

// leftJustified is called without truncation, so longer text passes through whole and only shorter
// text gains spaces, e.g. pad("123", 6) gives "123   ".
QString pad(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

} // namespace

QString arquivoErros()
{
    // No separator is added between the two parts, so the directory returned by CaminhoSistema
    // must already end with one.
    return data::CaminhoSistema(QStringLiteral("D")) + QStringLiteral("erroini.txt");
}

// The order of the appends below is the order of the sections in the written file.
QList<verificacoes::Verificacao> verificacoesAbertura()
{
    using verificacoes::Estilo;
    using verificacoes::Verificacao;
    QList<Verificacao> t;
    // A Secao entry carries solution lines printed after its findings and has no width.
    auto secao = [&](const QString& titulo1, const QString& titulo2, const QString& sql,
                     std::function<QStringList(const db::Query&)> linhas, const QStringList& solucao) {
        Verificacao v;
        v.cabecalho = {titulo1, titulo2};
        v.sql = sql;
        v.linhas = std::move(linhas);
        v.solucao = solucao;
        v.estilo = Estilo::Secao;
        t.append(v);
    };
    // A Moldura entry has a frame width instead of solution lines.
    auto moldura = [&](int largura, const QString& titulo1, const QString& titulo2, const QString& sql,
                       std::function<QStringList(const db::Query&)> linhas) {
        Verificacao v;
        v.cabecalho = {titulo1, titulo2};
        v.sql = sql;
        v.linhas = std::move(linhas);
        v.estilo = Estilo::Moldura;
        v.largura = largura;
        t.append(v);
    };
    // The second header line shared by the first two sections.
    const QString naoEncontrados = QStringLiteral("               NÃO FORAM ENCONTRADOS");

    // Expense extra fichas whose BALCO_TCE is empty or NULL; each row gives one line
    // "FICHA:<ficha> - <codlo> <name>".
    secao(QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA DESPESA"), naoEncontrados,
          QStringLiteral("select VIEWdesdis.ficha,VIEWdesdis.codlo,VIEWDESDIS.NUNIDADE AS NOME from VIEWDESDIS INNER JOIN DESDIS ON DESDIS.FICHA=VIEWDESDIS.FICHA where DESDIS.EXTRA='S' AND (DESDIS.BALCO_TCE='' OR DESDIS.BALCO_TCE IS NULL)"),
          [](const db::Query& q) {
              return QStringList{QStringLiteral("FICHA:") + q.text(QStringLiteral("ficha")) + QStringLiteral(" - ") + q.text(QStringLiteral("codlo"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOME"))};
          },
          {QStringLiteral("SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA DESPESA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO DE CONTAS!")});

    // The LEFT JOIN keeps a revenue ficha even with no RECTAB row; its name is then empty in the
    // line.
    secao(QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA RECEITA"), naoEncontrados,
          QStringLiteral("select RECDIS.ficha,RECDIS.CODRE,RECTAB.NOMRE from RECdis LEFT JOIN RECTAB ON RECDIS.CODRE=RECTAB.CODRE where RECDIS.EXTRA='S' AND (RECDIS.BALCO_TCE='' OR RECDIS.BALCO_TCE IS NULL)"),
          [](const db::Query& q) {
              return QStringList{QStringLiteral("FICHA ") + q.text(QStringLiteral("ficha")) + QStringLiteral(" - ") + q.text(QStringLiteral("CODRE"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOMRE"))};
          },
          {QStringLiteral("SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA RECEITA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO!")});

    // revenue and expense extra fichas that should share an account: one
    // statement, read once for each side
    const QString cruzadas = QStringLiteral("select a.ficha as ficharec,a.codre,RECTAB.nomre,a.balco_TCE as balcorecdis,b.ficha as fichades,b.codlo,b.nUNIDADE as nosub,DESDIS.balco_TCE as balcodesdis from recdis a  LEFT JOIN RECTAB ON RECTAB.CODRE=A.CODRE  LEFT JOIN DESDIS ON DESDIS.BALCO_TCE=A.BALCO_TCE  LEFT JOIN viewDESDIS b ON B.FICHA=DESDIS.FICHA  WHERE a.EXTRA='S' and desdis.ficha is null and (DESDIS.RESTOS<>'S' OR DESDIS.RESTOS IS NULL) union  select a.ficha,a.codre,RECTAB.NOMRE,a.balco_TCE,  desdis.ficha, desdis.codlo,tabunidade.nome AS nosub, DESDIS.balco_TCE from desdis  left join recdis a ON desdis.BALCO_TCE = A.BALCO_TCE  left join rectab ON rectab.codre = a.codre  left join tabunidade on tabunidade.codlo=desdis.codlo  where desdis.extra = 'S' AND a.ficha is null and (DESDIS.RESTOS <> 'S' OR DESDIS.RESTOS IS NULL) ");
    // The union in cruzadas returns rows from both sides. This formatter drops every row whose
    // balcodesdis is filled, because an empty list adds nothing to the section, and keeps the
    // revenue fichas with no expense match.
    secao(QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA RECEITA"), QStringLiteral("          E NÃO ENCONTRADO NAS DA DESPESA"), cruzadas,
          [](const db::Query& q) {
              if (!q.text(QStringLiteral("balcodesdis")).isEmpty())
                  return QStringList();
              return QStringList{QStringLiteral("FICHA:") + q.text(QStringLiteral("ficharec")) + QStringLiteral(" - ") + q.text(QStringLiteral("codre"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOMRE")) + QLatin1Char(' ') + q.text(QStringLiteral("balcorecdis"))};
          },
          {QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA DESPESA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.")});
    // The mirror of the previous section: it drops rows whose revenue code is filled and keeps the
    // expense fichas with no revenue match.
    secao(QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA DESPESA"), QStringLiteral("          E NÃO ENCONTRADO NAS DA RECEITA"), cruzadas,
          [](const db::Query& q) {
              if (!q.text(QStringLiteral("balcoRECdis")).isEmpty())
                  return QStringList();
              return QStringList{QStringLiteral("FICHA:") + q.text(QStringLiteral("fichades")) + QStringLiteral(" - ") + q.text(QStringLiteral("codlo"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOSUB")) + QLatin1Char(' ') + q.text(QStringLiteral("balcodesdis"))};
          },
          {QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA RECEITA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.")});

    // CONTA is padded to 16 and RECUR to 20 so the plan codes line up in one column.
    secao(QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES CONTAS CORRENTES ESTÃO "), QStringLiteral("               COM PROBLEMA DE CLASSIFICAÇÃO"),
          QStringLiteral("SELECT * FROM DESCON WHERE BALCO_TCE IS NOT NULL AND SUBSTRING(BALCO_TCE FROM 1 FOR 4) NOT IN ('1111')"),
          [](const db::Query& q) {
              return QStringList{QStringLiteral("CONTA:") + pad(q.text(QStringLiteral("CONTA")), 16) + QStringLiteral(" RECURSO:")
                                 + pad(q.text(QStringLiteral("RECUR")), 20) + QStringLiteral(" PLANO CONTA: ") + q.text(QStringLiteral("BALCO_TCE"))};
          },
          {QStringLiteral("SOLUÇÃO: ENTRE ALTERANDO AS CONTAS CORRENTES ACIMA RELACIONADAS E "),
           QStringLiteral("         CLASSIFIQUE UM CÓDIGO DO PLANO DE CONTA CORRENTE VÁLIDO PARA ELAS.")});

    // links to accounts the chart lacks, and current accounts misclassified
    const QString naoCadastrado = QStringLiteral("     E NÃO CADASTRADO NO PLANO DE CONTAS");
    // Shared by both 50-wide frames: the ficha is read as a number and formatted with the mask
    // "000", followed by the code under the alias BALCO.
    const auto ficha = [](const db::Query& q) {
        return QStringList{QStringLiteral("   Ficha: ") + text::formatFloat(QStringLiteral("000"), q.field(QStringLiteral("ficha")).toDouble())
                           + QStringLiteral(" Código: ") + q.text(QStringLiteral("BALCO"))};
    };
    // Expense extra fichas whose code is set but is absent from conpla_tce.
    moldura(50, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA FICHA DA DESPESA"), naoCadastrado,
            QStringLiteral("select ficha,balco_TCE BALCO from desdis where EXTRA='S' AND BALCO_TCE IS NOT NULL and balco_TCE not in (select balco from conpla_tce)"),
            ficha);
    moldura(50, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA FICHA DA RECEITA"), naoCadastrado,
            QStringLiteral("select ficha,balco_TCE BALCO from recdis where BALCO_TCE IS NOT NULL AND EXTRA='S' and balco_TCE not in (select balco from conpla_TCE)"),
            ficha);
    // A factory of formatters, so both current-account frames share the layout (conta and recur
    // padded to 14) while using different labels.
    const auto conta = [](const QString& rotuloConta, const QString& rotuloRecurso) {
        return [=](const db::Query& q) {
            return QStringList{rotuloConta + pad(q.text(QStringLiteral("conta")), 14) + rotuloRecurso + pad(q.text(QStringLiteral("recur")), 14)
                               + QStringLiteral(" Código: ") + q.text(QStringLiteral("BALCO"))};
        };
    };
    moldura(70, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA CONTA CORRENTE"), naoCadastrado,
            QStringLiteral("select conta,recur,balco_TCE BALCO from descon where BALCO_TCE IS NOT NULL AND balco_TCE not in (select balco from conpla_TCE)"),
            conta(QStringLiteral("   Conta: "), QStringLiteral("   Recur: ")));
    // No IS NOT NULL test here: under SQL rules a NULL balco_TCE makes NOT LIKE unknown, so such
    // rows are not listed.
    moldura(70, QStringLiteral("CÓDIGO PATRIMONIAL CLASSIFICADO INCORRETAMENTE NA"), QStringLiteral("                CONTA CORRENTE"),
            QStringLiteral("select conta,recur,balco_TCE BALCO from descon where  balco_TCE not LIKE '1111%' "),
            conta(QStringLiteral(" Conta: "), QStringLiteral(" Recurso: ")));
    return t;
}

// The result holds the findings flag, the failure text and the warning for the user, in that order
// of precedence.
ResultadoConferencia conferencia(db::Connection& year, const QString& arquivo)
{
    const QList<verificacoes::Verificacao> tabela = verificacoesAbertura();
    // A check that could not run sets v.falha; the findings gathered before it remain in v.
    const verificacoes::Resultado v = verificacoes::executa(year, tabela);
    ResultadoConferencia r;
    r.falha = v.falha;
    // What was found before a failure is still worth reading.
    const QStringList linhas = verificacoes::texto(tabela, v);
    QString falhaArquivo;
    bool gravado = true;
    // Any findings, complete or partial, are written over the previous file.
    if (!linhas.isEmpty()) {
        gravado = verificacoes::grava(arquivo, linhas, &falhaArquivo);
    } else if (r.falha.isEmpty() && QFile::exists(arquivo) && !QFile::remove(arquivo)) {
        // only a run that went to the end may say that nothing is left to solve
        gravado = false;
        falhaArquivo = QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo anterior não pôde ser removido.")
                           .arg(QDir::toNativeSeparators(arquivo));
    }
    if (!gravado) {
        // the findings are where no one reads them: the run failed
        r.falhaArquivo = falhaArquivo;
        // The file failure comes first. For example, a file error "F" and a check failure "X" give
        // "F\nX".
        r.falha = falhaArquivo + (r.falha.isEmpty() ? QString() : QLatin1Char('\n') + r.falha);
        return r;
    }
    // Findings are reported only after the file was written, so the warning never points at a file
    // that is not there.
    r.encontrou = v.encontrou();
    if (r.encontrou)
        r.mensagens.aviso(QStringLiteral("ATENÇÃO!"), QStringLiteral("Foram detectados alguns problemas que precisam ser resolvidos antes de lançar o diário!"));
    return r;
}

// The job is scoped by kChave and described by the file name alone.
trabalho::Resultado executa(db::Connection& year, const QString& arquivo, const trabalho::Progresso& p)
{
    trabalho::Escopo e;
    e.trabalho = QStringLiteral("Conferências de contas");
    e.descricao = QFileInfo(arquivo).fileName();
    e.chaves = {kChave};
    return trabalho::executa(year, e, p, [&](trabalho::Execucao& ex) {
        // etapa is an optional callback and is called only when set.
        if (ex.progresso().etapa)
            ex.progresso().etapa(e.trabalho);
        // The checks run on the job's connection, not directly on year.
        const ResultadoConferencia c = conferencia(ex.conexao(), arquivo);
        // The messages from conferencia come before the failure warning in the job's list.
        for (const mensagens::Mensagem& m : c.mensagens.itens())
            ex.mensagens().acrescenta(m);
        if (!c.falha.isEmpty()) {
            ex.mensagens().aviso(mensagens::kAtencao, c.falha);
            return trabalho::Fim::Falhou;
        }
        return c.encontrou ? trabalho::Fim::ComAchados : trabalho::Fim::Concluido;
    });
}

} // namespace conferenciaabertura

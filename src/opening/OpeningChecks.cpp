#include "OpeningChecks.h"

#include "data/Configuracao.h"
#include "platform/db/Connection.h"
#include "platform/text/AnsiFile.h"
#include "platform/text/Formats.h"
#include "platform/ui/Messages.h"

#include <QFile>
#include <functional>

namespace abertura {

namespace {

const QString kProblema = QStringLiteral("----------------------PROBLEMA---------------------------");
const QString kTraco57 = QString(57, QLatin1Char('-'));

QString pad(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

// Walks every row of `sql`.
void cadaLinha(db::Connection& year, const QString& sql, const std::function<void(const db::Query&)>& f)
{
    db::Query q(year);
    q.open(sql);
    for (; !q.eof(); q.next())
        f(q);
    q.close();
}

// One section of the first check: only written when it has findings.
void secao(QStringList& out, bool& escreveu, const QString& titulo1, const QString& titulo2, const QStringList& achados,
           const QStringList& solucao)
{
    if (achados.isEmpty())
        return;
    escreveu = true;
    out << QString() << kProblema << titulo1 << titulo2 << kTraco57;
    out += achados;
    out += solucao;
}

// One section appended by conferencia, framed.
void moldura(QStringList& out, bool& escreveu, int largura, const QString& titulo1, const QString& titulo2, const QStringList& achados)
{
    if (achados.isEmpty())
        return;
    escreveu = true;
    const QString traco(largura, QLatin1Char('-'));
    out << traco << titulo1 << titulo2 << traco;
    out += achados;
    out << traco << QStringLiteral(" ");
}

QString ficha000(const db::Query& q)
{
    return text::formatFloat(QStringLiteral("000"), q.field(QStringLiteral("ficha")).toDouble());
}

} // namespace

QString arquivoErros()
{
    return data::CaminhoSistema(QStringLiteral("D")) + QStringLiteral("erroini.txt");
}

bool VerificaProblemas(db::Connection& year, QStringList& out)
{
    bool escreveu = false;
    QStringList achados;

    cadaLinha(year,
              QStringLiteral("select VIEWdesdis.ficha,VIEWdesdis.codlo,VIEWDESDIS.NUNIDADE AS NOME from VIEWDESDIS INNER JOIN DESDIS ON DESDIS.FICHA=VIEWDESDIS.FICHA where DESDIS.EXTRA='S' AND (DESDIS.BALCO_TCE='' OR DESDIS.BALCO_TCE IS NULL)"),
              [&](const db::Query& q) {
                  achados << QStringLiteral("FICHA:") + q.text(QStringLiteral("ficha")) + QStringLiteral(" - ") + q.text(QStringLiteral("codlo"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOME"));
              });
    secao(out, escreveu, QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA DESPESA"),
          QStringLiteral("               NÃO FORAM ENCONTRADOS"), achados,
          {QStringLiteral("SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA DESPESA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO DE CONTAS!")});

    achados.clear();
    cadaLinha(year,
              QStringLiteral("select RECDIS.ficha,RECDIS.CODRE,RECTAB.NOMRE from RECdis LEFT JOIN RECTAB ON RECDIS.CODRE=RECTAB.CODRE where RECDIS.EXTRA='S' AND (RECDIS.BALCO_TCE='' OR RECDIS.BALCO_TCE IS NULL)"),
              [&](const db::Query& q) {
                  achados << QStringLiteral("FICHA ") + q.text(QStringLiteral("ficha")) + QStringLiteral(" - ") + q.text(QStringLiteral("CODRE"))
                                 + QLatin1Char(' ') + q.text(QStringLiteral("NOMRE"));
              });
    secao(out, escreveu, QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES FICHAS EXTRAS DA RECEITA"),
          QStringLiteral("               NÃO FORAM ENCONTRADOS"), achados,
          {QStringLiteral("SOLUÇÃO: ENTRE NOS \"LANÇAMENTOS INICIAIS\"-\"CONFIGURAÇÕES INICIAIS\" ALTERANDO AS FICHAS EXTRAS DA RECEITA ACIMA RELACIONADAS E ESPECIFIQUE UMA CONTA DO PLANO!")});

    // revenue and expense extra fichas that should share an account
    QStringList soReceita, soDespesa;
    cadaLinha(year,
              QStringLiteral("select a.ficha as ficharec,a.codre,RECTAB.nomre,a.balco_TCE as balcorecdis,b.ficha as fichades,b.codlo,b.nUNIDADE as nosub,DESDIS.balco_TCE as balcodesdis from recdis a  LEFT JOIN RECTAB ON RECTAB.CODRE=A.CODRE  LEFT JOIN DESDIS ON DESDIS.BALCO_TCE=A.BALCO_TCE  LEFT JOIN viewDESDIS b ON B.FICHA=DESDIS.FICHA  WHERE a.EXTRA='S' and desdis.ficha is null and (DESDIS.RESTOS<>'S' OR DESDIS.RESTOS IS NULL) union  select a.ficha,a.codre,RECTAB.NOMRE,a.balco_TCE,  desdis.ficha, desdis.codlo,tabunidade.nome AS nosub, DESDIS.balco_TCE from desdis  left join recdis a ON desdis.BALCO_TCE = A.BALCO_TCE  left join rectab ON rectab.codre = a.codre  left join tabunidade on tabunidade.codlo=desdis.codlo  where desdis.extra = 'S' AND a.ficha is null and (DESDIS.RESTOS <> 'S' OR DESDIS.RESTOS IS NULL) "),
              [&](const db::Query& q) {
                  if (q.text(QStringLiteral("balcodesdis")).isEmpty())
                      soReceita << QStringLiteral("FICHA:") + q.text(QStringLiteral("ficharec")) + QStringLiteral(" - ") + q.text(QStringLiteral("codre"))
                                       + QLatin1Char(' ') + q.text(QStringLiteral("NOMRE")) + QLatin1Char(' ') + q.text(QStringLiteral("balcorecdis"));
                  if (q.text(QStringLiteral("balcoRECdis")).isEmpty())
                      soDespesa << QStringLiteral("FICHA:") + q.text(QStringLiteral("fichades")) + QStringLiteral(" - ") + q.text(QStringLiteral("codlo"))
                                       + QLatin1Char(' ') + q.text(QStringLiteral("NOSUB")) + QLatin1Char(' ') + q.text(QStringLiteral("balcodesdis"));
              });
    secao(out, escreveu, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA RECEITA"),
          QStringLiteral("          E NÃO ENCONTRADO NAS DA DESPESA"), soReceita,
          {QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA DESPESA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.")});
    secao(out, escreveu, QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NAS EXTRAS DA DESPESA"),
          QStringLiteral("          E NÃO ENCONTRADO NAS DA RECEITA"), soDespesa,
          {QStringLiteral("SOLUÇÃO: ENCONTRE A FICHA DA RECEITA CORRESPONDENTE E ESPECIFIQUE O MESMO CODIGO PATRIMONIAL PARA ELA.")});

    achados.clear();
    cadaLinha(year, QStringLiteral("SELECT * FROM DESCON WHERE BALCO_TCE IS NOT NULL AND SUBSTRING(BALCO_TCE FROM 1 FOR 4) NOT IN ('1111')"),
              [&](const db::Query& q) {
                  achados << QStringLiteral("CONTA:") + pad(q.text(QStringLiteral("CONTA")), 16) + QStringLiteral(" RECURSO:")
                                 + pad(q.text(QStringLiteral("RECUR")), 20) + QStringLiteral(" PLANO CONTA: ") + q.text(QStringLiteral("BALCO_TCE"));
              });
    secao(out, escreveu, QStringLiteral("CÓDIGO PATRIMONIAL DAS SEGUINTES CONTAS CORRENTES ESTÃO "),
          QStringLiteral("               COM PROBLEMA DE CLASSIFICAÇÃO"), achados,
          {QStringLiteral("SOLUÇÃO: ENTRE ALTERANDO AS CONTAS CORRENTES ACIMA RELACIONADAS E "),
           QStringLiteral("         CLASSIFIQUE UM CÓDIGO DO PLANO DE CONTA CORRENTE VÁLIDO PARA ELAS.")});
    return escreveu;
}

bool secoesConferencia(db::Connection& year, QStringList& out)
{
    bool escreveu = false;
    const QString naoCadastrado = QStringLiteral("     E NÃO CADASTRADO NO PLANO DE CONTAS");
    auto fichas = [&](const QString& sql, const QString& titulo) {
        QStringList achados;
        cadaLinha(year, sql, [&](const db::Query& q) {
            achados << QStringLiteral("   Ficha: ") + ficha000(q) + QStringLiteral(" Código: ") + q.text(QStringLiteral("BALCO"));
        });
        moldura(out, escreveu, 50, titulo, naoCadastrado, achados);
    };
    fichas(QStringLiteral("select ficha,balco_TCE BALCO from desdis where EXTRA='S' AND BALCO_TCE IS NOT NULL and balco_TCE not in (select balco from conpla_tce)"),
           QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA FICHA DA DESPESA"));
    fichas(QStringLiteral("select ficha,balco_TCE BALCO from recdis where BALCO_TCE IS NOT NULL AND EXTRA='S' and balco_TCE not in (select balco from conpla_TCE)"),
           QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA FICHA DA RECEITA"));

    auto contas = [&](const QString& sql, const QString& conta, const QString& recurso, const QString& titulo1, const QString& titulo2) {
        QStringList achados;
        cadaLinha(year, sql, [&](const db::Query& q) {
            achados << conta + pad(q.text(QStringLiteral("conta")), 14) + recurso + pad(q.text(QStringLiteral("recur")), 14)
                           + QStringLiteral(" Código: ") + q.text(QStringLiteral("BALCO"));
        });
        moldura(out, escreveu, 70, titulo1, titulo2, achados);
    };
    contas(QStringLiteral("select conta,recur,balco_TCE BALCO from descon where BALCO_TCE IS NOT NULL AND balco_TCE not in (select balco from conpla_TCE)"),
           QStringLiteral("   Conta: "), QStringLiteral("   Recur: "), QStringLiteral("CÓDIGO PATRIMONIAL ENCONTRADO NA CONTA CORRENTE"), naoCadastrado);
    contas(QStringLiteral("select conta,recur,balco_TCE BALCO from descon where  balco_TCE not LIKE '1111%' "), QStringLiteral(" Conta: "),
           QStringLiteral(" Recurso: "), QStringLiteral("CÓDIGO PATRIMONIAL CLASSIFICADO INCORRETAMENTE NA"),
           QStringLiteral("                CONTA CORRENTE"));
    return escreveu;
}

ResultadoConferencia conferencia(db::Connection& year, const QString& arquivo)
{
    ResultadoConferencia r;
    QStringList linhas;
    try {
        r.encontrou = VerificaProblemas(year, linhas);
        r.encontrou = secoesConferencia(year, linhas) || r.encontrou;
    } catch (const db::DbError& e) {
        r.falha = e.text();
    } catch (const std::exception& e) {
        r.falha = QString::fromUtf8(e.what());
    }
    // What was found before a failure is still worth reading.
    if (!linhas.isEmpty()) {
        if (!text::writeAnsiLines(arquivo, linhas) && r.falha.isEmpty())
            r.falha = QStringLiteral("Não foi possível gravar o arquivo ") + arquivo;
    } else {
        QFile::remove(arquivo);
    }
    if (r.encontrou)
        ui::Messages::warning(QStringLiteral("ATENÇÃO!"),
                              QStringLiteral("Foram detectados alguns problemas que precisam ser resolvidos antes de lançar o diário!"));
    return r;
}

} // namespace abertura

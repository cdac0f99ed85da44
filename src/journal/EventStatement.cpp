/*
 * Rewrites a group's SQL statement so it covers one period and scope, using a light tokenization
 * rather than a full parser. palavras splits the text into identifier-like words with their
 * parenthesis depth, skipping quoted text and comments. comandoGrupo uses those words to find the
 * last top-level WHERE and the first top-level clause word after it. It then rebuilds the
 * statement as the date range and vínculo prefixes, then the original condition in parentheses,
 * then the remaining clauses. condicaoDiario and codigoEntidade build the matching journal filter
 * and the entity code without reading any statement.
 */
#include "EventStatement.h"

#include "platform/db/Connection.h"
#include "platform/text/Formats.h"

#include <vector>

namespace evento {

namespace {

bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The statement's words outside literals and comments, with their nesting depth.
struct Palavra {
    int pos;
    int fim;
    int nivel;
    QString texto; // upper case
};

// Walks the text once; pos and fim are the word's start and one past its end in sql. An unclosed
// quote or block comment swallows the rest of the text, and each ')' lowers the depth with no
// lower bound.
std::vector<Palavra> palavras(const QString& sql)
{
    std::vector<Palavra> out;
    int nivel = 0;
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) { // literal or quoted name; doubled quotes stay inside
            int j = i + 1;
            // Stops on a quote not followed by another; a doubled quote is jumped whole, so in
            // 'it''s' the scan ends only at the last quote.
            while (j < n && !(sql[j] == c && !(j + 1 < n && sql[j + 1] == c)))
                j += sql[j] == c ? 2 : 1;
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : e + 2;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --nivel;
            ++i;
        } else if (identChar(c)) {
            int j = i;
            while (j < n && identChar(sql[j]))
                ++j;
            out.push_back({i, j, nivel, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// Words that end the condition of a WHERE at its own level.
bool fimDaCondicao(const std::vector<Palavra>& w, size_t k)
{
    // comandoGrupo tests these only at depth 0, so they end nothing inside a subquery.
    static const char* sozinhas[] = {"HAVING", "UNION", "PLAN", "ROWS", "OFFSET", "FETCH", "WINDOW"};
    const QString& t = w[k].texto;
    for (const char* s : sozinhas)
        if (t == QLatin1String(s))
            return true;
    const QString seguinte = k + 1 < w.size() ? w[k + 1].texto : QString();
    return (t == QLatin1String("GROUP") && seguinte == QLatin1String("BY")) || (t == QLatin1String("ORDER") && seguinte == QLatin1String("BY"))
           || (t == QLatin1String("FOR") && seguinte == QLatin1String("UPDATE")) || (t == QLatin1String("WITH") && seguinte == QLatin1String("LOCK"));
}

QString prefixoLike(const QString& coluna, const QString& prefixo)
{
    return QStringLiteral(" AND ") + coluna + QStringLiteral(" LIKE '") + db::escaped(prefixo) + QStringLiteral("%'");
}

} // namespace

// Later matches overwrite pos, so the last top-level WHERE wins, the same one comandoGrupo picks.
int posicaoWhere(const QString& sql)
{
    int pos = -1;
    for (const Palavra& p : palavras(sql))
        if (p.nivel == 0 && p.texto == QLatin1String("WHERE"))
            pos = p.pos;
    return pos;
}

QString condicaoVinculo(const QString& sql, const QString& coluna, const QString& prefixo)
{
    if (prefixo.isEmpty())
        return {};
    const QString alvo = coluna.toUpper();
    // Takes the first matching word at any depth, the select list included.
    for (const Palavra& p : palavras(sql)) {
        if (p.texto != alvo)
            continue;
        // the reference may be qualified by its table ("E.VINGRUPO")
        int ini = p.pos;
        while (ini > 0 && (identChar(sql[ini - 1]) || sql[ini - 1] == QLatin1Char('.')))
            --ini;
        return prefixoLike(sql.mid(ini, p.fim - ini), prefixo);
    }
    return {};
}

QString condicaoDiario(const Escopo& e)
{
    QString c;
    if (!e.vinGrupo.isEmpty())
        c += prefixoLike(QStringLiteral("VINGRUPO"), e.vinGrupo);
    if (!e.vinCodigo.isEmpty())
        c += prefixoLike(QStringLiteral("VINCODIGO"), e.vinCodigo);
    if (!e.entidade.trimmed().isEmpty())
        c += QStringLiteral(" AND UG = ") + db::quoted(e.entidade.trimmed());
    return c;
}

QString codigoEntidade(const QString& item)
{
    const int sep = item.indexOf(QLatin1String(" - "));
    return (sep < 0 ? item : item.left(sep)).trimmed();
}

Comando comandoGrupo(const QString& sql, const QString& colunaData, const Escopo& e)
{
    const std::vector<Palavra> w = palavras(sql);
    size_t onde = w.size();
    for (size_t k = 0; k < w.size(); ++k)
        if (w[k].nivel == 0 && w[k].texto == QLatin1String("WHERE"))
            onde = k;
    if (onde == w.size())
        throw SemWhere();
    // The statement's own condition is kept in parentheses, so an OR in it
    // cannot escape the period.
    int fimCond = sql.size();
    // The condition ends at the first top-level clause word, or else at the end of the text: in
    // WHERE A=1 OR B=2 ORDER BY C it is A=1 OR B=2, and resto starts at ORDER.
    for (size_t k = onde + 1; k < w.size(); ++k)
        if (w[k].nivel == 0 && fimDaCondicao(w, k)) {
            fimCond = w[k].pos;
            break;
        }
    QString cond = sql.mid(w[onde].fim, fimCond - w[onde].fim);
    QString resto = sql.mid(fimCond);
    // keep a trailing comment from swallowing the closing parenthesis
    if (cond.contains(QLatin1String("--")))
        cond += QLatin1Char('\n');
    const QString data = colunaData.trimmed();
    Comando c;
    // The upper bound is the day after ate and is exclusive, so rows with a time on the last day
    // still count.
    c.sql = sql.left(w[onde].fim) + QLatin1Char(' ') + data + QStringLiteral(">='") + text::sqlDateMDY(e.de) + QStringLiteral("' ")
            + condicaoVinculo(sql, QStringLiteral("VINGRUPO"), e.vinGrupo) + condicaoVinculo(sql, QStringLiteral("VINCODIGO"), e.vinCodigo)
            + QStringLiteral(" AND ") + data + QStringLiteral("<'") + text::sqlDateMDY(e.ate.addDays(1)) + QStringLiteral("' ");
    // A WHERE followed directly by a clause word adds no empty parentheses.
    if (!cond.trimmed().isEmpty())
        c.sql += QStringLiteral(" AND (") + cond + QStringLiteral(") ");
    c.sql += resto;
    // The entity never enters the SQL; it becomes the caller's filter on EMPRESA.
    if (!e.entidade.trimmed().isEmpty())
        c.filtroEntidade = QStringLiteral("EMPRESA = ") + db::quoted(e.entidade.trimmed());
    return c;
}

} // namespace evento

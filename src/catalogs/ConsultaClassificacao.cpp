/*
 * Maps a 1-based mode number to a classification table and to the way a typed code splits into
 * that table's columns, then builds SELECTs from it. comandoCodigo cuts the code text into one
 * slice per column and joins a prefix LIKE for each slice with "and". comandoNome filters the same
 * table on NOME instead. An unknown mode makes all three functions return an empty string.
 */
#include "ConsultaClassificacao.h"

#include "common/Rotinas.h"
#include "platform/db/Connection.h"

#include <tuple>
#include <vector>

namespace consultaclassificacao {

namespace {
struct Modo {
    const char* tabela;
    // column, first position (1-based), length (0: to the end)
    std::vector<std::tuple<const char*, int, int>> partes;
    const char* ordem;
};

const Modo* modoDe(int modo)
{
    // A table's position in the list is its mode: mode 1 is TABPODER, mode 13 is TABCATEC. The
    // list is built once, on the first call.
    static const std::vector<Modo> modos = {
        {"TABPODER", {{"poder", 1, 0}}, "poder"},
        {"TABORGAO", {{"poder", 1, 2}, {"orgao", 3, 2}}, "poder, orgao"},
        {"TABUNIDADE", {{"poder", 1, 2}, {"orgao", 3, 2}, {"unidade", 5, 2}}, "poder, orgao, unidade"},
        {"TABFUNCAO", {{"funcao", 1, 0}}, "funcao"},
        {"TABSUBFUNCAO", {{"subfuncao", 1, 0}}, "subfuncao"},
        {"TABPROGRAMA", {{"programa", 1, 0}}, "programa"},
        {"TABPROJATIV", {{"projativ", 1, 0}}, "projativ"},
        {"TABACAO", {{"projativ", 1, 4}, {"acao", 6, 4}}, "projativ, acao"},
        {"TABCATEGORIA", {{"categoria", 1, 0}}, "categoria"},
        {"TABGRUPO", {{"grupo", 1, 0}}, "grupo"},
        {"TABMODALIDADE", {{"modalidade", 1, 0}}, "modalidade"},
        {"TABELEMENTO", {{"elemento", 1, 0}}, "elemento"},
        {"TABCATEC", {{"categoria", 1, 1}, {"grupo", 3, 1}, {"modalidade", 5, 2}, {"elemento", 8, 2}, {"desdobro", 11, 2}},
         "categoria, grupo, modalidade, elemento, desdobro"},
    };
    // Only 1 to 13 map to a table, so mode 0 or 14 gives nullptr.
    return modo >= 1 && modo <= int(modos.size()) ? &modos[size_t(modo - 1)] : nullptr;
}
} // namespace

QString tabela(int modo)
{
    const Modo* m = modoDe(modo);
    return m ? QString::fromLatin1(m->tabela) : QString();
}

QString comandoCodigo(int modo, const QString& codeText)
{
    const Modo* m = modoDe(modo);
    if (!m)
        return {};
    QString c = codeText;
    // '_' is LIKE's single-character wildcard, so a blank in the typed code matches any character
    // in that position.
    c.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString sql = QStringLiteral("select * from ") + QLatin1String(m->tabela) + QStringLiteral(" where ");
    bool first = true;
    for (const auto& [col, pos, len] : m->partes) {
        // Example for mode 3 with "010203": poder gets "01", orgao "02" and unidade "03". A code
        // shorter than a slice leaves that slice short or empty, and with the trailing % an empty
        // slice matches any value.
        const QString part = len == 0 ? c.mid(pos - 1) : c.mid(pos - 1, len);
        if (first)
            sql += QLatin1String(col) + QStringLiteral(" like '") + db::escaped(part) + QStringLiteral("%'");
        else
            sql += QStringLiteral(" and ") + QLatin1String(col) + QStringLiteral(" like ") + QStringLiteral("'") + db::escaped(part) + QStringLiteral("%'");
        first = false;
    }
    return sql + QStringLiteral(" order by ") + QLatin1String(m->ordem);
}

QString comandoNome(int modo, const QString& name)
{
    const Modo* m = modoDe(modo);
    if (!m)
        return {};
    // The name is trimmed and uppercased before the filter is built.
    return QStringLiteral("select * from ") + QLatin1String(m->tabela) + QStringLiteral(" where ")
           + funcoes::MontaFiltroLike(QStringLiteral("NOME"), name.trimmed().toUpper()) + QStringLiteral(" order by ") + QLatin1String(m->ordem);
}

} // namespace consultaclassificacao

/*
 * Writes a Tabela to an xlsx file with one sheet. `coluna` builds a column that reads one named
 * field of each row. `celula` turns a row's value into the cell to write, by column kind, and
 * returns null for an empty cell. `exportaTabela` sets the column widths, writes a bold header row
 * and freezes it, then writes the non-null cells of each included row with its kind's number
 * format. It ends with an auto-filter over the rows written; the workbook is opened and closed
 * through LivroXlsx, whose `fecha` gives the result and any message.
 */
#include "Tabela.h"
#include "LivroXlsx.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace report {

Coluna coluna(const QString& nome, Coluna::Tipo tipo, const QString& campo, double largura)
{
    Coluna c;
    c.nome = nome;
    c.tipo = tipo;
    // The field name is captured by value, so the column stays usable after `campo` goes away.
    c.valor = [campo](const Row& row) { return row.value(campo); };
    c.largura = largura;
    return c;
}

// llround rounds halves away from zero. 885220.3099999998 × 100 gives 88522030.99999998, which
// rounds to 88522031 and comes back as 885220.31; -0.125 gives -12.5, then -13, then -0.13.
double centavos(double valor) { return double(std::llround(valor * 100)) / 100; }

QVariant celula(const Coluna& c, const Row& row)
{
    // A column with no value function gives an empty cell on every row.
    const QVariant v = c.valor ? c.valor(row) : QVariant();
    if (v.isNull() || !v.isValid())
        return {};
    switch (c.tipo) {
    case Coluna::Tipo::Valor: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A text that is not a number, NaN or an infinity leaves the cell empty rather than
        // writing zero.
        if (!ok || !std::isfinite(d))
            return {};
        return centavos(d);
    }
    case Coluna::Tipo::Inteiro: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Integers are rounded, not truncated: 2.6 becomes 3, and the text "7" becomes 7.
        return ok && std::isfinite(d) ? QVariant(qint64(std::llround(d))) : QVariant();
    }
    case Coluna::Tipo::Data: {
        // Any value that is not a QDate goes through QDateTime and loses its time; a value with no
        // valid date gives an empty cell.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case Coluna::Tipo::Texto:
        break;
    }
    // Text columns end up here. Doubles are printed with 15 significant digits, so 11111010000.0
    // becomes "11111010000" and 0.1 + 0.2 becomes "0.3".
    const QString t = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    return t;
}

namespace {

double larguraDe(const Coluna& c)
{
    // An explicit width wins. Otherwise the kind's default applies, and a text column gets its
    // header length plus 2, at least 12: a 23-character header gives 25.
    if (c.largura > 0)
        return c.largura;
    switch (c.tipo) {
    case Coluna::Tipo::Data: return 11;
    case Coluna::Tipo::Valor: return 17;
    case Coluna::Tipo::Inteiro: return 10;
    case Coluna::Tipo::Texto: break;
    }
    return std::max(12.0, double(c.nome.size()) + 2);
}

// Sheet names: at most 31 characters, none of []:*?/\ .
QByteArray nomeDaPlanilha(const QString& nome)
{
    QString n = nome;
    for (const QChar ch : QStringLiteral("[]:*?/\\"))
        n.remove(ch);
    // Trimming comes after the removal, so "[Vendas] " becomes "Vendas". A name left empty falls
    // back to "Tabela".
    n = n.trimmed().left(31);
    return (n.isEmpty() ? QStringLiteral("Tabela") : n).toUtf8();
}

} // namespace

bool exportaTabela(const Tabela& t, const QString& file, QString* erro)
{
    // A table without columns writes no file and leaves `erro` untouched; `ultima` below needs at
    // least one column.
    if (t.colunas.empty())
        return false;
    // rows go out in order, so a million-line year keeps little in memory
    LivroXlsx livro(file, true);
    // With no workbook nothing is written, and the result and message come from `fecha`.
    if (!livro.wb)
        return livro.fecha(erro);
    const QByteArray nome = nomeDaPlanilha(t.nome);
    lxw_worksheet* ws = workbook_add_worksheet(livro.wb, nome.constData());
    lxw_format* cabecalho = workbook_add_format(livro.wb);
    format_set_bold(cabecalho);
    lxw_format* valor = workbook_add_format(livro.wb);
    format_set_num_format(valor, "#,##0.00");
    lxw_format* inteiro = workbook_add_format(livro.wb);
    format_set_num_format(inteiro, "0");
    lxw_format* data = workbook_add_format(livro.wb);
    format_set_num_format(data, "dd/mm/yyyy");
    lxw_format* texto = workbook_add_format(livro.wb);
    // The "@" format keeps text cells as text when the user edits them in the spreadsheet.
    format_set_num_format(texto, "@");

    // The index of the last column bounds the width loop, the header loop, the cell loop and the
    // auto-filter.
    const lxw_col_t ultima = lxw_col_t(t.colunas.size() - 1);
    for (lxw_col_t k = 0; k <= ultima; ++k)
        worksheet_set_column(ws, k, k, larguraDe(t.colunas[k]), nullptr);
    // Freezing row 0 keeps the header in view while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    for (lxw_col_t k = 0; k <= ultima; ++k)
        worksheet_write_string(ws, 0, k, t.colunas[k].nome.toUtf8().constData(), cabecalho);

    // `linha` advances only for rows written, so skipped rows leave no gaps: with rows 0–4 and row
    // 2 excluded, sheet rows 1–4 hold rows 0, 1, 3 and 4.
    lxw_row_t linha = 1;
    // A null row source gives a sheet with only the header.
    const int n = t.linhas ? t.linhas->rowCount() : 0;
    for (int i = 0; i < n; ++i) {
        const Row row(t.linhas.get(), i);
        if (t.inclui && !t.inclui(row))
            continue;
        for (lxw_col_t k = 0; k <= ultima; ++k) {
            const Coluna& c = t.colunas[k];
            const QVariant v = celula(c, row);
            if (v.isNull())
                continue;
            switch (c.tipo) {
            case Coluna::Tipo::Valor:
                worksheet_write_number(ws, linha, k, v.toDouble(), valor);
                break;
            case Coluna::Tipo::Inteiro:
                // The integer is written as a double, which holds it exactly up to 2^53.
                worksheet_write_number(ws, linha, k, double(v.toLongLong()), inteiro);
                break;
            case Coluna::Tipo::Data: {
                const QDate d = v.toDate();
                // Midnight, so the cell holds only the date, shown as dd/mm/yyyy.
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(ws, linha, k, &dt, data);
                break;
            }
            case Coluna::Tipo::Texto:
                // a code such as 11111010000 stays text, leading zeros and all
                worksheet_write_string(ws, linha, k, v.toString().toUtf8().constData(), texto);
                break;
            }
        }
        ++linha;
    }
    // The filter spans the header through the last row written; with no data rows, `linha - 1` is
    // 0 and covers only the header.
    worksheet_autofilter(ws, 0, 0, linha - 1, ultima);
    return livro.fecha(erro);
}

} // namespace report

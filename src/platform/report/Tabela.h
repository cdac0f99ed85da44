#pragma once
// A report's lines as a table for spreadsheets: one header row, one row per
// line, each column of one kind. Unlike the page image it carries no page
// headers, totals or layout, so the user can filter and sum it.

#include "RowSource.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace report {

struct Coluna {
    enum class Tipo { Texto, Data, Valor, Inteiro };
    QString nome;
    Tipo tipo = Tipo::Texto;
    // The cell of a line: a text, a date, a number; null leaves the cell empty.
    std::function<QVariant(const Row&)> valor;
    double largura = 0;          // characters; 0 takes the kind's own
};

// A column holding a field of the rows as it is.
Coluna coluna(const QString& nome, Coluna::Tipo tipo, const QString& campo, double largura = 0);

struct Tabela {
    QString nome;                // the sheet's name
    std::vector<Coluna> colunas;
    std::shared_ptr<const RowSource> linhas;
    // false leaves the row out; none: every row
    std::function<bool(const Row&)> inclui;
};

// An amount to the cent: binary sums leave tails such as 885220.3099999998.
double centavos(double valor);

// The cell as written: amounts rounded to cents, dates without time, codes
// and other texts as texts, integers whole; null for an empty cell.
QVariant celula(const Coluna& c, const Row& row);

// One sheet, header frozen, auto-filter over every column; amounts shown
// with two decimals and thousands separators, dates as dates. The file takes
// the old one's place only once it is whole; false leaves the old file and,
// when `erro` is given, the message for the user there.
bool exportaTabela(const Tabela& t, const QString& file, QString* erro = nullptr);

} // namespace report

#pragma once
// Pieces the book printouts (journal, ledger, trial balance) share: their
// fonts, the client block with the logo, rules, captions, money columns and
// the page footer rule.

#include "platform/report/Report.h"
#include "reports/CabecalhoReport.h"

namespace partes {

// Printer-era faces of the books.
report::FontSpec roman20();                // "Roman 20cpi" 8 pt, the body text
report::FontSpec draft10(double points, bool bold = false);
report::FontSpec titulo();                 // "Roman 6cpi" 16 pt bold

// Money as the books print it: 1234.5 -> 1.234,50.
inline const QString kFormatoValor = QStringLiteral("#,0.00;-#,0.00");

// A rule at `y` from `x1` to `x2`.
report::Item regua(double x1, double x2, double y, report::LineStyle estilo = report::LineStyle::Dotted);
// A caption; `direita` > 0 right-aligns it ending there.
report::Item rotulo(const QString& texto, double x, double y, const report::FontSpec& fonte = roman20(), double direita = 0);
// A field of the record; `direita` > 0 right-aligns it ending there.
report::Item campo(const QString& nome, double x, double y, double largura, const report::FontSpec& fonte = roman20(), double direita = 0);
// A money field or sum ending at `direita`; zero prints nothing.
report::Item valor(const QString& nome, double direita, double y, report::Item::Kind tipo = report::Item::Field);
// "Página " + page number ending at `direita`.
report::Item pagina(double direita, double y, const report::FontSpec& fonte);
// A heading centred on `centro`, wide enough for its text.
report::Item tituloCentrado(const QString& texto, double centro, double y);
// DATAE as dd/mm/yyyy.
QString data(const report::Row& row);

// The logo at (x, y), 18.0 x 17.5, only when LOGO.MOSTRA is "S".
void logo(report::Band& band, const cabecalho::Cliente& c, double x, double y);
// Name, address, tax number and "Exercício:" with the year, from `x`, with
// the logo at (logoX, 6.9).
void blocoCliente(report::Band& band, const cabecalho::Cliente& c, double x, double logoX);
// The page footer: one dotted rule from `x1` to `x2`.
void rodape(report::Report& r, double x1, double x2, double altura);

} // namespace partes

/*
 * Builds the standard-histories list report. It opens the given dataset on all of CONHIS ordered
 * by HISTO, inside a read transaction. It then lays out a page header with the client heading,
 * title, page number, two dotted rules and the column captions. A detail band carries the code and
 * the stretching description, and the footer holds a single rule.
 */
#include "HistoricosReport.h"

#include "data/Udados.h"
#include "reports/CabecalhoReport.h"

namespace relhistoricos {

report::Report relatorio(data::Tdm& dm, db::ClientDataSet& q)
{
    using report::Item;
    // the list and its header from one snapshot, while others may write
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura);
    // The dataset is closed first so the new connection and command take effect on open.
    q.close();
    q.connection = &dm.Conexao;
    q.commandText = QStringLiteral("select * from CONHIS");
    q.open();
    // The index sets the order in which the report reads the rows, by history code.
    q.setIndexFieldNames(QStringLiteral("HISTO"));
    report::Report r;
    r.name = QStringLiteral("Históricos");
    r.rows = report::rowsOf(q);
    r.pageHeader.height = 40.0;
    cabecalho::adiciona(r.pageHeader, cabecalho::le(dm.Conexao));
    r.pageHeader.add(report::textItem(QStringLiteral("LISTAGEM DE HISTÓRICOS PADRÕES DO DIÁRIO RAZÃO"), 40.7, 20.4, 140, {QStringLiteral("Draft 10cpi"), 10, true}));
    Item pg = report::textItem(QStringLiteral("pag 00"), 147.1, 23.8, 40.0, {QStringLiteral("Draft 10cpi"), 10, false}, report::Align::Right);
    pg.kind = Item::PageNumber;
    r.pageHeader.add(pg);
    Item rule;
    rule.kind = Item::Line;
    rule.line = report::LineStyle::Dotted;
    rule.rect = QRectF(21.2, 29.5, 170, 0); // below the page number's line, clear of "pag 01"
    r.pageHeader.add(rule);
    r.pageHeader.add(report::textItem(QStringLiteral("COD"), 21.2, 33.3, 20, {QStringLiteral("Draft 10cpi"), 10, false}));
    r.pageHeader.add(report::textItem(QStringLiteral("DISCRIMINAÇÃO"), 44.2, 33.6, 80, {QStringLiteral("Draft 10cpi"), 10, false}));
    // The same rule item is moved down to y 38.5 and added again as the line under the column
    // captions.
    rule.rect = QRectF(21.2, 38.5, 170, 0);
    r.pageHeader.add(rule);

    r.detail.height = 13.2;
    Item histo = report::textItem(QString(), 21.2, 0.8, 20, {QStringLiteral("Draft 10cpi"), 11, false});
    histo.kind = Item::Field;
    histo.field = QStringLiteral("HISTO");
    r.detail.add(histo);
    // The description uses a smaller font than the code and spans to about x 191.8, the right end
    // of the 170 mm rules that start at 21.2.
    Item discri = report::textItem(QString(), 43.9, 0.8, 147.9, {QStringLiteral("Roman 20cpi"), 8, false});
    discri.kind = Item::Memo;
    discri.field = QStringLiteral("DISCRI");
    discri.stretch = true;
    r.detail.add(discri);

    r.pageFooter.height = 7.7;
    // The rule is reused once more, at the top of the footer band.
    rule.rect = QRectF(21.2, 1.0, 170, 0);
    r.pageFooter.add(rule);
    return r;
}

} // namespace relhistoricos

#include "LancAutomaticoReport.h"

#include "LancAutomatico.h"
#include "data/Udados.h"
#include "reports/CabecalhoReport.h"

namespace relautomatico {

// Builds the printed list of the kind-30 lines that have an account. The dataset is reopened on
// the grid's statement under a read transaction and indexed by date, kind, block, entry and
// sequence, so the block (AUTOMA) and entry (IMP) groups follow the rows in order. The page header
// carries the shared heading, the page number, the title and the column captions between dotted
// rules, and each block closes with a rule under the value columns.
report::Report relatorio(data::Tdm& dm, db::ClientDataSet& q)
{
    using report::Item;
    // The read transaction lasts until the function returns, so it covers both the dataset's
    // opening and the rowsOf read.
    const db::Transaction leitura(dm.Conexao, db::Modo::Leitura);
    q.close();
    q.connection = &dm.Conexao;
    q.commandText = lancautomatico::kSqlLista;
    q.open();
    q.setIndexFieldNames(QStringLiteral("DATAE;IE;AUTOMA;IMP;SEQ;BALCO"));
    const report::FontSpec corpo{QStringLiteral("Roman 20cpi"), 8, false};
    report::Report r;
    r.name = QStringLiteral("Lançamentos automáticos");
    r.rows = report::rowsOf(q);
    r.pageHeader.height = 42.0;
    cabecalho::adiciona(r.pageHeader, cabecalho::le(dm.Conexao));
    Item pg = report::textItem(QStringLiteral("pag 00"), 160, 2, 40.0, {QStringLiteral("Draft 10cpi"), 10, false}, report::Align::Right);
    pg.kind = Item::PageNumber;
    r.pageHeader.add(pg);
    r.pageHeader.add(report::textItem(QStringLiteral("LANÇAMENTOS AUTOMÁTICOS"), 0, 24, 203, {QStringLiteral("Roman 6cpi"), 16, true}, report::Align::Center));
    Item rule;
    rule.kind = Item::Line;
    rule.line = report::LineStyle::Dotted;
    rule.rect = QRectF(0, 33, 203, 0);
    r.pageHeader.add(rule);
    struct Coluna { const char* titulo; double x, w; report::Align a; };
    // Columns are laid across a page 203 wide. Debit and credit sit at 162 and 183, 20 wide each,
    // so the credit column ends at the page's right edge.
    const Coluna colunas[] = {{"TITULO DA CONTA", 0, 50, report::Align::Left}, {"DATA", 51, 18, report::Align::Left},
                              {"CONTA", 70, 14, report::Align::Left}, {"HISTÓRICO", 85, 76, report::Align::Left},
                              {"DÉBITO", 162, 20, report::Align::Right}, {"CRÉDITO", 183, 20, report::Align::Right}};
    for (const Coluna& c : colunas)
        r.pageHeader.add(report::textItem(QString::fromUtf8(c.titulo), c.x, 35, c.w, corpo, c.a));
    rule.rect = QRectF(0, 40, 203, 0);
    r.pageHeader.add(rule);

    r.detail.height = 4.2;
    auto campo = [&](const char* nome, const Coluna& c, Item::Kind k = Item::Field) {
        Item it = report::textItem(QString(), c.x, 0.3, c.w, corpo, c.a);
        it.kind = k;
        it.field = QLatin1String(nome);
        return it;
    };
    r.detail.add(campo("TITCO", colunas[0]));
    r.detail.add(campo("DATAE", colunas[1]));
    r.detail.add(campo("BALCO", colunas[2]));
    Item discri = campo("DISCRI", colunas[3], Item::Memo);
    discri.stretch = true;
    r.detail.add(discri);
    // Both value columns print negative amounts with a leading minus.
    for (int i : {4, 5}) {
        Item v = campo(i == 4 ? "DEBIT" : "CREDI", colunas[i]);
        v.format = QStringLiteral("#,0.00;-#,0.00");
        r.detail.add(v);
    }
    report::Group bloco;
    bloco.field = QStringLiteral("AUTOMA");
    bloco.footer.height = 2.5;
    // The block footer rule starts at the debit column and is 41 wide, spanning both value
    // columns.
    rule.rect = QRectF(162, 1, 41, 0);
    bloco.footer.add(rule);
    report::Group entrada;
    entrada.field = QStringLiteral("IMP");
    // The lines of one entry number are kept together.
    entrada.keepTogether = true;
    r.groups = {bloco, entrada};
    r.pageFooter.height = 4;
    rule.rect = QRectF(0, 1, 203, 0);
    r.pageFooter.add(rule);
    return r;
}

} // namespace relautomatico

/*
 * Prints the chart of accounts from CONPLA_TCE, either as a page report or as a dot-matrix
 * document, from the same dataset. abre opens the dataset on accounts whose BALCO starts with a
 * prefix, masks BALCO and adds calculated fields for each row's class digit and class name.
 * relatorio groups by that class with a new page per class and, when comValor is set, adds credit,
 * debit and balance columns while dropping accounts without movement. relatorio's grouping reads
 * the AGRUPO and NOMEGRUPO fields that only abre declares, so abre must run first; matricial
 * writes the same rows at fixed lines and columns.
 */
#include "ImprimePlanoReport.h"

#include "data/Udados.h"
#include "platform/text/Formats.h"
#include "reports/CabecalhoReport.h"

namespace imprimeplano {

namespace {
// Shared by the BALCO field's edit mask and the account text formatted in the detail band.
const QString kMascara = QStringLiteral("!99999.99.99.99;0;_");
// The 80-dash rule drawn across the dot-matrix page.
const QString kTracos(80, QLatin1Char('-'));
} // namespace

QString prefixo(const QString& item)
{
    if (item.isEmpty() || item == QLatin1String("TODOS"))
        return QStringLiteral("_");
    return item.left(1);
}

QString comando(const QString& p)
{
    return QStringLiteral("SELECT conpla_tce.* FROM conpla_tce WHERE balco LIKE '") + db::escaped(p) + QStringLiteral("%'");
}

QString nomeClasse(const QString& c, bool matricial)
{
    if (c == QLatin1String("1")) return QStringLiteral("ATIVO");
    if (c == QLatin1String("2")) return QStringLiteral("PASSIVO");
    // Only classes 3 and 4 differ between the two outputs: the dot-matrix heading uses the plural
    // form.
    if (c == QLatin1String("3")) return matricial ? QStringLiteral("DESPESAS") : QStringLiteral("DESPESA");
    if (c == QLatin1String("4")) return matricial ? QStringLiteral("RECEITAS") : QStringLiteral("RECEITA");
    if (c == QLatin1String("5")) return QStringLiteral("RESULTADO DIMINUTIVO DO EXERCÍCIO");
    if (c == QLatin1String("6")) return QStringLiteral("RESULTADO AUMENTATIVO DO EXERCÍCIO");
    return QString();
}

void abre(db::ClientDataSet& q, data::Tdm& dm, const QString& p)
{
    q.close();
    q.connection = &dm.Conexao;
    q.commandText = comando(p);
    db::FieldSpec balco;
    balco.name = QStringLiteral("BALCO");
    balco.size = 18;
    balco.editMask = kMascara;
    q.declareField(balco);
    db::FieldSpec agrupo;
    agrupo.name = QStringLiteral("AGRUPO");
    agrupo.kind = db::FieldKind::Calculated;
    agrupo.size = 1;
    q.declareField(agrupo);
    db::FieldSpec nome;
    nome.name = QStringLiteral("NOMEGRUPO");
    nome.kind = db::FieldKind::Calculated;
    nome.size = 60;
    q.declareField(nome);
    // Runs for each row: AGRUPO is the first character of BALCO and NOMEGRUPO its class name,
    // which is empty for a digit outside 1 to 6.
    q.onCalcFields = [](db::ClientDataSet& d) {
        const QString cls = d.fieldByName(QStringLiteral("BALCO")).asString().left(1);
        d.fieldByName(QStringLiteral("AGRUPO")).setValue(cls);
        d.fieldByName(QStringLiteral("NOMEGRUPO")).setValue(nomeClasse(cls, false));
    };
    q.open();
    // Ordering by BALCO keeps each class's rows together, which the AGRUPO group needs to give one
    // page per class.
    q.setIndexFieldNames(QStringLiteral("BALCO"));
}

// The export table's columns follow the printed layout: account and title, then the three values
// when comValor is set, and GR last.
report::Tabela tabela(const QString& nome, std::shared_ptr<const report::RowSource> linhas, bool comValor)
{
    using report::Coluna;
    using report::coluna;
    report::Tabela t;
    t.nome = nome;
    t.linhas = std::move(linhas);
    t.colunas = {coluna(QStringLiteral("Conta"), Coluna::Tipo::Texto, QStringLiteral("BALCO"), 14),
                 coluna(QStringLiteral("Título"), Coluna::Tipo::Texto, QStringLiteral("TITCO"), 40)};
    if (comValor)
        t.colunas.insert(t.colunas.end(), {coluna(QStringLiteral("Crédito"), Coluna::Tipo::Valor, QStringLiteral("CREDIT")),
                                           coluna(QStringLiteral("Débito"), Coluna::Tipo::Valor, QStringLiteral("DEBIT")),
                                           coluna(QStringLiteral("Saldo"), Coluna::Tipo::Valor, QStringLiteral("SALDO"))});
    t.colunas.push_back(coluna(QStringLiteral("GR"), Coluna::Tipo::Texto, QStringLiteral("GRUPO"), 6));
    return t;
}

report::Report relatorio(data::Tdm& dm, db::ClientDataSet& q, bool comValor)
{
    using report::Item;
    report::Report r;
    r.name = QStringLiteral("Plano de Contas");
    r.paper = report::Paper::Letter;
    r.rows = report::rowsOf(q);
    const cabecalho::Cliente cli = cabecalho::le(dm.Conexao);
    const report::FontSpec draftBold{QStringLiteral("Draft 10cpi"), 10, true};
    const report::FontSpec roman7{QStringLiteral("Roman 20cpi"), 7, false};

    r.pageHeader.height = 38.4;
    cabecalho::adiciona(r.pageHeader, cli);
    r.pageHeader.add(report::textItem(QStringLiteral("PLANO DE CONTAS"), 42.1, 20.4, 80, draftBold));
    Item pg = report::textItem(QStringLiteral("Página 0 de 0"), 136.0, 24.6, 50.0, {QStringLiteral("Draft 10cpi"), 10, false}, report::Align::Right);
    pg.kind = Item::PageNumber;
    r.pageHeader.add(pg);
    Item rule;
    rule.kind = Item::Line;
    rule.rect = QRectF(13.5, 31.0, 178, 0);
    r.pageHeader.add(rule);
    r.pageHeader.add(report::textItem(QStringLiteral("CONTA"), 13.5, 32.7, 25, draftBold));
    r.pageHeader.add(report::textItem(QStringLiteral("TITULO"), 42.9, 32.7, 60, draftBold));
    if (comValor) {
        r.pageHeader.add(report::textItem(QStringLiteral("CREDITO"), 106.0, 32.7, 30.0, draftBold, report::Align::Right));
        r.pageHeader.add(report::textItem(QStringLiteral("DEBITO"), 130.1, 32.7, 30.0, draftBold, report::Align::Right));
        r.pageHeader.add(report::textItem(QStringLiteral("SALDO"), 152.8, 32.7, 30.0, draftBold, report::Align::Right));
    }
    r.pageHeader.add(report::textItem(QStringLiteral("GR"), 183.9, 32.7, 10, draftBold));
    rule.rect = QRectF(13.5, 37.2, 178, 0);
    r.pageHeader.add(rule);

    report::Group g;
    // The group breaks whenever AGRUPO changes, starting a new page and printing the class name as
    // its header.
    g.field = QStringLiteral("AGRUPO");
    g.newPage = true;
    g.header.height = 6;
    Item nome = report::textItem(QString(), 13.5, 1.0, 120, draftBold);
    nome.kind = Item::Field;
    nome.field = QStringLiteral("NOMEGRUPO");
    g.header.add(nome);
    r.groups.push_back(std::move(g));

    // A row counts as analytic when its GRUPO is not blank after trimming.
    auto analitica = [](const report::Row& row) { return !row.asString(QStringLiteral("GRUPO")).trimmed().isEmpty(); };
    r.detail.height = 3.6;
    Item conta = report::textItem(QString(), 14.0, 0, 30, roman7);
    conta.kind = Item::Field;
    conta.value = [](const report::Row& row) { return text::formatMask(kMascara, row.asString(QStringLiteral("BALCO"))); };
    r.detail.add(conta);
    Item tit = report::textItem(QString(), 40.0, 0, 79.6, roman7);
    tit.kind = Item::Memo;
    tit.stretch = true;
    tit.field = QStringLiteral("TITCO");
    tit.visible = analitica;
    r.detail.add(tit);
    // The second copy of the title starts 3 mm further left and shows only on non-analytic rows,
    // so exactly one title prints on each row.
    tit.rect.moveLeft(37.0);
    tit.visible = [analitica](const report::Row& row) { return !analitica(row); };
    r.detail.add(tit);
    if (comValor) {
        // Each value field is right-aligned in a 30 mm box ending at 136.0, 160.1 and then 182.8,
        // so the boxes start at 106.0, 130.1 and 152.8, under the header captions.
        double right = 136.0;
        for (const char* f : {"CREDIT", "DEBIT", "SALDO"}) {
            Item v = report::textItem(QString(), right - 30.0, 0, 30.0, roman7, report::Align::Right);
            v.kind = Item::Field;
            v.field = QString::fromLatin1(f);
            v.format = QStringLiteral("#,#0.00");
            r.detail.add(v);
            right = right == 136.0 ? 160.1 : 182.8;
        }
        // accounts without movement are left out of the page-printer report
        r.detail.beforePrint = [](const report::Row& row) {
            // A row with zero credit and zero debit is left out even when its SALDO is not zero.
            return row.asFloat(QStringLiteral("CREDIT")) != 0 || row.asFloat(QStringLiteral("DEBIT")) != 0;
        };
    }
    // under its heading, so the spreadsheet export puts both in one column
    Item grupo = report::textItem(QString(), 184.4, 0, 6.0, roman7);
    grupo.kind = Item::Field;
    grupo.field = QStringLiteral("GRUPO");
    r.detail.add(grupo);

    r.pageFooter.height = 16.4;
    rule.rect = QRectF(13.5, 1.0, 178, 0);
    r.pageFooter.add(rule);
    r.pageFooter.add(report::textItem(cli.rodape, 13.5, 2.5, 170, {QStringLiteral("Roman 20cpi"), 8, false}));
    // The export table reads the same rows and, when comValor is set, the same inclusion test, so
    // it holds the same accounts as the printed report.
    r.tabela = tabela(r.name, r.rows, comValor);
    if (comValor)
        r.tabela->inclui = r.detail.beforePrint;
    return r;
}

void matricial(dotmatrix::Document& doc, data::Tdm& dm, db::ClientDataSet& q, bool comValor)
{
    const cabecalho::Cliente cli = cabecalho::le(dm.Conexao);
    q.first();
    const QString classe = q.isEmpty() ? QString() : nomeClasse(q.fieldByName(QStringLiteral("BALCO")).asString().left(1), true);
    int line = 10;
    // The callback holds line, cli and classe by reference and sets line back to 10 on each new
    // page; this is why it is cleared before the function returns.
    doc.onNewPage = [&](dotmatrix::Document& d, int page) {
        d.write(1, 1, kTracos);
        d.write(2, 3, cli.clnt1);
        d.write(3, 3, cli.endere);
        d.write(4, 3, QStringLiteral("CNPJ.:  ") + cli.cgc);
        d.write(4, 50, QStringLiteral("Exercicio:  ") + cli.mexer);
        d.write(5, 3, QStringLiteral("PLANO DE CONTAS"), 'B');
        // The page number is padded to three digits, so page 7 prints as "007".
        d.write(5, 86, QStringLiteral("Pág: %1").arg(page, 3, 10, QLatin1Char('0')));
        d.write(6, 1, kTracos);
        d.write(7, 1, QStringLiteral("Conta    Titulo                                                                             D C"), 'B');
        if (comValor)
            d.write(7, 55, QStringLiteral("Credito     Debito      Saldo"), 'B');
        d.write(8, 1, kTracos);
        d.write(9, 1, classe, 'B');
        line = 10;
    };
    doc.begin();
    const QString fmt = QStringLiteral("###,###,##0.00;;0.00");
    // the title stops one cell short of the next field it would run into
    const int titulo = dotmatrix::Document::fits(10, comValor ? 55 : 94, 'C') - 1;
    for (q.first(); !q.eof(); q.next()) {
        if (line > 58)
            doc.newPage();
        doc.write(line, 1, q.fieldByName(QStringLiteral("BALCO")).asString(), 'C');
        doc.write(line, 10, q.fieldByName(QStringLiteral("TITCO")).asString().left(titulo), 'C');
        doc.write(line, 94, q.fieldByName(QStringLiteral("GRUPO")).asString(), 'C');
        if (comValor) {
            int col = 55;
            for (const char* f : {"CREDIT", "DEBIT", "SALDO"}) {
                // The three values are right-aligned in 14-cell fields starting at columns 55, 67
                // and 78.
                doc.writeRight(line, col, 14, text::formatFloat(fmt, q.fieldByName(QString::fromLatin1(f)).asFloat()), 'C');
                col = col == 55 ? 67 : 78;
            }
        }
        ++line;
    }
    // Cleared because the callback refers to this function's locals.
    doc.onNewPage = nullptr;
}

} // namespace imprimeplano

/*
 * Builds the page layouts for the opening checks: the error text as a single memo, and a two-part
 * printout of the extra fichas and their chart accounts. Each report gets the same header from
 * `cabecalho` (spaced title, double rules, caption, page number), and the error report and the
 * cross-reference also get the closing band from `fim`. `abre` must run before `conferenciaExtra`,
 * since the rows of both parts are taken from the two datasets it opens. `conferenciaExtra` lays
 * out each part on its own, then `junta` appends the second part's pages to the first, so the two
 * parts print as one numbered run.
 */
#include "RelErrosAbertura.h"

#include "data/Udados.h"

namespace relerros {

namespace {
using report::Item;

const report::FontSpec kTitulo{QStringLiteral("Draft 10cpi"), 16, true};
const report::FontSpec kTexto{QStringLiteral("Arial"), 9, false};
const report::FontSpec kNegrito{QStringLiteral("Arial"), 9, true};
constexpr double kLargura = 203.2; // Letter less the margins

// A rectangle of zero height draws a horizontal rule. By default it runs the full printable width
// from the left edge.
Item regua(double y, report::LineStyle estilo, double x = 0, double w = kLargura)
{
    Item r;
    r.kind = Item::Line;
    r.line = estilo;
    r.rect = QRectF(x, y, w, 0);
    return r;
}

// The text is left empty because the value comes from the named field of each row. The default y
// of 0.8 sets the field a little below the top of its band.
Item campo(const QString& nome, double x, double w, const report::FontSpec& f = kTexto, double y = 0.8)
{
    Item it = report::textItem(QString(), x, y, w, f);
    it.kind = Item::Field;
    it.field = nome;
    return it;
}

// "D  I  Á  R  I  O", the rules, the caption and the page number.
void cabecalho(report::Band& b, const QString& titulo)
{
    // The band is 26 units tall, so the lower double rule at y 24 still fits inside it.
    b.height = 26;
    b.add(report::textItem(QStringLiteral("D  I  Á  R  I  O"), 0, 1, kLargura, kTitulo, report::Align::Center));
    b.add(regua(10, report::LineStyle::Double));
    b.add(report::textItem(titulo, 0, 13, kLargura, kNegrito, report::Align::Center));
    // The number is right-aligned in the last 35 units of the width, from x 168.2 (203.2 − 35) to
    // the right margin.
    Item pg = report::textItem(QStringLiteral("Página 0"), kLargura - 35, 18.5, 35, kTexto, report::Align::Right);
    pg.kind = Item::PageNumber;
    b.add(pg);
    b.add(regua(24, report::LineStyle::Double));
}

// Two double rules 2 units apart, then "F I M", close the report. The page footer draws one plain
// rule. `conferenciaExtra` calls this only for the cross-reference, so the end mark appears only
// after the last part.
void fim(report::Report& r)
{
    r.summary.height = 16;
    r.summary.add(regua(2, report::LineStyle::Double));
    r.summary.add(regua(4, report::LineStyle::Double));
    r.summary.add(report::textItem(QStringLiteral("F I M"), 0, 7, kLargura, kNegrito, report::Align::Center));
    r.pageFooter.height = 6;
    r.pageFooter.add(regua(2, report::LineStyle::Plain));
}

// The dataset is closed first so that the new connection and command take effect on reopening. The
// index, with fields separated by semicolons, then orders the rows that were fetched.
void abreConsulta(db::ClientDataSet& ds, data::Tdm& dm, const QString& sql, const QString& indice)
{
    ds.close();
    ds.connection = &dm.Conexao;
    ds.commandText = sql;
    ds.open();
    ds.setIndexFieldNames(indice);
}
} // namespace

// The whole text goes into one memo in a single detail band. `stretch` lets the memo grow past the
// band's 6 units, and the lambda holds its own copy of the text.
report::Report erros(const QString& texto)
{
    report::Report r;
    r.name = QStringLiteral("Erros");
    cabecalho(r.pageHeader, QStringLiteral("ERROS ENCONTRADOS NAS CLASSIFICAÇÕES DO CÓDIGO PATRIMONIAL"));
    r.detail.height = 6;
    Item memo = report::textItem(QString(), 0, 1, kLargura, {QStringLiteral("Courier New"), 9, false});
    memo.kind = Item::Memo;
    memo.stretch = true;
    memo.value = [texto](const report::Row&) { return texto; };
    r.detail.add(memo);
    fim(r);
    return r;
}

// `QFICHAS` joins the extra revenue fichas and the extra expense fichas in one union. The TIPO and
// code columns are cast to the same char widths in both branches, and the rows are ordered by
// kind, then ficha.
void abre(Conferencia& c, data::Tdm& dm)
{
    abreConsulta(c.QFICHAS, dm,
                 QStringLiteral("select cast('FICHAS RECEITA' as char(15)) AS TIPO,recdis.ficha as ficha,cast(recdis.codre as char(17)) as codre,rectab.nomre as nomre,recdis.balco_tce as balco from recdis\r\n"
                                "left join rectab on rectab.codre=recdis.codre\r\n"
                                "where recdis.extra ='S'\r\n"
                                "union\r\n"
                                "select cast('FICHAS DESPESA' as char(15)) AS TIPO,viewdesdis.ficha,cast(viewdesdis.codlo as char(17)),viewdesdis.nunidade,\r\n"
                                "desdis.balco_tce from viewdesdis\r\n"
                                "inner join desdis on desdis.ficha=viewdesdis.ficha\r\n"
                                "where desdis.extra = 'S'"),
                 QStringLiteral("TIPO;FICHA"));
    // Each account of `CONPLA_TCE` that some revenue or expense ficha points to gets one row for
    // every pairing of its revenue and expense fichas. For example, 2 revenue and 3 expense fichas
    // on one account give 6 rows. DISTINCT drops only rows that are repeated in full.
    abreConsulta(c.QFICHAS_REC_DES, dm,
                 QStringLiteral("SELECT DISTINCT CONPLA_TCE.BALCO,CONPLA_TCE.TITCO,RECDIS.FICHA AS FICHA_RECEITA,CAST(RECDIS.CODRE AS CHAR(17)) CODRE,RECTAB.NOMRE,\r\n"
                                "VIEWDESDIS.FICHA AS FICHA_DESPESA,CAST(VIEWDESDIS.CODLO AS CHAR(17)) CODLO,VIEWDESDIS.NUNIDADE FROM CONPLA_TCE\r\n"
                                "LEFT JOIN RECDIS ON RECDIS.BALCO_TCE=CONPLA_TCE.BALCO\r\n"
                                "LEFT JOIN DESDIS ON DESDIS.BALCO_TCE=CONPLA_TCE.BALCO\r\n"
                                "LEFT JOIN VIEWDESDIS ON VIEWDESDIS.FICHA=DESDIS.FICHA\r\n"
                                "LEFT JOIN RECTAB ON RECTAB.CODRE=RECDIS.CODRE\r\n"
                                "WHERE\r\n"
                                "(CONPLA_TCE.BALCO IN (SELECT BALCO_TCE FROM RECDIS WHERE BALCO_TCE IS NOT NULL) OR\r\n"
                                "CONPLA_TCE.BALCO IN (SELECT BALCO_TCE FROM DESDIS WHERE BALCO_TCE IS NOT NULL) )"),
                 QStringLiteral("BALCO"));
}

report::PageList conferenciaExtra(Conferencia& c, data::Tdm& dm)
{
    // The chart must be open because the title column looks up each row's account in it while the
    // layout runs.
    if (!dm.cdsConpla.isActive())
        dm.cdsConpla.open();
    report::Report fichas;
    fichas.name = QStringLiteral("Conferência Extra");
    fichas.rows = report::rowsOf(c.QFICHAS);
    cabecalho(fichas.pageHeader, QStringLiteral("CLASSIFIÇÕES DO PLANO DE CONTAS DAS FICHAS EXTRAS PARA CONFERÊNCIA"));
    report::Group tipo;
    tipo.field = QStringLiteral("TIPO");
    // A kind's header and its rows are kept together on one page when they fit.
    tipo.keepTogether = true;
    tipo.header.height = 13;
    tipo.header.add(campo(QStringLiteral("TIPO"), 0, 80, kNegrito, 1));
    // The caption x positions match the x values of the detail fields below: 0, 16, 50, 128 and
    // 152.
    const std::pair<const char*, double> titulos[] = {{"FICHA", 0}, {"COD", 16}, {"DISCRIMINAÇÃO DA FICHA", 50}, {"PLANO", 128}, {"PLANO NOME", 152}};
    for (const auto& [texto, x] : titulos)
        tipo.header.add(report::textItem(QString::fromUtf8(texto), x, 7, 40, kNegrito));
    tipo.header.add(regua(12, report::LineStyle::Plain));
    fichas.groups.push_back(std::move(tipo));
    fichas.detail.height = 5;
    fichas.detail.add(campo(QStringLiteral("ficha"), 0, 14));
    fichas.detail.add(campo(QStringLiteral("codre"), 16, 33));
    fichas.detail.add(campo(QStringLiteral("nomre"), 50, 76));
    fichas.detail.add(campo(QStringLiteral("balco"), 128, 23));
    // a long title is drawn narrower, within the page, the same on screen and in the exports
    Item titulo = campo(QString(), 152, kLargura - 152);
    titulo.kind = Item::Memo;
    titulo.wrap = true;
    // The title is looked up by the row's `balco` and shown as TITCO. The lambda holds `dm` by
    // reference, which works because the layout is done before this function returns.
    titulo.value = [&dm](const report::Row& row) {
        return dm.cdsConpla.lookup(QStringLiteral("BALCO"), {row.asString(QStringLiteral("balco"))}, QStringLiteral("TITCO")).toString();
    };
    fichas.detail.add(titulo);

    report::Report cruzada;
    cruzada.name = QStringLiteral("Relação cruzada");
    cruzada.rows = report::rowsOf(c.QFICHAS_REC_DES);
    cabecalho(cruzada.pageHeader, QStringLiteral("RELAÇÃO CRUZADA ENTRE AS FICHAS E O PLANO DE CONTAS"));
    report::Group plano;
    plano.field = QStringLiteral("BALCO");
    plano.header.height = 14;
    plano.header.add(report::textItem(QStringLiteral("PLANO:"), 0, 1, 14, kNegrito));
    plano.header.add(campo(QStringLiteral("BALCO"), 15, 25, kNegrito, 1));
    plano.header.add(campo(QStringLiteral("TITCO"), 42, kLargura - 42, kNegrito, 1));
    plano.header.add(report::textItem(QStringLiteral("RECEITA"), 0, 7, 98, kNegrito, report::Align::Center));
    plano.header.add(report::textItem(QStringLiteral("|"), 99, 7, 4, kNegrito, report::Align::Center));
    plano.header.add(report::textItem(QStringLiteral("DESPESA"), 104, 7, 98, kNegrito, report::Align::Center));
    plano.header.add(regua(13, report::LineStyle::Plain));
    cruzada.groups.push_back(std::move(plano));
    cruzada.detail.height = 5;
    cruzada.detail.add(campo(QStringLiteral("FICHA_RECEITA"), 0, 12));
    cruzada.detail.add(campo(QStringLiteral("CODRE"), 13, 28));
    cruzada.detail.add(campo(QStringLiteral("NOMRE"), 42, 56));
    cruzada.detail.add(report::textItem(QStringLiteral("|"), 99, 0.8, 4, kTexto, report::Align::Center));
    cruzada.detail.add(campo(QStringLiteral("FICHA_DESPESA"), 104, 12));
    cruzada.detail.add(campo(QStringLiteral("CODLO"), 117, 22));
    cruzada.detail.add(campo(QStringLiteral("NUNIDADE"), 140, kLargura - 140));
    fim(cruzada);

    // The fichas part comes first and the cross-reference is appended to it, so page numbering
    // runs on through both parts.
    report::PageList pages = report::layout(fichas);
    junta(pages, report::layout(cruzada));
    return pages;
}

// `a` and `b` each keep their own font and image tables. Each entry of `b` is first registered in
// `a` through `fontIndex` and `imageIndex`, and every moved item then has its indices translated.
// The text is read from `b` before the item is changed.
void junta(report::PageList& a, report::PageList b)
{
    std::vector<int> fontes, imagens;
    for (const report::FontSpec& f : b.fonts)
        fontes.push_back(a.fontIndex(f));
    for (const QImage& img : b.images)
        imagens.push_back(a.imageIndex(img));
    for (int i = b.first; i < b.count(); ++i) {
        a.pages.emplace_back();
        for (report::Placed it : b.items(i)) {
            const QString texto = b.rawText(it, i);
            // When `b` has no fonts, the item falls back to font 0 of `a`.
            it.font = quint16(fontes.empty() ? 0 : fontes[it.font]);
            if (it.image >= 0)
                it.image = imagens[size_t(it.image)];
            a.add(it, texto);
        }
        a.closePage();
    }
    // `a` keeps its own page size. It takes `b`'s size only when it has none.
    if (a.pageSize.isEmpty())
        a.pageSize = b.pageSize;
}

} // namespace relerros

/*
 * Builds a demonstration installation: three new Firebird databases for events, the audit court's
 * chart and one fiscal year, filled with generated data, plus the two ini files that point at
 * them. createInstallation computes the paths and refuses existing files. For each database it
 * then creates the database from its scripts and fills it as its owner. fillYear writes the
 * registers, chart, budget fichas, collections, transfers, commitments, payments, assets and an
 * older-style journal in one transaction. With pendencias it also plants one instance of each
 * fault the checks look for. The random values come from mt19937 generators seeded from the year,
 * so a given year reproduces its data with the same standard library.
 */
#include "Demo.h"

#include "data/Credentials.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <random>
#include <stdexcept>

namespace demo {

namespace {

// A prepared INSERT fed row by row inside the caller's transaction.
class Inserter {
public:
    // Builds "INSERT INTO table (cols) VALUES (?,...)" with one placeholder for each column, so
    // three columns give VALUES (?,?,?). The table and column names go into the text unquoted.
    Inserter(db::Connection& c, const QString& table, const QStringList& cols)
    {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        m_stmt = std::make_unique<db::Statement>(
            c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }
    // Values are bound by position in column order, starting at 0, and each call executes the
    // prepared statement once.
    void row(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_stmt->setValue(i, values[i]);
        m_stmt->execute();
    }
private:
    std::unique_ptr<db::Statement> m_stmt;
};

struct Account {
    QString code;
    QString grupo; // "F" analytic, " " synthetic
    QString title;
};

// Right-pads with zeros to 11 characters, the length of the chart's codes: "3319004" becomes
// "33190040000". A longer string is kept whole.
QString pad11(QString s) { return s.leftJustified(11, QLatin1Char('0')); }

// One expense element: its category, group, modality and element codes, its name, and the names of
// its subelements, numbered 01, 02 and so on in list order.
struct Element {
    const char* cat; const char* grp; const char* mod; const char* el; const char* name;
    QStringList subs;
};

// Built once on the first call and shared by the chart, the classification registers, the budget
// fichas and the previous year's commitments.
const QList<Element>& elements()
{
    static const QList<Element> list = {
        {"3", "1", "90", "04", "CONTRATACAO POR TEMPO DETERMINADO", {"SALARIOS", "FERIAS", "13o SALARIO"}},
        {"3", "1", "90", "11", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL",
         {"VENCIMENTOS E SALARIOS", "ADICIONAL NOTURNO", "INCORPORACOES", "ABONO DE FALTAS", "GRATIFICACAO POR EXERCICIO DE CARGOS",
          "FERIAS - ABONO CONSTITUCIONAL", "13o SALARIO", "ADICIONAL DE INSALUBRIDADE", "ADICIONAL DE TEMPO DE SERVICO", "LICENCA PREMIO"}},
        {"3", "1", "90", "13", "OBRIGACOES PATRONAIS", {"FGTS", "CONTRIBUICOES PREVIDENCIARIAS - INSS", "CONTRIBUICAO AO REGIME PROPRIO"}},
        {"3", "1", "90", "16", "OUTRAS DESPESAS VARIAVEIS - PESSOAL CIVIL", {"HORAS EXTRAS", "SUBSTITUICOES"}},
        {"3", "3", "90", "14", "DIARIAS - CIVIL", {"DIARIAS NO PAIS", "DIARIAS NO EXTERIOR"}},
        {"3", "3", "90", "30", "MATERIAL DE CONSUMO",
         {"COMBUSTIVEIS E LUBRIFICANTES AUTOMOTIVOS", "GAS ENGARRAFADO", "GENEROS DE ALIMENTACAO", "MATERIAL FARMACOLOGICO",
          "MATERIAL ODONTOLOGICO", "MATERIAL EDUCATIVO E ESPORTIVO", "MATERIAL DE EXPEDIENTE", "MATERIAL DE LIMPEZA",
          "UNIFORMES, TECIDOS E AVIAMENTOS", "MATERIAL PARA MANUTENCAO DE BENS IMOVEIS", "MATERIAL ELETRICO",
          "MATERIAL DE PROCESSAMENTO DE DADOS", "MATERIAL HOSPITALAR", "SEMENTES E MUDAS DE PLANTAS"}},
        {"3", "3", "90", "33", "PASSAGENS E DESPESAS COM LOCOMOCAO", {"PASSAGENS PARA O PAIS", "LOCACAO DE MEIOS DE TRANSPORTE"}},
        {"3", "3", "90", "36", "OUTROS SERVICOS DE TERCEIROS - PESSOA FISICA",
         {"CONDOMINIOS", "ESTAGIARIOS", "LOCACAO DE IMOVEIS", "MANUTENCAO E CONSERVACAO DE EQUIPAMENTOS", "SERVICOS DE LIMPEZA"}},
        {"3", "3", "90", "39", "OUTROS SERVICOS DE TERCEIROS - PESSOA JURIDICA",
         {"ASSINATURAS DE PERIODICOS", "MANUTENCAO DE SOFTWARE", "LOCACAO DE IMOVEIS", "MANUTENCAO E CONSERV. DE BENS IMOVEIS",
          "MANUTENCAO E CONSERV. DE VEICULOS", "SERVICOS DE ENERGIA ELETRICA", "SERVICOS DE AGUA E ESGOTO", "SERVICOS DE TELECOMUNICACOES",
          "SERVICOS MEDICO-HOSPITALARES", "SERVICOS DE PUBLICIDADE", "FORNECIMENTO DE ALIMENTACAO", "SERVICOS DE LIMPEZA E CONSERVACAO",
          "TRANSPORTE DE ESCOLARES", "COLETA DE LIXO"}},
        {"3", "3", "90", "47", "OBRIGACOES TRIBUTARIAS E CONTRIBUTIVAS", {"CONTRIBUICAO PARA O PASEP", "TAXAS"}},
        {"3", "3", "90", "93", "INDENIZACOES E RESTITUICOES", {"RESTITUICOES", "INDENIZACOES"}},
        {"3", "3", "91", "39", "OUTROS SERV. TERCEIROS PJ - INTRA-ORCAMENTARIO", {"SERVICOS DE AGUA E ESGOTO"}},
        {"4", "4", "90", "51", "OBRAS E INSTALACOES", {"ESTUDOS E PROJETOS", "OBRAS EM ANDAMENTO", "INSTALACOES"}},
        {"4", "4", "90", "52", "EQUIPAMENTOS E MATERIAL PERMANENTE",
         {"APARELHOS E EQUIPAMENTOS DE COMUNICACAO", "APARELHOS MEDICOS E HOSPITALARES", "EQUIPAMENTOS DE PROCESSAMENTO DE DADOS",
          "MOBILIARIO EM GERAL", "VEICULOS DIVERSOS", "MAQUINAS E EQUIPAMENTOS AGRICOLAS"}},
    };
    return list;
}

struct Revenue { const char* codre; const char* name; };
// Revenue natures in dotted form; revenueAccount turns each one into a chart account, and fillYear
// uses them as revenue codes.
const QList<Revenue>& revenues()
{
    static const QList<Revenue> list = {
        {"1112.02.00", "IMPOSTO PREDIAL E TERRITORIAL URBANO - IPTU"},
        {"1112.08.00", "IMPOSTO SOBRE TRANSMISSAO INTER VIVOS - ITBI"},
        {"1113.05.00", "IMPOSTO SOBRE SERVICOS DE QUALQUER NATUREZA - ISS"},
        {"1121.17.00", "TAXA DE LICENCA PARA FUNCIONAMENTO"},
        {"1325.01.00", "RENDIMENTOS DE APLICACOES FINANCEIRAS"},
        {"1721.01.02", "COTA-PARTE DO FUNDO DE PARTICIPACAO DOS MUNICIPIOS"},
        {"1722.01.01", "COTA-PARTE DO ICMS"},
        {"1722.01.02", "COTA-PARTE DO IPVA"},
        {"1724.01.00", "TRANSFERENCIAS DO FUNDEB"},
        {"1990.99.00", "OUTRAS RECEITAS"},
    };
    return list;
}

// Strips dots, dashes and slashes, keeps eight digits after a leading 4 and pads the result.
// "1112.02.00" gives "11120200", then "411120200", then "41112020000".
QString revenueAccount(const QString& codre)
{
    QString r = codre;
    r.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    return pad11(QLatin1Char('4') + r.left(8));
}

// The audit court layout's chart in insertion order, with headings marked grupo " " and analytic
// accounts marked "F". fillAudit and fillYear both insert this list, so the unified chart and the
// year's chart start out identical.
QList<Account> chart()
{
    QList<Account> a;
    // S adds a synthetic heading and F an analytic account, each taking its code and title as
    // Latin-1 literals.
    auto S = [&](const char* c, const char* t) { a.append({QString::fromLatin1(c), QStringLiteral(" "), QString::fromLatin1(t)}); };
    auto F = [&](const char* c, const char* t) { a.append({QString::fromLatin1(c), QStringLiteral("F"), QString::fromLatin1(t)}); };
    S("10000000000", "ATIVO");
    S("11000000000", "ATIVO CIRCULANTE");
    S("11100000000", "DISPONIVEL");
    S("11111000000", "BANCOS CONTA MOVIMENTO");
    F("11111010000", "BANCO DO BRASIL S.A. - MOVIMENTO");
    F("11111020000", "CAIXA ECONOMICA FEDERAL - MOVIMENTO");
    F("11111030000", "BANCO SANTANDER - MOVIMENTO");
    F("11111040000", "BANCO BRADESCO - MOVIMENTO");
    F("11111050000", "BANCO ITAU - MOVIMENTO");
    F("11111060000", "BANCO DO BRASIL S.A. - FPM");
    S("11112000000", "BANCOS CONTA VINCULADA");
    F("11112010000", "BANCO DO BRASIL S.A. - VINCULADA EDUCACAO");
    F("11112020000", "CAIXA ECONOMICA FEDERAL - VINCULADA SAUDE");
    S("11113000000", "APLICACOES FINANCEIRAS");
    F("11113010000", "BANCO DO BRASIL S.A. - APLICACOES");
    S("11200000000", "CREDITOS EM CIRCULACAO");
    S("11210000000", "CREDITOS A RECEBER");
    F("11210010000", "ADIANTAMENTOS CONCEDIDOS");
    F("11210020000", "DEVEDORES DIVERSOS");
    F("11210030000", "CREDITOS TRIBUTARIOS A RECEBER");
    S("14000000000", "ATIVO PERMANENTE");
    S("14200000000", "IMOBILIZADO");
    S("14210000000", "BENS MOVEIS");
    F("14210010000", "MOVEIS E UTENSILIOS");
    F("14210020000", "VEICULOS");
    F("14210030000", "EQUIPAMENTOS DE PROCESSAMENTO DE DADOS");
    S("14220000000", "BENS IMOVEIS");
    F("14220010000", "EDIFICIOS");
    F("14220020000", "TERRENOS");
    F("14220030000", "OBRAS EM ANDAMENTO");
    S("19000000000", "ATIVO COMPENSADO");
    S("19100000000", "EXECUCAO ORCAMENTARIA DA RECEITA");
    S("19110000000", "PREVISAO DA RECEITA");
    F("19110010000", "RECEITA A REALIZAR");
    S("19200000000", "EXECUCAO ORCAMENTARIA DA DESPESA");
    S("19210000000", "DOTACAO");
    F("19210010000", "CREDITO DISPONIVEL");
    S("20000000000", "PASSIVO");
    S("21000000000", "PASSIVO CIRCULANTE");
    S("21200000000", "OBRIGACOES EM CIRCULACAO");
    S("21210000000", "FORNECEDORES");
    F("21210010000", "FORNECEDORES DO EXERCICIO");
    F("21210020000", "FORNECEDORES DE EXERCICIOS ANTERIORES");
    S("21211000000", "RESTOS A PAGAR");
    F("21211010000", "RESTOS A PAGAR PROCESSADOS");
    F("21211020000", "RESTOS A PAGAR NAO PROCESSADOS");
    S("21800000000", "DEPOSITOS");
    S("21810000000", "CONSIGNACOES");
    F("21810010000", "INSS");
    F("21810020000", "IMPOSTO DE RENDA RETIDO NA FONTE");
    F("21810030000", "PENSAO ALIMENTICIA");
    F("21810040000", "CAUCOES");
    F("21810050000", "EMPRESTIMOS CONSIGNADOS");
    S("24000000000", "PATRIMONIO LIQUIDO");
    S("24300000000", "RESULTADO ACUMULADO");
    S("24310000000", "RESULTADO DO EXERCICIO");
    F("24310010000", "RESULTADO PATRIMONIAL DO EXERCICIO");
    // the automatic opening credits this account itself
    F("24320000000", "RESULTADO DE EXERCICIOS ANTERIORES");
    S("29000000000", "PASSIVO COMPENSADO");
    S("29100000000", "EXECUCAO DA RECEITA");
    S("29110000000", "PREVISAO");
    F("29110010000", "PREVISAO INICIAL DA RECEITA");
    S("29200000000", "EXECUCAO DA DESPESA");
    S("29210000000", "CREDITO");
    F("29210010000", "CREDITO INICIAL");
    F("29210020000", "CREDITOS ADICIONAIS SUPLEMENTARES");
    F("29210030000", "ANULACAO DE DOTACOES");
    // Headings sit on the code levels the chart totals use: class, the two
    // title digits, then the blocks 5, 7, 9 and 11 (the expense modality is
    // the block of positions 4 and 5).
    // expense: category, group, modality, element, subelement
    S("30000000000", "DESPESA");
    S("33000000000", "DESPESAS CORRENTES");
    S("33100000000", "PESSOAL E ENCARGOS SOCIAIS");
    S("33190000000", "PESSOAL - APLICACOES DIRETAS");
    S("33300000000", "OUTRAS DESPESAS CORRENTES");
    S("33390000000", "OUTRAS DESPESAS CORRENTES - APLICACOES DIRETAS");
    S("33391000000", "OUTRAS DESPESAS CORRENTES - INTRA-ORCAMENTARIAS");
    S("34000000000", "DESPESAS DE CAPITAL");
    S("34400000000", "INVESTIMENTOS");
    S("34490000000", "INVESTIMENTOS - APLICACOES DIRETAS");
    for (const Element& e : elements()) {
        // base is 3 followed by the category, group, modality and element: 3, 3, 90 and 30 give
        // "3339030", padded to "33390300000" for the element's heading.
        const QString base = QStringLiteral("3%1%2%3%4").arg(QLatin1String(e.cat), QLatin1String(e.grp), QLatin1String(e.mod), QLatin1String(e.el));
        a.append({pad11(base), QStringLiteral(" "), QString::fromLatin1(e.name)});
        for (int i = 0; i < e.subs.size(); ++i)
            a.append({pad11(base + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'))), QStringLiteral("F"), e.subs[i]});
        // the subelement "Corrigir p/ 99" completes a category with
        if (base == QLatin1String("3339030"))
            a.append({pad11(base + QStringLiteral("99")), QStringLiteral("F"), QStringLiteral("OUTROS MATERIAIS DE CONSUMO")});
    }
    // revenue: the nature code's first eight digits
    S("40000000000", "RECEITA");
    S("41000000000", "RECEITAS CORRENTES");
    S("41100000000", "RECEITA TRIBUTARIA");
    S("41112000000", "IMPOSTOS SOBRE O PATRIMONIO E A RENDA");
    S("41113000000", "IMPOSTOS SOBRE A PRODUCAO E A CIRCULACAO");
    S("41121000000", "TAXAS PELO EXERCICIO DO PODER DE POLICIA");
    S("41300000000", "RECEITA PATRIMONIAL");
    S("41325000000", "REMUNERACAO DE DEPOSITOS BANCARIOS");
    S("41700000000", "TRANSFERENCIAS CORRENTES");
    S("41721000000", "TRANSFERENCIAS DA UNIAO");
    S("41722000000", "TRANSFERENCIAS DOS ESTADOS");
    S("41724000000", "TRANSFERENCIAS MULTIGOVERNAMENTAIS");
    S("41900000000", "OUTRAS RECEITAS CORRENTES");
    S("41990000000", "RECEITAS DIVERSAS");
    // Each revenue account falls under the heading matching its leading digits: "1721.01.02" gives
    // "41721010200", under "41721000000".
    for (const Revenue& r : revenues())
        a.append({revenueAccount(QString::fromLatin1(r.codre)), QStringLiteral("F"), QString::fromLatin1(r.name)});
    S("50000000000", "RESULTADO DO EXERCICIO DIMINUITIVO");
    S("52000000000", "INDEPENDENTES DA EXECUCAO ORCAMENTARIA");
    S("52100000000", "INTERFERENCIAS PASSIVAS");
    F("52110010000", "TRANSFERENCIAS FINANCEIRAS CONCEDIDAS");
    S("52200000000", "DESINCORPORACOES DE ATIVOS");
    F("52210010000", "BAIXA DE BENS MOVEIS");
    F("52210020000", "BAIXA DE BENS IMOVEIS");
    S("60000000000", "RESULTADO DO EXERCICIO AUMENTATIVO");
    S("61000000000", "RESULTANTES DA EXECUCAO ORCAMENTARIA");
    S("61300000000", "MUTACOES PATRIMONIAIS DA DESPESA");
    F("61310010000", "AQUISICAO DE BENS MOVEIS");
    F("61310020000", "CONSTRUCAO DE BENS IMOVEIS");
    S("62000000000", "INDEPENDENTES DA EXECUCAO ORCAMENTARIA");
    S("62100000000", "INTERFERENCIAS ATIVAS");
    F("62110010000", "TRANSFERENCIAS FINANCEIRAS RECEBIDAS");
    S("62200000000", "INCORPORACOES DE ATIVOS");
    F("62210010000", "DOACOES RECEBIDAS");
    return a;
}

// Codes starting with 1, 3 or 5 have debit nature and all others credit; an empty code counts as
// 1. For example "21210010000" is C and "33390300100" is D.
QString natureOf(const QString& code)
{
    const QChar c = code.isEmpty() ? QLatin1Char('1') : code[0];
    return (c == QLatin1Char('1') || c == QLatin1Char('3') || c == QLatin1Char('5')) ? QStringLiteral("D") : QStringLiteral("C");
}

// Draws a 160 by 160 shield with a disc on a transparent background and returns it encoded as PNG;
// the colours are fixed RGB values.
QByteArray logoPng()
{
    QImage img(160, 160, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.setPen(QPen(QColor(0xc9, 0xa2, 0x27), 6));
    QPolygonF shield;
    shield << QPointF(20, 15) << QPointF(140, 15) << QPointF(140, 90) << QPointF(80, 148) << QPointF(20, 90);
    p.drawPolygon(shield);
    p.setPen(QColor(0xc9, 0xa2, 0x27));
    p.setBrush(QColor(0xc9, 0xa2, 0x27));
    p.drawEllipse(QPointF(80, 70), 22, 22);
    // The painter is ended before the image is saved, so every drawing step is in the saved image.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Joins the lines with CRLF, adds a final CRLF and writes UTF-8. An existing file is truncated,
// and one that cannot be opened raises runtime_error.
void writeIni(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Não foi possível gravar " + path).toStdString());
    f.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    f.write("\r\n");
}

// Day 0 is January 1st and dayOfYear counts the days after it, so 364 is December 31st in a common
// year but December 30th in a leap year.
QDateTime dt(int ano, int dayOfYear)
{
    return QDateTime(QDate(ano, 1, 1).addDays(dayOfYear), QTime(0, 0));
}

// What the default demo leaves for the opening checks and the printouts to
// show, none of which stops the routine generation (its source checks only
// refuse links left empty): a current account linked outside the bank
// accounts, and an extra revenue ficha whose account no extra expense ficha
// shares.
void plantaAchados(db::Connection& c)
{
    // Relinks current account 6099-3 from its bank account to a receivables account, which is
    // outside the bank accounts.
    c.execute(QStringLiteral("UPDATE DESCON SET BALCO_TCE = '11210020000' WHERE CONTA = '6099-3'"));
    // Links the extra revenue ficha 999, which fillYear adds only with pendencias.
    c.execute(QStringLiteral("UPDATE RECDIS SET BALCO_TCE = '11210030000' WHERE CODRE = '999' AND EXTRA = 'S'"));
}

// The asset module's year: purchases under the prefixes the incorporation
// maps to economic accounts (3311, 3312, 3313, 3342) and donations, in every
// month, older assets written off (marked for incorporation, unmarked, or
// sold), the six-digit accounts they use and the automatic-entry rules
// covering them. With pendências, a purchase under a prefix without economic
// account and an asset whose account is not in the chart.
void fillAssets(db::Connection& c, const Options& opt, int fornecedores)
{
    const int ano = opt.ano;
    const int n = std::max(1, opt.tamanho);
    // Has its own generator, seeded from the year, so the asset data draws nothing from fillYear's
    // generator and does not shift its values.
    std::mt19937 rng(27u + unsigned(ano));
    // rnd includes both ends; money draws in [lo, hi) and rounds to cents.
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto money = [&](int lo, int hi) { return std::round(std::uniform_real_distribution<double>(lo, hi)(rng) * 100.0) / 100.0; };
    // S wraps a UTF-8 literal as a text QVariant.
    auto S = [](const char* s) { return QVariant(QString::fromUtf8(s)); };

    // Six-digit accounts for the older chart CONPLA, all analytic (GRUPO "F"); the automatic rules
    // and the assets below refer to them.
    Inserter old(c, QStringLiteral("CONPLA"), {"BALCO", "TITCO", "D_C", "GRUPO"});
    struct Conta { const char* code; const char* title; const char* dc; };
    const Conta contas[] = {
        {"331101", "MOVEIS E UTENSILIOS", "D"}, {"331102", "EQUIPAMENTOS DE INFORMATICA", "D"}, {"331103", "VEICULOS E MAQUINAS", "D"},
        {"331201", "EDIFICIOS", "D"}, {"331202", "TERRENOS", "D"}, {"331301", "BENS NATURAIS E INDUSTRIAIS", "D"},
        {"334201", "OBRAS EM ANDAMENTO", "D"}, {"343103", "DEPRECIACAO ACUMULADA", "C"}, {"373101", "DIVIDA ATIVA TRIBUTARIA", "D"}, {"392101", "RECEBIMENTO DE CREDITOS", "C"},
        {"412101", "AQUISICAO DE BENS MOVEIS", "D"}, {"412102", "CONSTR E AQUISICAO DE BENS IMOVEIS", "D"},
        {"412103", "CONSTR E AQUIS DE BENS NAT IND", "D"}, {"412108", "OBRAS EM ANDAMENTO", "D"},
        {"431103", "INCORPORACAO DE BENS", "C"}, {"441104", "DEPRECIACAO DO EXERCICIO", "D"}};
    for (const Conta& a : contas)
        old.row({S(a.code), S(a.title), S(a.dc), S("F")});

    Inserter aut(c, QStringLiteral("CONAUT"), {"GRUPO", "D_C", "CONDI", "BALCO", "DISCRI"});
    struct Regra { const char* grupo; const char* dc; const char* condi; const char* balco; const char* discri; };
    const Regra regras[] = {
        {"3311", "D", "C", "391101", "INCORPORACAO DE BENS MOVEIS POR COMPRA"},
        {"3311", "D", "D", "431103", "INCORPORACAO DE BENS MOVEIS POR DOACAO"},
        {"3311", "C", "C", "391101", "BAIXA DE BENS MOVEIS POR VENDA"},
        {"3311", "C", "D", "441103", "BAIXA DE BENS MOVEIS INSERVIVEIS"},
        {"3312", "D", "C", "391101", "CONSTRUCAO E AQUISICAO DE BENS IMOVEIS"},
        {"3312", "D", "D", "431103", "INCORPORACAO DE BENS IMOVEIS POR DOACAO"},
        {"3312", "D", "R", "431103", "REAVALIACAO DE BENS IMOVEIS"},
        {"3312", "C", nullptr, "441103", "BAIXA DE BENS IMOVEIS"},
        {"3313", "D", nullptr, "391101", "AQUISICAO DE BENS NATURAIS E INDUSTRIAIS"},
        {"3342", "D", nullptr, "391101", "OBRAS EM ANDAMENTO"},
        {"3342", "C", nullptr, "391101", "CONCLUSAO DE OBRAS"},
        {"3731", "D", "L", "3911", "CANCELAMENTO DE DIVIDA ATIVA"},
        {"3731", "C", "P", "3921", "RECEBIMENTO DE DIVIDA ATIVA"},
        {"343103", "C", nullptr, "441104", "DEPRECIACAO DO EXERCICIO"}};
    // A null condition is written as SQL NULL, not as text.
    for (const Regra& r : regras)
        aut.row({S(r.grupo), S(r.dc), r.condi ? S(r.condi) : QVariant(), S(r.balco), S(r.discri)});

    Inserter cadpat(c, QStringLiteral("CADPAT"), {"NATUR", "CHAPA", "DISCR", "DATAE", "BALCO", "VATO3", "NOTA", "CODLO", "DESDO", "CODIF", "QUAN1", "REQUI", "ORIG", "DTPAG"});
    Inserter movbem(c, QStringLiteral("MOVBEM"), {"ID", "BEM", "NATUR", "DATA", "TIPO", "INCORPA"});
    struct Bem { const char* conta; const char* nome; int de, ate; };
    const Bem bens[] = {
        {"331101", "MESA DE ESCRITORIO", 300, 2500}, {"331101", "CADEIRA GIRATORIA", 200, 900}, {"331101", "ARMARIO DE ACO", 400, 1800},
        {"331102", "MICROCOMPUTADOR", 1800, 4500}, {"331102", "IMPRESSORA LASER", 700, 2600}, {"331103", "VEICULO UTILITARIO", 38000, 95000},
        {"331201", "PREDIO ESCOLAR", 150000, 480000}, {"331202", "TERRENO URBANO", 20000, 120000}, {"331301", "POCO ARTESIANO", 9000, 40000},
        {"334201", "AMPLIACAO DA UNIDADE DE SAUDE", 30000, 210000}};
    const int nBens = int(std::size(bens));
    // chapa numbers every asset from 1 in creation order and serves as the BEM of its movements;
    // mov numbers the movements.
    int chapa = 0, mov = 0;
    // Inserts one asset and returns its chapa. The payment date falls up to 20 days later but
    // reverts to the acquisition date when it would cross into the next year. The supplier is
    // drawn from 1 to fornecedores, and the invoice is NF 1000 plus chapa.
    auto bem = [&](const QString& natur, const Bem& b, const QDateTime& data, const QVariant& orig, const QString& conta) {
        ++chapa;
        const QDateTime pago = data.addDays(rnd(0, 20));
        cadpat.row({natur, chapa, S(b.nome), data, conta, money(b.de, b.ate), QStringLiteral("NF %1").arg(1000 + chapa), S("020201"),
                    S("01"), rnd(1, fornecedores), 1, QStringLiteral("REQ %1").arg(chapa), orig, pago.date().year() == data.date().year() ? pago : data});
        return chapa;
    };
    // the year's acquisitions: each month, a donation now and then
    for (int mes = 1; mes <= 12; ++mes)
        for (int k = 0; k < 2 * n; ++k) {
            // There are two purchases times tamanho in each month, each on a valid day of that
            // month.
            const Bem& b = bens[rnd(0, nBens - 1)];
            const QDate d(ano, mes, rnd(1, QDate(ano, mes, 1).daysInMonth()));
            // sorte 0, one draw in ten, is a donation "D"; 1 leaves the origin null; 2 to 9 are
            // purchases "C".
            const int sorte = rnd(0, 9);
            // no origin yet: the incorporation counts it as a purchase
            const QVariant orig = sorte == 0 ? S("D") : sorte == 1 ? QVariant() : S("C");
            // About a third go under NATUR 02 and the rest under 01.
            bem(rnd(0, 2) == 0 ? QStringLiteral("02") : QStringLiteral("01"), b, QDateTime(d, QTime(0, 0)), orig, QString::fromLatin1(b.conta));
        }
    // 334601 is in fillYear's older chart, while 339999 is neither there nor in the accounts
    // above.
    if (opt.pendencias) {
        bem(QStringLiteral("01"), {"334601", "BENS MOVEIS DIVERSOS", 500, 3000}, QDateTime(QDate(ano, 5, 12), QTime(0, 0)), S("C"), QStringLiteral("334601"));
        bem(QStringLiteral("01"), {"339999", "BEM SEM CONTA NO PLANO", 500, 3000}, QDateTime(QDate(ano, 8, 3), QTime(0, 0)), S("C"), QStringLiteral("339999"));
    }
    // older assets, some written off during the year; a transfer is no write-off
    for (int i = 0; i < 12 * n; ++i) {
        // Indices 0 to 5 of bens are the movables, on accounts 3311xx.
        const Bem& b = bens[rnd(0, 5)]; // movables only
        // Bought two years before, so they are not among the year's acquisitions that the older
        // journal incorporates.
        const int tag = bem(QStringLiteral("01"), b, QDateTime(QDate(ano - 2, rnd(1, 12), rnd(1, 28)), QTime(0, 0)), S("C"), QString::fromLatin1(b.conta));
        const QDateTime quando(QDate(ano, rnd(1, 12), rnd(1, 28)), QTime(0, 0));
        // i modulo 4 cycles through the outcomes, so 12×n assets give 3×n of each: a write-off
        // marked D, an unmarked write-off, a sale V and a transfer T.
        switch (i % 4) {
        case 0: movbem.row({++mov, tag, S("01"), quando, S("B"), S("D")}); break;
        case 1: movbem.row({++mov, tag, S("01"), quando, S("B"), QVariant()}); break; // marked when the write-offs are chosen
        case 2: movbem.row({++mov, tag, S("01"), quando, S("B"), S("V")}); break;     // sold: the revenue already took it
        default: movbem.row({++mov, tag, S("01"), quando, S("T"), QVariant()}); break;
        }
    }
}

} // namespace

Paths pathsFor(const Options& opt)
{
    // Every path derives from opt.dir: the year database is dados/KVIR_8/ARQ<ano>/KVIR<ano>.FDB,
    // the events database sits in TABDEF, and the audit database is in dados/ESOLVAR outside
    // KVIR_8.
    const QString root = QDir(opt.dir).absolutePath() + QStringLiteral("/dados/KVIR_8/");
    Paths p;
    p.kvirIni = QDir(opt.dir).absoluteFilePath(QStringLiteral("Kvir.ini"));
    p.xjqpaIni = QDir(opt.dir).absoluteFilePath(QStringLiteral("XJQPA.INI"));
    p.yearDir = root + QStringLiteral("ARQ%1/").arg(opt.ano);
    p.yearDb = p.yearDir + QStringLiteral("KVIR%1.FDB").arg(opt.ano);
    p.tabdefDir = root + QStringLiteral("TABDEF/");
    p.eventsDb = p.tabdefDir + QStringLiteral("XJQ_PA.FDB");
    p.auditDb = QDir(opt.dir).absolutePath() + QStringLiteral("/dados/ESOLVAR/ESOLVAR%1.FDB").arg(opt.ano);
    return p;
}

// One transaction holds the whole chart; the unified table receives only the code, title and grupo
// of each account.
void fillAudit(db::Connection& audit)
{
    db::Transaction tr(audit);
    Inserter ins(audit, QStringLiteral("AUX_PLANOUNICO"), {QStringLiteral("CONTA"), QStringLiteral("DESCRICAO"), QStringLiteral("GRUPO")});
    for (const Account& a : chart())
        ins.row({a.code, a.title, a.grupo});
    tr.commit();
}

// The script is read from the Qt resource file; a missing resource throws runtime_error before the
// database is touched.
void fillEvents(db::Connection& events)
{
    QFile f(QStringLiteral(":/db/demo/events.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("eventos de demonstração ausentes");
    db::runScript(events, QString::fromUtf8(f.readAll()));
}

namespace {

// One instance of each problem the budget-data verification and the unpaid
// commitments' screen look for. The commitments and the payment are dated
// in the previous year, so the year's journal does not take them.
void plantaPendenciasDaVerificacao(db::Connection& c, int ano)
{
    // A quoted SQL date literal for December 30th of the previous year, spliced into the
    // statements below.
    const QString anterior = QStringLiteral("'%1-12-30'").arg(ano - 1);
    // Read before anything is inserted, so ficha + 1 is the first number free in DESDIS, and the
    // DESORC row below takes it.
    const int ficha = c.scalar(QStringLiteral("SELECT MAX(FICHA) FROM DESDIS")).toInt();
    // These are SQL subqueries kept as text; each statement that splices one in evaluates it at
    // that point, not once here.
    const QString fichaComum = QStringLiteral("(SELECT MIN(FICHA) FROM DESDIS WHERE EXTRA='N' AND RESTOS='N')");
    const QString fichaRestos = QStringLiteral("(SELECT MIN(FICHA) FROM DESDIS WHERE BALCO LIKE '3211%')");
    // Evaluated inside each INSERT, so every commitment takes the maximum plus one at the moment
    // it is written.
    const QString proximoPk = QStringLiteral("(SELECT MAX(PKEMP)+1 FROM DESPES)");
    const QString proximoEmpenho = QStringLiteral("(SELECT MAX(NEMPG)+1 FROM DESPES)");

    // a revenue code on two budget fichas
    c.execute(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO, PREVI) "
                             "SELECT MAX(FICHA)+1, 1, '1990.99.00', '001', '01', '001', '001', 0 FROM RECORC"));
    // a budget ficha without its source-of-funds code
    c.execute(QStringLiteral("INSERT INTO DESORC (FICHA, EMPRESA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, "
                             "ELEMENTO, DESDOBRO, FONGRUPO, FONCODIGO, VINGRUPO, VINCODIGO, DOTAC) "
                             "VALUES (%1, 1, '020201', '04', '122', '0002', '2002', '3', '3', '90', '30', '01', '001', NULL, '001', '001', 0)")
                  .arg(ficha + 1));
    // a supplier without a tax number, with one commitment
    c.execute(QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, INSMF) SELECT MAX(CODIF)+1, 'FORNECEDOR SEM DOCUMENTO', NULL FROM DESFOR"));
    // Copies the classification and vínculo from the DESDIS row of fichaSql. classificacao fills
    // CODLO_ANT, CATEC_ANT and CFPRO_ANT in that order. tipo is quoted here, while valor and
    // fornecedor are spliced as given.
    const auto empenho = [&](const QString& fichaSql, const QString& tipo, const QString& valor, const QString& fornecedor, const QString& classificacao) {
        c.execute(QStringLiteral("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, TPEM, DATAE, VADEM, CODIF, SUBEM, PRODU, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, "
                                 "DESDOBRO, VINGRUPO, VINCODIGO, PKEMPR, CODLO_ANT, CATEC_ANT, CFPRO_ANT, FRG) "
                                 "SELECT %1, %2, D.FICHA, '%3', %4, %5, %6, 0, 'Pendência da verificação', D.CATEGORIA, D.GRUPO, D.MODALIDADE, D.ELEMENTO, "
                                 "D.DESDOBRO, D.VINGRUPO, D.VINCODIGO, NULL, %7, '001' FROM DESDIS D WHERE D.FICHA = %8")
                      .arg(proximoPk, proximoEmpenho, tipo, anterior, valor, fornecedor, classificacao, fichaSql));
    };
    // The unit, category and functional program, in the order CODLO_ANT, CATEC_ANT, CFPRO_ANT.
    const QString completa = QStringLiteral("'020201', '3.3.90.30.01', '04.122.0002.2002.0001'");
    // Goes to the supplier just added, the highest CODIF, which the payment's apportionment below
    // looks up again.
    empenho(fichaComum, QStringLiteral("OR"), QStringLiteral("100"), QStringLiteral("(SELECT MAX(CODIF) FROM DESFOR)"), completa);
    // commitment kinds with the wrong sign
    empenho(fichaComum, QStringLiteral("OR"), QStringLiteral("-50"), QStringLiteral("1"), completa);
    // Suppliers 1 to 4 here are among the twenty that fillYear inserts.
    empenho(fichaComum, QStringLiteral("AN"), QStringLiteral("50"), QStringLiteral("1"), completa);
    // unpaid commitments without unit, functional or category, and one
    // whose category lacks its subelement (99 completes it)
    empenho(fichaRestos, QStringLiteral("OR"), QStringLiteral("300"), QStringLiteral("1"), QStringLiteral("NULL, '3.3.90.30.01', '04.122.0002.2002.0001'"));
    empenho(fichaRestos, QStringLiteral("OR"), QStringLiteral("310"), QStringLiteral("2"), QStringLiteral("'020201', '3.3.90.30.01', NULL"));
    empenho(fichaRestos, QStringLiteral("OR"), QStringLiteral("320"), QStringLiteral("3"), QStringLiteral("'020201', NULL, '04.122.0002.2002.0001'"));
    // 3.3.90.30.00 names no subelement; the TABCATEC row below adds 3.3.90.30.99.
    empenho(fichaRestos, QStringLiteral("OR"), QStringLiteral("330"), QStringLiteral("4"), QStringLiteral("'020201', '3.3.90.30.00', '04.122.0002.2002.0001'"));
    c.execute(QStringLiteral("INSERT INTO TABCATEC (CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3.3.90.30.99', '3', '3', '90', '30', '99', 'OUTROS MATERIAIS DE CONSUMO')"));
    // a payment order dated outside the year: the supplier's commitment,
    // paid from an account of the ficha's own entity
    c.execute(QStringLiteral("INSERT INTO ORDPAG (ORDPG, DTPAG, COMP, VALOR, CONTA, EMPRESA) "
                             "SELECT (SELECT MAX(ORDPG)+1 FROM ORDPAG), %1, 'S', 100, MIN(C.CONTA), D.EMPRESA FROM DESDIS D "
                             "JOIN DESCON C ON C.EMPRESA = D.EMPRESA AND C.BALCO_TCE IS NOT NULL WHERE D.FICHA = %2 GROUP BY D.EMPRESA")
                  .arg(anterior, fichaComum));
    // Apportions the newest payment order in full to the commitment of the highest-CODIF supplier;
    // the scalar subquery finds one row because that supplier has only the commitment planted
    // above.
    c.execute(QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, ORDPG, PKEMP, CONTA, VALOR) SELECT (SELECT MAX(ID)+1 FROM RATEIO_PAGAMENTO), O.ORDPG, "
                             "(SELECT PKEMP FROM DESPES WHERE CODIF = (SELECT MAX(CODIF) FROM DESFOR)), O.CONTA, O.VALOR "
                             "FROM ORDPAG O WHERE O.ORDPG = (SELECT MAX(ORDPG) FROM ORDPAG)"));
}

} // namespace

// ===== the older journal (CONDIA, six-digit chart CONPLA) =================
// A year of the suite's older journal built from the budget data above, so
// that the journal checks find it consistent: the opening, the commitments,
// collections, supplementations, payments, asset variations and the closing.
// With pendencias a few faults are planted for the checks to find.

namespace {

// One line of an older journal entry: the account, the value and the side.
struct LinhaAntiga {
    QString balco;
    double valor;
    bool debito;
};

// One entry: its date, IE kind, description, lines and vínculo; all its lines share one IMP number
// when written.
struct LancamentoAntigo {
    QDateTime data;
    int ie;
    QString discri;
    QList<LinhaAntiga> linhas;
    QString vingrupo = QStringLiteral("001"), vincodigo = QStringLiteral("001");
};

// A two-line entry that debits and credits the same value, so it balances by construction.
LancamentoAntigo partida(const QDateTime& data, int ie, const QString& discri, const QString& debito, const QString& credito, double valor)
{
    return {data, ie, discri, {{debito, valor, true}, {credito, valor, false}}};
}

void fillOlderJournal(db::Connection& c, const Options& opt)
{
    const int ano = opt.ano;
    // the accounts the journal needs beside those of the six-digit chart above
    {
        // Added before titles and natures are read, so these accounts get theirs in the journal.
        Inserter mais(c, QStringLiteral("CONPLA"), {"BALCO", "TITCO", "D_C", "GRUPO"});
        const char* contas[][3] = {{"111101", "PREVISAO DA RECEITA", "C"},     {"112101", "RECEITA A REALIZAR", "D"},
                                   {"121101", "DOTACAO ORCAMENTARIA", "C"},   {"131101", "CREDITO DISPONIVEL", "D"},
                                   {"241101", "RECEITA ORCAMENTARIA", "C"},    {"281101", "SALDO DO EXERCICIO ANTERIOR", "C"}};
        for (const auto& a : contas)
            mais.row({QString::fromLatin1(a[0]), QString::fromLatin1(a[1]), QString::fromLatin1(a[2]), QStringLiteral("F")});
    }
    // reinforcements count as any commitment in the committed-expense check
    c.execute(QStringLiteral("UPDATE PARAMEDU SET RD = 'N'"));

    // Titles cut to 30 characters and the nature of each account, read from CONPLA; an account
    // absent there gets an empty title and counts as debit nature.
    QMap<QString, QString> titulo;
    QMap<QString, QString> natureza;
    {
        db::Query q(c);
        for (q.open(QStringLiteral("SELECT BALCO, TITCO, D_C FROM CONPLA")); !q.eof(); q.next()) {
            titulo[q.text(QStringLiteral("BALCO"))] = q.text(QStringLiteral("TITCO")).left(30);
            natureza[q.text(QStringLiteral("BALCO"))] = q.text(QStringLiteral("D_C"));
        }
    }
    // The first and last day of the year at midnight; the opening and closing entries are dated
    // here and sort by IE within the day.
    const QDateTime inicio(QDate(ano, 1, 1), QTime(0, 0));
    const QDateTime fim(QDate(ano, 12, 31), QTime(0, 0));
    QList<LancamentoAntigo> l;
    // Each sum is read as a double from a scalar query, and COALESCE turns an empty table into a
    // zero-value entry rather than a null one.
    auto soma = [&](const QString& sql) { return c.scalar(sql).toDouble(); };

    // opening: appropriations, revenue forecast, bank balances
    l << partida(inicio, 1, QStringLiteral("ABERTURA DAS DOTACOES ORCAMENTARIAS DO EXERCICIO"), QStringLiteral("131101"), QStringLiteral("121101"),
                 soma(QStringLiteral("SELECT COALESCE(SUM(DOTAC), 0) FROM DESDIS WHERE EXTRA = 'N'")));
    l << partida(inicio, 2, QStringLiteral("PREVISAO DA RECEITA DO EXERCICIO"), QStringLiteral("112101"), QStringLiteral("111101"),
                 soma(QStringLiteral("SELECT COALESCE(SUM(PREVI), 0) FROM RECORC")));
    l << partida(inicio, 3, QStringLiteral("SALDO BANCARIO DO EXERCICIO ANTERIOR"), QStringLiteral("211201"), QStringLiteral("281101"),
                 soma(QStringLiteral("SELECT COALESCE(SUM(SALDOINICIAL), 0) FROM DESCON")));

    // commitments of budget fichas (unpaid ones of the previous year at their own date, as an opening)
    {
        db::Query q(c);
        // Covers only non-extra fichas with a date. Ordering by PKEMP keeps each commitment before
        // its annulment ahead of the stable sort below.
        for (q.open(QStringLiteral("SELECT E.NEMPG, E.DATAE, E.VADEM, E.TPEM, E.VINGRUPO, E.VINCODIGO, D.RESTOS FROM DESPES E "
                                   "INNER JOIN DESDIS D ON D.FICHA = E.FICHA WHERE D.EXTRA = 'N' AND E.DATAE IS NOT NULL ORDER BY E.PKEMP"));
             !q.eof(); q.next()) {
            const double v = q.field(QStringLiteral("VADEM")).toDouble();
            const bool restos = q.text(QStringLiteral("RESTOS")) == QLatin1String("S");
            const QString discri = (restos ? QStringLiteral("RESTOS A PAGAR - EMPENHO ") : v < 0 ? QStringLiteral("ANULACAO DO EMPENHO ") : QStringLiteral("EMPENHO "))
                                   + q.text(QStringLiteral("NEMPG"));
            // A positive restos commitment takes IE 3, like the opening, and any other positive
            // one IE 7. A negative value such as -50 is an annulment: it takes IE 7 whatever
            // RESTOS says, swaps the sides and posts 50.
            LancamentoAntigo e = v >= 0 ? partida(q.field(QStringLiteral("DATAE")).toDateTime(), restos ? 3 : 7, discri, QStringLiteral("131101"), QStringLiteral("163101"), v)
                                        : partida(q.field(QStringLiteral("DATAE")).toDateTime(), 7, discri, QStringLiteral("163101"), QStringLiteral("131101"), -v);
            e.vingrupo = q.text(QStringLiteral("VINGRUPO"));
            e.vincodigo = q.text(QStringLiteral("VINCODIGO"));
            l << e;
        }
    }
    // collections of budget revenue: the budget and the financial sides
    {
        db::Query q(c);
        // Each collection is a four-line IE 8 entry whose budget side (153101 and 112101) and
        // financial side (211201 and 241101) each balance on their own.
        for (q.open(QStringLiteral("SELECT R.NLANC, R.DTLAN, R.VAREC, D.VINGRUPO, D.VINCODIGO FROM RECEIT R INNER JOIN RECDIS D ON D.FICHA = R.FICHA "
                                   "WHERE D.EXTRA = 'N' ORDER BY R.NLANC"));
             !q.eof(); q.next()) {
            const double v = q.field(QStringLiteral("VAREC")).toDouble();
            LancamentoAntigo e{q.field(QStringLiteral("DTLAN")).toDateTime(), 8, QStringLiteral("ARRECADACAO DA RECEITA - LANC. ") + q.text(QStringLiteral("NLANC")),
                               {{QStringLiteral("153101"), v, true}, {QStringLiteral("112101"), v, false},
                                {QStringLiteral("211201"), v, true}, {QStringLiteral("241101"), v, false}}};
            e.vingrupo = q.text(QStringLiteral("VINGRUPO"));
            e.vincodigo = q.text(QStringLiteral("VINCODIGO"));
            l << e;
        }
    }
    // supplementations: by annulment of another ficha, and by excess of collection
    {
        db::Query q(c);
        // IE 2 in DESALD is an excess of collection and gives a four-line entry. Otherwise the
        // sign decides: a positive value is a supplementation, and zero or a negative value is an
        // annulment posted at its absolute value.
        for (q.open(QStringLiteral("SELECT ID, FICHA, DATA, IE, VALOR FROM DESALD ORDER BY ID")); !q.eof(); q.next()) {
            const double v = q.field(QStringLiteral("VALOR")).toDouble();
            const QDateTime d = q.field(QStringLiteral("DATA")).toDateTime();
            const QString ficha = q.text(QStringLiteral("FICHA"));
            if (q.field(QStringLiteral("IE")).toInt() == 2)
                l << LancamentoAntigo{d, 9, QStringLiteral("SUPLEMENTACAO POR EXCESSO DE ARRECADACAO - FICHA ") + ficha,
                                      {{QStringLiteral("131101"), v, true}, {QStringLiteral("151102"), v, false},
                                       {QStringLiteral("112101"), v, true}, {QStringLiteral("161102"), v, false}}};
            else if (v > 0)
                l << partida(d, 9, QStringLiteral("SUPLEMENTACAO POR ANULACAO - FICHA ") + ficha, QStringLiteral("131101"), QStringLiteral("151101"), v);
            else
                l << partida(d, 9, QStringLiteral("ANULACAO DE DOTACAO - FICHA ") + ficha, QStringLiteral("151101"), QStringLiteral("131101"), -v);
        }
    }
    // payments of budget fichas, one entry per apportioned payment
    {
        db::Query q(c);
        // One IE 13 entry for each apportioned payment in VIEWVAPAG, debiting 242101 and crediting
        // 211201.
        for (q.open(QStringLiteral("SELECT V.ID, V.ORDPG, V.DTPAG, V.VAPAG, V.VINGRUPO, V.VINCODIGO FROM VIEWVAPAG V INNER JOIN DESDIS D ON D.FICHA = V.FICHA "
                                   "WHERE D.EXTRA = 'N' AND V.DTPAG IS NOT NULL ORDER BY V.ID"));
             !q.eof(); q.next()) {
            LancamentoAntigo e = partida(q.field(QStringLiteral("DTPAG")).toDateTime(), 13, QStringLiteral("PAGAMENTO DA ORDEM ") + q.text(QStringLiteral("ORDPG")),
                                         QStringLiteral("242101"), QStringLiteral("211201"), q.field(QStringLiteral("VAPAG")).toDouble());
            e.vingrupo = q.text(QStringLiteral("VINGRUPO"));
            e.vincodigo = q.text(QStringLiteral("VINCODIGO"));
            l << e;
        }
    }
    // assets bought this year: the patrimonial and the economic variation
    {
        db::Query q(c);
        // The year is spliced in as a number, so assets bought two years earlier are left out.
        // Each incorporation debits the asset's own BALCO, so an account absent from CONPLA, such
        // as 339999, gets an empty title.
        for (q.open(QStringLiteral("SELECT CHAPA, DISCR, DATAE, BALCO, VATO3 FROM CADPAT WHERE EXTRACT(YEAR FROM DATAE) = ") + QString::number(ano)
                    + QStringLiteral(" ORDER BY NATUR, CHAPA"));
             !q.eof(); q.next()) {
            const double v = q.field(QStringLiteral("VATO3")).toDouble();
            l << LancamentoAntigo{q.field(QStringLiteral("DATAE")).toDateTime(), 10,
                                  QStringLiteral("INCORPORACAO DO BEM ") + q.text(QStringLiteral("CHAPA")) + QStringLiteral(" - ") + q.text(QStringLiteral("DISCR")),
                                  {{q.text(QStringLiteral("BALCO")), v, true}, {QStringLiteral("391101"), v, false},
                                   {QStringLiteral("441103"), v, true}, {QStringLiteral("491101"), v, false}}};
        }
    }

    // closing of the budget system
    double empenhado = 0, pago = 0, arrecadado = 0;
    // Totals over the entries built so far. empenhado nets the 163101 credits minus debits, while
    // pago and arrecadado take the debits of 242101 and 153101. The faults planted below come
    // later, so these totals leave them out.
    for (const LancamentoAntigo& e : std::as_const(l))
        for (const LinhaAntiga& x : e.linhas) {
            if (x.balco == QLatin1String("163101"))
                empenhado += x.debito ? -x.valor : x.valor;
            else if (x.balco == QLatin1String("242101") && x.debito)
                pago += x.valor;
            else if (x.balco == QLatin1String("153101") && x.debito)
                arrecadado += x.valor;
        }
    // The closings are dated on the last day with IE 34 to 36, each for its total rounded to
    // cents.
    l << partida(fim, 34, QStringLiteral("ENCERRAMENTO DA DESPESA EMPENHADA"), QStringLiteral("163101"), QStringLiteral("121101"), std::round(empenhado * 100) / 100);
    l << partida(fim, 35, QStringLiteral("ENCERRAMENTO DA DESPESA PAGA"), QStringLiteral("241101"), QStringLiteral("242101"), std::round(pago * 100) / 100);
    l << partida(fim, 36, QStringLiteral("ENCERRAMENTO DA RECEITA ARRECADADA"), QStringLiteral("111101"), QStringLiteral("153101"), std::round(arrecadado * 100) / 100);

    if (opt.pendencias) {
        // one of each fault the journal checks look for
        auto da = [&](int ie, int mes) -> LancamentoAntigo* {
            for (LancamentoAntigo& e : l)
                if (e.ie == ie && e.data.date().month() == mes && e.data.date().year() == ano)
                    return &e;
            return nullptr;
        };
        // The indices follow the collection entry's line order: 2 is the 211201 debit and 3 the
        // 241101 credit.
        if (LancamentoAntigo* e = da(8, 5))
            e->linhas[2].valor += 10.0; // the financial side 10,00 over: the entry does not balance
        if (LancamentoAntigo* e = da(8, 6))
            e->linhas[2].balco = QStringLiteral("211209"); // an account the chart lacks
        if (LancamentoAntigo* e = da(8, 7))
            e->linhas[3].balco = QStringLiteral("200000"); // a title account
        if (LancamentoAntigo* e = da(7, 8))
            e->discri = QStringLiteral("EMPENHO ? - COMPLETAR A DISCRIMINACAO");
        // Both sides of a payment grow by 25, so the entry still balances but no longer agrees
        // with the payment tables.
        if (LancamentoAntigo* e = da(13, 3)) {
            e->linhas[0].valor += 25.0; // March's payments differ from the journal
            e->linhas[1].valor += 25.0;
        }
    }

    // in the order of the journal: date, kind, entry
    std::stable_sort(l.begin(), l.end(), [](const LancamentoAntigo& a, const LancamentoAntigo& b) {
        // stable_sort keeps the build order among entries with the same date and kind.
        return a.data != b.data ? a.data < b.data : a.ie < b.ie;
    });
    // SEQUENCIA and SEQ both take the running line number, written as double; IMP numbers the
    // entry and is shared by its lines.
    Inserter condia(c, QStringLiteral("CONDIA"), {"SEQUENCIA", "SEQ", "BALCO", "TITCO", "DATAE", "HISTO", "DEBIT", "CREDI", "IE", "DISCRI", "IMP", "VINGRUPO", "VINCODIGO"});
    QMap<QString, std::pair<double, double>> movimento;
    qint64 seq = 0;
    int imp = 0;
    for (const LancamentoAntigo& e : std::as_const(l)) {
        ++imp;
        for (const LinhaAntiga& x : e.linhas) {
            ++seq;
            // Each line is rounded to cents once, and the same rounded value goes into the row and
            // into the account totals.
            const double v = std::round(x.valor * 100) / 100;
            // An empty vínculo read from a source row falls back to 001, and HISTO stays null.
            condia.row({double(seq), double(seq), x.balco, titulo.value(x.balco), e.data, QVariant(), x.debito ? v : 0.0, x.debito ? 0.0 : v, e.ie,
                        e.discri, imp, e.vingrupo.isEmpty() ? QStringLiteral("001") : e.vingrupo, e.vincodigo.isEmpty() ? QStringLiteral("001") : e.vincodigo});
            // For each account, movimento keeps debits in first and credits in second.
            auto& m = movimento[x.balco];
            (x.debito ? m.first : m.second) += v;
        }
    }
    // GEN_CONDIA is set to the last line number, so the next generated number follows the demo's
    // lines.
    c.execute(QStringLiteral("SET GENERATOR GEN_CONDIA TO ") + QString::number(seq));
    // the chart's balances, each on the side of its nature
    db::Statement saldo(c, QStringLiteral("UPDATE CONPLA SET DEBIT = ?, CREDIT = ?, SALDO = ? WHERE BALCO = ?"));
    for (auto it = movimento.cbegin(); it != movimento.cend(); ++it) {
        // SALDO is credit minus debit for accounts of nature C and debit minus credit for the
        // rest: debits of 100 and credits of 30 give 70 on a D account and -70 on a C account. An
        // account absent from CONPLA updates no row.
        const double d = std::round(it->first * 100) / 100, cr = std::round(it->second * 100) / 100;
        saldo.setDouble(0, d);
        saldo.setDouble(1, cr);
        saldo.setDouble(2, natureza.value(it.key()) == QLatin1String("C") ? cr - d : d - cr);
        saldo.setString(3, it.key());
        saldo.execute();
    }
}

} // namespace

void fillYear(db::Connection& c, const Options& opt)
{
    const int ano = opt.ano;
    const int n = std::max(1, opt.tamanho);
    // Seeded from the year. Every draw below, including those inside vincFor, money and pay,
    // consumes this one generator, so adding or removing a draw shifts all later values.
    std::mt19937 rng(20080101u + unsigned(ano));
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto money = [&](int lo, int hi) { return std::round(std::uniform_real_distribution<double>(lo, hi)(rng) * 100.0) / 100.0; };
    auto S = [](const char* s) { return QVariant(QString::fromUtf8(s)); };

    // One transaction spans the whole year, including the assets, the planted faults and the older
    // journal; commit comes only at the end.
    db::Transaction tr(c);

    // MEXER holds the year as text, which Tdm::exercicio reads back with toInt.
    Inserter(c, QStringLiteral("CADCLI"), {"CLNT1", "ENDERE", "CIDADE", "EST", "CGC", "MEXER", "RODAPE"})
        .row({S("PREFEITURA MUNICIPAL DE SANTA CLARA DO OESTE"), S("RUA XV DE NOVEMBRO, 100 - CENTRO"), S("SANTA CLARA DO OESTE"),
              S("SP"), S("46.123.456/0001-99"), QString::number(ano), S("Contabilidade Municipal")});
    {
        // binary blob through a hex literal keeps the data layer text-only
        const QByteArray png = logoPng();
        c.execute(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (x'%1', 'S')").arg(QString::fromLatin1(png.toHex())));
    }

    // entities, groups, vínculos
    Inserter emp(c, QStringLiteral("TABEMPRESA"), {"EMPRESA", "NOME"});
    emp.row({1, S("Prefeitura Municipal de Santa Clara do Oeste")});
    emp.row({2, S("Câmara Municipal de Santa Clara do Oeste")});
    emp.row({3, S("Instituto de Previdência dos Servidores")});
    emp.row({4, S("Serviço Autônomo de Água e Esgoto")});
    Inserter gr(c, QStringLiteral("TABEMPGRUPO"), {"GRUPO", "DESCRICAO"});
    gr.row({1, S("ADMINISTRACAO DIRETA")});
    gr.row({2, S("ADMINISTRACAO INDIRETA")});
    Inserter rel(c, QStringLiteral("TABEMPREL"), {"EMPRESA", "GRUPO"});
    rel.row({1, 1});
    rel.row({2, 1});
    rel.row({3, 2});
    rel.row({4, 2});
    Inserter vg(c, QStringLiteral("VINGRUPO"), {"VINGRUPO", "VINGRUPONOME", "ADMINISTRACAO"});
    Inserter vc(c, QStringLiteral("VINCODIGO"), {"VINGRUPO", "VINCODIGO", "VINCODIGONOME"});
    // Each vínculo group's codes are numbered 001, 002 and so on in list order.
    struct V { const char* g; const char* name; const char* adm; QStringList codes; };
    const QList<V> vincs = {
        {"001", "TESOURO - RECURSOS PROPRIOS", "D", {"GERAL", "CONTRAPARTIDA", "PODER LEGISLATIVO"}},
        {"002", "EDUCACAO", "D", {"ENSINO FUNDAMENTAL", "FUNDEB 60%", "FUNDEB 40%", "SALARIO EDUCACAO"}},
        {"003", "SAUDE", "D", {"ATENCAO BASICA", "MEDIA E ALTA COMPLEXIDADE", "VIGILANCIA EM SAUDE"}},
        {"004", "PREVIDENCIA PROPRIA", "I", {"RPPS - PLANO FINANCEIRO"}},
        {"005", "SANEAMENTO - SAAE", "I", {"AGUA", "ESGOTO"}},
    };
    for (const V& v : vincs) {
        vg.row({S(v.g), S(v.name), S(v.adm)});
        for (int i = 0; i < v.codes.size(); ++i)
            vc.row({S(v.g), QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), v.codes[i]});
    }
    // entity -> vínculo groups used by its fichas
    auto vincFor = [&](int empresa) -> std::pair<QString, QString> {
        switch (empresa) {
        case 3: return {QStringLiteral("004"), QStringLiteral("001")};
        case 4: return {QStringLiteral("005"), QStringLiteral("%1").arg(rnd(1, 2), 3, 10, QLatin1Char('0'))};
        case 2: return {QStringLiteral("001"), QStringLiteral("003")}; // the Câmara's own vínculo
        default: {
            const int g = rnd(1, 3);
            const int maxc = g == 1 ? 2 : g == 2 ? 4 : 3;
            return {QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0')), QStringLiteral("%1").arg(rnd(1, maxc), 3, 10, QLatin1Char('0'))};
        }
        }
    };

    // budget classification registers
    Inserter(c, QStringLiteral("TABPODER"), {"PODER", "NOME"}).row({S("01"), S("PODER LEGISLATIVO")});
    Inserter(c, QStringLiteral("TABPODER"), {"PODER", "NOME"}).row({S("02"), S("PODER EXECUTIVO")});
    // CODLO joins poder, órgão and unidade, so 02, 03 and 02 give 020302; empresa picks the entity
    // whose fichas the unit gets.
    struct U { const char* p; const char* o; const char* u; const char* name; int empresa; };
    const QList<U> units = {
        {"01", "01", "01", "CAMARA MUNICIPAL", 2},
        {"02", "01", "01", "GABINETE DO PREFEITO", 1},
        {"02", "02", "01", "SECRETARIA DE ADMINISTRACAO", 1},
        {"02", "03", "01", "SECRETARIA DE EDUCACAO", 1},
        {"02", "03", "02", "FUNDEB", 1},
        {"02", "04", "01", "FUNDO MUNICIPAL DE SAUDE", 1},
        {"02", "05", "01", "INSTITUTO DE PREVIDENCIA", 3},
        {"02", "06", "01", "SERVICO AUTONOMO DE AGUA E ESGOTO", 4},
    };
    Inserter org(c, QStringLiteral("TABORGAO"), {"PODER", "ORGAO", "NOME"});
    Inserter uni(c, QStringLiteral("TABUNIDADE"), {"CODLO", "PODER", "ORGAO", "UNIDADE", "NOME"});
    // Each órgão is inserted once, named after the first unit listed under it.
    QSet<QString> orgaos;
    for (const U& u : units) {
        const QString key = QString::fromLatin1(u.p) + QString::fromLatin1(u.o);
        if (!orgaos.contains(key)) {
            orgaos.insert(key);
            org.row({S(u.p), S(u.o), QStringLiteral("ORGAO ") + QString::fromLatin1(u.name)});
        }
        uni.row({QString::fromLatin1(u.p) + QString::fromLatin1(u.o) + QString::fromLatin1(u.u), S(u.p), S(u.o), S(u.u), S(u.name)});
    }
    Inserter fun(c, QStringLiteral("TABFUNCAO"), {"FUNCAO", "NOME"});
    for (auto [f, nm] : {std::pair{"01", "LEGISLATIVA"}, {"04", "ADMINISTRACAO"}, {"09", "PREVIDENCIA SOCIAL"}, {"10", "SAUDE"}, {"12", "EDUCACAO"}, {"17", "SANEAMENTO"}})
        fun.row({S(f), S(nm)});
    Inserter sub(c, QStringLiteral("TABSUBFUNCAO"), {"SUBFUNCAO", "NOME"});
    for (auto [f, nm] : {std::pair{"031", "ACAO LEGISLATIVA"}, {"122", "ADMINISTRACAO GERAL"}, {"272", "PREVIDENCIA DO REGIME ESTATUTARIO"}, {"301", "ATENCAO BASICA"}, {"361", "ENSINO FUNDAMENTAL"}, {"512", "SANEAMENTO BASICO URBANO"}})
        sub.row({S(f), S(nm)});
    Inserter prog(c, QStringLiteral("TABPROGRAMA"), {"PROGRAMA", "NOME"});
    Inserter pa(c, QStringLiteral("TABPROJATIV"), {"PROJATIV", "NOME"});
    Inserter acao(c, QStringLiteral("TABACAO"), {"PROJATIV", "ACAO", "NOME"});
    // Programs and project/activities are separate lists, and each project/activity gets a single
    // action 0001.
    for (auto [p, nm] : {std::pair{"0001", "PROCESSO LEGISLATIVO"}, {"0002", "GESTAO ADMINISTRATIVA"}, {"0003", "EDUCACAO DE QUALIDADE"}, {"0004", "SAUDE PARA TODOS"}, {"0005", "PREVIDENCIA"}, {"0006", "AGUA E ESGOTO"}}) {
        prog.row({S(p), S(nm)});
    }
    for (auto [p, nm] : {std::pair{"2001", "MANUTENCAO DA CAMARA"}, {"2002", "MANUTENCAO DA ADMINISTRACAO"}, {"2003", "MANUTENCAO DO ENSINO"}, {"2004", "MANUTENCAO DA SAUDE"}, {"1001", "CONSTRUCAO DE ESCOLA"}}) {
        pa.row({S(p), S(nm)});
        acao.row({S(p), S("0001"), QStringLiteral("ACAO ") + QString::fromLatin1(nm)});
    }
    Inserter cat(c, QStringLiteral("TABCATEGORIA"), {"CATEGORIA", "NOME"});
    cat.row({S("3"), S("DESPESAS CORRENTES")});
    cat.row({S("4"), S("DESPESAS DE CAPITAL")});
    Inserter tgr(c, QStringLiteral("TABGRUPO"), {"GRUPO", "NOME"});
    tgr.row({S("1"), S("PESSOAL E ENCARGOS SOCIAIS")});
    tgr.row({S("3"), S("OUTRAS DESPESAS CORRENTES")});
    tgr.row({S("4"), S("INVESTIMENTOS")});
    Inserter mod(c, QStringLiteral("TABMODALIDADE"), {"MODALIDADE", "NOME"});
    mod.row({S("90"), S("APLICACOES DIRETAS")});
    mod.row({S("91"), S("APLICACAO DIRETA DECORRENTE DE OPERACAO ENTRE ORGAOS")});
    Inserter tel(c, QStringLiteral("TABELEMENTO"), {"ELEMENTO", "NOME"});
    Inserter catec(c, QStringLiteral("TABCATEC"), {"CATEC", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME"});
    QSet<QString> els;
    // TABELEMENTO gets each element code once, even where it recurs (39 appears under modalities
    // 90 and 91), named after its first occurrence.
    for (const Element& e : elements()) {
        if (!els.contains(QLatin1String(e.el))) {
            els.insert(QLatin1String(e.el));
            tel.row({S(e.el), S(e.name)});
        }
        for (int i = 0; i < e.subs.size(); ++i) {
            const QString d = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            // CATEC is the dotted code, for example 3.3.90.30.01.
            catec.row({QStringLiteral("%1.%2.%3.%4.%5").arg(QLatin1String(e.cat), QLatin1String(e.grp), QLatin1String(e.mod), QLatin1String(e.el), d),
                       S(e.cat), S(e.grp), S(e.mod), S(e.el), d, e.subs[i]});
        }
    }
    // Starts with RD "F"; fillOlderJournal later sets it to "N".
    Inserter(c, QStringLiteral("PARAMEDU"), {"RD"}).row({S("F")});

    // the chart: the audit court's layout and the older six-digit one
    Inserter pla(c, QStringLiteral("CONPLA_TCE"), {"BALCO", "GRUPO", "TITCO", "CREDIT", "DEBIT", "SALDO", "D_C"});
    // The same chart as the audit database, with zero totals and each account's nature taken from
    // natureOf.
    for (const Account& a : chart())
        pla.row({a.code, a.grupo, a.title, 0.0, 0.0, 0.0, natureOf(a.code)});
    Inserter old(c, QStringLiteral("CONPLA"), {"BALCO", "TITCO", "D_C", "GRUPO"});
    struct OldAccount { const char* code; const char* title; const char* dc; };
    const QList<OldAccount> oldChart = {
        {"100000", "SISTEMA ORCAMENTARIO", "D"}, {"151101", "SUPLEMENTACOES POR ANULACAO", "D"}, {"151102", "SUPLEMENTACOES POR EXCESSO", "D"},
        {"153101", "RECEITA ARRECADADA", "C"}, {"161102", "EXCESSO DE ARRECADACAO", "C"}, {"163101", "DESPESA EMPENHADA", "D"},
        {"200000", "SISTEMA FINANCEIRO", "D"}, {"211101", "CAIXA", "D"}, {"211201", "BANCOS CONTA MOVIMENTO", "D"}, {"242101", "DESPESA PAGA", "D"},
        {"300000", "SISTEMA PATRIMONIAL", "D"}, {"321100", "RESTOS A PAGAR", "C"}, {"334601", "BENS MOVEIS", "D"}, {"343101", "BENS IMOVEIS", "D"},
        {"391101", "VARIACOES PATRIMONIAIS", "C"}, {"400000", "SISTEMA DE COMPENSACAO", "D"}, {"441103", "BAIXA DE BENS", "D"}, {"491101", "VARIACOES ECONOMICAS", "D"},
        {"335201", "VEICULOS", "D"}, {"335202", "EQUIPAMENTOS", "D"}};
    for (const OldAccount& a : oldChart) // headings end in 00 and have a blank GRUPO
        old.row({S(a.code), S(a.title), S(a.dc), QString::fromLatin1(a.code).endsWith(QLatin1String("00")) ? S(" ") : S("F")});
    Inserter aut(c, QStringLiteral("CONAUT"), {"GRUPO", "D_C", "CONDI", "BALCO", "DISCRI"});
    aut.row({S("3346"), S("D"), S("C"), S("391101"), S("INCORPORACAO DE BENS MOVEIS POR COMPRA")});
    aut.row({S("3346"), S("C"), S("D"), S("491101"), S("BAIXA DE BENS INSERVIVEIS")});
    aut.row({S("3431"), S("D"), S("C"), S("391101"), S("INCORPORACAO DE BENS IMOVEIS")});
    aut.row({S("3352"), S("D"), S("R"), S("391101"), S("REAVALIACAO DE BENS")});

    Inserter his(c, QStringLiteral("CONHIS"), {"HISTO", "DISCRI"});
    const char* histories[] = {"VALOR REFERENTE A PAGAMENTO DE FOLHA", "VALOR REFERENTE A ARRECADACAO DO DIA",
                               "TRANSFERENCIA ENTRE CONTAS BANCARIAS", "ESTORNO DE LANCAMENTO INDEVIDO",
                               "APROPRIACAO DE RENDIMENTOS DE APLICACAO", "TARIFAS BANCARIAS DO MES",
                               "INCORPORACAO DE BENS PATRIMONIAIS", "BAIXA DE BENS INSERVIVEIS",
                               "INSCRICAO EM RESTOS A PAGAR", "CANCELAMENTO DE RESTOS A PAGAR",
                               "SALDO DE ABERTURA DO EXERCICIO", "RETENCAO DE CONSIGNACOES EM FOLHA"};
    // Histories are numbered 1 to 12, so the next one added through cdsconhis gets 13.
    int h = 0;
    for (const char* t : histories)
        his.row({++h, S(t)});

    // banks and current accounts, all linked (plantaAchados misclassifies one)
    Inserter bank(c, QStringLiteral("BANCOS"), {"BANCO", "NOME"});
    for (auto [b, nm] : {std::pair{"001", "BANCO DO BRASIL S.A."}, {"104", "CAIXA ECONOMICA FEDERAL"}, {"033", "BANCO SANTANDER S.A."}, {"237", "BANCO BRADESCO S.A."}, {"341", "ITAU UNIBANCO S.A."}})
        bank.row({S(b), S(nm)});
    struct Acc { const char* conta; const char* banco; const char* balco_tce; int empresa; const char* vg; const char* vcod; const char* recur; };
    const QList<Acc> accounts = {
        {"5001-2", "001", "11111010000", 1, "001", "001", "TESOURO"},
        {"6002-7", "104", "11111020000", 1, "001", "001", "TESOURO"},
        {"5010-0", "001", "11112010000", 1, "002", "001", "EDUCACAO"},
        {"6020-5", "104", "11112020000", 1, "003", "001", "SAUDE"},
        {"1300-4", "033", "11111030000", 2, "001", "003", "CAMARA"},
        {"2400-9", "237", "11111040000", 3, "004", "001", "PREVIDENCIA"},
        {"3500-1", "341", "11111050000", 4, "005", "001", "SAAE"},
        {"5099-8", "001", "11113010000", 1, "001", "001", "APLICACAO"},
        {"6099-3", "104", "11112020000", 1, "003", "002", "SAUDE MAC"},
    };
    Inserter con(c, QStringLiteral("DESCON"), {"CONTA", "BALCO", "BALCO_TCE", "RECUR", "BANCO", "EMPRESA", "VINGRUPO", "VINCODIGO", "FONGRUPO", "FONCODIGO", "SALDOINICIAL"});
    QMap<int, QStringList> contasDe;
    QMap<QString, double> saldo; // each bank account's balance as its movements are made
    // Every account gets a random opening balance and a FONCODIGO cycling 01 to 05. The last two
    // are kept out of contasDe, so no collection, transfer or payment picks them.
    for (int i = 0; i < accounts.size(); ++i) {
        const Acc& a = accounts[i];
        const double saldoInicial = money(10000, 900000);
        con.row({S(a.conta), S("211201"), S(a.balco_tce), S(a.recur), S(a.banco), a.empresa, S(a.vg), S(a.vcod),
                 S("001"), QStringLiteral("%1").arg(1 + i % 5, 2, 10, QLatin1Char('0')), saldoInicial});
        if (i < accounts.size() - 2)
            contasDe[a.empresa] << QString::fromLatin1(a.conta);
        saldo[QString::fromLatin1(a.conta)] = saldoInicial;
    }

    // suppliers
    Inserter forn(c, QStringLiteral("DESFOR"), {"CODIF", "NOME", "INSMF"});
    const char* nomes[] = {"COMERCIAL SAO JOSE LTDA", "AUTO POSTO CENTRAL LTDA", "PAPELARIA MODELO LTDA", "CONSTRUTORA HORIZONTE S.A.",
                           "DISTRIBUIDORA DE MEDICAMENTOS VIDA", "PADARIA E MERCEARIA BOA VISTA", "INFORMATICA PRATICA ME",
                           "TRANSPORTADORA ESCOLAR ALVORADA", "ENERGIA PAULISTA S.A.", "TELEFONICA REGIONAL S.A.",
                           "JOAO DA SILVA", "MARIA APARECIDA DOS SANTOS", "LIMPEZA TOTAL SERVICOS LTDA", "AGROPECUARIA OESTE LTDA",
                           "INSTITUTO NACIONAL DO SEGURO SOCIAL", "RECEITA FEDERAL DO BRASIL", "MOVEIS ESCOLARES PAULISTA LTDA",
                           "HOSPITAL SANTA CASA", "GRAFICA E EDITORA DO OESTE", "SANEAMENTO E OBRAS LTDA"};
    int nf = 0;
    for (const char* nm : nomes) {
        ++nf;
        // The tax number is built from nf: supplier 1 gives 11.101.201/0001-11.
        forn.row({nf, S(nm), QStringLiteral("%1.%2.%3/0001-%4").arg(10 + nf).arg(100 + nf).arg(200 + nf).arg(10 + nf % 80)});
    }

    // budget: expense fichas per unit and subelement, revenue fichas per entity and nature
    Inserter desorc(c, QStringLiteral("DESORC"), {"FICHA", "EMPRESA", "CODLO", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "FONGRUPO", "FONCODIGO", "VINGRUPO", "VINCODIGO", "DOTAC"});
    Inserter desdis(c, QStringLiteral("DESDIS"), {"FICHA", "EMPRESA", "CODLO", "BALCO", "BALCO_TCE", "EXTRA", "RESTOS", "DOTAC", "FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "FONGRUPO", "FONCODIGO", "VINGRUPO", "VINCODIGO"});
    // autorizado starts at dotac and follows the supplementations; empenhado grows with the
    // commitments and is what each new commitment must stay below.
    struct Ficha { int ficha; int empresa; QString vg, vc; const Element* el; QString desd; QString codlo; double dotac; double autorizado; double empenhado; };
    QList<Ficha> fichas;
    int ficha = 0;
    for (const U& u : units) {
        const QString codlo = QString::fromLatin1(u.p) + QString::fromLatin1(u.o) + QString::fromLatin1(u.u);
        for (const Element& e : elements()) {
            // At most two slots per element and unit, each skipped with chance one in three; the
            // subelement is drawn from all of the element's subelements.
            const int nsub = std::min<int>(int(e.subs.size()), 2);
            for (int s = 0; s < nsub; ++s) {
                if (rnd(0, 2) == 0)
                    continue;
                ++ficha;
                auto [vgr, vco] = vincFor(u.empresa);
                const QString desd = QStringLiteral("%1").arg(rnd(1, int(e.subs.size())), 2, 10, QLatin1Char('0'));
                // The dotation scales with tamanho.
                const double dotac = money(5000, 120000) * n;
                const QVariantList common = {S("04"), S("122"), S("0002"), S("2002"), S(e.cat), S(e.grp), S(e.mod), S(e.el), desd, S("001"),
                                             QStringLiteral("%1").arg(rnd(1, 8), 2, 10, QLatin1Char('0')), vgr, vco};
                // DESORC and DESDIS share the classification list; DESDIS adds BALCO 163101, no
                // audit-court account, EXTRA "N" and RESTOS "N".
                desorc.row(QVariantList{ficha, u.empresa, codlo} + common + QVariantList{dotac});
                desdis.row(QVariantList{ficha, u.empresa, codlo, S("163101"), QVariant(), S("N"), S("N"), dotac} + common);
                fichas.append({ficha, u.empresa, vgr, vco, &e, desd, codlo, dotac, dotac, 0.0});
            }
        }
    }
    // unpaid commitments of earlier years and extra-budget fichas
    const int fichaRestos = ++ficha;
    desdis.row({fichaRestos, 1, S("020201"), S("321100"), QVariant(), S("N"), S("S"), 0.0, S("04"), S("122"), S("0002"), S("2002"),
                S("3"), S("3"), S("90"), S("30"), S("01"), S("001"), S("01"), S("001"), S("001")});
    // Each consignation account also names a revenue code: "9" followed by the account's
    // characters at positions 5 and 6, so "21810010000" gives "901".
    const QList<std::pair<const char*, const char*>> consig = {{"21810010000", "INSS"}, {"21810020000", "IRRF"}, {"21810030000", "PENSAO"}, {"21810040000", "CAUCOES"}, {"21810050000", "CONSIGNADOS"}};
    QList<int> fichasExtraDes;
    for (const auto& [balco, nm] : consig) {
        Q_UNUSED(nm);
        fichasExtraDes << ++ficha;
        desdis.row({ficha, 1, S("020201"), S("211301"), S(balco), S("S"), S("N"), 0.0, QVariant(), QVariant(), QVariant(), QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), S("001"), S("01"), S("001"), S("001")});
    }

    // Revenue forecast equal to the appropriations: each entity's own, the
    // Câmara's funded by the Prefeitura, which hands it over month by month.
    auto cents = [](double v) { return qint64(std::llround(v * 100.0)); };
    // The forecast in cents for each entity. The Câmara's (2) dotations are added to the
    // Prefeitura's (1), so entity 2 gets no revenue ficha.
    QMap<int, qint64> aPrever;
    for (const Ficha& f : fichas)
        aPrever[f.empresa == 2 ? 1 : f.empresa] += cents(f.dotac);
    Inserter rectab(c, QStringLiteral("RECTAB"), {"CODRE", "NOMRE"});
    for (const Revenue& r : revenues())
        rectab.row({S(r.codre), S(r.name)});
    for (const auto& [balco, nm] : consig)
        rectab.row({QStringLiteral("9%1").arg(QString::fromLatin1(balco).mid(5, 2)), QStringLiteral("RETENCAO DE ") + QString::fromLatin1(nm)});
    Inserter recorc(c, QStringLiteral("RECORC"), {"FICHA", "EMPRESA", "CODRE", "FONGRUPO", "FONCODIGO", "VINGRUPO", "VINCODIGO", "PREVI"});
    Inserter recdis(c, QStringLiteral("RECDIS"), {"FICHA", "EMPRESA", "CODRE", "BALCO", "BALCO_TCE", "EXTRA", "FONGRUPO", "FONCODIGO", "VINGRUPO", "VINCODIGO"});
    struct RFicha { int ficha; int empresa; bool extra; double previ; };
    QList<RFicha> rfichas;
    int rf = 0;
    // Entity 1 takes every nature, while 3 and 4 take each with chance one in three; if they draw
    // none, the last nature is used.
    for (int empresa : {1, 3, 4}) {
        QList<const Revenue*> chosen;
        for (const Revenue& r : revenues())
            if (empresa == 1 || rnd(0, 2) == 0)
                chosen << &r;
        if (chosen.isEmpty())
            chosen << &revenues().constLast();
        QList<int> weights;
        qint64 total = 0;
        for (int i = 0; i < chosen.size(); ++i)
            total += weights.emplace_back(rnd(1, 100));
        qint64 left = aPrever.value(empresa);
        for (int i = 0; i < chosen.size(); ++i) {
            // Shares split by weight in cents with integer division, and the last takes what is
            // left, so the shares sum to the forecast exactly: 1000 cents with weights 1 and 2
            // give 333 and then 667.
            const qint64 share = i + 1 == chosen.size() ? left : aPrever.value(empresa) * weights[i] / total;
            left -= share;
            ++rf;
            auto [vgr, vco] = vincFor(empresa);
            const QString fonte = QStringLiteral("%1").arg(rnd(1, 8), 2, 10, QLatin1Char('0'));
            // each entity's own breakdown of a nature: a revenue code is one ficha's
            const QString codre = empresa == 1 ? S(chosen[i]->codre).toString()
                                               : QStringLiteral("%1.%2").arg(QLatin1String(chosen[i]->codre)).arg(empresa, 2, 10, QLatin1Char('0'));
            // Entities 3 and 4 get codes such as "1112.02.00.03" with their own RECTAB row, so no
            // revenue code is shared between entities.
            if (empresa != 1)
                rectab.row({codre, QStringLiteral("%1 - ENTIDADE %2").arg(QLatin1String(chosen[i]->name)).arg(empresa)});
            // PREVI is stored in reais, share divided by 100.
            recorc.row({rf, empresa, codre, S("001"), fonte, vgr, vco, share / 100.0});
            recdis.row({rf, empresa, codre, S("153101"), QVariant(), S("N"), S("001"), fonte, vgr, vco});
            rfichas.append({rf, empresa, false, share / 100.0});
        }
    }
    for (const auto& [balco, nm] : consig) {
        Q_UNUSED(nm);
        ++rf;
        recdis.row({rf, 1, QStringLiteral("9%1").arg(QString::fromLatin1(balco).mid(5, 2)), S("211301"), S(balco), S("S"), S("001"), S("01"), S("001"), S("001")});
        // Extra fichas have no forecast; their collections below are random amounts instead.
        rfichas.append({rf, 1, true, 0.0});
    }
    if (opt.pendencias) {
        // an extra-budget revenue ficha with no expense counterpart (plantaAchados links it)
        rectab.row({S("999"), S("RETENCOES DIVERSAS")});
        recdis.row({++rf, 1, S("999"), S("211301"), QVariant(), S("S"), S("001"), S("01"), S("001"), S("001")});
    }

    // budget changes: supplements by annulment of another ficha of the same
    // entity (the budget stays balanced) and a few by excess of collection
    Inserter desald(c, QStringLiteral("DESALD"), {"ID", "FICHA", "DATA", "IE", "VALOR", "EMPRESA"});
    int nd = 0;
    // There are 4×n attempts. An attempt is dropped when both picks are the same ficha, belong to
    // different entities, or the giver has less than 1000 of room.
    for (int i = 0; i < 4 * n; ++i) {
        Ficha& to = fichas[rnd(0, int(fichas.size()) - 1)];
        Ficha& from = fichas[rnd(0, int(fichas.size()) - 1)];
        // room is a fifth of the dotation minus what was already taken: a dotation of 10000 with
        // 1500 given away leaves floor(2000 - 1500) = 500, which is too little to move.
        const double room = std::floor(0.2 * from.dotac - (from.dotac - from.autorizado)) ; // at most a fifth of a ficha is taken away
        if (&to == &from || to.empresa != from.empresa || room < 1000)
            continue;
        const double valor = std::min(money(1000, 30000), room);
        const QDateTime day = dt(ano, rnd(30, 330));
        // Both rows share a day and IE 1 and carry opposite signs, so each entity's total
        // appropriation stays the same.
        desald.row({++nd, to.ficha, day, 1, valor, to.empresa});
        desald.row({++nd, from.ficha, day, 1, -valor, from.empresa});
        to.autorizado += valor;
        from.autorizado -= valor;
    }
    // Excess-of-collection supplements (IE 2) raise a ficha's authorised amount with no cut
    // elsewhere.
    for (int i = 0; i < 2 * n; ++i) {
        Ficha& to = fichas[rnd(0, int(fichas.size()) - 1)];
        const double valor = money(1000, 20000);
        desald.row({++nd, to.ficha, dt(ano, rnd(120, 330)), 2, valor, to.empresa});
        to.autorizado += valor;
    }

    Inserter ordcai(c, QStringLiteral("ORDCAI"), {"ID", "CONTA", "DATA", "CREDI", "DEBIT", "HISTO"});
    int cai = 0;
    // Every cash movement passes through here, so saldo holds the running balance that pagadora
    // compares.
    auto movimenta = [&](const QString& conta, const QDateTime& day, double entra, double sai, const QString& histo) {
        ordcai.row({++cai, conta, day, entra, sai, histo});
        saldo[conta] += entra - sai;
    };
    // the entity's account with the most money pays
    auto pagadora = [&](int empresa) {
        // Picks the account of contasDe[empresa] with the highest running balance; on a tie, the
        // first in list order wins.
        const QStringList& cs = contasDe[empresa];
        return *std::max_element(cs.cbegin(), cs.cend(), [&](const QString& a, const QString& b) { return saldo[a] < saldo[b]; });
    };

    // collections: each budget revenue ficha brings in about its forecast
    Inserter receit(c, QStringLiteral("RECEIT"), {"NLANC", "FICHA", "DTLAN", "VAREC", "CONTA", "HISTO", "ORDCRE"});
    Inserter ordcre(c, QStringLiteral("ORDCRE"), {"ORDCRE", "DTLAN", "CONTA", "VALOR"});
    // There are 450×n collections. The first rfichas.size() go one to each ficha, so every ficha
    // gets at least one, and the rest go to random fichas.
    const int collections = 450 * n;
    QList<int> porFicha(rfichas.size(), 0);
    for (int i = 0; i < collections; ++i)
        ++porFicha[i < rfichas.size() ? i : rnd(0, int(rfichas.size()) - 1)];
    int nl = 0;
    for (int k = 0; k < rfichas.size(); ++k) {
        const RFicha& r = rfichas[k];
        // Each budget ficha aims at 93% to 104% of its forecast, counted in cents.
        qint64 left = cents(r.previ * std::uniform_real_distribution<double>(0.93, 1.04)(rng));
        for (int j = 0; j < porFicha[k]; ++j) {
            qint64 v = 0;
            if (r.extra) {
                v = cents(money(100, 15000));
            } else {
                // Each collection takes half to one and a half times an even share of what is
                // left, and the last takes the rest: 10000 left over 4 collections with a draw of
                // 100 gives 10000×100/400 = 2500. A value of zero or less is skipped without a
                // row.
                v = j + 1 == porFicha[k] ? left : left * rnd(50, 150) / (100 * (porFicha[k] - j));
                left -= v;
            }
            if (v <= 0)
                continue;
            const QStringList& cs = contasDe[r.empresa];
            const QString conta = cs[rnd(0, int(cs.size()) - 1)];
            // The same day index dates ORDCRE, RECEIT and the cash movement, and the ORDCRE number
            // equals NLANC.
            const int day = rnd(0, 363);
            ++nl;
            ordcre.row({nl, dt(ano, day), conta, v / 100.0});
            receit.row({nl, r.ficha, dt(ano, day), v / 100.0, conta, QStringLiteral("ARRECADACAO DO DIA %1").arg(dt(ano, day).toString(QStringLiteral("dd/MM/yyyy"))), nl});
            movimenta(conta, dt(ano, day), v / 100.0, 0.0, QStringLiteral("REC %1").arg(nl));
        }
    }

    // the Câmara's appropriations handed over in twelve monthly transfers
    {
        Inserter transf(c, QStringLiteral("TRANSF"), {"NTRANSF", "DATA", "CONTA_ORIGEM", "CONTA_DESTINO", "VALOR"});
        // The Câmara's yearly amount is the authorised total of its fichas, supplements included.
        qint64 anual = 0;
        for (const Ficha& f : fichas)
            if (f.empresa == 2)
                anual += cents(f.autorizado);
        qint64 left = anual;
        // The loop does nothing when the Câmara has no fichas.
        for (int mes = 1; mes <= 12 && anual > 0; ++mes) {
            // Eleven equal twelfths and a last one with the remainder: 1200005 cents give 100000
            // for months 1 to 11 and 100005 for December.
            const qint64 v = mes == 12 ? left : anual / 12;
            left -= v;
            const QDateTime day(QDate(ano, mes, 5), QTime(0, 0));
            const QString origem = pagadora(1);
            // The Câmara receives into the first of its listed accounts.
            const QString destino = contasDe[2].constFirst();
            transf.row({mes, day, origem, destino, v / 100.0});
            movimenta(origem, day, 0.0, v / 100.0, QStringLiteral("DUODECIMO %1").arg(mes));
            movimenta(destino, day, v / 100.0, 0.0, QStringLiteral("DUODECIMO %1").arg(mes));
        }
    }

    // commitments within each ficha's authorised appropriation, payments and
    // their apportionment, cash movements
    Inserter despes(c, QStringLiteral("DESPES"), {"PKEMP", "NEMPG", "FICHA", "TPEM", "DATAE", "VADEM", "DESCO", "CODIF", "SUBEM", "PRODU",
                                                   "CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "VINGRUPO", "VINCODIGO", "PKEMPA",
                                                   "PKEMPR", "CODLO_ANT", "CATEC_ANT", "BALCO_TCE", "CFPRO_ANT", "FRG"});
    Inserter ordpag(c, QStringLiteral("ORDPAG"), {"ORDPG", "DTPAG", "COMP", "VALOR", "CONTA", "EMPRESA"});
    Inserter rateio(c, QStringLiteral("RATEIO_PAGAMENTO"), {"ID", "ORDPG", "PKEMP", "CONTA", "VALOR"});
    Inserter frespa(c, QStringLiteral("FRESPA"), {"PKEMP", "NEMPG", "ANO", "VALOR", "CODLO_ANT"});
    int pk = 0, nempg = 0, op = 0, rat = 0;
    // Pays within 40 days of the commitment but no later than day 363, from the entity's richest
    // account, with one apportionment row per order.
    auto pay = [&](int pkemp, int empresa, int day, double valor, bool comp) {
        ++op;
        const QString conta = pagadora(empresa);
        const int payDay = std::min(363, day + rnd(0, 40));
        ordpag.row({op, dt(ano, payDay), comp ? S("S") : S("N"), valor, conta, empresa});
        rateio.row({++rat, op, pkemp, conta, valor});
        movimenta(conta, dt(ano, payDay), 0.0, valor, QStringLiteral("OP %1").arg(op));
    };
    const int commitments = 300 * n;
    for (int i = 0; i < commitments; ++i) {
        Ficha& f = fichas[rnd(0, int(fichas.size()) - 1)];
        const Element& e = *f.el;
        const int day = rnd(0, 340);
        // What is left of the ficha's authorised amount, floored to cents. Since each draw is at
        // least 100, a commitment is skipped only when less than 100 is left.
        const double saldoFicha = std::floor((f.autorizado - f.empenhado) * 100.0) / 100.0;
        const double valor = std::min(money(100, 60000), saldoFicha);
        if (valor < 100)
            continue;
        const int codif = rnd(1, nf);
        const int kind = rnd(0, 99);
        // About 92 draws in 100 give "OR" and the rest "RD".
        const QString tpem = kind < 92 ? QStringLiteral("OR") : QStringLiteral("RD");
        const int own = ++pk;
        ++nempg;
        f.empenhado += valor;
        const QVariantList cls = {S(e.cat), S(e.grp), S(e.mod), S(e.el), f.desd, f.vg, f.vc};
        despes.row(QVariantList{own, nempg, f.ficha, tpem, dt(ano, day), valor, 0.0, codif, 0,
                                QStringLiteral("Empenho %1 - %2").arg(nempg).arg(e.subs[f.desd.toInt() - 1])} +
                   cls + QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        // annulment of part of the value
        if (rnd(0, 99) < 8) {
            // Annuls 10% to 50%, rounded to cents: 1234.56 at 30 gives round(37036.8)/100 =
            // 370.37. The annulment row points back to its commitment through PKEMPA.
            const double anul = std::round(valor * rnd(10, 50)) / 100.0;
            f.empenhado -= anul;
            ++nempg;
            // no discount on an annulment
            despes.row(QVariantList{++pk, nempg, f.ficha, rnd(0, 4) == 0 ? S("DA") : S("AN"), dt(ano, std::min(364, day + rnd(1, 20))), -anul, QVariant(), codif, 0,
                                    QStringLiteral("Anulação parcial do empenho %1").arg(nempg - 1)} +
                       cls + QVariantList{own, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            // Of partly annulled commitments, 70 in 100 are paid their net value; of the others,
            // 75 in 100 are paid in full, and the rest stay unpaid.
            if (rnd(0, 99) < 70)
                pay(own, f.empresa, day, std::round((valor - anul) * 100) / 100, true);
        } else if (rnd(0, 99) < 75) {
            pay(own, f.empresa, day, valor, true);
        }
    }
    // extra-budget payments (consignations paid on)
    for (int i = 0; i < 20 * n; ++i) {
        // Extra payments use entity 1 and vínculo 001/001 whatever the ficha.
        const int fx = fichasExtraDes[rnd(0, int(fichasExtraDes.size()) - 1)];
        const int day = rnd(0, 350);
        const double valor = money(500, 30000);
        const int own = ++pk;
        despes.row({own, ++nempg, fx, S("EX"), dt(ano, day), valor, 0.0, rnd(1, nf), 0, S("Repasse de consignações"),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), S("001"), S("001"), QVariant(), QVariant(),
                    QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        pay(own, 1, day, valor, true);
    }
    // unpaid commitments of the previous year (opened by an opening event), partly classified
    for (int i = 0; i < 15 * n; ++i) {
        // Previous-year commitments are numbered from 9000 in both FRESPA and DESPES, dated in the
        // previous year and placed on the restos ficha; PKEMPR points to the row itself.
        const Element& e = elements()[rnd(0, int(elements().size()) - 1)];
        const int own = ++pk;
        const double valor = money(200, 20000);
        // Without pendencias every one is complete; with it, about one in four lacks its unit,
        // category and functional program.
        const bool complete = rnd(0, 3) != 0 || !opt.pendencias;
        const QString catec = QStringLiteral("%1.%2.%3.%4.%5").arg(QLatin1String(e.cat), QLatin1String(e.grp), QLatin1String(e.mod), QLatin1String(e.el)).arg(1, 2, 10, QLatin1Char('0'));
        frespa.row({own, 9000 + i, ano - 1, valor, complete ? S("020201") : QVariant()});
        despes.row({own, 9000 + i, fichaRestos, S("OR"), dt(ano - 1, rnd(200, 360)), valor, 0.0, rnd(1, nf), 0,
                    QStringLiteral("Restos a pagar de %1").arg(ano - 1), S(e.cat), S(e.grp), S(e.mod), S(e.el), S("01"), S("001"), S("001"),
                    QVariant(), own, complete ? S("020201") : QVariant(), complete ? QVariant(catec) : QVariant(),
                    QVariant(), complete ? S("04.122.0002.2002.0001") : QVariant(), S("001")});
        // About half are paid in full during the year.
        if (rnd(0, 1) == 0)
            pay(own, 1, rnd(0, 300), valor, true);
    }

    // The assets use their own generator, so this call draws nothing from rng.
    fillAssets(c, opt, nf);

    if (opt.pendencias)
        plantaPendenciasDaVerificacao(c, ano);

    // Reads the budget, collections, payments and assets written so far in this transaction, the
    // planted faults included.
    fillOlderJournal(c, opt);
    if (opt.pendencias)
        plantaAchados(c);
    tr.commit();
}

Paths createInstallation(const Options& opt, const std::function<void(const QString&)>& progress)
{
    auto say = [&](const QString& s) {
        if (progress)
            progress(s);
    };
    const Paths p = pathsFor(opt);
    // The audit database's directory lies outside KVIR_8, so it is created separately; mkpath
    // succeeds on a directory that already exists.
    for (const QString& d : {p.yearDir, p.tabdefDir, QFileInfo(p.auditDb).absolutePath()})
        if (!QDir().mkpath(d))
            throw std::runtime_error(("Não é possível criar o diretório: " + d).toStdString());
    // All three files are checked before any is created, so a single existing file stops the run
    // with nothing built.
    for (const QString& f : {p.yearDb, p.eventsDb, p.auditDb})
        if (QFile::exists(f))
            throw std::runtime_error(("Já existe: " + f).toStdString());

    // create a database from its scripts, then fill it as its owner
    auto build = [](data::DatabaseKind kind, const QString& path, const data::Credential& cred,
                    const std::function<void(db::Connection&)>& fill) {
        // The database is created with the credential's user as owner; the fill then opens its own
        // connection as that same user.
        data::createDatabase(kind, path, cred.user, cred.password);
        db::Connection c(path);
        c.database = path;
        c.user = cred.user;
        c.password = cred.password;
        fill(c);
    };
    say(QStringLiteral("Criando a base de eventos"));
    // Built one after another; a failure partway leaves the databases already built on disk, and
    // the existence check refuses them on the next run.
    build(data::DatabaseKind::Events, p.eventsDb, data::auxiliaryCredential(), fillEvents);
    say(QStringLiteral("Criando a base do tribunal (eSolvar)"));
    build(data::DatabaseKind::Audit, p.auditDb, data::auxiliaryCredential(), fillAudit);
    say(QStringLiteral("Criando a base do exercício %1").arg(opt.ano));
    build(data::DatabaseKind::Year, p.yearDb, data::yearCredential(), [&](db::Connection& c) { fillYear(c, opt); });

    // The same root that pathsFor uses; Caminho_Base_Dados points at it, while Servidor and
    // Diretorio_Servidor stay empty.
    const QString root = QDir(opt.dir).absolutePath() + QStringLiteral("/dados/KVIR_8/");
    writeIni(p.kvirIni, {QStringLiteral("[KVIR]"), QStringLiteral("Ano=%1").arg(opt.ano), QStringLiteral("Servidor="),
                         QStringLiteral("SO_Servidor=LINUX"), QStringLiteral("Caminho_Base_Dados=") + root,
                         QStringLiteral("Diretorio_Servidor="), QStringLiteral("DLL=libfbclient.so.2")});
    // XJQPA.INI maps the key DIR followed by the year to the audit database's path.
    writeIni(p.xjqpaIni, {QStringLiteral("[PARAMORC]"), QStringLiteral("DIR%1=%2").arg(opt.ano).arg(p.auditDb)});
    say(QStringLiteral("Instalação criada em %1").arg(QDir(opt.dir).absolutePath()));
    return p;
}

} // namespace demo

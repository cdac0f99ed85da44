/*
 * Parses a filter text once into a tree of Node values and tests rows against it. tokenize turns
 * the text into tokens, and Parser builds the tree by recursive descent with OR below AND below
 * NOT, resolving each field name to an index through the Resolver at parse time. eval walks the
 * tree for each row and asks the Getter only for the fields the tree names. Literals are read as a
 * number and as a date while parsing, so a row test only compares. Syntax errors and unknown
 * fields surface as DbError from the constructor.
 */
#include "FilterExpr.h"

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace db {

// One tree node. And and Or use both children, Not uses only a, and Compare and IsNull are leaves
// that use field and the literal data.
struct FilterExpr::Node {
    enum Kind { And, Or, Not, Compare, IsNull } kind = Compare;
    std::unique_ptr<Node> a, b;
    int field = -1;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge } op = Eq;
    QString literal;
    // Set only for a string literal ending in '*' under = or <>; the star is removed from literal.
    bool prefix = false;
    bool negate = false; // IS NOT NULL
    // The literal read once as a number and as a date, for typed fields.
    bool isNumber = false;
    double number = 0;
    QDate date;
};

namespace {

struct Token {
    enum Type { Ident, String, Number, Op, LParen, RParen, End } type = End;
    QString text;
};

// Scans left to right and ends the list with one End token. Quoted text takes ' or " and a doubled
// quote escapes it, so 'O''Brien' yields O'Brien. Square brackets take a name of any characters up
// to ']', and bare names may also contain $ and '.'.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    auto fail = [&](const QString& why) { throw DbError(QStringLiteral("Filtro inválido (%1): %2").arg(why, s)); };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        if (c == QLatin1Char('(')) { out.push_back({Token::LParen, c}); ++i; continue; }
        if (c == QLatin1Char(')')) { out.push_back({Token::RParen, c}); ++i; continue; }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(QStringLiteral("texto sem fim"));
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { v += c; j += 2; continue; }
                    break;
                }
                v += s[j++];
            }
            out.push_back({Token::String, v});
            i = j + 1;
            continue;
        }
        // The two-character operators are <=, >=, == and <>; '==' tokenizes but opOf rejects it.
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') || (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
                op += s[++i];
            out.push_back({Token::Op, op});
            ++i;
            continue;
        }
        // A number may start with '-' or '.' only when a digit follows, and it keeps ',' inside,
        // so 1,5 is one token that is later read as 1.5.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.') || s[j] == QLatin1Char(',')))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int j = s.indexOf(QLatin1Char(']'), i);
            if (j < 0)
                fail(QStringLiteral("colchete sem fim"));
            out.push_back({Token::Ident, s.mid(i + 1, j - i - 1)});
            i = j + 1;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('$') || s[j] == QLatin1Char('.')))
                ++j;
            out.push_back({Token::Ident, s.mid(i, j - i)});
            i = j;
            continue;
        }
        fail(QStringLiteral("caractere '%1'").arg(c));
    }
    out.push_back({Token::End, {}});
    return out;
}

// Maps an operator token to Op; any text not in the table, such as '==', throws.
FilterExpr::Node::Op opOf(const QString& t)
{
    static const std::pair<const char*, FilterExpr::Node::Op> ops[] = {
        {"=", FilterExpr::Node::Eq}, {"<>", FilterExpr::Node::Ne}, {"<", FilterExpr::Node::Lt},
        {">", FilterExpr::Node::Gt}, {"<=", FilterExpr::Node::Le}, {">=", FilterExpr::Node::Ge}};
    for (const auto& [text, op] : ops)
        if (t == QLatin1String(text))
            return op;
    throw DbError(QStringLiteral("Operador inválido no filtro: %1").arg(t));
}

// Holds the tokens and a reference to the resolver, so it must not outlive the Resolver passed in;
// the FilterExpr constructor uses it for a single parse.
class Parser {
public:
    Parser(const QString& text, const FilterExpr::Resolver& r) : m_text(text), m_toks(tokenize(text)), m_resolve(r) {}

    // The whole text must be consumed: in 'A=1 B=2' the leftover B fails. An empty text fails too,
    // because factor needs a name.
    std::unique_ptr<FilterExpr::Node> parse()
    {
        auto n = orExpr();
        if (peek().type != Token::End)
            fail();
        return n;
    }

private:
    using NodeP = std::unique_ptr<FilterExpr::Node>;
    const Token& peek() const { return m_toks[m_pos]; }
    Token take() { return m_toks[m_pos++]; }
    bool keyword(const char* k) const { return peek().type == Token::Ident && peek().text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; }
    [[noreturn]] void fail() const { throw DbError(QStringLiteral("Filtro inválido: ") + m_text); }

    NodeP binary(FilterExpr::Node::Kind k, NodeP a, NodeP b)
    {
        auto n = std::make_unique<FilterExpr::Node>();
        n->kind = k;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }
    // Left-associative: A OR B OR C builds Or(Or(A,B),C). Because andExpr sits below, A OR B AND C
    // groups as A OR (B AND C).
    NodeP orExpr()
    {
        NodeP n = andExpr();
        while (keyword("OR")) {
            take();
            n = binary(FilterExpr::Node::Or, std::move(n), andExpr());
        }
        return n;
    }
    NodeP andExpr()
    {
        NodeP n = factor();
        while (keyword("AND")) {
            take();
            n = binary(FilterExpr::Node::And, std::move(n), factor());
        }
        return n;
    }
    NodeP factor()
    {
        // NOT applies to one factor only, so NOT A=1 AND B=2 means (NOT A=1) AND B=2.
        if (keyword("NOT")) {
            take();
            return binary(FilterExpr::Node::Not, factor(), nullptr);
        }
        if (peek().type == Token::LParen) {
            take();
            NodeP n = orExpr();
            if (take().type != Token::RParen)
                fail();
            return n;
        }
        if (peek().type != Token::Ident)
            fail();
        const QString name = take().text;
        auto n = std::make_unique<FilterExpr::Node>();
        // Names are resolved here, once, so eval works only with indexes.
        n->field = m_resolve(name);
        if (n->field < 0)
            throw DbError(QStringLiteral("Campo '%1' não encontrado no filtro").arg(name));
        if (keyword("IS")) {
            take();
            n->kind = FilterExpr::Node::IsNull;
            if (keyword("NOT")) {
                take();
                n->negate = true;
            }
            if (!keyword("NULL"))
                fail();
            take();
            return n;
        }
        if (peek().type != Token::Op)
            fail();
        n->op = opOf(take().text);
        // Prefix matching applies only under = and <>; under < the literal 'AB*' keeps its star as
        // text.
        const bool equality = n->op == FilterExpr::Node::Eq || n->op == FilterExpr::Node::Ne;
        const Token lit = take();
        if (lit.type == Token::String || lit.type == Token::Number) {
            n->literal = lit.text;
            if (lit.type == Token::String && equality && n->literal.endsWith(QLatin1Char('*'))) {
                n->prefix = true;
                n->literal.chop(1);
            }
            // Both readings are tried on every literal, and isNumber and a valid date later decide
            // whether a typed field compares by value; '1,5' reads as 1.5, and dates must be
            // dd/MM/yyyy.
            n->number = QString(n->literal).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&n->isNumber);
            n->date = QDate::fromString(n->literal.trimmed(), QStringLiteral("dd/MM/yyyy"));
        } else if (lit.type == Token::Ident && lit.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
            n->kind = FilterExpr::Node::IsNull;
            n->negate = n->op == FilterExpr::Node::Ne;
        } else {
            fail();
        }
        return n;
    }

    QString m_text;
    std::vector<Token> m_toks;
    size_t m_pos = 0;
    const FilterExpr::Resolver& m_resolve;
};

// Turns a three-way result (negative, zero or positive) into the truth of op.
bool cmpResult(int c, FilterExpr::Node::Op op)
{
    switch (op) {
    case FilterExpr::Node::Eq: return c == 0;
    case FilterExpr::Node::Ne: return c != 0;
    case FilterExpr::Node::Lt: return c < 0;
    case FilterExpr::Node::Gt: return c > 0;
    case FilterExpr::Node::Le: return c <= 0;
    case FilterExpr::Node::Ge: return c >= 0;
    }
    return false;
}

// Numeric fields, Bool included, compare as numbers, and date fields as dates, only when the
// literal read as that kind and is not a prefix. Everything else falls through to text, so an Int
// field against 'abc' compares its text. Under a typed comparison a null value matches only <>.
bool compare(const FilterExpr::Node& n, const QVariant& v)
{
    const int t = v.typeId();
    if (t == QMetaType::Double || t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Bool) {
        if (n.isNumber && !n.prefix) {
            if (v.isNull())
                return n.op == FilterExpr::Node::Ne;
            const double x = v.toDouble();
            return cmpResult(x < n.number ? -1 : x > n.number ? 1 : 0, n.op);
        }
    }
    if (t == QMetaType::QDateTime || t == QMetaType::QDate) {
        if (n.date.isValid() && !n.prefix) {
            if (v.isNull())
                return n.op == FilterExpr::Node::Ne;
            const QDate x = t == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            return cmpResult(x < n.date ? -1 : x > n.date ? 1 : 0, n.op);
        }
    }
    // A null value compares as an empty string, so NOME = '' matches a null text field; the text
    // comparison is case-sensitive.
    const QString s = v.isNull() ? QString() : v.toString();
    // Under = the literal 'AB*' matches AB and ABC; under <> it matches every other value.
    if (n.prefix) {
        const bool m = s.startsWith(n.literal);
        return n.op == FilterExpr::Node::Eq ? m : !m;
    }
    return cmpResult(QString::compare(s, n.literal), n.op);
}

// And and Or short-circuit, so the Getter is not called for the right side when the left side
// already decides.
bool eval(const FilterExpr::Node& n, const FilterExpr::Getter& get)
{
    switch (n.kind) {
    case FilterExpr::Node::And: return eval(*n.a, get) && eval(*n.b, get);
    case FilterExpr::Node::Or: return eval(*n.a, get) || eval(*n.b, get);
    case FilterExpr::Node::Not: return !eval(*n.a, get);
    case FilterExpr::Node::IsNull: return get(n.field).isNull() != n.negate;
    case FilterExpr::Node::Compare: return compare(n, get(n.field));
    }
    return false;
}

} // namespace

FilterExpr::FilterExpr(const QString& text, const Resolver& resolve) : m_root(Parser(text, resolve).parse()) {}
FilterExpr::~FilterExpr() = default;
FilterExpr::FilterExpr(FilterExpr&&) noexcept = default;
FilterExpr& FilterExpr::operator=(FilterExpr&&) noexcept = default;

// Only a moved-from expression has no root, and it matches every row.
bool FilterExpr::matches(const Getter& get) const { return m_root ? eval(*m_root, get) : true; }

} // namespace db

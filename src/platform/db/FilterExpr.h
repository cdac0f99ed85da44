#pragma once
// Client filters in the screens' notation: FIELD='text', FIELD='pre*'
// (prefix), <>, <, >, <=, >=, IS [NOT] NULL, AND, OR, NOT, parentheses.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

class FilterExpr {
public:
    // Resolves a field name (any case) to an index, -1 when unknown.
    using Resolver = std::function<int(const QString&)>;
    // Value of a field of the row being tested; null QVariant for null.
    using Getter = std::function<QVariant(int field)>;

    // Throws DbError on a syntax error or an unknown field.
    FilterExpr(const QString& text, const Resolver& resolve);
    ~FilterExpr();
    FilterExpr(FilterExpr&&) noexcept;
    FilterExpr& operator=(FilterExpr&&) noexcept;

    bool matches(const Getter& get) const;

    struct Node;
private:
    std::unique_ptr<Node> m_root;
};

} // namespace db

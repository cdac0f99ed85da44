#pragma once
// How a group of the events table becomes the statement run for a period:
// the period goes after the statement's own WHERE, the vínculo prefixes
// follow it, and the entity is a filter on the result's EMPRESA.
// Pure text work, shared by the routine generation and the events check.

#include <QDate>
#include <QString>
#include <stdexcept>

namespace evento {

// What a run covers. Empty prefixes and an empty entity mean "all".
struct Escopo {
    QDate de, ate;
    QString vinGrupo;   // prefix of the vínculo group
    QString vinCodigo;  // prefix of the vínculo code
    QString entidade;   // entity code, as typed or listed ("01", "100")
};

// The group's statement has no WHERE of its own to take the period.
class SemWhere : public std::runtime_error {
public:
    SemWhere() : std::runtime_error("sem WHERE") {}
    static QString texto() { return QStringLiteral("O comando SQL do grupo não tem WHERE para receber o período!"); }
};

struct Comando {
    QString sql;            // the statement to run
    QString filtroEntidade; // client filter on its rows; empty for all entities
};

// The statement of one group for the scope. Throws SemWhere.
Comando comandoGrupo(const QString& sql, const QString& colunaData, const Escopo& escopo);

// Position of the WHERE that takes the period: the last one outside
// parentheses, literals and comments; -1 when none.
int posicaoWhere(const QString& sql);

// " AND <ref> LIKE 'prefix%'" for the first column reference ending in
// `coluna` (VINGRUPO, VINCODIGO); empty without a prefix or without the column.
QString condicaoVinculo(const QString& sql, const QString& coluna, const QString& prefixo);

// Conditions of the journal lines a run replaces: vínculo prefixes on
// VINGRUPO/VINCODIGO and the entity on UG.
QString condicaoDiario(const Escopo& escopo);

// The entity code of a listed item "01 - PREFEITURA" (the whole code, also above 99).
QString codigoEntidade(const QString& item);

} // namespace evento

#pragma once
// The maintenance screen's selection of journal lines: the conditions of
// its filter controls, the journal command and the totals command built
// from them, and the items of its event and entity lists.

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

namespace filtrodiario {

// First item of the event list: no event condition.
inline const QString kSemFiltro = QStringLiteral("-----SEM FILTRO-----");
// First item of the entity list: every entity.
inline const QString kTodas = QStringLiteral("TODOS");

// What the filter controls hold, as typed.
struct Filtro {
    QString evento;   // item of the event list ("001 NOME"); empty or kSemFiltro for none
    QString vingrupo, vincodigo;
    QString balco;    // account code prefix, digits only
    QString fongrupo, foncodigo;
    QString de, ate;  // dd/mm/yyyy; "  /  /    " when empty
    QString entidade; // item of the entity list ("001 - NOME") or kTodas
};

struct Condicoes {
    QStringList linhas; // every condition, in the controls' order
    QStringList totais; // the same without the entity
    bool vazia() const { return linhas.isEmpty(); }
};

// Conditions of the filled controls, typed text quoted. A date that is no
// date throws db::DbError with the conversion message.
Condicoes condicoes(const Filtro& f);
// The journal dataset's command for the conditions.
QString comandoDiario(const Condicoes& c);
// The totals query; empty when there is no condition but the entity.
QString comandoTotais(const Condicoes& c);

// "000 NOME" items of the opening, routine and final events, in that order.
QStringList itensEventos(db::Connection& eventos);
// kTodas, then "000 - NOME" of each entity.
QStringList itensEntidades(db::Connection& ano);

} // namespace filtrodiario

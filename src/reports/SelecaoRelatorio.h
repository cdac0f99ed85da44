#pragma once
// The choices the journal and ledger printouts share: period, record
// numbers and the vínculo with its names, read from texts as typed.

#include <QDate>
#include <tuple>
#include <utility>
#include <QString>
#include <stdexcept>

namespace selecao {

// A typed value that is no date or number; the text is the message to show.
class ErroConversao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString texto() const { return QString::fromUtf8(what()); }
};

// "dd/mm/yyyy" as typed; empty or the empty mask ("  /  /    ") gives a
// null date (no bound). Throws ErroConversao for anything else.
QDate data(const QString& texto);
// Both ends of a period as `data` reads them; a start after the end is refused
// as the trial balance refuses it.
std::pair<QDate, QDate> periodo(const QString& de, const QString& ate);
// A record number as typed; empty or "0" gives 0 (no bound).
double registro(const QString& texto);

struct Vinculo {
    QString grupo, codigo;           // as typed, trimmed
    QString nomeGrupo, nomeCodigo;   // what the name labels hold
    bool vazio() const { return grupo.isEmpty() && codigo.isEmpty(); }
};

// The title lines: the vínculo names, or "CONSOLIDADO" and nothing.
struct Titulos { QString linha1, linha2; };
Titulos titulos(const Vinculo& v);

// "VINGRUPO LIKE '...'" / "VINCODIGO LIKE '...'" for what was typed.
QStringList condicoesVinculo(const Vinculo& v);
QString condicaoData(const char* operador, const QDate& d);
// The period's bounds that are set, then the vínculo's conditions.
QStringList condicoesPeriodo(const QDate& de, const QDate& ate, const Vinculo& v);
// " AND c1 AND c2 ..." to follow a WHERE already written; empty for none.
QString eCondicoes(const QStringList& c);

// The names come from journal/Vinculos (vinculos::nomeGrupo, vinculos::nomeCodigo);
// these are the messages when they find none.
QString semGrupo(const QString& grupo);
QString semCodigo(const QString& grupo, const QString& codigo);

} // namespace selecao

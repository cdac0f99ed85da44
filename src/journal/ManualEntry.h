#pragma once
// A journal line typed by hand: the date and value rules of the edit
// dialog, its save checks in order, the numbering of a new manual line and
// the writing of the shared journal dataset's change.

#include "data/Udados.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <optional>

namespace lancmanual {

inline constexpr int kIeManual = 33;
inline const QString kImpManual = QStringLiteral("400");

// The last day of the month of a typed date ("10/02/2005" -> 28/02/2005);
// throws db::DbError with the conversion message when the text is no date.
QDate ultimoDiaDoMes(const QString& typed);

// A value field holds a value: not empty and not zero ("0", "0,00").
bool temValor(const QString& typed);

// The largest amount the journal's amount columns keep to the cent.
inline constexpr double kValorMaximo = 999999999999.99;
// An amount as typed in a value field: digits, at most one decimal comma and
// a leading minus; empty is 0. None for anything else, a dot included (the
// fields take no thousands separator, so a dot never means one).
std::optional<double> valorDigitado(const QString& typed);
// Why an amount is refused: not a number, or beyond kValorMaximo; none when it
// is fit to be saved.
std::optional<QString> recusaDoValor(const QString& typed);
// Why a date is refused: outside the fiscal year `exercicio`; none when it is
// inside it (or no year is known).
std::optional<QString> recusaDaData(const QDate& data, int exercicio);

// The chart account typed in the dialog.
struct Conta {
    bool encontrada = false;
    bool titulo = false; // synthetic: takes no entries
    QString titco;
};
// Looks the code up in the data module's chart, leaving the chart on it.
Conta procuraConta(data::Tdm& dm, const QString& balco);

// The standard history's text; none when there is no such history.
std::optional<QString> historico(data::Tdm& dm, int histo);

// What the dialog holds when "Ok" is pressed.
struct Linha {
    QString tituloConta; // title of the account the chart stands on
    QString balco;
    QString vingrupo, vincodigo;
    bool temEntidade = false;
    QString data;        // dd/mm/yyyy, "  /  /    " when empty
    QString debito, credito;
    bool contaDeTitulo = false; // the typed account is a heading (blank GRUPO)
    int exercicio = 0;          // fiscal year; 0 leaves the date unchecked
};

enum class Foco { Nenhum, Conta, Entidade, Data, Valor };
struct Recusa {
    QString texto;
    Foco foco = Foco::Nenhum;
    bool aviso = false; // warning box titled "Atenção" instead of a plain one
};

// A heading line: the account's title begins with "SISTE".
bool linhaDeTitulo(const QString& tituloConta);
// The save checks in order, up to the vínculo check. On an account line an
// empty vínculo group or code becomes "001" in `l`.
std::optional<Recusa> verifica(Linha& l);

// The journal holds a line (the opening and the routine have been run).
bool diarioTemLinhas(db::Connection& ano);

struct Numero {
    QString imp = kImpManual;
};
// IMP of a new manual line dated `data`: that of the latest manual line of the
// same date, or 400. Its SEQ is taken when the line is written.
Numero numeraInclusao(db::Connection& ano, const QDate& data);

// Posts the current line of the shared journal dataset and writes the
// dataset's changes inside the shared transaction, stopping at the first
// refused line; what was written is committed. Not written when a line was
// refused (its message says why).
data::Gravacao grava(data::Tdm& dm);
// Deletes the current line and writes the deletion the same way.
data::Gravacao exclui(data::Tdm& dm);
// Cancels the line in edit and every change not yet written.
void descarta(data::Tdm& dm);

} // namespace lancmanual

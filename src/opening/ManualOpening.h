#pragma once
// Opening lines typed by hand: the checks of a line before it is saved,
// and saving or deleting it through the data module's journal dataset.

#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Connection; }
#include "data/Udados.h"

namespace inicialmanual {

// The journal dataset's command while the opening lines are kept.
QString comandoLista();

// "01/01/" + the fiscal year.
QString dataLancamento(db::Connection& year);

// An amount as typed ("1.234,56", "10", ""): empty is 0; nullopt when it is no number.
std::optional<double> valor(const QString& texto);

struct Linha {
    QString balco;       // digits only
    QVariant ug;         // entity; null when none chosen
    QString data;        // "01/01/2008"
    QString debito, credito;
    QString vingrupo, vincodigo;
    QString discri;
    int seq = 0;         // "Nº Registro"; 0 keeps the number given on inclusion
};

enum class Campo { Conta, Entidade, Data, Valor, Vinculo };
struct Falha {
    Campo campo;
    QString titulo;
    QString texto;
};

// The save checks, in order; the first that fails.
std::optional<Falha> verifica(db::Connection& year, const Linha& l);

// Where the line goes: the line in edit (alteration), or the line after
// which a new one is inserted (inclusion; null key for an empty list).
struct Destino {
    bool inclusao = false;
    QVariant sequencia;  // key (SEQUENCIA) of the current line
};

// Writes the line through dm.cdscondia inside the shared transaction,
// allowing no error; not written when the database refused it (its message
// in the result, nothing kept).
data::Gravacao grava(data::Tdm& dm, const Linha& l, const Destino& destino);

// Deletes the line of that key at once; not written when there is none or it
// was refused.
data::Gravacao exclui(data::Tdm& dm, const QVariant& sequencia);

} // namespace inicialmanual

#pragma once
// The routine generation: the journal lines of a period made from the
// routine events ("D") of the events table. The window and the batch
// command both call `executa`; they only collect the choices and show the
// progress this reports.
//
// One unit of work (common/Trabalho): the months of the period are locked
// against a second run, every group's statement is prepared and checked
// before anything is deleted, and the deletion and every line commit
// together or not at all. The lines of one event stay together: a row the
// run cannot book, or a line the database refuses, refuses its event; the
// user may leave that event out (its lines undone, the others kept), else
// the whole run is undone.

#include "common/Trabalho.h"

#include <QDate>
#include <QString>
#include <functional>

namespace data { class Tdm; }

namespace rotina {

// What the user asked for, as values.
struct Pedido {
    QString de, ate;             // the period as typed, day/month/year
    bool todosEventos = true;
    QString evento;              // the event's code when not all
    bool todosVinculos = true;
    QString vinGrupo, vinCodigo; // prefixes; empty ones add no condition
    bool todasEntidades = true;
    QString entidade;            // the whole entity code
    // The batch's answer to the closed period's question.
    bool refazerEncerramento = false;
};

enum class Campo { De, Ate };

// Where a run is; the row is 0 when a group starts.
struct Posicao {
    QString evento;
    QString grupo;
    long linha = 0;
};

// "EV:001 - GR:2" or "EV:001 - GR:2 - REGISTRO: 15"
QString textoRegistro(const Posicao& p);

// What the routine tells beyond the job's progress (trabalho::Progresso:
// groups to run and done, one text per group, messages, stop, questions and
// the books check). Every member may be left empty.
struct Acompanhamento {
    std::function<void()> iniciada;               // checks passed: the stop flag is cleared
    std::function<void()> lancando;               // the run begins (the lock is taken)
    std::function<void(Campo)> foco;              // the field a message is about
    std::function<void(const Posicao&)> posicao;  // before each group and each row
    // The run committed; the closing message follows.
    std::function<void(const trabalho::Resultado&)> concluida;
};

struct Resultado : trabalho::Resultado {
    bool iniciada = false;     // the checks of the request passed (the screen shows "Fechar")
    int grupos = 0;            // groups run
    int eventosIgnorados = 0;  // events the user chose to leave out
};

// The whole run, never throwing: a refusal, a failure or a stop leave the
// journal as it was (fim says which, the messages why). Its messages reach
// `p.mensagem` as they come and are in the result.
Resultado executa(data::Tdm& dm, const Pedido& pedido, const trabalho::Progresso& p = {}, const Acompanhamento& ac = {});

} // namespace rotina

#pragma once
// The routine generation: the journal lines of a period made from the
// routine events ("D") of the events table. The window and the batch
// command both call `executa`; they only collect the choices and show the
// progress this reports.

#include "common/Mensagens.h"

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
    // The period holds closing lines (IE 35/36) that the run removes: the
    // user's answer given beforehand (batch); else `confirmaEncerramento` asks.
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

// How a run talks to its caller. Every member may be left empty.
struct Acompanhamento {
    std::function<void()> iniciada;               // checks passed: the stop flag is cleared
    std::function<void()> lancando;               // lines are about to be removed and made
    // The run would remove the closing of the period: the question, No by default.
    std::function<bool(const QString& pergunta)> confirmaEncerramento;
    // A line the database refused after the first of its group: counted, not
    // shown (the message is in the result all the same).
    std::function<void(const mensagens::Mensagem&)> recusaRepetida;
    std::function<void(Campo)> foco;              // the field a message is about
    std::function<void(int maximo)> maximo;       // groups to run
    std::function<void(int feitos)> progresso;    // groups done
    std::function<void(const QString&)> grupo;    // one text per group started
    std::function<void(const Posicao&)> posicao;  // before each group and each row
    std::function<bool()> parar;                  // asked after each group and row
    std::function<void()> concluida;              // all groups ran; the closing message follows
    // Each message as it comes, before the focus or the step it goes with.
    std::function<void(const mensagens::Mensagem&)> mensagem;
};

enum class Fim {
    Recusada,     // a check refused the run: nothing removed or written
    Concluida,
    Interrompida, // stopped by the user after the current row
};

struct Resultado {
    Fim fim = Fim::Recusada;
    bool iniciada = false;    // the checks passed (the screen shows "Fechar")
    int grupos = 0;           // groups run
    long linhas = 0;          // lines stored
    long semConta = 0;        // lines stored without an account
    long recusadas = 0;       // lines the database refused
    int gruposIgnorados = 0;  // groups whose statement has no WHERE
    int gruposRecusados = 0;  // groups with a row of no valid amount or date: nothing of them written
    QDate encerramentoRemovido; // the closing the run removed (FINAL cleared), else null
    mensagens::Lista mensagens; // all the run said, in order
};

// The whole run. Its messages reach `ac.mensagem` as they come and are in
// the result. An invalid date, an error in a group or in the removal is said
// as the window shows it and thrown again (db::DbError or
// std::runtime_error); the lines of the groups already sent stay stored.
// Everything the run reads (events, groups, the closing, the lock against a
// second workstation) comes before the removal: a failure there removes nothing.
// A lost connection or an I/O error ends the run with the current group undone.
Resultado executa(data::Tdm& dm, const Pedido& pedido, const Acompanhamento& ac = {});

} // namespace rotina

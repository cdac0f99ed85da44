#pragma once
// The incorporation of the asset module's records into the journal: the
// acquisitions of the year (kind 37) or its write-offs marked for
// incorporation (kind 38), month by month in the patrimonial system (entry
// 600) and the economic system (entry 601). A run replaces the lines of its
// kind in one transaction: the earlier set stays whole when the run fails.

#include "common/Trabalho.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace data { class Tdm; }
namespace db { class Connection; }

namespace incorporacao {

enum class Modo { Aquisicoes, Baixas };

constexpr int kIeAquisicoes = 37;
constexpr int kIeBaixas = 38;
inline int ieDe(Modo m) { return m == Modo::Aquisicoes ? kIeAquisicoes : kIeBaixas; }

// The fiscal year (CADCLI.MEXER), as the statements splice it.
QString ano(db::Connection& c);

// The date of a month's lines: its last day, the 30th in December.
QDate dataDoMes(int ano, int mes);

// The economic account of an acquisition group, by the first four digits of
// the asset account and its origin; empty when no row of the table matches.
struct ContaEconomica {
    QString conta;
    QString descricao;
};
ContaEconomica contaEconomica(const QString& prefixo, const QString& origem);

// The list and summary the screen shows for a mode. `soMarcadas` restricts
// the write-offs to the movements marked for incorporation.
QString sqlLista(Modo m, const QString& ano, bool soMarcadas = false);
QString sqlResumo(Modo m, const QString& ano, bool soMarcadas = false);
// The message of an empty list.
QString textoListaVazia(Modo m, const QString& ano);

// Choosing a mode: assets without origin become purchases; for write-offs the
// mark column is added when missing and unmarked write-offs are marked. A run
// takes the records as the choice left them. Its own unit of work; refused
// inside a transaction someone else began.
void preparaModo(db::Connection& c, Modo m);

// The question asked before a run (title "Confirma?").
inline const QString kTituloConfirma = QStringLiteral("Confirma?");
QString pergunta(Modo m);

struct Pedido {
    Modo modo = Modo::Aquisicoes;
    // The mode's preparation made by the run itself, in its transaction (the
    // batch command, where no mode is chosen beforehand).
    bool preparaModo = false;
    // The answer, given beforehand, to writing into a closed year (batch).
    bool refazerEncerramento = false;
};

struct Resultado : trabalho::Resultado {
    int bens = 0;               // assets or write-offs incorporated
    long linhas = 0;            // journal lines written, headings included
    QStringList gruposSemConta; // "3346 COMPRA (03/2008)": acquisitions with no economic account
    QStringList contasForaDoPlano;
};

// Runs the incorporation of the mode as one job (the key INCORPORACAO, the
// year as its period): every asset is read and checked first - a missing,
// negative or non-finite value, a missing date or one after the year refuses
// the run naming the assets -, then the earlier lines of the kind go and the
// new ones are written, all in one transaction. Ends ComAchados when a group
// or an account was posted without account.
Resultado executa(data::Tdm& dm, const Pedido& pedido, const trabalho::Progresso& progresso = {});

} // namespace incorporacao

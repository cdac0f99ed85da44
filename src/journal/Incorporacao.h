#pragma once
// The incorporation of the asset module's records into the journal: the
// acquisitions of the year (kind 37) or its write-offs marked for
// incorporation (kind 38), month by month in the patrimonial system (entry
// 600) and the economic system (entry 601). A run replaces the lines of its
// kind in one transaction: the earlier set stays whole when the run fails.

#include "common/Mensagens.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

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
// takes the records as the choice left them.
void preparaModo(db::Connection& c, Modo m);

// The question asked before a run (title "Confirma?").
inline const QString kTituloConfirma = QStringLiteral("Confirma?");
QString pergunta(Modo m);

struct Acompanhamento {
    std::function<void(int maximo)> maximo;
    std::function<void(int feitos)> progresso;
};

struct Resultado {
    bool gravou = false;        // the new set of lines is in the journal
    int bens = 0;               // assets or write-offs incorporated
    long linhas = 0;            // journal lines written
    QStringList gruposSemConta; // "3346 COMPRA (03/2008)": acquisitions with no economic account
    QStringList contasForaDoPlano;
    mensagens::Lista mensagens; // the final message, or the error
};

// Runs the incorporation of the mode. Refuses (throws) inside a transaction
// begun by someone else; any other failure is rolled back and told in the
// result's messages.
Resultado executa(data::Tdm& dm, Modo m, const Acompanhamento& acompanha = {});

} // namespace incorporacao

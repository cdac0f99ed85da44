#pragma once
// The automatic patrimonial entries of the older journal (CONDIA, kind 30):
// one movement of an asset-system account and its counterpart lines from the
// rule table CONAUT, written as a block of three or six lines.

#include "common/Mensagens.h"
#include "common/Trabalho.h"
#include "journal/EscritorDiario.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace data { class Tdm; }
namespace db { class Connection; }

namespace lancautomatico {

constexpr int kIe = 30;
// The account whose value is always a negative credit.
inline const QString kContaNegativa = QStringLiteral("343103");

struct Regra {
    QString grupo, dc, condi, balco, discri;
};

// The rule group of an account: the whole code for "3431..." and
// "3346...", else its first four characters.
QString grupoDaRegra(const QString& conta);
QList<Regra> regras(db::Connection& c, const QString& grupo);

// The client filter that keeps the accounts some rule covers
// (" Balco='3311*' or  Balco='3346*'"); empty, with the message, when
// the rule table is missing or empty.
QString filtroRegras(db::Connection& c, mensagens::Lista& m);

// Which origin choice the screen shows.
enum class Origem { Oculta, CompraDoacaoReavaliacao, CancelamentoPagamento, Mantem };

struct Condicao {
    bool verificou = false;          // nothing happens for an empty account or two zero values
    QString lado;                    // "D", "C" or the previous side
    QString legenda1, legenda2;      // the first two origin captions for the side ("" : unchanged)
    Origem origem = Origem::Mantem;
    std::optional<Regra> regra;      // the first row of the side
    mensagens::Lista mensagens;
};
Condicao verificaCondicao(db::Connection& c, const QString& conta, double debito, double credito, const QString& ladoAnterior);

// Leaving a value field: the texts of both fields, which are enabled, the
// message, and whether the condition check runs.
struct Valores {
    QString debito, credito;
    bool debitoHabilitado = true, creditoHabilitado = true;
    bool verifica = false;
    mensagens::Lista mensagens;
};
Valores saiDebito(const QString& conta, const QString& debito, const QString& credito);
Valores saiCredito(const QString& conta, const QString& debito, const QString& credito);

// The writes ("Ok", "Excluir", "Organizar") are jobs on this key: one at a
// time across workstations.
inline const QString kChave = QStringLiteral("AUTOMATICO");

// The next entry number (IMP) of a new block, read by the job that writes
// it, inside its transaction. Line numbers are the journal writer's.
struct Contadores {
    int entrada = 1;
};
Contadores contadores(db::Connection& c);

struct Movimento {
    QString conta;
    QDate data;
    double debito = 0, credito = 0;
    QString historico;
    QString vinGrupo, vinCodigo;
    Origem origem = Origem::Oculta;  // the origin group the screen shows
    int escolha = -1;                // the checked button of that group, -1 none
};

// The lines of a movement with the rule row chosen; `linha` and `entrada`
// advance as the lines take them.
QList<escritordiario::Linha> linhas(const Movimento& m, const Regra& regra, int bloco, Contadores& cont);

// "Ok": checks, chooses the rule row (the last check's when none matches)
// and writes the block as one job: its entry and block numbers are taken in
// the job's transaction, and a line the database refuses leaves no line of
// the block. Refused (nothing written) when a check stopped it.
trabalho::Resultado salva(data::Tdm& dm, const Movimento& m, const std::optional<Regra>& ultima, const trabalho::Progresso& p = {});

// "Excluir": the block of a line with account and block number, else the line.
trabalho::Resultado exclui(db::Connection& c, double sequencia, const QVariant& automa, bool temConta, const trabalho::Progresso& p = {});

// "Organizar": the listed lines in key order numbered in pairs from the
// highest entry number.
trabalho::Resultado organiza(db::Connection& c, const trabalho::Progresso& p = {});

// The grid's statement.
inline const QString kSqlLista = QStringLiteral("SELECT * FROM CONDIA WHERE IE=30 AND BALCO IS NOT NULL");

} // namespace lancautomatico

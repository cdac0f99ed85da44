/*
 * Keeps the events table and its groups in step and writes their edits. cdsEvento reads EVENTO,
 * and each scroll reopens cdsGrupo through acompanhaEvento with the current event as the :EVENTO
 * parameter. cdsPlano reads the unified chart on the second connection. Every write goes through
 * grava: it posts the row in edit, drops a still-blank appended row through separaEmBranco, and
 * applies the updates while it collects the refusals. Rows are appended with m_acrescentando set,
 * so writes fired by the grids during the append do nothing.
 */
#include "TabelaEventos.h"

#include "data/Udados.h"
#include "platform/text/Formats.h"

#include <QScopedValueRollback>
#include <cmath>

namespace eventos {

namespace {
const QString kAtencao = QStringLiteral("Atenção");
const QString kContaNaoEncontrada = QStringLiteral("CONTA NÃO ENCONTRADA!");
} // namespace

int proximoGrupo(db::Connection& eventos, const QString& evento)
{
    // max(grupo) is null when the event has no group rows, which gives 1; a maximum of 4 gives 5.
    const QVariant v = eventos.scalar(QStringLiteral("select max(grupo)a from grupo where evento=") + db::quoted(evento));
    return v.isNull() ? 1 : v.toInt() + 1;
}

QString filtroPlano(const QString& coluna, const QString& texto)
{
    if (texto.isEmpty())
        return {};
    // The text goes through db::escaped inside the quotes, with a trailing asterisk, so CONTA and
    // "12" give CONTA='12*'.
    return coluna + QStringLiteral("='") + db::escaped(texto) + QStringLiteral("*'");
}

double totalColuna(db::ClientDataSet& ds, int campo)
{
    double soma = 0;
    for (int i = 0; i < ds.recordCount(); ++i)
        soma += std::round(ds.valueAt(i, campo).toDouble() * 10000.0) / 10000.0;
    return std::round(soma * 10000.0) / 10000.0;
}

QString textoTotal(double total) { return QStringLiteral("TOTAL: ") + text::formatFloat(QStringLiteral("#,##0.00"), total); }

void recusaSeEmTransacao(db::Connection& ano)
{
    if (ano.inTransaction())
        throw db::DbError(QStringLiteral("Há uma transação em andamento na base do exercício; conclua-a antes."));
}

db::Transaction transacaoDesfeita(db::Connection& ano)
{
    recusaSeEmTransacao(ano);
    return db::Transaction(ano);
}

void previa(db::Connection& ano, const QString& sql, db::ClientDataSet& resultado)
{
    // The dataset is closed before its connection and SQL change; if the guard below throws, it
    // stays closed with the new SQL.
    resultado.close();
    resultado.connection = &ano;
    resultado.commandText = sql;
    // The guard lives until open() has fetched the rows, and nothing here commits it.
    const db::Transaction desfeita = transacaoDesfeita(ano);
    resultado.open();
}

TabelaEventos::TabelaEventos(db::Connection& eventos, db::Connection& esolvar) : m_eventos(eventos), m_esolvar(esolvar)
{
    cdsEvento.connection = &eventos;
    cdsEvento.commandText = QStringLiteral("select * from EVENTO");
    cdsEvento.tableName = QStringLiteral("EVENTO");
    // With WhereKeyOnly and EVENTO as the only key field, an update or delete finds its row by
    // EVENTO alone.
    cdsEvento.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec ev;
    ev.name = QStringLiteral("EVENTO");
    ev.inKey = true;
    ev.required = true;
    cdsEvento.declareField(ev);
    cdsEvento.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("EVENTO")); };
    cdsEvento.afterScroll = [this](db::ClientDataSet&) { acompanhaEvento(); };

    cdsGrupo.connection = &eventos;
    cdsGrupo.commandText = QStringLiteral("select * from GRUPO where EVENTO = :EVENTO order by GRUPO");
    cdsGrupo.tableName = QStringLiteral("GRUPO");
    cdsGrupo.updateMode = db::UpdateMode::WhereKeyOnly;
    for (const char* k : {"EVENTO", "GRUPO"}) {
        db::FieldSpec f;
        f.name = QLatin1String(k);
        f.inKey = true;
        cdsGrupo.declareField(f);
    }
    // Each appended group gets the current event and the next number from the stored rows of the
    // database.
    cdsGrupo.onNewRecord = [this](db::ClientDataSet& ds) {
        const QString ev = eventoAtual();
        ds.fieldByName(QStringLiteral("EVENTO")).setValue(ev);
        ds.fieldByName(QStringLiteral("GRUPO")).setValue(proximoGrupo(m_eventos, ev));
    };
    // The title is copied from the chart only when the account has a non-empty one. An absent
    // account (null) and a null description ("") both keep the NOME that was typed.
    cdsGrupo.beforePost = [this](db::ClientDataSet& ds) {
        if (ds.fieldByName(QStringLiteral("EVENTO")).asString().trimmed().isEmpty())
            throw db::DbError(QStringLiteral("INFORME O EVENTO"));
        const QString nome = nomeDaConta(ds.fieldByName(QStringLiteral("CONTA")).asString());
        if (!nome.isEmpty())
            ds.fieldByName(QStringLiteral("NOME")).setValue(nome);
    };
    // This runs for each row during applyUpdates. Deletes are not checked, and the thrown text
    // must stay kContaNaoEncontrada, because grava's reconcile handler matches it exactly.
    cdsGrupo.beforeUpdateRecord = [this](db::ClientDataSet& ds, db::UpdateKind kind) {
        if (kind == db::UpdateKind::Delete)
            return;
        cdsPlano.setFiltered(false);
        // isNull tells an absent account apart from a present one whose description is empty.
        if (nomeDaConta(ds.fieldByName(QStringLiteral("CONTA")).asString()).isNull())
            throw db::DbError(kContaNaoEncontrada);
    };

    cdsPlano.connection = &esolvar;
    cdsPlano.commandText = QStringLiteral("select * from AUX_PLANOUNICO");
    cdsPlano.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("CONTA")); };
}

void TabelaEventos::abre()
{
    cdsPlano.close();
    cdsPlano.open();
    cdsEvento.close();
    cdsEvento.open();
    // This reads the groups of whichever event is current after the open.
    acompanhaEvento();
}

QString TabelaEventos::eventoAtual()
{
    // A closed or empty event set gives an empty code. The groups are then opened with an empty
    // parameter, and novoGrupo refuses to add one.
    if (!cdsEvento.isActive() || cdsEvento.isEmpty())
        return {};
    return cdsEvento.fieldByName(QStringLiteral("EVENTO")).asString();
}

void TabelaEventos::acompanhaEvento()
{
    // An unposted group edit or insert is cancelled, not written, when the event changes.
    if (cdsGrupo.state() == db::DataSetState::Edit || cdsGrupo.state() == db::DataSetState::Insert)
        cdsGrupo.cancel();
    cdsGrupo.close();
    cdsGrupo.setParam(QStringLiteral("EVENTO"), eventoAtual());
    cdsGrupo.open();
}

QString TabelaEventos::nomeDaConta(const QString& conta)
{
    db::Statement st(m_esolvar, QStringLiteral("select DESCRICAO from AUX_PLANOUNICO where CONTA = ?"));
    st.setString(0, conta.trimmed());
    st.execute();
    if (!st.fetch())
        return QString(); // null: not in the chart
    const QString t = st.asString(0);
    // A present account with a null DESCRICAO becomes a non-null empty string, so callers can test
    // isNull for "not in the chart".
    return t.isNull() ? QStringLiteral("") : t;
}

Gravacao TabelaEventos::novoGrupo()
{
    if (eventoAtual().isEmpty())
        return {};
    // Pending group changes are written first; if they are refused, no row is appended.
    Gravacao g = grava(cdsGrupo);
    if (!g.gravou)
        return g;
    // kept in memory, so the grid shows it, until its account is typed
    {
        // While the flag is set, grava returns at once, so a write fired by the grid during
        // append/post cannot apply the blank row. QScopedValueRollback restores the flag even if
        // post throws.
        const QScopedValueRollback acrescentando(m_acrescentando, true);
        cdsGrupo.append();
        cdsGrupo.post();
    }
    // The program-filled fields, EVENTO and GRUPO, are listed so that emBranco ignores them when
    // it decides whether anything was typed.
    m_grupoNovo = LinhaNova{QStringLiteral("GRUPO"), cdsGrupo.fieldByName(QStringLiteral("GRUPO")).value(),
                            {QStringLiteral("EVENTO"), QStringLiteral("GRUPO")}};
    return g;
}

// Any dataset other than cdsEvento maps to the group slot.
std::optional<TabelaEventos::LinhaNova>& TabelaEventos::novaDe(db::ClientDataSet& ds) { return &ds == &cdsEvento ? m_eventoNovo : m_grupoNovo; }

bool TabelaEventos::emBranco(db::ClientDataSet& ds, int linha, const LinhaNova& nova)
{
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::Field& f = ds.field(i);
        // Only data fields outside the program-filled list count, and a value made only of spaces
        // counts as blank. One non-blank value makes the row typed-in.
        if (f.kind() != db::FieldKind::Data || nova.preenchidos.contains(f.name(), Qt::CaseInsensitive))
            continue;
        const QVariant v = ds.valueAt(linha, ds.fieldIndex(f.name()));
        if (!v.isNull() && !v.toString().trimmed().isEmpty())
            return false;
    }
    return true;
}

bool TabelaEventos::separaEmBranco(db::ClientDataSet& ds)
{
    std::optional<LinhaNova>& nova = novaDe(ds);
    if (!nova || !ds.isActive() || ds.isEmpty())
        return false;
    // looked for without moving the cursor: moving the events' one reloads the groups
    const int campo = ds.fieldIndex(nova->chave);
    int linha = -1;
    for (int i = 0; i < ds.recordCount() && linha < 0; ++i)
        if (ds.valueAt(i, campo) == nova->valor)
            linha = i;
    if (linha < 0 || !emBranco(ds, linha, *nova)) {
        nova.reset(); // gone, or typed in: an ordinary row from now on
        return false;
    }
    // recNo is 1-based while linha is 0-based.
    const bool corrente = ds.recNo() == linha + 1;
    // blank and current, nothing else to write: it waits for the typing
    if (corrente && ds.changeCount() <= 1)
        return true;
    // The key of the row under the cursor is saved before moving to the blank row. For example, a
    // blank group 7 in row 3 with the cursor on row 1 goes to record 3, removes it, then locates
    // row 1's GRUPO again.
    const QVariant atual = ds.fieldByName(nova->chave).value();
    const QString chave = nova->chave;
    ds.setRecNo(linha + 1);
    ds.remove();
    nova.reset();
    if (!corrente)
        ds.locate(chave, atual);
    return false;
}

Gravacao TabelaEventos::grava(db::ClientDataSet& ds)
{
    Gravacao g;
    if (m_acrescentando)
        return g;
    try {
        // checkBrowseMode posts the row in edit. A beforePost refusal such as "INFORME O EVENTO"
        // comes back as a warning, and the row stays in edit.
        ds.checkBrowseMode();
    } catch (const db::DbError& e) {
        g.mensagens.aviso(kAtencao, e.text());
        return g;
    }
    if (separaEmBranco(ds)) {
        g.gravou = true;
        return g;
    }
    QStringList recusas;
    bool semConta = false;
    // Each refused row is skipped and its text collected. The account check is singled out so that
    // it shows once, as is, instead of through textoErroGravacao.
    ds.onReconcileError = [&](db::ClientDataSet&, const QString& erro, db::UpdateKind) {
        if (erro == kContaNaoEncontrada)
            semConta = true;
        else
            recusas << erro;
        return db::ReconcileAction::Skip;
    };
    try {
        ds.applyUpdates(-1);
    } catch (const db::DbError& e) {
        recusas << e.text();
    }
    // The handler captures locals by reference, so it is cleared before they go.
    ds.onReconcileError = nullptr;
    if (semConta)
        g.mensagens.aviso(kAtencao, kContaNaoEncontrada);
    for (const QString& r : recusas)
        g.mensagens.aviso(kAtencao, data::Tdm::textoErroGravacao(r));
    // Only database refusals cancel every pending change. A missing account alone keeps the
    // changes pending, so it can be corrected and pendente stays true. The cursor is put back by
    // record number.
    if (!recusas.isEmpty()) {
        const QVariant atual = ds.recNo();
        ds.cancelUpdates();
        ds.setRecNo(atual.toInt());
    }
    g.gravou = recusas.isEmpty() && !semConta;
    return g;
}

Gravacao TabelaEventos::gravaGrupo() { return grava(cdsGrupo); }

Gravacao TabelaEventos::excluiGrupo()
{
    if (!cdsGrupo.isActive() || cdsGrupo.isEmpty())
        return {};
    cdsGrupo.remove();
    return grava(cdsGrupo);
}

Gravacao TabelaEventos::novoEvento()
{
    Gravacao g = grava(cdsEvento);
    if (!g.gravou)
        return g;
    // The next code comes from the highest code in memory, and a non-numeric code counts as 0.
    // "007" and "012" give 13, padded to "013"; past 999 the code has four digits.
    int maior = 0;
    const int f = cdsEvento.fieldIndex(QStringLiteral("EVENTO"));
    for (int i = 0; i < cdsEvento.recordCount(); ++i)
        maior = std::max(maior, cdsEvento.valueAt(i, f).toString().trimmed().toInt());
    {
        const QScopedValueRollback acrescentando(m_acrescentando, true);
        cdsEvento.append();
        cdsEvento.fieldByName(QStringLiteral("EVENTO")).setValue(QStringLiteral("%1").arg(maior + 1, 3, 10, QLatin1Char('0')));
        cdsEvento.fieldByName(QStringLiteral("LANCAMENTO")).setValue(QStringLiteral("D"));
        cdsEvento.post();
    }
    m_eventoNovo = LinhaNova{QStringLiteral("EVENTO"), cdsEvento.fieldByName(QStringLiteral("EVENTO")).value(),
                             {QStringLiteral("EVENTO"), QStringLiteral("LANCAMENTO")}};
    // written once its name is typed
    acompanhaEvento();
    return g;
}

Gravacao TabelaEventos::gravaEvento()
{
    Gravacao g = grava(cdsEvento);
    // The groups are reread only after a successful write.
    if (g.gravou)
        acompanhaEvento();
    return g;
}

Gravacao TabelaEventos::excluiEvento()
{
    if (!cdsEvento.isActive() || cdsEvento.isEmpty())
        return {};
    cdsEvento.remove();
    Gravacao g = grava(cdsEvento);
    // The groups are reread even after a refusal, since cancelUpdates has then restored the event.
    acompanhaEvento();
    return g;
}

bool TabelaEventos::pendente()
{
    // A blank appended group also counts here, because it is an unapplied change.
    return cdsGrupo.isActive() && (cdsGrupo.changeCount() > 0 || cdsGrupo.state() != db::DataSetState::Browse);
}

} // namespace eventos

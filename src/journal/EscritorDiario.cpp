/*
 * Buffers generated journal lines in a client dataset and sends them in batches. Escritor opens
 * the buffer on the first escreve, reads the chart once per opening, resolves each account once
 * and fills the line's columns. envia then numbers SEQ inside a transaction, applies the updates
 * and moves the pending debit and credit totals, less the refused lines, into the sent totals.
 * descarta drops an unsent batch and its totals. Refused rows are reported through
 * onReconcileError, which skips them or aborts the batch according to Regras::paraNaRecusa.
 */
#include "EscritorDiario.h"

#include "ContaLancamento.h"
#include "data/Numeracao.h"
#include "data/Udados.h"
#include "platform/db/Connection.h"

namespace escritordiario {

// A field size of 0 or less is taken as no limit, so the text passes whole; otherwise it is cut to
// the column's width.
QString cortado(const db::Field& campo, const QString& texto)
{
    return campo.size() > 0 ? texto.left(campo.size()) : texto;
}

Escritor::Escritor(data::Tdm& dm, Regras regras) : m_dm(dm), m_regras(std::move(regras))
{
    // Default message for a line whose account is not found; a semConta given in Regras replaces
    // it.
    if (!m_regras.semConta)
        m_regras.semConta = [](const QString& conta) {
            return mensagens::aviso(mensagens::kAtencao, QStringLiteral("Conta não encontrada no plano de contas para lançamento! ") + conta);
        };
    m_buffer.connection = &dm.Conexao;
    // only new lines go through the buffer: nothing of the journal is fetched
    m_buffer.commandText = QStringLiteral("SELECT * FROM %1 WHERE SEQUENCIA IS NULL").arg(m_regras.tabela);
    m_buffer.tableName = m_regras.tabela;
    m_buffer.updateMode = db::UpdateMode::WhereKeyOnly;
    m_buffer.refreshKeysOnInsert = false; // the lines are not read back
    db::FieldSpec seq;
    seq.name = QStringLiteral("SEQUENCIA");
    seq.inKey = true;
    seq.inUpdate = false;
    m_buffer.declareField(seq);
    // the trigger numbers SEQUENCIA; SEQ is taken when the lines are sent
    m_buffer.onNewRecord = [](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("SEQUENCIA")).setValue(0); };
    // Example: with the batch numbered from 501, a refused row with SEQ 503 sets recusadaNaRemessa
    // to 3, its position in the batch; its amounts are kept so envia can take them out of the
    // totals.
    m_buffer.onReconcileError = [this](db::ClientDataSet& ds, const QString& erro, db::UpdateKind) {
        m_debitoRecusado += ds.fieldByName(QStringLiteral("DEBIT")).asFloat();
        m_creditoRecusado += ds.fieldByName(QStringLiteral("CREDI")).asFloat();
        recusadaNaRemessa = long(ds.fieldByName(QStringLiteral("SEQ")).asFloat() - m_primeiroSeq) + 1;
        erroRecusa = erro;
        mensagens.aviso(mensagens::kAtencao, data::Tdm::textoErroGravacao(erro));
        return m_regras.paraNaRecusa ? db::ReconcileAction::Abort : db::ReconcileAction::Skip;
    };
}

void Escritor::abre()
{
    m_buffer.close();
    m_buffer.open();
    static const char* const kNomes[kColunas] = {"BALCO", "TITCO", "DATAE", "DISCRI", "DEBIT", "CREDI", "PKEMP", "RECEIT", "TIPO", "NDOC", "EXTRA",
                                                 "IE", "IMP", "EVENTO", "GRUPO", "CODLO", "UG", "VINGRUPO", "VINCODIGO", "SEQ", "AUTOMA"};
    // findField gives no field for a column the table lacks; opcional and texto then skip that
    // column.
    for (int c = 0; c < kColunas; ++c)
        m_campos[size_t(c)] = m_buffer.findField(QLatin1String(kNomes[c]));
    // Reopening makes the next escreve read the chart again.
    m_planoLido = false;
}

void Escritor::preparaSeFechado()
{
    if (!m_buffer.isActive())
        abre();
}

void Escritor::opcional(Coluna c, const QVariant& v)
{
    if (db::Field* f = m_campos[c])
        f->setValue(v);
}

void Escritor::texto(Coluna c, const QString& v)
{
    db::Field* f = m_campos[c];
    if (!f)
        return;
    if (v.isEmpty())
        f->clear();
    else
        f->setValue(v);
}

// A copy of the data module's chart, read once after the buffer opens (a
// reloaded chart is read again when the buffer is opened again).
void Escritor::carregaPlano()
{
    // Cached resolutions depend on the chart, so they are dropped along with it.
    m_plano.clear();
    m_resolvidas.clear();
    // A query set in Regras::plano takes precedence over the data module's chart dataset.
    if (!m_regras.plano.isEmpty()) {
        db::Query q(m_dm.Conexao);
        for (q.open(m_regras.plano); !q.eof(); q.next())
            m_plano.insert(q.text(QStringLiteral("BALCO")).trimmed(), q.text(QStringLiteral("TITCO")));
        m_planoLido = true;
        return;
    }
    db::ClientDataSet& plano = m_dm.cdsConpla;
    if (!plano.isActive())
        plano.open();
    const int balco = plano.fieldIndex(QStringLiteral("BALCO"));
    const int titco = plano.fieldIndex(QStringLiteral("TITCO"));
    m_plano.reserve(plano.recordCount());
    for (int i = 0; i < plano.recordCount(); ++i)
        m_plano.insert(plano.valueAt(i, balco).toString().trimmed(), plano.valueAt(i, titco).toString());
    m_planoLido = true;
}

// Resolved once per account and chart read: a run names few accounts over many lines.
const Escritor::ContaResolvida& Escritor::contaNoPlano(const QString& conta)
{
    auto it = m_resolvidas.constFind(conta);
    if (it != m_resolvidas.cend())
        return *it;
    ContaResolvida r;
    // With aproxima a missing code may fall back to a shorter existing code; without it only an
    // exact match counts.
    if (m_regras.aproxima)
        r.balco = contalancamento::resolveConta(conta, [this](const QString& c) { return m_plano.contains(c); });
    else if (m_plano.contains(conta))
        r.balco = conta;
    if (!r.balco.isEmpty() && m_campos[TITCO])
        r.titulo = cortado(campo(TITCO), m_plano.value(r.balco.trimmed()));
    // Failed resolutions are cached too, so each unknown account is searched only once, though
    // every line using it is still reported.
    return *m_resolvidas.insert(conta, r);
}

void Escritor::escreve(const Linha& l)
{
    preparaSeFechado();
    if (!m_planoLido)
        carregaPlano();
    // Pending totals change only after post succeeds, so a line that fails while being filled or
    // posted leaves neither buffer nor totals changed.
    m_buffer.append();
    try {
        preenche(l);
        m_buffer.post();
        // Headings carry no amount and stay out of the totals.
        if (l.titulo.isEmpty())
            (l.debito ? m_debitoPendente : m_creditoPendente) += l.valor;
    } catch (...) {
        m_buffer.cancel(); // the buffer holds whole lines only
        throw;
    }
}

void Escritor::preenche(const Linha& l)
{
    campo(VINGRUPO).setValue(l.vinGrupo);
    campo(VINCODIGO).setValue(l.vinCodigo);
    if (!l.automa.isNull())
        opcional(AUTOMA, l.automa);
    if (!l.titulo.isEmpty()) { // a heading: its text, date and numbers only
        campo(TITCO).setValue(cortado(campo(TITCO), l.titulo));
        campo(DATAE).setValue(l.data);
        campo(IE).setValue(l.ie);
        campo(IMP).setValue(l.imp);
        return;
    }
    const ContaResolvida& conta = contaNoPlano(l.conta);
    if (!conta.balco.isEmpty()) {
        campo(BALCO).setValue(conta.balco);
        campo(TITCO).setValue(conta.titulo);
    } else {
        // A line with no chart account is still posted, without BALCO and TITCO, and is counted in
        // semConta.
        ++semConta;
        mensagens.acrescenta(m_regras.semConta(l.conta));
    }
    campo(DATAE).setValue(l.data);
    campo(DISCRI).setValue(cortado(campo(DISCRI), l.historico));
    campo(l.debito ? DEBIT : CREDI).setValue(l.valor);
    texto(PKEMP, l.pkemp);
    texto(RECEIT, l.receit);
    texto(TIPO, l.tipo);
    texto(NDOC, l.ndoc);
    texto(EXTRA, l.extra);
    campo(IE).setValue(l.ie);
    campo(IMP).setValue(l.imp);
    opcional(EVENTO, l.evento);
    opcional(GRUPO, l.grupo);
    texto(CODLO, l.codlo);
    // UG and AUTOMA are written only when given and left untouched otherwise.
    if (!l.ug.isNull())
        opcional(UG, l.ug);
}

int Escritor::envia()
{
    const long n = pendentes();
    if (n == 0)
        return 0;
    // SEQ reservation and the applied rows go in the same transaction and are committed together.
    db::Transaction tr = m_dm.iniciaTransacao();
    numera();
    const int falhas = m_buffer.applyUpdates(m_regras.paraNaRecusa ? 0 : -1);
    tr.commit();
    // Example: 100 lines with 2 refused add 98 to gravadas and 2 to recusadas.
    gravadas += n - falhas;
    recusadas += falhas;
    debito += m_debitoPendente - m_debitoRecusado;
    credito += m_creditoPendente - m_creditoRecusado;
    m_debitoPendente = m_creditoPendente = m_debitoRecusado = m_creditoRecusado = 0;
    m_buffer.emptyDataSet(); // one batch at most in memory
    return falhas;
}

void Escritor::descarta()
{
    // Totals are reset even when the buffer is closed, so the next batch starts from zero.
    m_debitoPendente = m_creditoPendente = m_debitoRecusado = m_creditoRecusado = 0;
    if (!m_buffer.isActive())
        return;
    m_buffer.cancelUpdates();
}

// The waiting lines take their numbers in the order they were written, in
// the transaction that sends them: no other writer can take the same.
void Escritor::numera()
{
    // acompanha runs once per writer, before its first reservation.
    if (!m_acompanhou) {
        numeracao::acompanha(m_dm.Conexao, m_regras.tabela);
        m_acompanhou = true;
    }
    const int n = m_buffer.recordCount();
    // Example: reserving 3 when 41 comes back numbers the rows 41, 42, 43 in buffer order, and
    // m_primeiroSeq keeps 41 to place a refused row.
    qint64 proximo = numeracao::reserva(m_dm.Conexao, m_regras.tabela, n);
    m_primeiroSeq = double(proximo);
    const int seq = m_buffer.fieldIndex(QStringLiteral("SEQ"));
    for (int i = 0; i < n; ++i)
        m_buffer.setValueAt(i, seq, double(proximo++));
}

} // namespace escritordiario

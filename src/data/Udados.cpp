/*
 * Builds the program's data module and the routines that write its change logs. The constructor
 * runs configure, which gives the year connection and the two auxiliary connections their
 * credentials, role, lock behaviour and connect hooks, and declares the journal, chart and history
 * datasets with their keys, formats and event handlers; it then opens the year database. Writing
 * goes through aplica, which swaps a dataset's refusal handler for one that turns each refused row
 * into a message and restores it afterwards. gravaAlteracoes wraps aplica in a transaction on
 * Conexao. ImportaPlanoContas reads the audit court's chart through esolvar and merges it in a
 * transaction on Conexao.
 */
#include "Udados.h"

#include "Numeracao.h"

#include "Conexoes.h"
#include "Configuracao.h"
#include "Credentials.h"
#include "EsquemaAnual.h"
#include "PlanoContas.h"
#include "platform/text/Formats.h"

#include <utility>

namespace data {

// Cleared by the destructor only while it still points at the instance being destroyed, so
// removing another instance leaves it untouched.
Tdm* dm = nullptr;

// Several IE values share a name: 1 to 3 are the opening and 35 and 36 the final entries. Any
// value not listed, such as 4, gives an empty string, and the journal's LANCAMENTO field then
// shows blank.
QString nomeLancamento(int ie)
{
    switch (ie) {
    case 1:
    case 2:
    case 3: return QStringLiteral("Lançamento inicial");
    case 6: return QStringLiteral("Lançamento de Créditos Suplementares");
    case 7: return QStringLiteral("Lançamento de Despesa Empenhada");
    case 8: return QStringLiteral("Lançamento de Despesa Anulada");
    case 9: return QStringLiteral("Lançamento de Receita Realizada");
    case 11: return QStringLiteral("Lançamento Extra-Orçamentário");
    case 12: return QStringLiteral("Lançamento de Contas Correntes e Caixa");
    case 13: return QStringLiteral("Lançamento de Pagamento Orçamentário");
    case 16: return QStringLiteral("Lançamento de Dívida Ativa");
    case 18: return QStringLiteral("Lançamento de Causões");
    case 22: return QStringLiteral("Lançamento de Valores em Guarda");
    case 24: return QStringLiteral("Lançamento de Adiantamento");
    case 26: return QStringLiteral("Lançamento de Restos a Pagar");
    case 27: return QStringLiteral("Lançamento de Amortizações");
    case 30: return QStringLiteral("Lançamento Manual automático");
    case 33: return QStringLiteral("Lançamento Manual pelo usuário");
    case 35:
    case 36: return QStringLiteral("Lançamentos Finais");
    case 37: return QStringLiteral("Incorporação dos Bens Patrimoniais");
    default: return QString();
    }
}

// The spec shows TITCO from the row of `plano` whose BALCO equals the value of `chave` in the
// dataset that declares it. It is read-only because it is looked up, and `tamanho` becomes its
// size, for example 80 in the journal.
db::FieldSpec tituloDoPlano(db::ClientDataSet& plano, const QString& chave, int tamanho)
{
    db::FieldSpec titco;
    titco.name = QStringLiteral("TITCO");
    titco.kind = db::FieldKind::Lookup;
    titco.size = tamanho;
    titco.keyFields = chave;
    titco.lookupDataSet = &plano;
    titco.lookupKeyFields = QStringLiteral("BALCO");
    titco.lookupResultField = QStringLiteral("TITCO");
    titco.readOnly = true;
    return titco;
}

// Closing first drops whatever earlier query qrCliente held. Only the first row of cadcli is read,
// and MEXER is trimmed before toInt, so text that is not a number also gives 0.
int Tdm::exercicio()
{
    qrCliente.close();
    qrCliente.open(QStringLiteral("select * from cadcli"));
    const int ano = qrCliente.eof() ? 0 : qrCliente.text(QStringLiteral("MEXER")).trimmed().toInt();
    qrCliente.close();
    return ano;
}

QString Tdm::textoErroGravacao(const QString& error)
{
    return QStringLiteral("Atenção: O seguinte erro ocorreu: \n\n") + error + QStringLiteral("\n\nOperação Cancelada !!!");
}

namespace {

// Applies the log with the refusals collected in `g`; the dataset's own
// handler comes back afterwards, also when the connection is lost.
void aplica(db::ClientDataSet& ds, int maxErros, Gravacao& g)
{
    // A scope guard: the constructor installs the collecting handler and keeps the dataset's own,
    // and the destructor puts it back. The own handler therefore returns whether applyUpdates
    // returns or throws.
    class Coleta {
    public:
        Coleta(db::ClientDataSet& ds, Gravacao& g)
            : m_ds(ds), m_proprio(std::exchange(ds.onReconcileError, [&g](db::ClientDataSet&, const QString& error, db::UpdateKind) {
                  g.mensagens.aviso(QStringLiteral("Atenção"), Tdm::textoErroGravacao(error));
                  // Skip leaves the refused row in the change log and goes on with the next one.
                  return db::ReconcileAction::Skip;
              }))
        {
        }
        ~Coleta() { m_ds.onReconcileError = std::move(m_proprio); }
        Coleta(const Coleta&) = delete;
        Coleta& operator=(const Coleta&) = delete;
    private:
        db::ClientDataSet& m_ds;
        decltype(db::ClientDataSet::onReconcileError) m_proprio;
    } coleta(ds, g);
    // applyUpdates reports a count of errors, so gravou is true only when no row was refused;
    // maxErros is passed through unchanged.
    g.gravou = ds.applyUpdates(maxErros) == 0;
}

} // namespace

// Begins and commits nothing itself: the rows go into whatever transaction the caller has open on
// the dataset's connection.
Gravacao aplicaAlteracoes(db::ClientDataSet& ds, int maxErros)
{
    Gravacao g;
    aplica(ds, maxErros, g);
    return g;
}

namespace {

// The database's text of an error, or the module's own.
QString textoDoErro(const std::exception& e)
{
    // A database error carries the server's own text, which is preferred to what().
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e))
        return dbError->text();
    return QString::fromUtf8(e.what());
}

db::FieldSpec spec(const char* name)
{
    db::FieldSpec s;
    s.name = QString::fromLatin1(name);
    return s;
}

// Amounts: a non-zero value with "#,0.00", zero as empty text.
QString blankWhenZero(const db::Field& f)
{
    // Both a null amount and an exact zero show as empty text, so a debit line leaves its CREDI
    // column blank and the other way round.
    if (f.isNull() || f.asFloat() == 0)
        return QString();
    return text::formatFloat(QStringLiteral("#,0.00"), f.asFloat());
}

} // namespace

Tdm::Tdm()
{
    // configure must come before open, because it sets the user, password, role and beforeConnect
    // hook that the open uses.
    configure();
    // An ErroDeConexao raised during the open, for example by a connect hook, passes through
    // unchanged. Any other failure becomes an ErroDeConexao with kErroNaBase, except when no
    // database path is set, in which case the original exception propagates.
    try {
        Conexao.open();
    } catch (const ErroDeConexao&) {
        throw;
    } catch (const db::DbError& e) {
        if (Conexao.database.isEmpty())
            throw;
        // The database error's SQL code travels along; the generic branch below has none to give.
        throw ErroDeConexao(kErroNaBase, e.text(), e.sqlCode());
    } catch (const std::exception& e) {
        if (Conexao.database.isEmpty())
            throw;
        throw ErroDeConexao(kErroNaBase, textoDoErro(e));
    }
    // a year made before the jobs kept their locks, records and line numbers there
    garanteTrabalhos(Conexao);
    // Sets the same values that iniciaTransacao sets before each transaction.
    Transacao.TransactionID = 1;
    Transacao.IsolationLevel = 0;
}

Tdm::~Tdm()
{
    if (dm == this)
        dm = nullptr;
}

void Tdm::configure()
{
    const Credential year = yearCredential();
    const Credential aux = auxiliaryCredential();
    // The year connection uses the year credential; both auxiliary connections share the other
    // credential, and all three use the role in kPapel.
    Conexao.user = year.user;
    Conexao.password = year.password;
    Conexao.role = QString::fromLatin1(kPapel);
    // The year connection fails at once on a locked row, while the two auxiliary connections wait
    // for the lock.
    Conexao.waitOnLocks = false;
    Conexao.beforeConnect = beforeConnectConexao;
    for (db::Connection* c : {&esolvar, &Conexao_TABELA_EVENTOS}) {
        c->user = aux.user;
        c->password = aux.password;
        c->role = QString::fromLatin1(kPapel);
        c->waitOnLocks = true;
    }
    Conexao_TABELA_EVENTOS.beforeConnect = beforeConnectEventos;
    // The esolvar hook also needs qrCliente and avisos, so it is bound to this instance rather
    // than being a free function.
    esolvar.beforeConnect = [this](db::Connection& c) { beforeConnectEsolvar(c, qrCliente, avisos); };
    // Runs on every esolvar connect. A non-empty chart returns at once, so the import happens only
    // when CONPLA_TCE is empty.
    esolvar.afterConnect = [this](db::Connection&) {
        if (!cdsConpla.isActive())
            cdsConpla.open();
        if (!cdsConpla.isEmpty())
            return;
        // the chart loaded on the first use of a new year: told like any import
        try {
            const mensagens::Lista importados = ImportaPlanoContas();
            for (const mensagens::Mensagem& m : importados.itens())
                avisos.acrescenta(m);
        } catch (const std::exception& e) {
            avisos.simples(QStringLiteral("O seguinte erro ocorreu:") + textoDoErro(e));
            // The message is added first and the exception is then rethrown, so the failure still
            // leaves the hook.
            throw;
        }
    };

    // Only these datasets are bound to Conexao; none of those declared here reads through esolvar
    // or the events connection.
    for (db::ClientDataSet* ds : {&cdscondia, &cdsConpla, &cdsconhis, &cdscliente, &cdsLogo, &QRAUX1, &CdsAtualiza}) {
        ds->connection = &Conexao;
    }
    qrCliente.sql = QStringLiteral("select * from cadcli");
    qrLogo.sql = QStringLiteral("select * from logo");

    // journal
    cdscondia.commandText = QStringLiteral("SELECT CONDIA_TCE.* FROM CONDIA_TCE\r\n\r\n\r\n");
    cdscondia.tableName = QStringLiteral("CONDIA_TCE");
    // Updates and deletes find a line by its key field alone, which here is SEQUENCIA.
    cdscondia.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec seq = spec("SEQUENCIA");
    seq.inKey = true;
    cdscondia.declareField(seq);
    db::FieldSpec balco = spec("BALCO");
    balco.editMask = QStringLiteral("!99999.99.99.99;0;_");
    cdscondia.declareField(balco);
    db::FieldSpec datae = spec("DATAE");
    datae.editMask = QStringLiteral("!99/99/9999;1;_");
    cdscondia.declareField(datae);
    for (const char* money : {"DEBIT", "CREDI"}) {
        db::FieldSpec m = spec(money);
        m.displayFormat = QStringLiteral("#,##0.00;-#,##0.00");
        m.editFormat = QStringLiteral("#0.00;-#0.00");
        m.onGetText = blankWhenZero;
        cdscondia.declareField(m);
    }
    db::FieldSpec saldo = spec("SALDO");
    saldo.displayFormat = QStringLiteral("#,##0.00;-#,##0.00");
    cdscondia.declareField(saldo);
    db::FieldSpec lanc = spec("LANCAMENTO");
    lanc.kind = db::FieldKind::Calculated;
    lanc.size = 50;
    cdscondia.declareField(lanc);
    db::FieldSpec titco = tituloDoPlano(cdsConpla, QStringLiteral("BALCO"), 80);
    cdscondia.declareField(titco);
    // The index is set after opening, while the chart and the histories set theirs before opening.
    cdscondia.afterOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("DATAE;IE;IMP;VINGRUPO;VINCODIGO;BALCO")); };
    // A new line starts with SEQUENCIA 0, so the key is not null before the line is written.
    cdscondia.onNewRecord = [](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("SEQUENCIA")).setValue(0); };
    cdscondia.onCalcFields = [](db::ClientDataSet& ds) {
        const db::Field& ie = ds.fieldByName(QStringLiteral("IE"));
        // A null IE gives an empty name without calling nomeLancamento.
        ds.fieldByName(QStringLiteral("LANCAMENTO")).setValue(ie.isNull() ? QString() : nomeLancamento(int(ie.asInteger())));
    };
    cdscondia.beforeUpdateRecord = [this](db::ClientDataSet& ds, db::UpdateKind kind) {
        // On every write the key spec is marked for the key, the where clause and the update, so
        // SEQUENCIA takes part in the statement whatever the dataset held before.
        db::FieldSpec& s = ds.fieldByName(QStringLiteral("SEQUENCIA")).spec();
        s.inUpdate = s.inWhere = s.inKey = true;
        // a new line takes its number in the transaction that writes it
        if (kind == db::UpdateKind::Insert)
            ds.fieldByName(QStringLiteral("SEQ")).setValue(numeracao::reserva(Conexao, QStringLiteral("CONDIA_TCE")));
    };

    // chart: always in account order
    cdsConpla.commandText = QStringLiteral("select CONPLA_TCE.* from CONPLA_TCE");
    cdsConpla.tableName = QStringLiteral("CONPLA_TCE");
    cdsConpla.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec pk = spec("BALCO");
    pk.inKey = true;
    pk.editMask = QStringLiteral("!99999.99.99.99;0;_");
    pk.displayLabel = QStringLiteral("Conta");
    cdsConpla.declareField(pk);
    for (auto [name, label] : {std::pair{"TITCO", "Título"}, {"GRUPO", "Grupo"}}) {
        db::FieldSpec f = spec(name);
        f.displayLabel = QString::fromUtf8(label);
        cdsConpla.declareField(f);
    }
    for (auto [name, label] : {std::pair{"CREDIT", "Crédito"}, {"DEBIT", "Débito"}, {"SALDO", "Saldo"}}) {
        db::FieldSpec f = spec(name);
        f.displayLabel = QString::fromUtf8(label);
        f.displayFormat = QStringLiteral("#,##0.00");
        cdsConpla.declareField(f);
    }
    cdsConpla.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("balco")); };

    // standard histories: numbered max + 1 when written
    cdsconhis.commandText = QStringLiteral("select * from CONHIS");
    cdsconhis.tableName = QStringLiteral("CONHIS");
    cdsconhis.updateMode = db::UpdateMode::WhereKeyOnly;
    db::FieldSpec histo = spec("HISTO");
    histo.inKey = true;
    cdsconhis.declareField(histo);
    cdsconhis.beforeOpen = [](db::ClientDataSet& ds) { ds.setIndexFieldNames(QStringLiteral("HISTO")); };
    // The key starts as the text "0"; an insert replaces it with the next number.
    cdsconhis.onNewRecord = [](db::ClientDataSet& ds) { ds.fieldByName(QStringLiteral("histo")).setValue(QStringLiteral("0")); };
    // Numbers an inserted history as the current maximum plus one: with histories 1 to 12 present,
    // the new one gets 13. Edits and deletes keep their number.
    cdsconhis.beforeUpdateRecord = [this](db::ClientDataSet& ds, db::UpdateKind kind) {
        if (kind != db::UpdateKind::Insert)
            return;
        // qrAtualiza is shared with other callers, so it is closed before and after so that no
        // stale result is left.
        qrAtualiza.close();
        qrAtualiza.open(QStringLiteral("SELECT MAX(HISTO) AS HISTO FROM CONHIS"));
        const int next = qrAtualiza.field(QStringLiteral("HISTO")).toInt() + 1;
        qrAtualiza.close();
        ds.fieldByName(QStringLiteral("HISTO")).setValue(next);
    };

    cdscliente.commandText = QStringLiteral("select * from CADCLI");
    cdscliente.tableName = QStringLiteral("CADCLI");
    cdsLogo.commandText = QStringLiteral("select * from LOGO");
    cdsLogo.tableName = QStringLiteral("LOGO");
}

db::Transaction Tdm::iniciaTransacao()
{
    Transacao.TransactionID = 1;
    Transacao.IsolationLevel = 0;
    return db::Transaction(Conexao);
}

Gravacao Tdm::gravaAlteracoes(db::ClientDataSet& ds, int maxErros)
{
    Gravacao g;
    try {
        // commit is reached only if aplica returns; a throw leaves the scope without committing.
        db::Transaction tr = iniciaTransacao();
        aplica(ds, maxErros, g);
        tr.commit();
    } catch (const db::DbError& e) {
        // Any other database error propagates to the caller; only a lost connection is turned into
        // a message.
        if (!e.connectionLost())
            throw;
        // one message for the whole batch; nothing of it is lost
        g.gravou = false;
        g.mensagens.aviso(QStringLiteral("Atenção"), textoConexaoPerdida(e.text()));
    }
    return g;
}

QString Tdm::textoConexaoPerdida(const QString& error)
{
    return error + QStringLiteral("\n\nAs alterações ainda não gravadas continuam pendentes: grave novamente para enviá-las.");
}

mensagens::Lista Tdm::ImportaPlanoContas()
{
    // The whole unified chart is read and checked before anything is written, so a single
    // over-long account stops the import with nothing changed.
    const QList<ContaUnica> plano = lePlanoUnico(esolvar);
    const QStringList longas = contasLongas(plano);
    if (!longas.isEmpty())
        throw SystemError(QStringLiteral("O plano único tem contas com mais de %1 dígitos, que não cabem no plano de contas: %2. "
                                         "Nenhuma conta foi importada.")
                              .arg(kTamanhoConta)
                              .arg(longas.join(QStringLiteral(", "))));
    // The merge and its commit run on Conexao, not on esolvar, which the chart was read from.
    db::Transaction tr = iniciaTransacao();
    const ResultadoMescla r = mesclaPlanoContas(Conexao, plano);
    tr.commit();
    // Reopened so that the dataset shows the merged chart.
    cdsConpla.close();
    cdsConpla.open();
    mensagens::Lista avisos;
    if (!r.mantidas.isEmpty())
        avisos.aviso(QStringLiteral("Atenção"),
                     QStringLiteral("As contas abaixo não constam mais do plano único e foram mantidas porque estão em uso "
                                    "(contas bancárias, fichas, empenhos ou lançamentos):\n\n")
                         + r.mantidas.join(QLatin1Char('\n')));
    return avisos;
}

} // namespace data

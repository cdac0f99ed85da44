/*
 * Validates and writes the manual opening lines of the journal table CONDIA_TCE through the data
 * module's cdscondia dataset. verifica checks one typed line against the year database and returns
 * the first refusal it meets. grava then writes the line as a new row or as an edit of the row
 * found by SEQUENCIA and applies the change in a transaction; exclui removes a row the same way. A
 * failed write leaves the dataset back in browse state.
 */
#include "ManualOpening.h"

#include "data/Udados.h"
#include "journal/ManualEntry.h"
#include "platform/db/Connection.h"

#include <QLocale>

namespace inicialmanual {

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Writes the journal dataset's changes or, when refused, forgets them.
data::Gravacao aplica(data::Tdm& dm)
{
    // The transaction commits only when every change was applied. On a refusal it is left
    // uncommitted and cancelUpdates drops the cached changes, so a later save does not resend
    // them.
    db::Transaction t(dm.Conexao);
    data::Gravacao g = data::aplicaAlteracoes(dm.cdscondia, 0);
    if (!g.gravou) {
        dm.cdscondia.cancelUpdates();
        return g;
    }
    t.commit();
    return g;
}

void poeSeDado(db::ClientDataSet& ds, const QString& campo, const QVariant& v)
{
    db::Field& f = ds.fieldByName(campo);
    // Fields of any other kind are left untouched.
    if (f.kind() == db::FieldKind::Data)
        f.setValue(v);
}
} // namespace

QString comandoLista()
{
    return QStringLiteral("SELECT CONDIA_TCE.*  FROM CONDIA_TCE WHERE IE=1 OR IE=2 ");
}

QString dataLancamento(db::Connection& year)
{
    db::Query q(year);
    q.open(QStringLiteral("select * from cadcli"));
    // The MEXER year from the first cadcli row, trimmed, makes the first day of that year in
    // dd/MM/yyyy form.
    return QStringLiteral("01/01/") + q.text(QStringLiteral("mexer")).trimmed();
}

std::optional<double> valor(const QString& texto) { return lancmanual::valorDigitado(texto); }

std::optional<Falha> verifica(db::Connection& year, const Linha& l)
{
    // The checks run in a fixed order, and only the first one that fails is reported, together
    // with the field it concerns.
    if (l.balco.trimmed().isEmpty())
        return Falha{Campo::Conta, kAtencao, QStringLiteral("Entre com o número da Conta!!!")};
    {
        // a heading groups accounts and takes no entries of its own
        db::Query q(year);
        q.open(QStringLiteral("SELECT GRUPO FROM CONPLA_TCE WHERE BALCO = ") + db::quoted(l.balco.trimmed()));
        // An account missing from CONPLA_TCE passes this check; only a found row whose GRUPO is
        // blank is refused.
        if (!q.eof() && q.text(QStringLiteral("GRUPO")).trimmed().isEmpty())
            return Falha{Campo::Conta, kAtencao, QStringLiteral("Selecione uma conta, esse código é de um título!")};
    }
    if (!l.ug.isValid() || l.ug.isNull())
        return Falha{Campo::Entidade, kAtencao, QStringLiteral("Entidade Obrigatório!")};
    if (l.data.trimmed().isEmpty() || l.data.trimmed() == QLatin1String("/  /"))
        return Falha{Campo::Data, kAtencao, QStringLiteral("Entre com Data do lançamento!!!")};
    {
        db::Query q(year);
        q.open(QStringLiteral("select MEXER from cadcli"));
        // With no cadcli row the year is taken as 0, and recusaDaData judges the date against
        // that.
        const int exercicio = q.eof() ? 0 : q.text(QStringLiteral("MEXER")).trimmed().toInt();
        if (const auto r = lancmanual::recusaDaData(QDate::fromString(l.data.trimmed(), QStringLiteral("dd/MM/yyyy")), exercicio))
            return Falha{Campo::Data, kAtencao, *r};
    }
    for (const QString* v : {&l.debito, &l.credito})
        if (const auto r = lancmanual::recusaDoValor(*v))
            return Falha{Campo::Valor, kAtencao, *r};
    // Both sides must parse and exactly one must be non-zero: debit 0 with credit 150 passes, both
    // 0 asks for a value, and both non-zero is refused.
    const std::optional<double> d = valor(l.debito), c = valor(l.credito);
    if (!d || !c)
        return Falha{Campo::Valor, kAtencao, QStringLiteral("Erro em um dos valores!!! Ou é Débito ou Crédito!!!")};
    if (*d == 0 && *c == 0)
        return Falha{Campo::Valor, kAtencao, QStringLiteral("Entre com o valor!!!")};
    if (*d != 0 && *c != 0)
        return Falha{Campo::Valor, kAtencao, QStringLiteral("Erro em um dos valores!!! Ou é Débito ou Crédito!!!")};
    // The link is checked only when part of it was typed, and then both parts must match one
    // VINCODIGO row.
    if (!l.vingrupo.isEmpty() || !l.vincodigo.isEmpty()) {
        db::Query q(year);
        q.open(QStringLiteral("SELECT VINGRUPO,VINCODIGO FROM VINCODIGO WHERE VINGRUPO=") + db::quoted(l.vingrupo) + QStringLiteral(" AND VINCODIGO=")
               + db::quoted(l.vincodigo));
        if (q.isEmpty())
            return Falha{Campo::Vinculo, kAtencao, QStringLiteral("Vinculo não encontrado no cadastro de vínculo! Verifique")};
    }
    return std::nullopt;
}

namespace {
// The line into the journal dataset and the dataset to the database.
data::Gravacao escreve(data::Tdm& dm, const Linha& l, const Destino& destino)
{
    db::ClientDataSet& ds = dm.cdscondia;
    // An invalid sequencia or an empty dataset means no row is found; an edit then returns an
    // empty Gravacao without touching the dataset.
    const bool achou = destino.sequencia.isValid() && !ds.isEmpty() && ds.locate(QStringLiteral("SEQUENCIA"), destino.sequencia);
    if (destino.inclusao) {
        // the new line's number is taken when it is written
        const QString imp = achou ? ds.fieldByName(QStringLiteral("imp")).asString() : QString();
        if (achou)
            ds.next();
        ds.insert();
        ds.fieldByName(QStringLiteral("IE")).setValue(1);
        ds.fieldByName(QStringLiteral("IMP")).setValue(imp);
    } else {
        if (!achou)
            return {};
        ds.edit();
    }
    ds.fieldByName(QStringLiteral("balco")).setValue(l.balco);
    const QDate data = QDate::fromString(l.data.trimmed(), QStringLiteral("dd/MM/yyyy"));
    ds.fieldByName(QStringLiteral("datae")).setValue(QDateTime(data, QTime(0, 0)));
    ds.fieldByName(QStringLiteral("VINGRUPO")).setValue(l.vingrupo);
    ds.fieldByName(QStringLiteral("VINCODIGO")).setValue(l.vincodigo);
    ds.fieldByName(QStringLiteral("debit")).setValue(valor(l.debito).value_or(0));
    ds.fieldByName(QStringLiteral("credi")).setValue(valor(l.credito).value_or(0));
    ds.fieldByName(QStringLiteral("UG")).setValue(l.ug);
    if (!dm.cdsConpla.isActive())
        dm.cdsConpla.open();
    // The title and description are set only when the account is in the chart; titco is cut to 30
    // characters and discri to 180.
    if (dm.cdsConpla.locate(QStringLiteral("BALCO"), l.balco)) {
        poeSeDado(ds, QStringLiteral("titco"), dm.cdsConpla.fieldByName(QStringLiteral("TITCO")).asString().left(30));
        ds.fieldByName(QStringLiteral("discri")).setValue(l.discri.left(180));
    }
    // Only an edit with a positive number different from the row's current seq changes it, and
    // only once no row in the table holds that number.
    if (!destino.inclusao && l.seq > 0 && l.seq != ds.fieldByName(QStringLiteral("seq")).asFloat()) {
        // a number typed over the line's own: never one another line holds
        db::Query q(dm.Conexao);
        q.open(QStringLiteral("SELECT FIRST 1 SEQUENCIA FROM CONDIA_TCE WHERE SEQ = %1").arg(qint64(l.seq)));
        if (!q.eof()) {
            // The edit is cancelled, so the refused line leaves nothing behind in the dataset.
            ds.cancel();
            data::Gravacao g;
            g.mensagens.aviso(kAtencao, QStringLiteral("O número de registro %1 já pertence a outra linha do diário. Nada foi gravado.")
                                            .arg(qint64(l.seq)));
            return g;
        }
        ds.fieldByName(QStringLiteral("seq")).setValue(l.seq);
    }
    ds.post();
    return aplica(dm);
}
} // namespace

data::Gravacao grava(data::Tdm& dm, const Linha& l, const Destino& destino)
{
    db::ClientDataSet& ds = dm.cdscondia;
    // a row a refused save left in insert or edit is not the next save's
    if (ds.isActive() && ds.state() != db::DataSetState::Browse)
        ds.cancel();
    try {
        return escreve(dm, l, destino);
    } catch (const db::DbError& e) {
        // a value the row cannot hold: the row goes, the editor stays open
        if (ds.isActive() && ds.state() != db::DataSetState::Browse)
            ds.cancel();
        // The database text becomes the user message through textoErroGravacao, and nothing is
        // thrown to the caller.
        data::Gravacao g;
        g.mensagens.aviso(kAtencao, data::Tdm::textoErroGravacao(e.text()));
        return g;
    }
}

data::Gravacao exclui(data::Tdm& dm, const QVariant& sequencia)
{
    db::ClientDataSet& ds = dm.cdscondia;
    // A missing sequence returns an empty Gravacao and deletes nothing.
    if (!ds.isActive() || ds.isEmpty() || !ds.locate(QStringLiteral("SEQUENCIA"), sequencia))
        return {};
    ds.remove();
    return aplica(dm);
}

} // namespace inicialmanual

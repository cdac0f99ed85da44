/*
 * Applies the rules for a journal line typed by hand. It parses and bounds typed amounts and
 * dates, and looks up the account and the standard history in the data module's datasets. It runs
 * the dialog's save checks, numbers a new manual line from CONDIA_TCE, and writes or drops the
 * pending change of cdscondia. verifica calls temValor, recusaDoValor and recusaDaData in a fixed
 * order and stops at the first refusal. grava, exclui and descarta act on whatever line cdscondia
 * currently stands on.
 */
#include "ManualEntry.h"

#include "data/Udados.h"
#include "platform/text/Formats.h"

#include <QRegularExpression>
#include <cmath>

namespace lancmanual {

QDate ultimoDiaDoMes(const QString& typed)
{
    QDate d;
    if (!text::strToDate(typed.trimmed(), d))
        throw db::DbError(QStringLiteral("'%1' não é uma data válida").arg(typed.trimmed()));
    // daysInMonth follows the typed year, so a February date gives day 29 in a leap year and day
    // 28 otherwise.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

bool temValor(const QString& typed)
{
    QString t = typed.trimmed();
    if (t.isEmpty())
        return false;
    // Dots are dropped and the comma becomes the decimal point before parsing, so "1.000,00"
    // counts as a value here even though valorDigitado refuses it.
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that does not parse still counts as a value, so the line goes on to recusaDoValor and
    // is refused there with its own message.
    return !ok || v != 0;
}

std::optional<double> valorDigitado(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0.0;
    static const QRegularExpression forma(QStringLiteral("^-?[0-9]*(,[0-9]*)?$"));
    // The pattern alone accepts a lone minus or a lone comma, so those three forms are refused
    // explicitly.
    if (!forma.match(t).hasMatch() || t == QLatin1String("-") || t == QLatin1String(",") || t == QLatin1String("-,"))
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> recusaDoValor(const QString& typed)
{
    const std::optional<double> v = valorDigitado(typed);
    if (!v)
        return QStringLiteral("Valor inválido: ") + typed.trimmed();
    if (std::abs(*v) > kValorMaximo)
        return QStringLiteral("Valor acima do máximo permitido (999.999.999.999,99)!");
    return std::nullopt;
}

std::optional<QString> recusaDaData(const QDate& data, int exercicio)
{
    // A zero or negative year, or a date that did not convert, is not refused here.
    if (exercicio <= 0 || !data.isValid() || data.year() == exercicio)
        return std::nullopt;
    return QStringLiteral("A data do lançamento deve estar dentro do exercício de %1!").arg(exercicio);
}

Conta procuraConta(data::Tdm& dm, const QString& balco)
{
    db::ClientDataSet& plano = dm.cdsConpla;
    if (!plano.isActive())
        plano.open();
    // The filter is cleared first so that locate searches the whole chart, not a subset left by
    // another screen.
    plano.setFilter(QString());
    plano.setFiltered(false);
    Conta c;
    if (!plano.locate(QStringLiteral("balco"), balco.trimmed()))
        return c;
    c.encontrada = true;
    c.titco = plano.fieldByName(QStringLiteral("titco")).asString();
    // A blank GRUPO marks a heading account, which verifica refuses through Linha::contaDeTitulo.
    c.titulo = plano.fieldByName(QStringLiteral("grupo")).asString().trimmed().isEmpty();
    return c;
}

std::optional<QString> historico(data::Tdm& dm, int histo)
{
    if (!dm.cdsconhis.isActive())
        dm.cdsconhis.open();
    if (!dm.cdsconhis.locate(QStringLiteral("histo"), histo))
        return std::nullopt;
    return dm.cdsconhis.fieldByName(QStringLiteral("discri")).asString();
}

bool linhaDeTitulo(const QString& tituloConta) { return tituloConta.startsWith(QLatin1String("SISTE")); }

std::optional<Recusa> verifica(Linha& l)
{
    const bool debito = temValor(l.debito);
    const bool credito = temValor(l.credito);
    // The debit is checked before the credit, so when both are bad the debit's message is the one
    // shown, with the focus on the value.
    const auto recusaDosValores = [&l]() -> std::optional<Recusa> {
        for (const QString* v : {&l.debito, &l.credito})
            if (const auto r = recusaDoValor(*v))
                return Recusa{*r, Foco::Valor};
        return std::nullopt;
    };
    // A heading line may carry neither a value on both sides nor an account; only the amounts'
    // form and size are still checked.
    if (linhaDeTitulo(l.tituloConta)) {
        if (debito && credito)
            return Recusa{QStringLiteral("Para título não pode digitar o valor!!!")};
        if (!l.balco.trimmed().isEmpty())
            return Recusa{QStringLiteral("Para título não pode digitar a Conta!!!")};
        return recusaDosValores();
    }
    if (l.balco.trimmed().isEmpty())
        return Recusa{QStringLiteral("Entre com o número da Conta!!!"), Foco::Conta};
    // a heading groups accounts and takes no entries of its own
    if (l.contaDeTitulo)
        return Recusa{QStringLiteral("Selecione uma conta, esse código é de um título!"), Foco::Conta};
    // The vínculo defaults are written into `l` before the entity check, so they stay filled even
    // when a later step refuses the line.
    if (l.vingrupo.trimmed().isEmpty())
        l.vingrupo = QStringLiteral("001");
    if (l.vincodigo.trimmed().isEmpty())
        l.vincodigo = QStringLiteral("001");
    if (!l.temEntidade)
        return Recusa{QStringLiteral("Entidade Obrigatório!"), Foco::Entidade, true};
    // The trimmed form of the empty masked field "  /  /    " is "/  /".
    if (l.data.trimmed() == QLatin1String("/  /") || l.data.trimmed().isEmpty())
        return Recusa{QStringLiteral("Entre com Data do lançamento!!!"), Foco::Data};
    QDate data;
    // A date that does not convert skips the year check and the line goes on; only a converted
    // date can be refused for its year.
    if (text::strToDate(l.data.trimmed(), data))
        if (const auto r = recusaDaData(data, l.exercicio))
            return Recusa{*r, Foco::Data};
    if (!debito && !credito)
        return Recusa{QStringLiteral("Entre com o valor!!!")};
    if (debito && credito)
        return Recusa{QStringLiteral("Erro em um dos valores!!! Ou é Débito ou Crédito!!!")};
    return recusaDosValores();
}

bool diarioTemLinhas(db::Connection& ano)
{
    db::Query q(ano);
    q.open(QStringLiteral("SELECT FIRST 1 1 FROM CONDIA_TCE"));
    return !q.eof();
}

Numero numeraInclusao(db::Connection& ano, const QDate& data)
{
    Numero n;
    if (!data.isValid())
        return n;
    // The latest manual line of the date, whatever its account title.
    db::Query q(ano);
    // IE 33 is kIeManual. Ordering by SEQ descending makes the first row the latest manual line of
    // that date.
    q.open(QStringLiteral("SELECT FIRST 1 IMP FROM CONDIA_TCE WHERE IE=33 AND DATAE='%1' ORDER BY SEQ DESC").arg(text::sqlDateMDY(data)));
    if (!q.eof())
        n.imp = q.text(QStringLiteral("IMP"));
    return n;
}

data::Gravacao grava(data::Tdm& dm)
{
    dm.cdscondia.post();
    // The post has to come before gravaAlteracoes, otherwise the line still in edit would not be
    // among the changes written.
    return dm.gravaAlteracoes(dm.cdscondia, 0);
}

data::Gravacao exclui(data::Tdm& dm)
{
    dm.cdscondia.remove();
    return dm.gravaAlteracoes(dm.cdscondia, 0);
}

void descarta(data::Tdm& dm)
{
    dm.cdscondia.cancel();
    // cancel drops only the line in edit; cancelUpdates also drops changes already posted but not
    // written, and is called only on an open dataset.
    if (dm.cdscondia.isActive())
        dm.cdscondia.cancelUpdates();
}

} // namespace lancmanual

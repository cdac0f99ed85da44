/*
 * Runs a table of checks inside one read-only transaction, turns each check's finding lines into
 * framed text and writes that text to a file. executa hands each check to acha, which either lets
 * a computed check write into a Saida or maps the rows of its statement to lines. It then appends
 * the check's lines, records and failure text to three parallel lists. texto frames only the
 * checks that found something, using emoldura, and grava writes the result.
 */
#include "Verificacoes.h"

#include "platform/db/Connection.h"
#include "platform/text/AnsiFile.h"
#include "platform/text/Formats.h"

namespace verificacoes {

namespace {

const QString kProblema = QStringLiteral("----------------------PROBLEMA---------------------------");
const int kRegraSecao = 57;

// A computed check takes precedence over sql. Otherwise rows are read until eof or until limite
// rows are taken; with limite 3, rows 0, 1 and 2 are read. The fim lines follow the rows.
void acha(db::Connection& conn, const Verificacao& v, Saida& saida)
{
    if (v.calcula) {
        v.calcula(conn, saida);
        return;
    }
    db::Query q(conn);
    q.open(v.sql);
    for (int n = 0; !q.eof() && (v.limite <= 0 || n < v.limite); q.next(), ++n)
        for (const QString& l : v.linhas(q))
            saida.acrescenta(l);
    q.close();
    if (v.fim)
        for (const QString& l : v.fim())
            saida.acrescenta(l);
}

// A database error gives its own text, so failures read as the database reports them; any other
// exception gives what() decoded as UTF-8.
QString textoDe(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}

QStringList emoldura(const Verificacao& v, const QStringList& achados)
{
    QStringList out;
    switch (v.estilo) {
    case Estilo::Linhas:
        out << v.cabecalho << achados << v.solucao;
        break;
    case Estilo::Secao:
        out << QString() << kProblema << v.cabecalho << QString(kRegraSecao, QLatin1Char('-')) << achados << v.solucao;
        break;
    case Estilo::Moldura: {
        const QString regra(v.largura, QLatin1Char('-'));
        out << regra << v.cabecalho << regra << achados << regra << QStringLiteral(" ");
        break;
    }
    }
    return out;
}

} // namespace

void Saida::acrescenta(const QString& linha, Registros r)
{
    m_linhas.append(linha);
    m_registros.append(r);
}

// The search covers every line written so far, so a heading repeated per row appears once.
void Saida::cabecalho(const QString& linha)
{
    if (!m_linhas.contains(linha))
        acrescenta(linha);
}

// A failure outranks findings: a check that wrote lines and then failed returns -1. An index
// beyond the run returns 0.
int Resultado::codigo(int i) const
{
    if (i < falhas.size() && !falhas[i].isEmpty())
        return -1;
    return i < achados.size() && !achados[i].isEmpty() ? 1 : 0;
}

bool Resultado::encontrou() const
{
    for (const QStringList& a : achados)
        if (!a.isEmpty())
            return true;
    return false;
}

Resultado executa(db::Connection& conn, const QList<Verificacao>& tabela, AoFalhar modo,
                  const std::function<void(int, const Resultado&)>& aoConcluir)
{
    Resultado r;
    try {
        // Every check reads through this one transaction, so their findings agree with each other.
        db::Transaction instantaneo(conn, db::Modo::Leitura);
        for (int i = 0; i < tabela.size(); ++i) {
            Saida saida;
            QString falhou;
            try {
                acha(conn, tabela[i], saida);
            } catch (const std::exception& e) {
                // Rethrowing skips the appends below, so the failing check contributes nothing and
                // the outer catch records falha.
                if (modo == AoFalhar::Interrompe)
                    throw;
                // a failed statement leaves the snapshot usable for the next check
                falhou = textoDe(e);
            }
            // Under Continua, the partial lines of a failed check are kept. The three lists grow
            // together and stay the same length.
            r.achados.append(saida.linhas());
            r.registros.append(saida.registros());
            r.falhas.append(falhou);
            if (aoConcluir)
                aoConcluir(i, r);
        }
    } catch (const std::exception& e) {
        r.falha = textoDe(e);
    }
    return r;
}

QString campo(const db::Query& q, const QString& coluna)
{
    const QVariant v = q.field(coluna);
    if (v.isNull())
        return QString();
    // A time of exactly 00:00:00 shows only the date.
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? text::dateToStr(d.date())
                                       : text::dateToStr(d.date()) + QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
    }
    if (v.typeId() == QMetaType::QDate)
        return text::dateToStr(v.toDate());
    return v.toString();
}

QStringList texto(const QList<Verificacao>& tabela, const Resultado& r)
{
    QStringList out;
    for (int i = 0; i < r.achados.size() && i < tabela.size(); ++i)
        if (!r.achados[i].isEmpty())
            out += emoldura(tabela[i], r.achados[i]);
    return out;
}

bool grava(const QString& arquivo, const QStringList& linhas, QString* erro)
{
    return text::writeAnsiLines(arquivo, linhas, erro);
}

} // namespace verificacoes

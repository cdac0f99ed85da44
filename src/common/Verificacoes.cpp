#include "Verificacoes.h"

#include "platform/db/Connection.h"
#include "platform/text/AnsiFile.h"
#include "platform/text/Formats.h"

namespace verificacoes {

namespace {

const QString kProblema = QStringLiteral("----------------------PROBLEMA---------------------------");
const int kRegraSecao = 57;

QStringList acha(db::Connection& conn, const Verificacao& v)
{
    QStringList achados;
    db::Query q(conn);
    q.open(v.sql);
    for (int n = 0; !q.eof() && (v.limite <= 0 || n < v.limite); q.next(), ++n)
        achados += v.linhas(q);
    q.close();
    if (v.fim)
        achados += v.fim();
    return achados;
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

bool Resultado::encontrou() const
{
    for (const QStringList& a : achados)
        if (!a.isEmpty())
            return true;
    return false;
}

Resultado executa(db::Connection& conn, const QList<Verificacao>& tabela)
{
    Resultado r;
    try {
        db::Transaction instantaneo(conn, db::Modo::Leitura);
        for (const Verificacao& v : tabela)
            r.achados.append(acha(conn, v));
    } catch (const db::DbError& e) {
        r.falha = e.text();
    } catch (const std::exception& e) {
        r.falha = QString::fromUtf8(e.what());
    }
    return r;
}

QString campo(const db::Query& q, const QString& coluna)
{
    const QVariant v = q.field(coluna);
    if (v.isNull())
        return QString();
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

bool grava(const QString& arquivo, const QStringList& linhas)
{
    return text::writeAnsiLines(arquivo, linhas);
}

} // namespace verificacoes

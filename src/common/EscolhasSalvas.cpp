/*
 * Reads and writes one screen's saved period, vínculo, entity and scope in its own section of
 * Diario.ini in the configuration directory. le passes each stored text through the same
 * validators that grava applies before writing. A value that fails them comes back empty, null or
 * 0, and the screen falls back to its default.
 */
#include "EscolhasSalvas.h"

#include "data/Configuracao.h"
#include "platform/ini/IniFile.h"

#include <QRegularExpression>

namespace escolhas {

namespace {
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

bool soDigitos(const QString& t, int maximo)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // Empty text fails; entidade allows up to nine digits, the scope exactly one.
    return !t.isEmpty() && t.size() <= maximo && digitos.match(t).hasMatch();
}

bool codigo(const QString& t)
{
    static const QRegularExpression letrasDigitos(QStringLiteral("^[0-9A-Za-z]{1,3}$"));
    return letrasDigitos.match(t).hasMatch();
}
} // namespace

QString arquivo() { return data::configDir() + QStringLiteral("Diario.ini"); }

QString secao(const QString& tela) { return QStringLiteral("ESCOLHAS_") + tela.toUpper(); }

QDate data(const QString& texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), kFormatoData);
    // Any text not read as a valid dd/MM/yyyy date gives the default, null QDate.
    return d.isValid() ? d : QDate();
}

QString vinculo(const QString& texto)
{
    const QString t = texto.trimmed();
    return codigo(t) ? t : QString();
}

QString entidade(const QString& texto)
{
    const QString t = texto.trimmed();
    return soDigitos(t, 9) ? t : QString();
}

Escolhas le(const QString& tela)
{
    const ini::IniFile f(arquivo());
    const QString s = secao(tela);
    Escolhas e;
    e.de = data(f.readString(s, QStringLiteral("DE")));
    e.ate = data(f.readString(s, QStringLiteral("ATE")));
    // a period whose end comes first was not one a screen accepted
    if (e.de.isValid() && e.ate.isValid() && e.ate < e.de)
        e.de = e.ate = QDate();
    e.vinculoGrupo = vinculo(f.readString(s, QStringLiteral("VINGRUPO")));
    e.vinculoCodigo = vinculo(f.readString(s, QStringLiteral("VINCODIGO")));
    e.entidade = entidade(f.readString(s, QStringLiteral("ENTIDADE")));
    const QString escopo = f.readString(s, QStringLiteral("ESCOPO")).trimmed();
    // Only one digit is accepted; "0" reads back as 0, the same as nothing saved.
    e.escopo = soDigitos(escopo, 1) ? escopo.toInt() : 0;
    return e;
}

void grava(const QString& tela, const Escolhas& e)
{
    ini::IniFile f(arquivo());
    const QString s = secao(tela);
    // A null date is written as an empty value, which le reads back as null.
    auto dataTexto = [](const QDate& d) { return d.isValid() ? d.toString(kFormatoData) : QString(); };
    f.writeString(s, QStringLiteral("DE"), dataTexto(e.de));
    f.writeString(s, QStringLiteral("ATE"), dataTexto(e.ate));
    f.writeString(s, QStringLiteral("VINGRUPO"), vinculo(e.vinculoGrupo));
    f.writeString(s, QStringLiteral("VINCODIGO"), vinculo(e.vinculoCodigo));
    f.writeString(s, QStringLiteral("ENTIDADE"), entidade(e.entidade));
    // A scope outside 1 to 9 writes nothing, so this call leaves the ESCOPO key as it was.
    if (e.escopo > 0 && e.escopo < 10)
        f.writeString(s, QStringLiteral("ESCOPO"), QString::number(e.escopo));
}

} // namespace escolhas

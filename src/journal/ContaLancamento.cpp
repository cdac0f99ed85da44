/*
 * Picks the chart account for a generated journal line and, when that code is not in the chart,
 * looks for the nearest existing code that shares its first two characters.
 */
#include "ContaLancamento.h"

namespace contalancamento {

QString contaDaLinha(const QString& contaGrupo, const QString& desdobrarGrupo, const QString& desdobrarLinha)
{
    if (desdobrarGrupo.trimmed().isEmpty())
        return contaGrupo.trimmed();
    return desdobrarLinha.trimmed().leftJustified(11, QLatin1Char('0'));
}

QString resolveConta(const QString& conta, const std::function<bool(const QString&)>& existe)
{
    const QString c = conta.trimmed();
    if (c.isEmpty())
        return {};
    if (existe(c))
        return c;
    QString candidato = c.leftJustified(11, QLatin1Char('0'));
    // Example: "12345678901" missing tries "12345678900", "12345678000" and so on down to
    // "12000000000"; the first two characters never change.
    for (int i = candidato.size() - 1; i >= 2; --i) {
        candidato[i] = QLatin1Char('0');
        if (existe(candidato))
            return candidato;
    }
    return {};
}

} // namespace contalancamento

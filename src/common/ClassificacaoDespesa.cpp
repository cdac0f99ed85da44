/*
 * Builds chart account codes from budget classifications and walks up the chart to the nearest
 * existing account. The category check uses that account's GRUPO to decide whether a masked
 * category is valid, lacks a subelement or does not exist.
 */
#include "ClassificacaoDespesa.h"

namespace classificacao {

QString contaDaDespesa(const QString& categoria, const QString& grupo, const QString& modalidade,
                       const QString& elemento, const QString& desdobro)
{
    return QLatin1Char('3') + categoria + grupo + modalidade + elemento + desdobro + QStringLiteral("00");
}

QString contaDaCategoria(const QString& catec)
{
    // From "3.3.90.30.01" the picked characters give "3"+"3"+"3"+"90"+"30"+"01"+"00" =
    // "33390300100".
    return QLatin1Char('3') + catec.mid(0, 1) + catec.mid(2, 1) + catec.mid(4, 2) + catec.mid(7, 2) + catec.mid(10, 2)
           + QStringLiteral("00");
}

Busca buscaPai(const Contas& contas, const QString& codigo, int ate)
{
    QString tentativa = codigo;
    for (int pos = 9; pos >= ate; --pos) {
        if (pos > tentativa.size())
            continue; // a short code has nothing there to zero
        // Zeros accumulate across steps, and a hit reports pos-1 as the count of leading
        // characters left untouched.
        tentativa[pos - 1] = QLatin1Char('0');
        if (contas.contains(tentativa))
            return {true, tentativa, pos - 1};
    }
    return {};
}

bool analitica(const Contas& contas, const QString& conta) { return !contas.value(conta).trimmed().isEmpty(); }

Categoria confereCategoria(const Contas& contas, const QString& catec)
{
    const QString codigo = contaDaCategoria(catec);
    // A category text too short to fill the five fields yields fewer than nine characters and is
    // rejected before any lookup.
    if (codigo.size() < 9)
        return Categoria::NaoExiste;
    QString decide = codigo;
    bool soSubelemento = true;
    if (!contas.contains(codigo)) {
        const Busca b = buscaPai(contas, codigo, 3);
        if (!b.achou)
            return Categoria::NaoExiste;
        decide = b.conta;
        // A profundidade of 7 or more means only index 8 or 7 was zeroed, so the deciding account
        // differs just in the subelement.
        soSubelemento = b.profundidade >= 7;
    }
    if (analitica(contas, decide))
        return Categoria::Valida;
    return soSubelemento ? Categoria::SemSubelemento : Categoria::NaoExiste;
}

bool fonteValida(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 80;
}

} // namespace classificacao

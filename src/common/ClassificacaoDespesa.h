#pragma once
// Budget classifications against the audit court's chart: the account a
// classification maps to and the nearest account above it, the rules the
// verification and the unpaid-commitment screen share.

#include <QHash>
#include <QString>

namespace classificacao {

// One class of the chart: BALCO -> GRUPO (blank: synthetic).
using Contas = QHash<QString, QString>;

// "3" + category, group, modality, element and subelement + "00".
QString contaDaDespesa(const QString& categoria, const QString& grupo, const QString& modalidade,
                       const QString& elemento, const QString& desdobro);
// The same from a masked category such as 3.3.90.30.01 (characters 1, 3,
// 5-6, 8-9 and 11-12); a short text gives a short code.
QString contaDaCategoria(const QString& catec);

struct Busca {
    bool achou = false;
    QString conta;
    // leading characters of the code still unchanged when the search stopped
    int profundidade = 1;
};

// Zeroes the code's 9th character, then the 8th and 9th, and so on down to
// position `ate`, stopping at the first account found.
Busca buscaPai(const Contas& contas, const QString& codigo, int ate = 2);

bool analitica(const Contas& contas, const QString& conta);

// The unpaid commitments' category check: the code itself or, failing it,
// its nearest account keeping at least two leading characters decides by
// its GRUPO.
enum class Categoria {
    Valida,
    // the deciding account is the code itself or differs only in its
    // subelement: the category lacks a subelement
    SemSubelemento,
    NaoExiste, // also a short code or no account at all
};
Categoria confereCategoria(const Contas& contas, const QString& catec);

// A source-of-funds code is a whole number from 0 to 80.
bool fonteValida(const QString& codigo);

} // namespace classificacao

#pragma once
// The period, vínculo and entity last chosen on a screen, kept per
// installation in "Diario.ini" beside Kvir.ini, so that the monthly work
// starts from last month's choices. A value that cannot be read back (an
// edited or damaged file) is left out and the screen keeps its default.

#include <QDate>
#include <QString>

namespace escolhas {

struct Escolhas {
    QDate de, ate;                   // null: none saved
    QString vinculoGrupo, vinculoCodigo;
    QString entidade;                // the entity's code, digits
    int escopo = 0;                  // the closing's scope; 0: none saved
};

QString arquivo();
// The section of screen `tela` ("Diario", "Razao", "Rotina", ...).
QString secao(const QString& tela);

Escolhas le(const QString& tela);
void grava(const QString& tela, const Escolhas& e);

// The readers behind `le`, for a text as found in the file: empty when it
// is not a value of its kind.
QDate data(const QString& texto);
QString vinculo(const QString& texto);   // up to 3 letters or digits
QString entidade(const QString& texto);  // up to 9 digits

} // namespace escolhas

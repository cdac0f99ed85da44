/*
 * Builds the De/Até boxes shared by the journal and ledger dialogs from one template. `restaura`
 * and `guarda` move the period and vínculo to and from the choices saved under a screen name.
 */
#include "CaixasSelecao.h"

#include "catalogs/ui/CaixaVinculo.h"
#include "common/EscolhasSalvas.h"
#include "platform/ui/Widgets.h"

#include <QGridLayout>
#include <QLabel>

namespace caixas {

namespace {
// `Edit` must derive from QLineEdit for the casts below. The two new edits are handed back through
// `de` and `ate`, each 110 px wide and taking digits only.
template <class Edit>
QGroupBox* caixaDeAte(QWidget* parent, const char* nome, const QString& titulo, Edit*& de, Edit*& ate, const char* nomeDe, const char* nomeAte)
{
    auto* box = new QGroupBox(titulo, parent);
    box->setObjectName(QString::fromLatin1(nome));
    auto* g = new QGridLayout(box);
    de = new Edit(box);
    ate = new Edit(box);
    de->setObjectName(QString::fromLatin1(nomeDe));
    ate->setObjectName(QString::fromLatin1(nomeAte));
    g->addWidget(new QLabel(QStringLiteral("De"), box), 0, 0);
    g->addWidget(de, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Até"), box), 0, 2);
    g->addWidget(ate, 0, 3);
    for (QLineEdit* e : {static_cast<QLineEdit*>(de), static_cast<QLineEdit*>(ate)}) {
        e->setFixedWidth(110);
        ui::installDigitsOnly(e);
    }
    return box;
}
} // namespace

QGroupBox* periodo(QWidget* parent, const char* nome, const QString& titulo, ui::MaskEdit*& de, ui::MaskEdit*& ate)
{
    QGroupBox* box = caixaDeAte(parent, nome, titulo, de, ate, "de", "ate");
    de->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    ate->setEditMask(QStringLiteral("!99/99/9999;1;_"));
    return box;
}

QGroupBox* faixa(QWidget* parent, const char* nome, const QString& titulo, QLineEdit*& de, QLineEdit*& ate)
{
    QGroupBox* box = caixaDeAte(parent, nome, titulo, de, ate, "regde", "regate");
    // Only the record-number range gets key navigation; the date boxes rely on their mask.
    ui::installKeyNavigation(de);
    ui::installKeyNavigation(ate);
    return box;
}

void restaura(const QString& tela, ui::MaskEdit* de, ui::MaskEdit* ate, TCaixaVinculo* vinculo)
{
    const escolhas::Escolhas e = escolhas::le(tela);
    // Each date is written only if the saved one is valid. The vínculo is restored only when a
    // group was saved and a box was passed, and its code is then written even if empty.
    if (e.de.isValid())
        de->setValue(e.de.toString(QStringLiteral("dd/MM/yyyy")));
    if (e.ate.isValid())
        ate->setValue(e.ate.toString(QStringLiteral("dd/MM/yyyy")));
    if (vinculo && !e.vinculoGrupo.isEmpty()) {
        vinculo->escreve(vinculo->edVingrupo, e.vinculoGrupo);
        vinculo->escreve(vinculo->edVinCodigo, e.vinculoCodigo);
        vinculo->mostraNomes();
    }
}

void guarda(const QString& tela, const QDate& de, const QDate& ate, const selecao::Vinculo& vinculo)
{
    escolhas::Escolhas e = escolhas::le(tela); // the entity, where a screen keeps one, stays
    e.de = de;
    e.ate = ate;
    e.vinculoGrupo = vinculo.grupo;
    e.vinculoCodigo = vinculo.codigo;
    escolhas::grava(tela, e);
}

} // namespace caixas

/*
 * Keeps the two hidden screens alive for the whole run. A failure while creating the
 * unpaid-commitments screen, or in its encerra at the end, shows a single warning guarded by
 * m_avisou. Database errors show their own text, and any other exception shows what().
 */
#include "TelasOcultas.h"

#include "common/ui/UInconsistencia.h"
#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"
#include "yearend/ui/URestosManutencao.h"

namespace {

QString textoDe(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->text();
    return QString::fromUtf8(e.what());
}

} // namespace

TelasOcultas::TelasOcultas(data::Tdm& dm)
{
    try {
        m_restos = std::make_unique<TfrmrestosManu>(dm);
    } catch (const std::exception& e) {
        falhou(textoDe(e));
    }
    // This creation is outside the try, so a failure here leaves the constructor with an
    // exception.
    m_inconsistencia = std::make_unique<TFrmInconsistencia>(dm);
}

TelasOcultas::~TelasOcultas()
{
    // When creation failed, there is no screen to end and no second warning is given.
    if (!m_restos)
        return;
    try {
        m_restos->encerra();
    } catch (const std::exception& e) {
        falhou(textoDe(e));
    }
}

void TelasOcultas::falhou(const QString& texto)
{
    if (m_avisou)
        return;
    m_avisou = true;
    ui::Messages::warning(QStringLiteral("Atenção"), texto);
}

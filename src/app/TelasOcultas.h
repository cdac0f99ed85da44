#pragma once
// The screens that live hidden for the whole run: the unpaid commitments'
// (whose creation reads its references and whose end copies the
// classification to the annulments) and the inconsistency screen. A
// failure of these steps is told once and the program goes on.

#include <memory>

class QString;
class TfrmrestosManu;
class TFrmInconsistencia;
namespace data { class Tdm; }

class TelasOcultas {
public:
    explicit TelasOcultas(data::Tdm& dm);
    ~TelasOcultas();
    TelasOcultas(const TelasOcultas&) = delete;
    TelasOcultas& operator=(const TelasOcultas&) = delete;

    TfrmrestosManu* restos() const { return m_restos.get(); }
    TFrmInconsistencia* inconsistencia() const { return m_inconsistencia.get(); }

private:
    void falhou(const QString& texto);

    std::unique_ptr<TfrmrestosManu> m_restos;
    std::unique_ptr<TFrmInconsistencia> m_inconsistencia;
    bool m_avisou = false;
};

/*
 * Deletes and saves standard histories through the data module's cdsconhis dataset, returning only
 * an outcome. exclui requires the history to be in the dataset and unused by condia_tce or condia
 * before removing it. After a successful apply, exclui and salva close and reopen the dataset.
 */
#include "HistoricosService.h"

#include "data/Udados.h"

namespace historicos {

bool emUso(data::Tdm& dm, qint64 histo)
{
    // a history in use by either journal is in use
    for (const char* tabela : {"condia_tce", "condia"}) {
        // "first 1 1" returns at most one row, so fetch alone shows whether the history is in use.
        db::Statement q(dm.Conexao, QStringLiteral("select first 1 1 from %1 where histo = ?").arg(QLatin1String(tabela)));
        q.setInt(0, histo);
        q.execute();
        if (q.fetch())
            return true;
    }
    return false;
}

Exclusao exclui(data::Tdm& dm, qint64 histo)
{
    auto& ds = dm.cdsconhis;
    if (!ds.isActive())
        ds.open();
    if (!ds.locate(QStringLiteral("HISTO"), histo))
        return Exclusao::NaoEncontrado;
    if (emUso(dm, histo))
        return Exclusao::EmUso;
    ds.remove();
    // On a failed apply the dataset is not reopened and keeps the removed row pending.
    if (!dm.gravaAlteracoes(ds, 0))
        return Exclusao::Falhou;
    ds.close();
    ds.open();
    return Exclusao::Excluido;
}

bool salva(data::Tdm& dm)
{
    auto& ds = dm.cdsconhis;
    ds.checkBrowseMode();
    if (!dm.gravaAlteracoes(ds, 0))
        return false;
    ds.close();
    ds.open();
    return true;
}

void cancela(data::Tdm& dm)
{
    auto& ds = dm.cdsconhis;
    ds.cancel();
    // Pending changes are discarded only on an open dataset; cancel has already dropped any
    // unposted edit.
    if (ds.isActive())
        ds.cancelUpdates();
}

} // namespace historicos

/*
 * Deletes and saves standard histories through the data module's cdsconhis dataset, returning the
 * database's messages with the outcome. exclui requires the history to be in the dataset and
 * unused by any line of condia_tce or condia before removing it. After a successful apply, exclui
 * and salva close and reopen the dataset.
 */
#include "Historicos.h"

#include "data/Udados.h"

namespace historicos {

bool emUso(data::Tdm& dm, qint64 histo)
{
    // a history in use by either journal is in use
    for (const char* tabela : {"condia_tce", "condia"}) {
        // "first 1 1" returns at most one row, so fetch shows whether any line uses the history
        // without counting them.
        db::Statement q(dm.Conexao, QStringLiteral("select first 1 1 from %1 where histo = ?").arg(QLatin1String(tabela)));
        q.setInt(0, histo);
        q.execute();
        if (q.fetch())
            return true;
    }
    return false;
}

ResultadoExclusao exclui(data::Tdm& dm, qint64 histo)
{
    auto& ds = dm.cdsconhis;
    if (!ds.isActive())
        ds.open();
    if (!ds.locate(QStringLiteral("HISTO"), histo))
        return {Exclusao::NaoEncontrado, {}};
    if (emUso(dm, histo))
        return {Exclusao::EmUso, {}};
    ds.remove();
    data::Gravacao g = dm.gravaAlteracoes(ds, 0);
    // On a failed apply the dataset is not reopened and keeps the removed row as a pending change.
    if (!g.gravou)
        return {Exclusao::Falhou, std::move(g.mensagens)};
    ds.close();
    ds.open();
    return {Exclusao::Excluido, std::move(g.mensagens)};
}

data::Gravacao salva(data::Tdm& dm)
{
    auto& ds = dm.cdsconhis;
    ds.checkBrowseMode();
    data::Gravacao g = dm.gravaAlteracoes(ds, 0);
    if (!g.gravou)
        return g;
    ds.close();
    ds.open();
    return g;
}

void cancela(data::Tdm& dm)
{
    auto& ds = dm.cdsconhis;
    ds.cancel();
    if (ds.isActive())
        ds.cancelUpdates();
}

} // namespace historicos

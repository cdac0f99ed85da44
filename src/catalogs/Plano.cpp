/*
 * Saves or discards the edits to the chart of accounts held in the data module's cdsConpla, and
 * picks the display style of a chart row from its account code and title.
 */
#include "Plano.h"

#include "data/Udados.h"

#include <QColor>
#include <QFont>

namespace plano {

data::Gravacao salva(data::Tdm& dm)
{
    dm.cdsConpla.checkBrowseMode();
    return dm.gravaAlteracoes(dm.cdsConpla, -1);
}

void cancela(data::Tdm& dm)
{
    dm.cdsConpla.cancel();
    if (dm.cdsConpla.isActive())
        dm.cdsConpla.cancelUpdates();
}

// A row's class is the last entry whose position digit begins balco or whose name equals titco;
// e.g. balco "3.1.2" gives DESPESA, in blue. Only the class's own title row is bold italic, and
// synthetic rows get the background whatever their class.
QVariant estilo(const QString& balco, const QString& titco, bool synthetic, int role)
{
    static const QList<std::pair<QString, QColor>> classes = {
        {QStringLiteral("ATIVO"), QColor(Qt::black)},
        {QStringLiteral("PASSIVO"), QColor(Qt::darkGreen)},
        {QStringLiteral("DESPESA"), QColor(Qt::blue)},
        {QStringLiteral("RECEITAS"), QColor(Qt::darkCyan)},
        {QStringLiteral("RESULTADO DO EXERCICIO DIMINUITIVO"), QColor(Qt::red)},
        {QStringLiteral("RESULTADO DO EXERCICIO AUMENTATIVO"), QColor(Qt::blue)},
    };
    int cls = -1;
    for (int i = 0; i < classes.size(); ++i)
        if (balco.startsWith(QString::number(i + 1)) || titco == classes[i].first)
            cls = i;
    if (role == Qt::ForegroundRole && cls >= 0)
        return classes[cls].second;
    if (role == Qt::FontRole && cls >= 0 && titco == classes[cls].first) {
        QFont f;
        f.setBold(true);
        f.setItalic(true);
        return f;
    }
    if (role == Qt::BackgroundRole && synthetic)
        return QColor(217, 236, 236);
    return QVariant();
}

} // namespace plano

/*
 * Shows a dataset through a DataSetModel in a read-only, row-selecting table and keeps the
 * selected row and the dataset's cursor in step both ways, with m_syncing stopping each side from
 * answering the other's move. Column widths and resize modes are saved by field name before a
 * model reset and restored after it. Enter, double-click and header clicks leave the grid as
 * signals.
 */
#include "DBGrid.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

DBGrid::DBGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::doubleClicked, this, &DBGrid::recordActivated);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (m_model)
            emit titleClicked(m_model->fieldAt(section));
    });
}

void DBGrid::setDataSet(db::ClientDataSet* ds, const QStringList& fields, const QStringList& titles)
{
    // The old model takes the connections made to it along when deleted; the new one is parented
    // to the grid.
    delete m_model;
    m_model = new db::DataSetModel(ds, this);
    m_model->setColumns(fields, titles);
    setModel(m_model);
    connect(m_model, &db::DataSetModel::currentRecordChanged, this, [this] { followCursor(); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { keepLayout(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        restoreLayout();
        followCursor();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        db::ClientDataSet* d = dataSet();
        // The cursor moves only while browsing, so a selection change never leaves a record that
        // is being edited.
        if (m_syncing || !cur.isValid() || !d || !d->isActive() || d->state() != db::DataSetState::Browse)
            return;
        // Rows count from 0 and records from 1: row 4 is record 5.
        if (d->recNo() != cur.row() + 1) {
            m_syncing = true;
            d->setRecNo(cur.row() + 1);
            m_syncing = false;
        }
    });
    followCursor();
}

void DBGrid::keepLayout()
{
    // the dataset may already be closed: the model's names are what is left
    QHeaderView* h = horizontalHeader();
    // A header out of step with the model would pair widths with the wrong names, so nothing is
    // kept then.
    if (h->count() != m_model->columnCount())
        return;
    for (int c = 0; c < h->count(); ++c) {
        const QString name = m_model->fieldNameAt(c);
        if (!name.isEmpty())
            m_layout[name] = {h->sectionSize(c), int(h->sectionResizeMode(c))};
    }
}

void DBGrid::restoreLayout()
{
    QHeaderView* h = horizontalHeader();
    if (m_layout.isEmpty())
        return;
    for (int c = 0; c < m_model->columnCount() && c < h->count(); ++c) {
        const auto it = m_layout.constFind(m_model->fieldNameAt(c));
        if (it == m_layout.constEnd())
            continue;
        h->setSectionResizeMode(c, QHeaderView::ResizeMode(it->mode));
        // A stored width matters only for Interactive and Fixed sections; the other modes compute
        // their own width.
        if (it->mode == QHeaderView::Interactive || it->mode == QHeaderView::Fixed)
            h->resizeSection(c, it->width);
    }
}

void DBGrid::setStyleHook(std::function<QVariant(int, const db::Field&, int)> hook)
{
    // The hook lives on the model, so it does nothing before setDataSet and is lost when
    // setDataSet makes a new model.
    if (m_model)
        m_model->styleHook = std::move(hook);
}

void DBGrid::followCursor()
{
    db::ClientDataSet* d = dataSet();
    if (m_syncing || !d || !d->isActive() || d->recNo() < 1)
        return;
    m_syncing = true;
    // The current column is kept; with no current index it is -1, so column 0 is used.
    const QModelIndex idx = m_model->index(d->recNo() - 1, std::max(0, currentIndex().column()));
    if (idx.isValid()) {
        setCurrentIndex(idx);
        scrollTo(idx);
    }
    m_syncing = false;
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    // Enter is taken whole and never reaches the table view.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(e);
}

QVariant alternatingRows(int recIndex, int role)
{
    if (role == Qt::BackgroundRole)
        return (recIndex + 1) % 2 ? QColor(0xEF, 0xEF, 0xE6) : QColor(0xF7, 0xF7, 0xEF);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    return QVariant();
}

} // namespace ui

#include "ui/selectAllQList.h"

#include <QAbstractItemView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListWidget>

namespace {

using _mdl = QItemSelectionModel;

// Puts the list back as the caller had it, also when the selection throws.
class ListStateRestorer
{
public:
    ListStateRestorer(QListWidget *lw, QAbstractItemView::SelectionMode oldMode)
        : lw_(lw), oldMode_(oldMode), updatesEnabled_(lw->updatesEnabled()),
          signalsBlocked_(lw->blockSignals(true))
    {
        lw_->setUpdatesEnabled(false);
    }

    ~ListStateRestorer()
    {
        lw_->setUpdatesEnabled(updatesEnabled_);
        lw_->blockSignals(signalsBlocked_);
        lw_->viewport()->update();
        lw_->setSelectionMode(oldMode_);
    }

    ListStateRestorer(const ListStateRestorer &) = delete;
    ListStateRestorer &operator=(const ListStateRestorer &) = delete;

private:
    QListWidget *lw_;
    QAbstractItemView::SelectionMode oldMode_;
    bool updatesEnabled_;
    bool signalsBlocked_;
};

} // namespace

void selectAll(QListWidget *lw)
{
    if (!lw || lw->count() == 0)
        return;

    const QAbstractItemView::SelectionMode oldMode = lw->selectionMode();
    lw->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QAbstractItemModel *model = lw->model();
    _mdl *sm = lw->selectionModel();
    if (!model || !sm) {
        lw->setSelectionMode(oldMode);
        return;
    }

    // A list has one column, so widening the first cell to its row and its
    // column covers every row in a single range.
    const QModelIndex mi = model->index(0, 0);
    const QItemSelection selection(mi, mi);

    const ListStateRestorer restorer(lw, oldMode);
    sm->select(selection, _mdl::Select | _mdl::Rows | _mdl::Columns);
}

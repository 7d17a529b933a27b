/*
 * Tests selectAll on a QListWidget. A null or empty list must be left untouched. Every row must
 * end up selected in every selection mode. The work must be one select command, issued while the
 * list is in ExtendedSelection with its signals blocked and updates off. The list's own mode,
 * signal blocking and update state must come back afterwards, even when the selection model
 * throws. RecordingSelectionModel snapshots the list's state at each command,
 * FailingSelectionModel throws from every command, and PaintCounter counts viewport repaints, so
 * each test reads what happened during the call and not only after it.
 */
#include "testmain.h"

#include "ui/selectAllQList.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalSpy>

#include <stdexcept>

namespace {

// Records each selection command and the list's state while it runs. Declare
// it after its list: the list's teardown clears the selection through it.
class RecordingSelectionModel : public QItemSelectionModel
{
public:
    // One select command as it arrived, together with the list's selection mode, signal blocking
    // and update state at that moment, so a test can see the state selectAll holds while
    // selecting.
    struct Call
    {
        QItemSelection selection;
        SelectionFlags command;
        QAbstractItemView::SelectionMode mode;
        bool signalsBlocked;
        bool updatesEnabled;
    };

    // Built on the list's own model, because a view only takes a selection model over its own
    // model; the list pointer is kept only to read its state in select.
    explicit RecordingSelectionModel(QListWidget *list) : QItemSelectionModel(list->model()), list_(list) {}

    using QItemSelectionModel::select;
    // The snapshot is taken before forwarding, so it shows the list during the call; forwarding to
    // the base keeps the selection really changing, which allSelected then checks.
    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        calls.push_back({selection, command, list_->selectionMode(), list_->signalsBlocked(),
                         list_->updatesEnabled()});
        QItemSelectionModel::select(selection, command);
    }

    // One entry per select(QItemSelection, SelectionFlags) call, in call order.
    QVector<Call> calls;

private:
    QListWidget *list_;
};

// Throws from every select(QItemSelection, SelectionFlags) call, so a test can check the list's
// state after selectAll fails partway.
class FailingSelectionModel : public QItemSelectionModel
{
public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;
    void select(const QItemSelection &, SelectionFlags) override
    {
        throw std::runtime_error("selection refused");
    }
};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Counts paint events on the watched object and returns false, so each paint still reaches the
    // viewport and is drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Adds rows labelled "word 0", "word 1" and so on; with rows 0 the list stays empty.
void fill(QListWidget &list, int rows)
{
    for (int i = 0; i < rows; ++i)
        list.addItem(QStringLiteral("word %1").arg(i));
}

// An empty list counts as all selected, since no row fails the check.
bool allSelected(const QListWidget &list)
{
    for (int i = 0; i < list.count(); ++i) {
        if (!list.item(i)->isSelected())
            return false;
    }
    return true;
}

} // namespace

class TestSelectAllQList : public QObject
{
    Q_OBJECT

private slots:
    void nullList();
    void emptyListIsLeftAlone_data();
    void emptyListIsLeftAlone();
    void selectsEveryRow_data();
    void selectsEveryRow();
    void oneCommandOfOneRange();
    void priorStateKept_data();
    void priorStateKept();
    void currentItemUnchanged();
    void listStaysSilent();
    void failedSelectionRestoresList_data();
    void failedSelectionRestoresList();
    void millionRows();
};

// Passes as long as selectAll returns on a null list without crashing or throwing.
void TestSelectAllQList::nullList()
{
    selectAll(nullptr);
}

// Covers modes selectAll would have to switch away from, and ExtendedSelection, which it would
// not; an empty list must be untouched in each.
void TestSelectAllQList::emptyListIsLeftAlone_data()
{
    QTest::addColumn<QAbstractItemView::SelectionMode>("mode");

    QTest::newRow("single") << QAbstractItemView::SingleSelection;
    QTest::newRow("none") << QAbstractItemView::NoSelection;
    QTest::newRow("extended") << QAbstractItemView::ExtendedSelection;
}

void TestSelectAllQList::emptyListIsLeftAlone()
{
    QFETCH(QAbstractItemView::SelectionMode, mode);

    QListWidget list;
    list.setSelectionMode(mode);
    RecordingSelectionModel recorder(&list);
    list.setSelectionModel(&recorder);
    // The list is shown and exposed, and pending events are run, so its first paints are over
    // before the counter is installed and cannot be counted against selectAll.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCoreApplication::processEvents();

    PaintCounter counter;
    list.viewport()->installEventFilter(&counter);
    QSignalSpy selectionProbe(&recorder, &QItemSelectionModel::selectionChanged);

    selectAll(&list);
    QCoreApplication::processEvents();

    // No repaint, no select command, no selectionChanged, and mode, signals and updates exactly as
    // before.
    QCOMPARE(counter.paints, 0);
    QVERIFY(recorder.calls.isEmpty());
    QCOMPARE(selectionProbe.count(), 0);
    QCOMPARE(list.selectionMode(), mode);
    QVERIFY(!list.signalsBlocked());
    QVERIFY(list.updatesEnabled());

    // The same probe sees the repaint of a list that has rows.
    list.addItem(QStringLiteral("ace"));
    QCoreApplication::processEvents();
    // Reset after the new row's own repaint, so only a repaint caused by selectAll is counted;
    // QTRY is needed because the paint arrives through the event loop.
    counter.paints = 0;
    selectAll(&list);
    QTRY_VERIFY(counter.paints > 0);
}

// One row and seven rows across all five modes; SingleSelection and NoSelection would normally not
// let several rows be selected.
void TestSelectAllQList::selectsEveryRow_data()
{
    QTest::addColumn<QAbstractItemView::SelectionMode>("mode");
    QTest::addColumn<int>("rows");

    QTest::newRow("one row") << QAbstractItemView::ExtendedSelection << 1;
    QTest::newRow("one row, single selection") << QAbstractItemView::SingleSelection << 1;
    QTest::newRow("single selection") << QAbstractItemView::SingleSelection << 7;
    QTest::newRow("no selection") << QAbstractItemView::NoSelection << 7;
    QTest::newRow("multi selection") << QAbstractItemView::MultiSelection << 7;
    QTest::newRow("contiguous selection") << QAbstractItemView::ContiguousSelection << 7;
    QTest::newRow("extended selection") << QAbstractItemView::ExtendedSelection << 7;
}

void TestSelectAllQList::selectsEveryRow()
{
    QFETCH(QAbstractItemView::SelectionMode, mode);
    QFETCH(int, rows);

    QListWidget list;
    fill(list, rows);
    list.setSelectionMode(mode);

    selectAll(&list);

    // Both the count of selected items and a check of each row, so a selection covering only some
    // rows fails.
    QCOMPARE(list.selectedItems().size(), rows);
    QVERIFY(allSelected(list));
    QCOMPARE(list.selectionMode(), mode);
    QVERIFY(!list.signalsBlocked());
    QVERIFY(list.updatesEnabled());
}

// With 50 rows in SingleSelection the work must be one command whose selection holds one range
// from index(0,0) to index(0,0), flagged Select, Rows and Columns; those flags widen the one index
// to the whole model, as allSelected confirms.
void TestSelectAllQList::oneCommandOfOneRange()
{
    QListWidget list;
    fill(list, 50);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    RecordingSelectionModel recorder(&list);
    list.setSelectionModel(&recorder);

    selectAll(&list);

    QCOMPARE(recorder.calls.size(), 1);
    const RecordingSelectionModel::Call &call = recorder.calls.first();
    QCOMPARE(call.selection.size(), 1);
    const QModelIndex first = list.model()->index(0, 0);
    QCOMPARE(call.selection.first().topLeft(), first);
    QCOMPARE(call.selection.first().bottomRight(), first);
    QCOMPARE(call.command, QItemSelectionModel::Select | QItemSelectionModel::Rows
                               | QItemSelectionModel::Columns);
    // The list was in SingleSelection, yet the command ran in ExtendedSelection: selectAll
    // switches the mode for the command, and selectsEveryRow checks it comes back.
    QCOMPARE(call.mode, QAbstractItemView::ExtendedSelection);
    QVERIFY(call.signalsBlocked);
    QVERIFY(!call.updatesEnabled);
    QVERIFY(allSelected(list));
}

// All four combinations of signals blocked and updates enabled that the list may already be in
// before the call.
void TestSelectAllQList::priorStateKept_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("updates");

    QTest::newRow("signals blocked") << true << true;
    QTest::newRow("updates disabled") << false << false;
    QTest::newRow("both held back") << true << false;
    QTest::newRow("neither") << false << true;
}

void TestSelectAllQList::priorStateKept()
{
    QFETCH(bool, blocked);
    QFETCH(bool, updates);

    QListWidget list;
    fill(list, 5);
    // Set before the call: selectAll must hand back these values as it found them, not reset them
    // to blocked false and updates true.
    list.blockSignals(blocked);
    list.setUpdatesEnabled(updates);

    selectAll(&list);

    QCOMPARE(list.signalsBlocked(), blocked);
    QCOMPARE(list.updatesEnabled(), updates);
    QVERIFY(allSelected(list));
    list.blockSignals(false);
}

void TestSelectAllQList::currentItemUnchanged()
{
    QListWidget list;
    fill(list, 6);
    // NoUpdate makes row 2 current without selecting it, and row 4 is selected apart from it, so
    // the current item and the selection differ before the call.
    list.setCurrentRow(2, QItemSelectionModel::NoUpdate);
    list.item(4)->setSelected(true);
    QListWidgetItem *current = list.currentItem();

    selectAll(&list);

    // Selecting everything must not move the current item away from row 2.
    QCOMPARE(list.currentItem(), current);
    QCOMPARE(list.currentRow(), 2);
    QVERIFY(allSelected(list));
}

// Row 3 is selected first, so the list starts with a selection. The list's own selection and
// current-item signals must not fire, while its model reports selectionChanged exactly once and
// currentChanged never.
void TestSelectAllQList::listStaysSilent()
{
    QListWidget list;
    fill(list, 10);
    list.item(3)->setSelected(true);
    QSignalSpy listSelection(&list, &QListWidget::itemSelectionChanged);
    QSignalSpy listCurrent(&list, &QListWidget::currentItemChanged);
    QSignalSpy modelSelection(list.selectionModel(), &QItemSelectionModel::selectionChanged);
    QSignalSpy modelCurrent(list.selectionModel(), &QItemSelectionModel::currentChanged);

    selectAll(&list);

    QCOMPARE(listSelection.count(), 0);
    QCOMPARE(listCurrent.count(), 0);
    QCOMPARE(modelSelection.count(), 1);
    QCOMPARE(modelCurrent.count(), 0);
    QVERIFY(allSelected(list));
}

// Three rows mixing the mode, the signal blocking and the update state the list holds when the
// command throws.
void TestSelectAllQList::failedSelectionRestoresList_data()
{
    QTest::addColumn<QAbstractItemView::SelectionMode>("mode");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("updates");

    QTest::newRow("single, open") << QAbstractItemView::SingleSelection << false << true;
    QTest::newRow("none, blocked") << QAbstractItemView::NoSelection << true << true;
    QTest::newRow("multi, updates off") << QAbstractItemView::MultiSelection << false << false;
}

void TestSelectAllQList::failedSelectionRestoresList()
{
    QFETCH(QAbstractItemView::SelectionMode, mode);
    QFETCH(bool, blocked);
    QFETCH(bool, updates);

    QListWidget list;
    fill(list, 3);
    // Installed before the mode and flags are set, so the state under test is what the list holds
    // when selectAll starts.
    FailingSelectionModel failing(list.model());
    list.setSelectionModel(&failing);
    list.setSelectionMode(mode);
    list.blockSignals(blocked);
    list.setUpdatesEnabled(updates);

    // The model's exception must leave selectAll unchanged in type, and then the checks below show
    // the list's state is back as set.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, selectAll(&list));

    QCOMPARE(list.selectionMode(), mode);
    QCOMPARE(list.signalsBlocked(), blocked);
    QCOMPARE(list.updatesEnabled(), updates);
    list.blockSignals(false);
}

// A million rows must still take one select command; rows are checked at the start, middle and end
// through the selection model rather than item by item.
void TestSelectAllQList::millionRows()
{
    constexpr int rows = 1000000;
    QListWidget list;
    const QString label = QStringLiteral("word");
    // QStringList(rows, label) makes a million copies of one label, added in a single addItems
    // call.
    list.addItems(QStringList(rows, label));
    QCOMPARE(list.count(), rows);
    RecordingSelectionModel recorder(&list);
    list.setSelectionModel(&recorder);

    selectAll(&list);

    QCOMPARE(recorder.calls.size(), 1);
    QItemSelectionModel *sm = list.selectionModel();
    QVERIFY(sm->isRowSelected(0));
    QVERIFY(sm->isRowSelected(rows / 2));
    QVERIFY(sm->isRowSelected(rows - 1));
}

KEYLOOM_TEST_MAIN(TestSelectAllQList)
#include "tst_selectallqlist.moc"

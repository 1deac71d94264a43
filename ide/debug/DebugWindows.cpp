/*
 * Shows a debug session in tool windows: local variables, watch expressions, one inspected value
 * and a memory dump. A refresh takes the session from Host, lets the window's Model read from it
 * and hands the rows to a TDebugList, whose table model asks the source for row texts by index as
 * they are drawn. The list windows make their controls at the first show or first use, so code
 * reaches these through accessors or checks ControlsMade first. Closing a window empties and hides
 * it, and the same object is shown again later. Inspecting, changing or viewing a variable in
 * memory goes through IdleDebugger and does nothing without a debugger ready to answer.
 */
#include "DebugWindows.h"

#include <algorithm>
#include <climits>

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include "CaptionStrip.h"
#include "DebugDialogs.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "RunGDB.h"
#include "SynEdit.h"
#include "VirtualKeys.h"

namespace {

// Carries a row's Changed mark from TDebugListModel to TRowDelegate, under a number of its own
// above the roles Qt keeps for itself.
constexpr int ChangedRole = Qt::UserRole + 1;

// Splits 0xRRGGBB: 0x102030 gives red 0x10, green 0x20 and blue 0x30. The red part is not masked,
// so the top byte must be zero; callers strip an alpha byte first.
QColor RgbColor(uint32_t rgb) {
    return QColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
}

// Draws a row as the windows always have: the caption at (left + 2, top), the value after the first column.
class TRowDelegate : public QStyledItemDelegate {
public:
    TRowDelegate(QObject* parent, bool redWhenSelected) : QStyledItemDelegate(parent), red(redWhenSelected) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        // The base class paint is not called, so the background has to be filled here for selected
        // and plain rows alike.
        painter->fillRect(option.rect,
                          selected ? RgbColor(DebugViews::SelectedRowColor) : option.palette.base().color());
        // The mark counts in the value column alone, and only when it is exactly 1; any other
        // number draws as unchanged.
        const bool changed = index.column() == 1 && index.data(ChangedRole).toInt() == 1;
        const QColor plain = option.palette.text().color();
        // QColor::rgb() has alpha in its top byte; the mask turns 0xFF102030 into 0x102030, the
        // form the colour functions here work with.
        painter->setPen(RgbColor(DebugViews::CellTextColor(selected, changed, red, plain.rgb() & 0xFFFFFF)));
        painter->setFont(option.font);
        // Two pixels stay free on either side. ElideNone adds no dots to a long text, which is cut
        // at the edge of this rectangle instead.
        const QRect text = option.rect.adjusted(2, 0, -2, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(index.data().toString(), Qt::ElideNone, text.width()));
        painter->restore();
    }

private:
    bool red;
};

// The menu belongs to owner and is also the context of the connection, so the handler goes when
// the menu goes. A list reports the click in viewport coordinates, hence the mapping through
// viewport() and not through the list itself.
QMenu* MakeMenu(QWidget* owner, QAbstractItemView* list) {
    auto* menu = new QMenu(owner);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [menu, list](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return menu;
}

// Items keep the order in which they are added, and the Translate methods find them by that index.
// An item put in between needs the indices there moved as well.
QAction* AddItem(QMenu* menu, const char* name, const char* caption, std::function<void()> run) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, menu, [run] { run(); });
    return action;
}

// Gives the name of the selected row and, if asked, its value. With no selection, or a selected
// row the source no longer has, the name is empty and *value stays untouched; callers take an
// empty name as nothing to act on.
std::string SelectedCaption(const TDebugList* list, const TRowSource& rows, std::string* value = nullptr) {
    const int row = list->SelectedRow();
    if (row < 0 || row >= rows.RowCount())
        return {};
    TValueRow selected = rows.Row(row);
    if (value)
        *value = std::move(selected.Value);
    return selected.Name;
}

} // namespace

// The rows of a source as the list asks them: by index, only those it draws or measures.
class TDebugListModel : public QAbstractTableModel {
public:
    explicit TDebugListModel(QObject* parent) : QAbstractTableModel(parent) {}

    // The table is flat: a valid parent would be a cell, and cells have no children. At the top
    // level the answer is the count last announced to the view, not the source's present one.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    // Nothing is cached: each request fetches the row from the source again, so new contents need
    // only a dataChanged signal to appear. The check uses the announced count, so a source that
    // has lost rows must be passed to Show, or dropped, before the view asks again.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!source || !index.isValid() || index.row() >= count)
            return {};
        if (role == Qt::DisplayRole) {
            const TValueRow row = source->Row(index.row());
            return QString::fromStdString(index.column() == 0 ? row.Name : row.Value);
        }
        if (role == ChangedRole)
            return source->Row(index.row()).Changed;
        return {};
    }
    // A column without a label of its own falls through to the base class, which numbers it.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers.size())
            return headers[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void SetHeaders(const QStringList& labels) {
        headers = labels;
        emit headerDataChanged(Qt::Horizontal, 0, 1);
    }
    // Rows come and go at the end, so that the rows that stay keep their selection and the list its scroll.
    void Show(const TRowSource* shown) {
        // A null source counts as no rows. The source counts in a wider type than Qt's int rows,
        // so the number is clamped into the int range before the cast.
        const int wanted = shown ? static_cast<int>(std::clamp<long>(shown->RowCount(), 0, INT_MAX)) : 0;
        // Another source has no rows in common with the old one, so the view starts afresh and
        // loses its selection.
        if (shown != source) {
            beginResetModel();
            source = shown;
            count = wanted;
            endResetModel();
            return;
        }
        // Growing from 3 rows to 5 announces rows 3 to 4 as inserted; count changes between the
        // begin and end calls, as Qt requires.
        if (wanted > count) {
            beginInsertRows({}, count, wanted - 1);
            count = wanted;
            endInsertRows();
        } else if (wanted < count) {
            // Shrinking from 5 rows to 3 announces rows 3 to 4 as removed; a selection among them
            // goes with them.
            beginRemoveRows({}, wanted, count - 1);
            count = wanted;
            endRemoveRows();
        }
        // The rows that stayed may hold new texts even if their number is the same. With no rows
        // the range is 0 to -1, which Changed ignores.
        Changed(0, count - 1);
    }
    // A range that reaches outside the present rows is dropped whole, not trimmed, so callers must
    // pass rows the list really has.
    void Changed(int first, int last) {
        if (first <= last && first >= 0 && last < count)
            emit dataChanged(index(first, 0), index(last, 1));
    }

private:
    // Borrowed, never deleted here: whoever calls Show keeps it alive until another source or null
    // replaces it.
    const TRowSource* source = nullptr;
    int count = 0;
    QStringList headers;
};

// Windows that are null are left out, so callers can use the result without checks. The casts give
// the four different form types one common type for the loop.
std::vector<TDebugForm*> TDebugForms::All() const {
    std::vector<TDebugForm*> all;
    for (TDebugForm* form : {static_cast<TDebugForm*>(Locals), static_cast<TDebugForm*>(Watch),
                             static_cast<TDebugForm*>(Memory), static_cast<TDebugForm*>(Inspector)})
        if (form)
            all.push_back(form);
    return all;
}

// ---- TDebugList

TDebugList::TDebugList(QWidget* parent, bool redWhenSelected)
    : QTableView(parent), RedWhenSelected(redWhenSelected), rows(new TDebugListModel(this)) {
    setObjectName("ListView");
    setModel(rows);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TRowDelegate(this, redWhenSelected));
    setShowGrid(true);
    setWordWrap(false);
    // Tab leaves the list, as it leaves any list of rows.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise keep rows taller than FitRowHeight asks for.
    verticalHeader()->setMinimumSectionSize(1);
    // The value column takes all the width the first column leaves.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FitRowHeight();
    // The debug window panel may be made low: the list shrinks rather than holding the panel open.
    setMinimumHeight(16);
    // Scrolling and resizing both end in RowsInViewChanged, which is how OnRowsInView learns that
    // other rows came into view.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RowsInViewChanged(); });
}

TDebugList::~TDebugList() = default;

void TDebugList::SetHeaderLabels(const QStringList& labels) {
    rows->SetHeaders(labels);
}

// One text line plus two pixels: a font 16 pixels high gives rows of 18.
void TDebugList::FitRowHeight() {
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
}

// The row height is a fixed number and not tied to the font, so it is worked out again here when
// the font changes, as when the inspector turns bold.
void TDebugList::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
    QTableView::changeEvent(event);
}

void TDebugList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    RowsInViewChanged();
}

// Gathers a burst of scroll and resize events into one call of OnRowsInView. The first event
// starts a zero timer and the rest return while it is pending; the range is read when the timer
// fires, so it is the latest one. With the list as context, the timer does nothing once the list
// is gone.
void TDebugList::RowsInViewChanged() {
    if (inViewPending)
        return;
    inViewPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the callback, so that a change of the view during the callback can ask
        // for another round.
        inViewPending = false;
        const auto [first, last] = RowsInView();
        if (OnRowsInView && first >= 0)
            OnRowsInView(first, last);
    });
}

// The list keeps a pointer to source and goes on reading from it after this returns, so source
// must live until Clear or the next ShowRows with another one.
void TDebugList::ShowRows(const TRowSource& source) {
    rows->Show(&source);
    // The scroll range follows the rows now, not at the next layout, so that a scroll right after holds.
    executeDelayedItemsLayout();
    viewport()->update();
    // New rows can come into view without any scrolling or resizing, so the callback is asked for
    // here too.
    RowsInViewChanged();
}

void TDebugList::RowsChanged(int first, int last) {
    rows->Changed(first, last);
}

// Drops the source pointer along with the rows, so nothing is read from it afterwards.
void TDebugList::Clear() {
    rows->Show(nullptr);
}

// The row index, or -1 without a selection; single selection mode means there is at most one.
int TDebugList::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

// First and last visible row, both inclusive, or {-1, -1} if there is none. With rows of 18 pixels
// in a viewport of 100, 50 unscrolled rows give {0, 5}, as pixel 99 lies in row 5. With 3 rows
// nothing lies at that pixel, rowAt gives -1 and the last row, 2, is used.
std::pair<int, int> TDebugList::RowsInView() const {
    const int count = rows->rowCount({});
    const int first = rowAt(0);
    // A list without height shows nothing (rather than everything: its last row in view would be unknown).
    if (count == 0 || first < 0 || viewport()->height() <= 0)
        return {-1, -1};
    const int last = rowAt(viewport()->height() - 1);
    return {first, last < 0 ? count - 1 : last};
}

QPoint PlaceBesideLine(const QRect& area, const QRect& line, const QSize& size) {
    constexpr int margin = 8;
    const int x = std::max(area.left(), area.right() + 1 - margin - size.width());
    const int lowest = area.bottom() + 1 - size.height();
    const int below = line.bottom() + 1 + margin;
    const int above = line.top() - margin - size.height();
    int y;
    if (x > line.right() + margin)
        y = std::min(line.top(), lowest);
    else if (below <= lowest)
        y = below;
    else if (above >= area.top())
        y = above;
    else // on the side with more room, as far inside the area as it goes
        y = area.bottom() - line.bottom() >= line.top() - area.top() ? lowest : area.top();
    // A window higher than the area would get a y above its top; the clamp keeps the window's
    // upper edge in view and lets the lower one run over.
    return {x, std::max(area.top(), y)};
}

// ---- TDebugForm

TDebugForm::TDebugForm(const QString& name, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(name);
    setWindowTitle(caption);
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    // InspectChange asks through this function, so the modal dialog can be replaced by another
    // answer. True means the value in the form is to be set.
    RunChangeDialog = [](TChangeForm& form) { return form.exec() == QDialog::Accepted; };
}

// The controls are made before the window shows, so they appear with it; children added to a
// visible widget stay hidden until shown one by one.
void TDebugForm::setVisible(bool visible) {
    if (visible)
        MakeControls();
    QWidget::setVisible(visible);
}

void TDebugForm::MakeControls() {
    if (controlsMade)
        return;
    // Set before Make runs, because the forms' Make ends with Translate, which labels the controls
    // only if ControlsMade says so. It also stops an accessor used inside Make from starting it
    // again.
    controlsMade = true;
    Make();
}

void TDebugForm::Attach(TDebugWindowsHost* host, const TDebugForms& forms) {
    Host = host;
    Forms = forms;
}

QLabel* TDebugForm::AddCaption(QBoxLayout* layout) {
    return AddCaptionStrip(this, layout, windowTitle());
}

void TDebugForm::closeEvent(QCloseEvent* event) {
    // Closed by the user: hidden, never freed.
    event->ignore();
    CloseWindow();
}

// Null stands for every reason not to ask now: no host, no session, a busy debugger or one that
// does not answer. Callers need just the one check.
TRunGDB* TDebugForm::IdleDebugger() const {
    TRunGDB* gdb = Host ? Host->Session() : nullptr;
    return gdb && !gdb->IsBusy() && gdb->Answers() ? gdb : nullptr;
}

// InspectOrChange decides by the variable: one kind opens in the inspector, the other is edited in
// a dialog and written back with SetVariable. Locals and the inspector's own rows both come
// through here, so inspecting a member moves the inspector on to that member.
void TDebugForm::InspectChange(const std::string& fullName, const std::string& value) {
    TRunGDB* gdb = IdleDebugger();
    if (!gdb || fullName.empty())
        return;
    if (InspectOrChange(*gdb, fullName, value) == TInspectAction::Inspect) {
        if (!Forms.Inspector)
            return;
        // Shown before Inspect, since the refresh there reads the elements for the rows in view.
        // An inspector already visible is neither moved nor raised.
        if (!Forms.Inspector->isVisible()) {
            Forms.Inspector->show();
            Forms.Inspector->raise();
        }
        Forms.Inspector->Inspect(fullName);
        return;
    }
    TChangeForm change(window());
    change.label_Name->setText(QString::fromStdString(fullName));
    change.edit_Value->setText(QString::fromStdString(value));
    if (!RunChangeDialog(change))
        return;
    gdb->SetVariable(fullName, change.edit_Value->text().toStdString());
    // The changed variable may be on show in several windows, so they are all refreshed through
    // the host and not just this one.
    if (Host)
        Host->RefreshDebugWindows();
}

// Passes the address through the memory window's edit box, because Dump takes it from there; the
// user sees it and can dump it again with Enter.
void TDebugForm::ViewInMemory(const std::string& fullName) {
    TRunGDB* gdb = IdleDebugger();
    if (!gdb || fullName.empty() || !Forms.Memory)
        return;
    if (Host)
        Host->ShowDebugWindow(Forms.Memory);
    Forms.Memory->edit_Address->setText(QString::fromStdString(MemoryAddressOf(*gdb, fullName)));
    Forms.Memory->Dump();
}

// ---- TLocalsForm

TLocalsForm::TLocalsForm(const QString& name, const QString& caption, QWidget* owner)
    : TDebugForm(name, caption, owner) {
    // The caption strip is there from the start: the main window drags the window by it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    AddCaption(column);
    resize(400, 200);
    Translate();
}

// Adds the controls below the caption strip, into the column the constructor set as layout. That
// layout must stay a box layout for the cast to hold.
void TLocalsForm::Make() {
    auto* column = static_cast<QBoxLayout*>(layout());
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    labelContext = new QLabel("&Context:", this);
    editContext = new QLineEdit(this);
    editContext->setObjectName("edit_Context");
    editContext->setReadOnly(true);
    labelContext->setBuddy(editContext);
    top->addWidget(labelContext);
    top->addWidget(editContext, 1);
    column->addLayout(top);
    listView = new TDebugList(this, true);
    listView->SetHeaderLabels({"Name", "Value"});
    listView->setColumnWidth(0, 163);
    listView->setColumnWidth(1, 237);
    column->addWidget(listView, 1);
    popupMenu = MakeMenu(this, listView);
    QAction* inspect =
        AddItem(popupMenu, "menu_InspectChange", "Inspect/Change", [this] { menu_InspectChangeClick(); });
    popupMenu->setDefaultAction(inspect);
    AddItem(popupMenu, "menu_ViewInMemory", "View variable in Memory", [this] { menu_ViewInMemoryClick(); });
    // The default item of a menu is merely drawn bold, so the double click needs this connection
    // to do the same.
    connect(listView, &QAbstractItemView::doubleClicked, this, [this] { menu_InspectChangeClick(); });
    // The constructor's Translate ran before these controls existed and could set no more than the
    // title.
    Translate();
}

// Makes the controls if the window was never shown, so the result can be used at any time. The
// other accessors of this kind work the same way.
QLineEdit* TLocalsForm::edit_Context() {
    MakeControls();
    return editContext;
}

TDebugList* TLocalsForm::ListView() {
    MakeControls();
    return listView;
}

QMenu* TLocalsForm::PopupMenu() {
    MakeControls();
    return popupMenu;
}

void TLocalsForm::Translate() {
    setWindowTitle(UiText("form_locals", 22001, "Locals"));
    if (!ControlsMade())
        return;
    labelContext->setText(UiText("form_locals", 22002, "&Context:"));
    listView->SetHeaderLabels({UiText("form_locals", 22003, "Name"), UiText("form_locals", 22004, "Value")});
    // The indices follow the order of the AddItem calls in Make.
    popupMenu->actions().at(0)->setText(UiText("form_locals", 22005, "Inspect/Change"));
    popupMenu->actions().at(1)->setText(UiText("form_locals", 22006, "View variable in Memory"));
}

// Without a session the window keeps what it last showed; emptying it is left to CloseWindow.
void TLocalsForm::Refresh() {
    TRunGDB* gdb = Host ? Host->Session() : nullptr;
    if (!gdb)
        return;
    Model.Refresh(*gdb);
    edit_Context()->setText(QString::fromStdString(Model.Context));
    ListView()->ShowRows(Model.List);
}

void TLocalsForm::CloseWindow() {
    if (Host)
        Host->HideDebugWindow(this);
    Model.Clear();
    // The fields are used here and not the accessors, which would make the controls just to empty
    // them.
    if (ControlsMade()) {
        editContext->clear();
        listView->Clear();
    }
    hide();
}

// With nothing selected the name is empty, and InspectChange returns on that.
void TLocalsForm::menu_InspectChangeClick() {
    std::string value;
    const std::string name = SelectedCaption(ListView(), Model.List, &value);
    InspectChange(name, value);
}

void TLocalsForm::menu_ViewInMemoryClick() {
    ViewInMemory(SelectedCaption(ListView(), Model.List));
}

// ---- TWatchForm

TWatchForm::TWatchForm(const QString& name, const QString& caption, QWidget* owner) : TDebugForm(name, caption, owner) {
    // The caption strip is there from the start: the main window drags the window by it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    AddCaption(column);
    // Gives an empty string when the user cancels, which menu_AddWatchClick takes as nothing to
    // add.
    AskExpression = [this] {
        TAddWatchForm dialog(window());
        if (dialog.exec() != QDialog::Accepted)
            return std::string();
        return dialog.edit_Expression->text().toStdString();
    };
    resize(400, 200);
    Translate();
}

void TWatchForm::Make() {
    listView = new TDebugList(this, false);
    listView->SetHeaderLabels({"Expression", "Value"});
    listView->setColumnWidth(0, 163);
    listView->setColumnWidth(1, 237);
    static_cast<QBoxLayout*>(layout())->addWidget(listView, 1);
    popupMenu = MakeMenu(this, listView);
    AddItem(popupMenu, "menu_AddWatch", "Add Watch...", [this] { menu_AddWatchClick(); });
    QAction* remove = AddItem(popupMenu, "menu_DeleteWatch", "Delete Watch", [this] { menu_DeleteWatchClick(); });
    // A shortcut works only through a widget that has the action, so the item is added to the list
    // as well as to the menu. The context limits Delete to when the list or a child of it has the
    // focus, leaving the key free elsewhere.
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    listView->addAction(remove);
    AddItem(popupMenu, "menu_DeleteAllWatches", "Delete All Watches", [this] { menu_DeleteAllWatchesClick(); });
    Translate();
}

TDebugList* TWatchForm::ListView() {
    MakeControls();
    return listView;
}

QMenu* TWatchForm::PopupMenu() {
    MakeControls();
    return popupMenu;
}

void TWatchForm::Translate() {
    setWindowTitle(UiText("form_watch", 23001, "Watch"));
    // Set ahead of the check below, because the model exists and needs its text whether or not the
    // controls were made.
    Model.NotAvailable = LanguageText("form_watch", 23007, "Not Available");
    if (!ControlsMade())
        return;
    listView->SetHeaderLabels({UiText("form_watch", 23002, "Expression"), UiText("form_watch", 23003, "Value")});
    popupMenu->actions().at(0)->setText(UiText("form_watch", 23004, "Add Watch..."));
    popupMenu->actions().at(1)->setText(UiText("form_watch", 23005, "Delete Watch"));
    popupMenu->actions().at(2)->setText(UiText("form_watch", 23006, "Delete All Watches"));
}

// The rows are shown even without a session, so that adding and deleting watches is visible then
// too.
void TWatchForm::Refresh() {
    if (TRunGDB* gdb = Host ? Host->Session() : nullptr)
        Model.Refresh(*gdb);
    ListView()->ShowRows(Model.List);
}

void TWatchForm::CloseWindow() {
    if (Host)
        Host->HideDebugWindow(this);
    // Empties the list of rows without calling Model.DeleteAll, which is what the Delete All
    // Watches item does.
    Model.List.Clear();
    if (ControlsMade())
        listView->Clear();
    hide();
}

void TWatchForm::menu_AddWatchClick() {
    const std::string expression = AskExpression ? AskExpression() : std::string();
    if (expression.empty())
        return;
    AddWatch(expression);
    Refresh();
}

void TWatchForm::menu_DeleteWatchClick() {
    const std::string name = SelectedCaption(ListView(), Model.List);
    // An empty name could also come from a row, so the selection itself decides whether there is
    // anything to remove.
    if (ListView()->SelectedRow() < 0)
        return;
    RemoveWatch(name);
    Refresh();
}

void TWatchForm::menu_DeleteAllWatchesClick() {
    Model.DeleteAll();
    Refresh();
}

// Brings up a hidden window through the host before adding, so the user sees the new watch.
void TWatchForm::AddWatchFromEditor(const std::string& expression) {
    if (!isVisible() && Host)
        Host->ShowDebugWindow(this);
    AddWatch(expression);
    Refresh();
}

// ---- TInspectorForm

TInspectorForm::TInspectorForm(const QString& name, const QString& caption, QWidget* owner)
    : TDebugForm(name, caption, owner) {
    // No caption strip here, unlike the other three windows: the inspector does not dock and is
    // not dragged by one.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    resize(300, 250);
    Translate();
}

void TInspectorForm::Make() {
    auto* column = static_cast<QBoxLayout*>(layout());
    editInfo = new QLineEdit(this);
    editInfo->setObjectName("edit_Info");
    editInfo->setReadOnly(true);
    column->addWidget(editInfo);
    listView = new TDebugList(this, false);
    listView->SetHeaderLabels({"Name", "Value"});
    listView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    column->addWidget(listView, 1);
    statusBar = new QLabel(this);
    statusBar->setObjectName("StatusBar");
    statusBar->setFrameShape(QFrame::StyledPanel);
    column->addWidget(statusBar);
    popupMenu = MakeMenu(this, listView);
    QAction* inspect =
        AddItem(popupMenu, "menu_InspectChange", "Inspect/Change", [this] { menu_InspectChangeClick(); });
    popupMenu->setDefaultAction(inspect);
    AddItem(popupMenu, "menu_ViewInMemory", "View Variable In Memory", [this] { menu_ViewInMemoryClick(); });
    connect(listView, &QAbstractItemView::doubleClicked, this, [this] { menu_InspectChangeClick(); });
    // This runs from scrolling, at any moment, so it uses IdleDebugger: while the debugger is busy
    // the pointer is null and ReadElements returns at once. Refresh passes the session directly
    // instead.
    listView->OnRowsInView = [this](int first, int last) { ReadElements(IdleDebugger(), first, last); };
    Translate();
}

QLineEdit* TInspectorForm::edit_Info() {
    MakeControls();
    return editInfo;
}

TDebugList* TInspectorForm::ListView() {
    MakeControls();
    return listView;
}

QLabel* TInspectorForm::StatusBar() {
    MakeControls();
    return statusBar;
}

QMenu* TInspectorForm::PopupMenu() {
    MakeControls();
    return popupMenu;
}

void TInspectorForm::setVisible(bool visible) {
    // The bold font loads when set, and the window is hidden at start: it comes with the first show, ahead of the
    // children's first show (their style sheet takes the font they have then).
    if (visible && !boldSet) {
        boldSet = true;
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }
    // Its first show during a session puts it beside the current line; afterwards it opens where it was left.
    if (visible && !placed && Host && Host->Session()) {
        placed = true;
        Host->PlaceBesideCurrentLine(this);
    }
    // Comes last because it makes the controls and shows the window, which by then has its font
    // and its place.
    TDebugForm::setVisible(visible);
}

void TInspectorForm::Translate() {
    setWindowTitle(UiText("form_inspector", 25001, "Inspector"));
    if (!ControlsMade())
        return;
    listView->SetHeaderLabels({UiText("form_inspector", 25002, "Name"), UiText("form_inspector", 25003, "Value")});
    popupMenu->actions().at(0)->setText(UiText("form_inspector", 25004, "Inspect/Change"));
    popupMenu->actions().at(1)->setText(UiText("form_inspector", 25005, "View Variable In Memory"));
}

// The expression stays in the model, since the menu handlers build a member's full name from it
// and the row's caption.
void TInspectorForm::Inspect(const std::string& expression) {
    Model.Expression = expression;
    Refresh();
}

void TInspectorForm::Refresh() {
    TRunGDB* gdb = Host ? Host->Session() : nullptr;
    // Kept to tell a different value from the same one after a step: if Info changes the list goes
    // back to the top, otherwise it stays where the user scrolled it.
    const std::string before = Model.Info;
    if (gdb)
        Model.Refresh(*gdb);
    edit_Info()->setText(QString::fromStdString(Model.Info));
    TDebugList* list = ListView();
    list->ShowRows(Model);
    if (Model.Info != before)
        list->scrollToTop();
    // The rows in view are read now, with the stop; others as they come into view.
    const auto [first, last] = list->RowsInView();
    ReadElements(gdb, first, last);
    // An array too long to list whole lists its first elements; the status bar says how many.
    StatusBar()->setText(Model.Listed < Model.Elements
                             ? QString("%1 of %2 elements listed").arg(Model.Listed).arg(Model.Elements)
                             : QString());
}

// Reads elements first to last, inclusive, into the model and redraws those rows. A negative first
// is how RowsInView reports that nothing is in view, and a value without elements has nothing to
// read.
void TInspectorForm::ReadElements(TRunGDB* gdb, int first, int last) {
    if (!gdb || first < 0 || Model.Elements <= 0)
        return;
    Model.ReadElements(*gdb, first, last);
    ListView()->RowsChanged(first, last);
}

// The host is not told, since no closed flag is kept for the inspector among the stored places.
void TInspectorForm::CloseWindow() {
    Model.Clear();
    if (ControlsMade())
        listView->Clear();
    hide();
}

void TInspectorForm::menu_InspectChangeClick() {
    std::string value;
    const std::string caption = SelectedCaption(ListView(), Model, &value);
    // Checked before the names are joined: with an empty caption the joined name might not be
    // empty and would pass InspectChange's own check.
    if (!caption.empty())
        InspectChange(DebugViews::MemberName(Model.Expression, caption), value);
}

void TInspectorForm::menu_ViewInMemoryClick() {
    const std::string caption = SelectedCaption(ListView(), Model);
    if (!caption.empty())
        ViewInMemory(DebugViews::MemberName(Model.Expression, caption));
}

// ---- TMemoryForm

TMemoryForm::TMemoryForm(const QString& name, const QString& caption, QWidget* owner)
    : TDebugForm(name, caption, owner) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    AddCaption(column);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 4, 0);
    labelAddress = new QLabel("Address:", this);
    // Made in the constructor, unlike the controls of the other windows, so ViewInMemory and
    // CloseWindow can use it without an accessor.
    edit_Address = new QLineEdit(this);
    edit_Address->setObjectName("edit_Address");
    top->addWidget(labelAddress);
    top->addWidget(edit_Address, 1);
    column->addLayout(top);
    connect(edit_Address, &QLineEdit::returnPressed, this, [this] { Dump(); });
    // Kept so that Memo can add the edit control below the address row later.
    memoColumn = column;
    resize(460, 200);
    Translate();
}

// Both handlers capture this form, while the memo is a child that QWidget's destructor frees
// later, when this part of the form is already gone. Clearing them keeps a late event from calling
// into it.
TMemoryForm::~TMemoryForm() {
    if (memo_Memory) {
        memo_Memory->OnKeyDown = nullptr;
        memo_Memory->OnMouseUp = nullptr;
    }
}

// The dump's edit control loads its fonts when made: the window is hidden at start, so it is made with the first
// show or the first use.
TSynEdit* TMemoryForm::Memo() {
    if (memo_Memory)
        return memo_Memory;
    memo_Memory = new TSynEdit(this);
    memo_Memory->setObjectName("memo_Memory");
    memo_Memory->setMinimumHeight(16);
    QFont mono("Courier New");
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    memo_Memory->SetFont(mono);
    memo_Memory->Gutter().SetVisible(false);
    memo_Memory->SetReadOnly(true);
    memo_Memory->SetInsertMode(false);
    // The caret moves sideways only between the digits and characters of the dump; no editing keys.
    TSynEditKeyStrokes& keys = memo_Memory->Keystrokes();
    keys.ResetDefaults();
    // Runs from the end because Delete moves the later items down; counting upwards would skip the
    // one after each deletion.
    for (int i = keys.Count() - 1; i >= 0; --i) {
        const int command = keys.Items(i).Command;
        if (command == ecLeft || command == ecRight || (command >= ecDeleteLastChar && command <= ecChar) ||
            command == ecUndo || command == ecRedo || command == ecCut || command == ecPaste || command == ecTab ||
            command == ecShiftTab || command == ecInsertMode || command == ecOverwriteMode || command == ecToggleMode)
            keys.Delete(i);
    }
    // Plain Left and Right, whose own commands were removed above, go to MoveSideways. With Shift,
    // Ctrl or another modifier held, shift is not 0 and the key is left alone.
    memo_Memory->OnKeyDown = [this](int& key, TShiftState shift) {
        if (shift == 0 && (key == VK_LEFT || key == VK_RIGHT)) {
            MoveSideways(key == VK_RIGHT);
            key = 0;
        }
    };
    memo_Memory->OnMouseUp = [this](TMouseButton button, TShiftState, int, int) {
        if (button == TMouseButton::mbLeft)
            MemoClick();
    };
    memoColumn->addWidget(memo_Memory, 1);
    // Made during a show, the child is shown by hand.
    memo_Memory->show();
    return memo_Memory;
}

void TMemoryForm::showEvent(QShowEvent* event) {
    Memo();
    TDebugForm::showEvent(event);
}

// No ControlsMade check is needed, as the label exists from the constructor on.
void TMemoryForm::Translate() {
    setWindowTitle(UiText("form_memory", 24001, "Memory"));
    labelAddress->setText(UiText("form_memory", 24002, "Address:"));
}

// Runs on Enter in the address box and from ViewInMemory. With no session, an empty address or a
// failed read it returns early and the previous dump stays.
void TMemoryForm::Dump() {
    TRunGDB* gdb = Host ? Host->Session() : nullptr;
    std::string reply;
    if (!gdb || edit_Address->text().isEmpty() || !gdb->ExamineMemory(edit_Address->text().toStdString(), reply))
        return;
    std::string address = edit_Address->text().toStdString();
    const std::vector<std::string> lines = DebugViews::DumpLines(reply, address);
    // DumpLines may have rewritten the address, so the box is set again to agree with the dump.
    edit_Address->setText(QString::fromStdString(address));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    TSynEdit* memo = Memo();
    // Read before SetText, which replaces the text the caret stands in.
    const TBufferCoord caret = memo->CaretXY();
    memo->SetText(text);
    // A new dump keeps the caret on an allowed column.
    int target = caret.Char + 1;
    if (!CaretColumns.count(target))
        target = DebugViews::SnapColumn(CaretColumns, target, false);
    memo->SetCaretXY({std::max(1, target - 1), std::min(std::max(1, caret.Line), memo->LineCount())});
}

// Takes the allowed columns from the clicked line and moves the caret onto one of them. The set is
// kept in CaretColumns, where MoveSideways and Dump use it until the next click.
void TMemoryForm::MemoClick() {
    TSynEdit* memo = Memo();
    const TBufferCoord caret = memo->CaretXY();
    const int line = std::min(caret.Line, memo->LineCount());
    // An empty memo has no line to take columns from, so the previous set is kept.
    if (line < 1)
        return;
    CaretColumns = DebugViews::CaretColumns(std::string(memo->LineText(line)));
    int column = caret.Char;
    if (!CaretColumns.count(column))
        column = DebugViews::SnapColumn(CaretColumns, column, false);
    memo->SetCaretXY({column, line});
}

// Tries the neighbouring column first: from column 10 to the right that is 11, and if CaretColumns
// has 11 the caret goes there. Otherwise SnapColumn picks one from the set; its last argument is
// true for a move to the left. The line does not change.
void TMemoryForm::MoveSideways(bool right) {
    TSynEdit* memo = Memo();
    const TBufferCoord caret = memo->CaretXY();
    int target = caret.Char + (right ? 1 : -1);
    if (!CaretColumns.count(target))
        target = DebugViews::SnapColumn(CaretColumns, target, !right);
    memo->SetCaretXY({std::max(1, target), caret.Line});
}

void TMemoryForm::CloseWindow() {
    if (Host)
        Host->HideDebugWindow(this);
    // With the box empty, Dump does nothing until an address is entered again.
    edit_Address->clear();
    // The field is checked and not Memo(), which would make the edit control and load its fonts
    // just to clear it.
    if (memo_Memory)
        memo_Memory->Clear();
    hide();
}

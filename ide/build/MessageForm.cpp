/*
 * Shows build and search messages in a tool window with three pages, one list view serving them
 * all. The lines, selection and scroll positions live in Model; the view keeps none of its own and
 * paints from it. New lines pass through PrepareLines, which shows the window, loads the styles
 * and switches the page, then go into Model, and ScrollToBottom brings them into view. Mouse, keys
 * and menu end in Select, which moves the selection, or Navigate, which opens the place that the
 * selected line names. Code that changes Model must call Refresh afterwards, so that the scroll
 * bar and the painting follow.
 */
#include "MessageForm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "CaptionStrip.h"
#include "EditorLink.h"
#include "Language.h"
#include "MessagePainting.h"
#include "MessagePropertiesForm.h"
#include "MessageTabSet.h"
#include "Registry.h"

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Without a current language the English text is returned; with one, it is passed along as the
// default for the lookup.
std::string FormText(int id, const std::string& english) {
    std::string text = english;
    if (CurrentLanguage)
        CurrentLanguage->ReadText("form_message", id, english, text);
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The list

TMessageListView::TMessageListView(TMessageForm& form) : QAbstractScrollArea(&form), form(form) {
    setObjectName("list_Message");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(1);
}

// Counts whole rows, and at least one, so that page steps and the scroll range stay usable when
// the view is lower than a row.
int TMessageListView::VisibleRows() const {
    return std::max(1, viewport()->height() / ItemHeight);
}

// Returns -1 above the view and below the last line. With TopIndex 20, a point in the third row
// gives 22.
int TMessageListView::IndexAt(const QPoint& point) const {
    if (point.y() < 0)
        return -1;
    const int index = form.Model.TopIndex + point.y() / ItemHeight;
    return index < form.Model.Count() ? index : -1;
}

// Brings TopIndex into range and copies it to the scroll bar. Callers may therefore set TopIndex
// roughly, even to a negative value, and leave the clamping to this method.
void TMessageListView::Sync() {
    // Changing the bar's range or value calls scrollContentsBy, which would write the bar's
    // passing value back into TopIndex before the right one is set.
    syncing = true;
    const int maxTop = std::max(0, form.Model.Count() - VisibleRows());
    form.Model.TopIndex = std::clamp(form.Model.TopIndex, 0, maxTop);
    verticalScrollBar()->setRange(0, maxTop);
    verticalScrollBar()->setPageStep(VisibleRows());
    verticalScrollBar()->setValue(form.Model.TopIndex);
    syncing = false;
    viewport()->update();
}

void TMessageListView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int width = viewport()->width();
    // One row more than fits, so that a line partly visible at the bottom is painted too.
    const int rows = viewport()->height() / ItemHeight + 1;
    for (int r = 0; r < rows; ++r) {
        const int index = form.Model.TopIndex + r;
        if (index >= form.Model.Count())
            break;
        const QRect rect(0, r * ItemHeight, width, ItemHeight);
        form.DrawItem(painter, index, rect, index == form.Model.Selected);
    }
}

void TMessageListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A higher view shows more rows, which lowers the largest allowed TopIndex.
    Sync();
}

// Takes the user's scrolling over into Model. The distances are ignored because the bar's value is
// itself the index of the top line.
void TMessageListView::scrollContentsBy(int, int) {
    if (syncing)
        return;
    form.Model.TopIndex = verticalScrollBar()->value();
    viewport()->update();
}

void TMessageListView::mousePressEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint());
    // A left click on empty space keeps the selection, while a right or middle click there clears
    // it, since Select gets -1. The popup menu then offers the actions for the line under the
    // mouse, not for one selected earlier.
    if (event->button() == Qt::LeftButton) {
        if (index >= 0)
            form.Select(index);
    } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
        form.Select(index);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void TMessageListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press of the double click has already selected the line that Navigate works on.
    if (event->button() == Qt::LeftButton && IndexAt(event->position().toPoint()) >= 0)
        form.Navigate();
}

void TMessageListView::keyPressEvent(QKeyEvent* event) {
    const int count = form.Model.Count();
    int selected = form.Model.Selected;
    switch (event->key()) {
    case Qt::Key_Up:
        selected = std::max(0, selected - 1);
        break;
    case Qt::Key_Down:
        selected = std::min(count - 1, selected + 1);
        break;
    case Qt::Key_Home:
        selected = 0;
        break;
    case Qt::Key_End:
        selected = count - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        form.Navigate();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // In an empty list the index worked out above has no line behind it.
    if (count > 0)
        form.Select(selected);
}

void TMessageListView::contextMenuEvent(QContextMenuEvent* event) {
    form.PopupMenu2Popup();
    form.PopupMenu2->popup(event->globalPos());
}

// ---------------------------------------------------------------------------------------------------------
// The window

TMessageForm::TMessageForm(const QString& name, const QString& caption, QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(name);
    setWindowTitle(caption);
    setStatusTip("Message Window");
    resize(600, 150);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AddCaptionStrip(this, layout, caption);

    list_Message = new TMessageListView(*this);
    layout->addWidget(list_Message, 1);

    auto* strip = new QSplitter(Qt::Horizontal, this);
    strip->setObjectName("BottomStrip");
    strip->setFixedHeight(18);
    strip->setHandleWidth(3);
    strip->setChildrenCollapsible(false);
    TabSet = new TMessageTabSet(strip);
    TabSet->setObjectName("TabSet");
    // The order of the tabs is their page number: AddText and LinesAdded write to page 0, and
    // DrawItem paints that page differently.
    TabSet->addTab("Build");
    TabSet->addTab("Find in files 1");
    TabSet->addTab("Find in files 2");
    ScrollBar = new QScrollBar(Qt::Horizontal, strip);
    ScrollBar->setObjectName("ScrollBar");
    strip->addWidget(TabSet);
    strip->addWidget(ScrollBar);
    // Extra width goes to the scroll bar, not to the tabs.
    strip->setStretchFactor(1, 1);
    layout->addWidget(strip);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    menu_Goto = PopupMenu2->addAction("Goto Err/Tag");
    menu_Goto->setObjectName("menu_Goto");
    PopupMenu2->setDefaultAction(menu_Goto);
    menu_GotoNextError = PopupMenu2->addAction("Goto Next Error");
    menu_GotoNextError->setObjectName("menu_GotoNextError");
    PopupMenu2->addSeparator();
    menu_Copy = PopupMenu2->addAction("Copy");
    menu_Copy->setObjectName("menu_Copy");
    menu_CopyAll = PopupMenu2->addAction("Copy All");
    menu_CopyAll->setObjectName("menu_CopyAll");
    PopupMenu2->addSeparator();
    menu_Clear = PopupMenu2->addAction("Clear");
    menu_Clear->setObjectName("menu_Clear");
    PopupMenu2->addSeparator();
    menu_Properties = PopupMenu2->addAction("Properties...");
    menu_Properties->setObjectName("menu_Properties");
    connect(menu_Properties, &QAction::triggered, this, [this] { menu_PropertiesClick(); });

    connect(TabSet, &QTabBar::currentChanged, this, [this](int page) { TabSetChange(page); });
    connect(ScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        Model.ScrollPos = value;
        list_Message->viewport()->update();
        // Gives the keyboard back to the list after the bar was used.
        list_Message->setFocus();
    });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { PopupMenu2Popup(); });
    connect(menu_Goto, &QAction::triggered, this, [this] { Navigate(); });
    connect(menu_GotoNextError, &QAction::triggered, this, [this] {
        // The host's own command is preferred, so that the menu entry does the same as that
        // command; without one the window searches by itself.
        QAction* command = host ? host->GotoNextErrorAction() : nullptr;
        if (command)
            command->trigger();
        else
            GotoNextError();
    });
    connect(menu_Copy, &QAction::triggered, this, [this] { menu_CopyClick(); });
    connect(menu_CopyAll, &QAction::triggered, this, [this] { menu_CopyAllClick(); });
    connect(menu_Clear, &QAction::triggered, this, [this] { Clear(); });
    FormCreate();
}

// Sets the translated texts and the scroll bar's range. The text of menu_GotoNextError is left to
// SetHost, because its default comes from the host's command.
void TMessageForm::FormCreate() {
    setWindowTitle(Q(FormText(21001, windowTitle().toStdString())));
    if (auto* title = findChild<QLabel*>("label_Caption"))
        title->setText(windowTitle());
    TabSet->setTabText(0, Q(FormText(21002, "Build")));
    TabSet->setTabText(1, Q(FormText(21003, "Find in files 1")));
    TabSet->setTabText(2, Q(FormText(21004, "Find in files 2")));
    menu_Goto->setText(Q(FormText(21005, "Goto Err/Tag")));
    menu_Copy->setText(Q(FormText(21007, "Copy")));
    menu_CopyAll->setText(Q(FormText(21008, "Copy All")));
    menu_Clear->setText(Q(FormText(21009, "Clear")));
    menu_Properties->setText(Q(FormText(21010, "Properties...")));
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    TabSet->setFont(bold);
    ScrollBar->setRange(0, TMessageFormModel::MaxScrollPos);
    ScrollBar->setSingleStep(1);
    ScrollBar->setPageStep(5);
}

// Calls the host, so the host must outlive the window or be taken away first with
// SetHost(nullptr). The geometry of a docked window is not stored, as it belongs to the dock and
// not to the free window.
TMessageForm::~TMessageForm() {
    if (host && !host->MessageDocked())
        host->SetMessageRect(geometry());
    SaveStyles();
}

void TMessageForm::SetHost(TMessageFormHost* value) {
    host = value;
    if (!host)
        return;
    // An empty rectangle leaves the size from the constructor in place.
    const QRect rect = host->MessageRect();
    if (rect.width() > 0 && rect.height() > 0)
        setGeometry(rect);
    QAction* command = host->GotoNextErrorAction();
    const std::string caption = command ? command->text().toStdString() : "Goto Next Error";
    menu_GotoNextError->setText(Q(FormText(21006, caption)));
}

// Closing only hides the window, so its lines remain, and PrepareLines asks the host to show it
// again when new ones arrive.
void TMessageForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TMessageForm::Refresh() {
    list_Message->Sync();
}

// ---------------------------------------------------------------------------------------------------------
// Lines and pages

void TMessageForm::PrepareLines(int page) {
    if (!isVisible() && host)
        host->ShowMessageWindow();
    LoadStyles();
    // The page switch stores the page on screen and loads this one before anything is added to it.
    if (page != TabSet->currentIndex())
        TabSet->setCurrentIndex(page);
}

void TMessageForm::AddLine(const std::string& text, int page, int32_t tag) {
    PrepareLines(page);
    Model.Append(text, tag);
    ScrollToBottom();
}

void TMessageForm::AddText(const std::string& text, int32_t tag) {
    PrepareLines(0);
    Model.AppendText(text, tag);
    ScrollToBottom();
}

// Adds a whole batch to the build page and scrolls once at the end instead of after each line. The
// kind of a line is kept as its tag.
void TMessageForm::LinesAdded(const std::vector<TBuildLogLine>& lines) {
    PrepareLines(0);
    for (const TBuildLogLine& line : lines)
        Model.Append(line.Text, static_cast<int32_t>(line.Kind));
    ScrollToBottom();
}

void TMessageForm::Clear() {
    Model.Clear();
    Refresh();
}

// Runs from the tab bar's signal, both for a click and for PrepareLines, where it finishes before
// setCurrentIndex returns. The lines that follow thus land on the new page.
void TMessageForm::TabSetChange(int page) {
    if (page < 0 || page == Model.CurrentPage)
        return;
    Model.SwitchPage(page);
    // Without the block, restoring the page's position would run the valueChanged handler, which
    // moves the focus to the list.
    const QSignalBlocker block(ScrollBar);
    ScrollBar->setValue(Model.ScrollPos);
    Refresh();
}

void TMessageForm::ScrollToBottom() {
    // Negative when there are fewer lines than rows: 3 lines in 10 rows give -7, which Sync turns
    // into 0.
    Model.TopIndex = Model.Count() - list_Message->VisibleRows();
    Refresh();
}

void TMessageForm::Select(int index) {
    Model.Selected = index >= 0 && index < Model.Count() ? index : -1;
    if (Model.Selected >= 0) {
        const int rows = list_Message->VisibleRows();
        if (Model.Selected < Model.TopIndex)
            Model.TopIndex = Model.Selected;
        else if (Model.Selected >= Model.TopIndex + rows)
            Model.TopIndex = Model.Selected - rows + 1;
    }
    Refresh();
}

// ---------------------------------------------------------------------------------------------------------
// Navigation

void TMessageForm::Navigate() {
    // Without a host the base folder passed on is empty. Nothing happens when the selected line
    // names no place or no navigation is set.
    std::optional<TMessageLocation> place = Model.SelectedLocation(host ? host->NavigationBaseFolder() : "");
    if (!place || !navigation)
        return;
    navigation->SetTrackCursor(false);
    // A file that cannot be opened is reported once by the first call, and nothing is marked.
    if (navigation->HighlightLine(place->File, 0, 0))
        navigation->HighlightLine(place->File, place->Line, 1);
    // GotoNextError continues after this line, so the search follows the user's own jumps as well.
    Model.LastErrorIndex = Model.Selected;
}

// Looks for an error line from index on, then selects and opens it. When none is found, the mark
// goes back to -1, and GotoNextError does nothing until a new start is made.
void TMessageForm::GotoErrorFrom(int index) {
    const int found = Model.FindErrorFrom(index);
    if (found < 0) {
        Model.LastErrorIndex = -1;
        return;
    }
    Select(found);
    Navigate();
    // Navigate can return early without setting the mark; setting it here lets the next search
    // move on instead of finding the same line again.
    Model.LastErrorIndex = found;
}

void TMessageForm::GotoNextError() {
    if (Model.LastErrorIndex >= 0)
        GotoErrorFrom(Model.LastErrorIndex + 1);
}

// ---------------------------------------------------------------------------------------------------------
// Styles

void TMessageForm::LoadStyles() {
    if (Model.StylesLoaded)
        return;
    Model.StylesLoaded = true;
    if (!host)
        return;
    TRegistry reg(host->RegistryFile());
    Model.Styles.Read(reg, host->SettingsKey() + "\\Message");
    list_Message->viewport()->update();
}

void TMessageForm::SaveStyles() {
    // Styles that were never loaded or set are not written, so the stored ones are not replaced by
    // defaults.
    if (!Model.StylesLoaded || !host)
        return;
    TRegistry reg(host->RegistryFile());
    Model.Styles.Write(reg, host->SettingsKey() + "\\Message");
}

void TMessageForm::DrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
    DrawMessageLine(painter, Model.Styles, Model.CurrentPage == 0, Model.Lines()[index], rect, selected,
                    Model.ScrollPos, palette());
}

// ---------------------------------------------------------------------------------------------------------
// Popup menu

void TMessageForm::PopupMenu2Popup() {
    const bool lines = Model.Count() > 0;
    const bool selected = lines && Model.Selected >= 0;
    menu_Goto->setEnabled(selected);
    menu_Copy->setEnabled(selected);
    menu_CopyAll->setEnabled(lines);
    QAction* command = host ? host->GotoNextErrorAction() : nullptr;
    menu_GotoNextError->setEnabled(command ? command->isEnabled() : Model.LastErrorIndex >= 0);
}

void TMessageForm::menu_CopyClick() {
    if (Model.Selected >= 0 && Model.Selected < Model.Count())
        QApplication::clipboard()->setText(Q(Model.Lines()[Model.Selected].Text));
}

void TMessageForm::menu_CopyAllClick() {
    QApplication::clipboard()->setText(Q(Model.AllText()));
}

// ---------------------------------------------------------------------------------------------------------
// Properties

void TMessageForm::menu_PropertiesClick() {
    // The dialog must start from the stored styles, which are not loaded yet if no line has been
    // added.
    LoadStyles();
    // Through the callback the dialog can apply styles while it is still open; accepting it
    // applies its final ones below.
    TMessagePropertiesForm dialog(this, Model, [this](const TMessageStyles& styles) { ApplyProperties(styles); });
    // ExecProperties, when set, takes the place of the modal loop and supplies the result.
    const int result = ExecProperties ? ExecProperties(dialog) : dialog.exec();
    if (result == QDialog::Accepted)
        ApplyProperties(dialog.Styles);
}

void TMessageForm::ApplyProperties(const TMessageStyles& styles) {
    Model.Styles = styles;
    // Marks the new styles as loaded, so that LoadStyles does not overwrite them from the registry
    // and SaveStyles stores them.
    Model.StylesLoaded = true;
    Refresh();
    list_Message->viewport()->update();
}

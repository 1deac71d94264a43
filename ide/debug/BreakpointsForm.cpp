/*
 * Lists breakpoints, edits the condition of the selected one, and passes jumps, removals and
 * conditions on through the callbacks OpenFileAtLine, RemoveBreakpoint and SendCondition, each of
 * which may be unset. Fill builds the rows, and every row keeps a plain pointer to its breakpoint,
 * so a breakpoint must outlive its row. Selecting a row runs RowSelected, which sets
 * SelectedBreakpoint; the button handlers work on that member.
 */
#include "BreakpointsForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Breakpoint.h"
#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "Language.h"

namespace {

QString Text(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_breakpoints", id, english));
}

// Qt leaves the roles from UserRole upward to the application; this one carries the breakpoint's
// pointer in column 0.
constexpr int BreakpointRole = Qt::UserRole + 1;

// The cast mirrors Fill, which stores the pointer as void*. A null item gives a null breakpoint.
TBreakpoint* BreakpointOf(const QTreeWidgetItem* item) {
    return item ? static_cast<TBreakpoint*>(item->data(0, BreakpointRole).value<void*>()) : nullptr;
}

} // namespace

TBreakpointsForm::TBreakpointsForm(QWidget* owner) : QDialog(owner) {
    setObjectName("BreakpointsForm");
    setWindowTitle("Breakpoints");
    labelList = new QLabel("&Breakpoints:", this);
    ListView = new QTreeWidget(this);
    ListView->setObjectName("ListView");
    ListView->setColumnCount(4);
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    labelList->setBuddy(ListView);
    labelCondition = new QLabel("&Condition:", this);
    edit_Condition = new QLineEdit(this);
    edit_Condition->setObjectName("edit_Condition");
    labelCondition->setBuddy(edit_Condition);
    btn_SetCondition = new QPushButton("&Set", this);
    btn_SetCondition->setObjectName("btn_SetCondition");
    // As the default button it is pressed by Return in the condition box.
    btn_SetCondition->setDefault(true);
    // Nothing is selected yet; RowSelected enables it.
    btn_SetCondition->setEnabled(false);
    label_Hint = new QLabel(this);
    label_Hint->setObjectName("label_Hint");
    label_Hint->setWordWrap(true);
    label_Hint->setFrameShape(QFrame::StyledPanel);
    btn_Remove = new QPushButton("&Remove", this);
    btn_Remove->setObjectName("btn_Remove");
    btn_RemoveAll = new QPushButton("Remove &All", this);
    btn_RemoveAll->setObjectName("btn_RemoveAll");
    btn_Goto = new QPushButton("Go to &Line", this);
    btn_Goto->setObjectName("btn_Goto");
    btn_Cancel = new QPushButton("Close", this);
    btn_Cancel->setObjectName("btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 41001);

    auto* column = new QVBoxLayout(this);
    column->addWidget(labelList);
    column->addWidget(ListView, 1);
    auto* condition = new QHBoxLayout;
    condition->addWidget(labelCondition);
    condition->addWidget(edit_Condition, 1);
    condition->addWidget(btn_SetCondition);
    column->addLayout(condition);
    column->addWidget(label_Hint);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addWidget(btn_Remove);
    buttons->addWidget(btn_RemoveAll);
    buttons->addWidget(btn_Goto);
    buttons->addStretch(1);
    buttons->addWidget(btn_Cancel);
    column->addLayout(buttons);

    connect(ListView, &QTreeWidget::itemSelectionChanged, this, [this] { RowSelected(); });
    connect(edit_Condition, &QLineEdit::textChanged, this, [this] { UpdateSetButton(); });
    connect(btn_SetCondition, &QPushButton::clicked, this, [this] { btn_SetConditionClick(); });
    connect(btn_Goto, &QPushButton::clicked, this, [this] { btn_GotoClick(); });
    connect(btn_Remove, &QPushButton::clicked, this, [this] { btn_RemoveClick(); });
    connect(btn_RemoveAll, &QPushButton::clicked, this, [this] { btn_RemoveAllClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Translate();
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    resize(520, 360);
    // The four widths add up to 483, which leaves 37 of the dialog's 520 for margins and frame.
    ListView->setColumnWidth(0, 54);
    ListView->setColumnWidth(1, 250);
    ListView->setColumnWidth(2, 54);
    ListView->setColumnWidth(3, 125);
}

// Sets the plain title, so a call after Fill would drop the kind and the name from it.
void TBreakpointsForm::Translate() {
    setWindowTitle(Text(41001, "Breakpoints"));
    labelList->setText(Text(41002, "&Breakpoints:"));
    ListView->setHeaderLabels({Text(41003, "No."), Text(41004, "File"), Text(41005, "Line"), Text(41006, "Condition")});
    labelCondition->setText(Text(41007, "&Condition:"));
    btn_SetCondition->setText(Text(41008, "&Set"));
    label_Hint->setText(Text(41009, "Hint: A condition is just a Boolean expression in  C/C++ programming language. "
                                    "A breakpoint with a condition evaluates the expression each time your program "
                                    "reaches it, and your program stops only if the condition is true. "));
    btn_Remove->setText(Text(41010, "&Remove"));
    btn_RemoveAll->setText(Text(41011, "Remove &All"));
    btn_Goto->setText(Text(41012, "Go to &Line"));
    btn_Cancel->setText(Text(41013, "Close"));
}

void TBreakpointsForm::Fill(bool project, const std::string& name, const std::vector<TBreakpoint*>& breakpoints) {
    const QString kind = project ? Text(41015, "Project") : Text(41014, "File");
    setWindowTitle(Text(41001, "Breakpoints") + " : " + kind + " - " + QString::fromStdString(name));
    ListView->clear();
    for (TBreakpoint* b : breakpoints) {
        // A breakpoint without a file name gets no row, so a row's index can differ from the
        // position in the vector; rows are therefore looked up by their pointer.
        if (b->GetFileName().empty())
            continue;
        // Creating the item with ListView as parent appends it to the list, which then owns it.
        auto* item = new QTreeWidgetItem(ListView);
        item->setText(0, QString::number(b->GetNumber()));
        item->setData(0, BreakpointRole, QVariant::fromValue(static_cast<void*>(b)));
        item->setText(1, QString::fromStdString(b->GetFileName()));
        item->setText(2, QString::number(b->GetLine()));
        item->setText(3, QString::fromStdString(b->GetCondition()));
    }
}

void TBreakpointsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ListView->setFocus();
    // Making the first row current also selects it, which runs RowSelected and fills the condition
    // box. A row that is current already is left alone.
    if (ListView->topLevelItemCount() > 0 && !ListView->currentItem())
        ListView->setCurrentItem(ListView->topLevelItem(0));
}

void TBreakpointsForm::RowSelected() {
    edit_Condition->clear();
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    // A row that loses its selection keeps the selected breakpoint. A selected row may be Set with an empty
    // condition: that removes the condition it had.
    if (!selected.isEmpty()) {
        SelectedBreakpoint = BreakpointOf(selected.first());
        edit_Condition->setText(QString::fromStdString(SelectedBreakpoint->GetCondition()));
        // Has to come after the text changes: they can run UpdateSetButton, which leaves Set
        // disabled for a breakpoint without a condition.
        btn_SetCondition->setEnabled(true);
    }
}

void TBreakpointsForm::UpdateSetButton() {
    btn_SetCondition->setEnabled(SelectedBreakpoint && !edit_Condition->text().isEmpty());
}

void TBreakpointsForm::btn_SetConditionClick() {
    if (!SelectedBreakpoint)
        return;
    const std::string condition = edit_Condition->text().toStdString();
    SelectedBreakpoint->SetCondition(condition);
    // SetCondition has changed the breakpoint only; the Condition column of its row is brought up
    // to date here.
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (BreakpointOf(ListView->topLevelItem(i)) == SelectedBreakpoint)
            ListView->topLevelItem(i)->setText(3, QString::fromStdString(condition));
    // With a number of 0 or below the condition is kept in the breakpoint, but the callback is not
    // run.
    if (SendCondition && SelectedBreakpoint->GetNumber() > 0)
        SendCondition(SelectedBreakpoint->GetNumber(), condition);
    // Stays off until the text changes or a row is selected.
    btn_SetCondition->setEnabled(false);
}

void TBreakpointsForm::btn_GotoClick() {
    if (SelectedBreakpoint && OpenFileAtLine)
        OpenFileAtLine(SelectedBreakpoint->GetFileName(), SelectedBreakpoint->GetLine());
}

void TBreakpointsForm::btn_RemoveClick() {
    if (!SelectedBreakpoint)
        return;
    // The selected breakpoint itself goes, whatever the caret line of an editor holds.
    TBreakpoint* gone = SelectedBreakpoint;
    // Cleared before the row is taken, because taking it can move the selection, and RowSelected
    // then stores the next row's breakpoint here. From now on only the local pointer names the one
    // to remove.
    SelectedBreakpoint = nullptr;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i)
        if (BreakpointOf(ListView->topLevelItem(i)) == gone) {
            // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
            delete ListView->takeTopLevelItem(i);
            break;
        }
    // Called after the row has gone, so that the row no longer holds the pointer if the callback
    // destroys the breakpoint.
    if (RemoveBreakpoint)
        RemoveBreakpoint(gone);
    // The list selects another row in place of the removed one (none when it was the last): Set acts on that row,
    // as after a click on it, whose selection would change nothing now.
    SelectedBreakpoint = nullptr;
    // With no row left nothing is selected, SelectedBreakpoint stays null, and the handlers of
    // Set, Go to Line and Remove do nothing.
    RowSelected();
}

void TBreakpointsForm::btn_RemoveAllClick() {
    // Runs from the last row to the first, so taking a row does not shift those still to come.
    for (int i = ListView->topLevelItemCount() - 1; i >= 0; --i) {
        ListView->setCurrentItem(ListView->topLevelItem(i));
        // Set directly as well, since setCurrentItem emits no selection change for a row that is
        // selected already.
        SelectedBreakpoint = BreakpointOf(ListView->topLevelItem(i));
        // Using the single removal runs RemoveBreakpoint for each row in turn.
        btn_RemoveClick();
    }
}

/*
 * Leads the user through a project type's option pages and a last page of build configurations,
 * then creates the project. FormCreate turns the model's pages into hidden panels through
 * CreateControl, and Tags leads from each input widget to its control. A user's change goes
 * through ValueChanged into the control and on to UpdateEnabled. Model.PageIndex selects the
 * visible panel, so each move changes it first and then calls UpdateStep and UpdatePageState. The
 * dialog ends with WizardBack, WizardCancel or the result of FinishProject.
 */
#include "CreateProjectForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "LanguageTranslators.h"
#include "ProjectType.h"
#include "UserFolders.h"
#include "WizardOutput.h"

__attribute__((visibility("default"))) TCreateProjectForm* _CreateProjectForm = nullptr;

namespace {

// The section under which this form's own texts are looked up by number.
const char* const Section = "form_createproject";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The configuration list's items: the name at the left, the type in the middle, the default in bold.
class TConfigDelegate : public QStyledItemDelegate {
public:
    TConfigDelegate(const TCreateProjectModel& model, QObject* parent) : QStyledItemDelegate(parent), model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const size_t row = static_cast<size_t>(index.row());
        // Rows are matched to configurations by number alone, so the list must be filled in the
        // order of Configs. A row beyond them is left unpainted.
        if (row >= model.Configs.size())
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        // The view uses one painter for its items; without save and restore this item's font and
        // pen would leak into the next.
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        QFont font = option.font;
        // Read from the model at each paint, so a new default needs no change to the items, only a
        // repaint.
        font.setBold(index.row() == model.DefaultConfig);
        painter->setFont(font);
        const QColor text = selected ? QColor(Qt::white) : palette.color(QPalette::Text);
        const QRect rect = option.rect;
        painter->setPen(text);
        painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Q(model.Configs[row].Name));
        painter->setPen(selected ? text : QColor(Qt::gray));
        // The type starts at half the row's width, so types line up whatever the length of the
        // names; a long name can run into it.
        painter->drawText(rect.adjusted(rect.width() / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          Q(model.Configs[row].Type));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // At least 13 pixels, otherwise one more than the font's height: a font 15 pixels high
        // gives rows of 16.
        size.setHeight(std::max(13, option.fontMetrics.height() + 1));
        return size;
    }

private:
    // The form's own model, not a copy.
    const TCreateProjectModel& model;
};

// Follows the font, so that CreateControl can place a box directly below its caption.
int LabelHeight(QLabel* label) {
    return label->sizeHint().height() + 2;
}

} // namespace

// Lays the form out in fixed pixels, connects the signals and calls FormCreate last, as that needs
// the title, the panels and the list to exist. The connections made before it are already live
// while it fills the list.
TCreateProjectForm::TCreateProjectForm(QWidget* owner, QVPrjType* prjType, const QPixmap& icon,
                                       const std::string& rootDir, const std::string& templateFile)
    : QDialog(owner), Model(*prjType, rootDir, templateFile), DocumentsFolder(UserDocumentsFolder()), icon(icon) {
    setObjectName("CreateProjectForm");
    setFixedSize(497, 313);

    Panel = new QFrame(this);
    Panel->setObjectName("Panel");
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setGeometry(0, 0, 497, 265);
    auto* shape = new QWidget(Panel);
    shape->setObjectName("Shape1");
    shape->setGeometry(1, 1, 152, 263);
    // A plain child widget does not paint its background by itself; without this the tool tip
    // colour set below would not show.
    shape->setAutoFillBackground(true);
    QPalette tipPalette = shape->palette();
    tipPalette.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    shape->setPalette(tipPalette);
    Image = new QLabel(Panel);
    Image->setObjectName("Image");
    Image->setGeometry(40, 32, 120, 120);
    Image->setScaledContents(true);
    label_Title = new QLabel("Step 1: ", Panel);
    label_Title->setObjectName("label_Title");
    label_Title->setGeometry(176, 16, 297, 13);

    FinalPanel = new QWidget(Panel);
    FinalPanel->setObjectName("FinalPanel");
    FinalPanel->setGeometry(176, 29, 305, 228);
    // Stays hidden until UpdateStep reaches the last step.
    FinalPanel->hide();
    label_ExistedConfiguration = new QLabel("Build &Configurations:", FinalPanel);
    label_ExistedConfiguration->setObjectName("label_ExistedConfiguration");
    label_ExistedConfiguration->setGeometry(6, 20, 153, 13);
    list_Configurations = new QListWidget(FinalPanel);
    list_Configurations->setObjectName("list_Configurations");
    list_Configurations->setGeometry(5, 37, 292, 160);
    // In this mode a click switches one item on or off and leaves the others alone, so several
    // configurations can be chosen without holding a key.
    list_Configurations->setSelectionMode(QAbstractItemView::MultiSelection);
    list_Configurations->setItemDelegate(new TConfigDelegate(Model, list_Configurations));
    // Lets eventFilter see Shift+Enter before the list and the dialog do.
    list_Configurations->installEventFilter(this);
    label_ExistedConfiguration->setBuddy(list_Configurations);
    label_Tips =
        new QLabel("* To set default configuration, press Shift+Enter or double-click on one item.", FinalPanel);
    label_Tips->setObjectName("label_Tips");
    label_Tips->setGeometry(8, 200, 241, 25);
    label_Tips->setWordWrap(true);

    btn_Previous = new QPushButton("<&Before", this);
    btn_Previous->setObjectName("btn_Previous");
    btn_Previous->setGeometry(168, 280, 75, 25);
    btn_Next = new QPushButton("&Next>", this);
    btn_Next->setObjectName("btn_Next");
    btn_Next->setGeometry(248, 280, 75, 25);
    btn_Finish = new QPushButton("&Finish", this);
    btn_Finish->setObjectName("btn_Finish");
    btn_Finish->setGeometry(336, 280, 75, 25);
    btn_Cancel = new QPushButton("Cancel", this);
    btn_Cancel->setObjectName("btn_Cancel");
    btn_Cancel->setGeometry(416, 280, 75, 25);
    // In a QDialog an auto-default button takes over the Enter key when it gets the focus; these
    // three must not, as UpdateStep decides which button is the default.
    for (QPushButton* button : {btn_Previous, btn_Finish, btn_Cancel})
        button->setAutoDefault(false);

    connect(btn_Previous, &QPushButton::clicked, this, [this] { btn_PreviousClick(); });
    connect(btn_Next, &QPushButton::clicked, this, [this] { btn_NextClick(); });
    connect(btn_Finish, &QPushButton::clicked, this, [this] { btn_FinishClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { done(WizardCancel); });
    connect(list_Configurations, &QListWidget::itemSelectionChanged, this, [this] { SyncSelection(); });
    connect(list_Configurations, &QListWidget::itemDoubleClicked, this, [this] { list_ConfigurationsDblClick(); });

    FormCreate();
}

TCreateProjectForm::~TCreateProjectForm() {
    // The widgets outlive this part of the object: none of their signals may reach it while they go.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // Cleared only when it points at this form, so a pointer to another one stays.
    if (CreateProjectForm == this)
        CreateProjectForm = nullptr;
}

// Fills the frame made by the constructor. The configurations are scanned before the list is
// filled from them, and the texts are translated last.
void TCreateProjectForm::FormCreate() {
    Image->setPixmap(icon);
    QFont bold = label_Title->font();
    bold.setBold(true);
    label_Title->setFont(bold);
    label_Title->resize(label_Title->width(), std::max(13, label_Title->sizeHint().height()));

    // With the title at y 16 this is 29, the same top as FinalPanel has, so the content does not
    // jump between steps.
    const int panelTop = label_Title->y() + 13;
    const QVPages& pages = Model.PrjType->GetPages();
    for (int p = 0; p < pages.GetPageCount(); ++p) {
        QVPage* page = pages.GetPage(p);
        // Each page starts its own column 20 pixels down; CreateControl returns the height it
        // used, which moves the next control below it.
        NextTop = 20;
        auto* panel = new QWidget(Panel);
        panel->setObjectName(QString("Page_%1").arg(p));
        panel->hide();
        panel->setGeometry(label_Title->x(), panelTop, PageWidth, PageHeight);
        for (int c = 0; c < page->GetControlCount(); ++c)
            NextTop += CreateControl(ControlLeft, NextTop, page->GetControl(c), panel);
        PagePanels.push_back(panel);
    }
    // The configurations' panel must come last: an index into PagePanels is also the value of
    // Model.PageIndex.
    PagePanels.push_back(FinalPanel);
    FinalTitle = LanguageText(Section, 60008, FinalTitle);
    finalPage = std::make_unique<QVPage>(FinalTitle);

    Model.ScanConfigurations();
    // The delegate paints from the model, but the text still counts: the list searches it when the
    // user types, and the inherited size hint measures it.
    for (const TWizardConfig& config : Model.Configs)
        list_Configurations->addItem(Q(config.Name + "(" + config.Type + ")"));
    // The selection signal is already connected, so this runs SyncSelection and marks the first
    // configuration in the model too.
    if (!Model.Configs.empty())
        list_Configurations->item(0)->setSelected(true);

    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    // Set again after the form's font, so the title is bold whatever the form's font passed down.
    label_Title->setFont(bold);
    TranslateTexts();
}

void TCreateProjectForm::TranslateTexts() {
    // Without a language the English texts given by the constructor stay.
    if (!CurrentLanguage)
        return;
    const TLanguage& language = *CurrentLanguage;
    TranslateLabel(language, Section, 60003, label_ExistedConfiguration);
    TranslateLabel(language, Section, 60004, label_Tips);
    TranslateButton(language, Section, 60005, btn_Previous);
    TranslateButton(language, Section, 60006, btn_Next);
    TranslateButton(language, Section, 60007, btn_Finish);
    TranslateButton(language, "cmd_general", 20102, btn_Cancel);
}

// Makes the widget for one control at x, y in parent and returns the height it takes, with its
// caption and the gap below, for the caller to add to its position. The start value is set before
// the change signal is connected, so filling the form does not write values back. A kind without a
// case makes no widget and takes no height.
int TCreateProjectForm::CreateControl(int x, int y, QVPrjCtrl* control, QWidget* parent) {
    // Controls inside a group are listed too, after the group itself, as the recursion below comes
    // through here.
    Model.CtrlList.push_back(control);
    const QString name = Q(control->GetName());
    const QString title = Q(ProjectTypeItem(control->GetTitle()));
    const int width = control->GetWidth();
    const int height = control->GetHeight();
    const std::string& value = control->GetValue();
    auto items = [control] {
        QStringList list;
        // A control that has no items gives an empty list.
        if (auto* withItems = dynamic_cast<QVItemCtrl*>(control))
            for (int i = 0; i < withItems->GetItemCount(); ++i)
                list << Q(ProjectTypeItem(withItems->GetItem(i)));
        return list;
    };
    // Puts a caption above box and returns its height, by which the box is then moved down. The
    // buddy link lets the caption's shortcut key focus the box.
    auto label = [&](QWidget* box) {
        auto* caption = new QLabel(title, parent);
        caption->setObjectName("Label_" + name);
        caption->setBuddy(box);
        caption->setGeometry(x, y, width, LabelHeight(caption));
        return caption->height();
    };

    switch (control->GetKind()) {
    case QVKindRadioBox: {
        auto* radio = new QRadioButton(title, parent);
        radio->setObjectName("Radio_" + name);
        radio->setGeometry(x, y, width, height);
        // Only a leading '0' clears the button: "" and "1" both check it.
        radio->setChecked(value.empty() || value[0] != '0');
        Tags[radio] = control;
        connect(radio, &QRadioButton::clicked, this,
                [this, radio] { ValueChanged(radio, radio->isChecked() ? "1" : "0"); });
        return height + ControlGap;
    }
    case QVKindRadioGroup: {
        auto* group = new QGroupBox(title, parent);
        group->setObjectName("RadioGroup_" + name);
        group->setGeometry(x, y, width, height);
        const QStringList list = items();
        const int selected = ItemIndexOfValue(value);
        const int top = group->fontMetrics().height() + 4;
        // Shares the height below the title among the buttons, but gives each at least 16 pixels.
        // With height 100, a font of 16 and 4 items, top is 20 and step (100 - 20 - 4) / 4 = 19;
        // with height 80 the share of 14 is raised to 16. An empty list must not reach the
        // division.
        const int step = list.isEmpty() ? 0 : std::max(16, (height - top - 4) / static_cast<int>(list.size()));
        std::vector<QRadioButton*> buttons;
        for (int i = 0; i < list.size(); ++i) {
            auto* button = new QRadioButton(list[i], group);
            button->setObjectName(QString("RadioGroup_%1_%2").arg(name).arg(i));
            button->setGeometry(8, top + i * step, std::max(0, width - 16), std::min(step, 20));
            button->setChecked(i == selected);
            buttons.push_back(button);
        }
        Tags[group] = control;
        // The group's value is the number of the chosen button, counted from 0: the third stores
        // "2". The tag belongs to the group, so the buttons report in its name.
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
            connect(buttons[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                    [this, group, i] { ValueChanged(group, std::to_string(i)); });
        return height + ControlGap;
    }
    case QVKindCheckBox: {
        auto* check = new QCheckBox(title, parent);
        check->setObjectName("Check_" + name);
        check->setGeometry(x, y, width, height);
        // Same reading as for a radio button: an empty value counts as checked.
        check->setChecked(value.empty() || value[0] != '0');
        Tags[check] = control;
        connect(check, &QCheckBox::clicked, this,
                [this, check] { ValueChanged(check, check->isChecked() ? "1" : "0"); });
        return height + ControlGap;
    }
    case QVKindGroup: {
        auto* group = new QGroupBox(title, parent);
        group->setObjectName("Group_" + name);
        group->setGeometry(x, y, width, height);
        Tags[group] = control;
        if (auto* children = dynamic_cast<QVGroup*>(control)) {
            // Children are placed relative to the group, with 20 pixels left for its title. Their
            // heights only move the next child; the group keeps the height given by its control.
            int top = 20;
            for (int i = 0; i < children->GetControlCount(); ++i)
                top += CreateControl(10, top, children->GetControl(i), group);
        }
        return height + ControlGap;
    }
    case QVKindEdit: {
        auto* edit = new QLineEdit(parent);
        const int labelHeight = label(edit);
        edit->setObjectName("Edit_" + name);
        edit->setGeometry(x, y + labelHeight, width, height);
        edit->setText(Q(ProjectTypeItem(value)));
        Tags[edit] = control;
        // textEdited comes only from the user's typing, not from setText.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { ValueChanged(edit, edit->text().toStdString()); });
        return labelHeight + height + ControlGap;
    }
    case QVKindListBox: {
        auto* list = new QListWidget(parent);
        const int labelHeight = label(list);
        list->setObjectName("ListBox_" + name);
        list->setGeometry(x, y + labelHeight, width, height);
        list->addItems(items());
        list->setCurrentRow(ItemIndexOfValue(value));
        Tags[list] = control;
        // Follows the keyboard as well as the mouse; the value stored is the row number as text.
        connect(list, &QListWidget::currentRowChanged, this,
                [this, list](int row) { ValueChanged(list, std::to_string(row)); });
        return labelHeight + height + ControlGap;
    }
    case QVKindComboBox: {
        auto* combo = new QComboBox(parent);
        const int labelHeight = label(combo);
        combo->setObjectName("ComboBox_" + name);
        combo->setEditable(false);
        combo->setGeometry(x, y + labelHeight, width, height);
        combo->addItems(items());
        combo->setCurrentIndex(ItemIndexOfValue(value));
        Tags[combo] = control;
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, combo](int index) { ValueChanged(combo, std::to_string(index)); });
        return labelHeight + height + ControlGap;
    }
    default:
        return 0;
    }
}

// Stores a user's change in the control behind the widget. The value goes in before the conditions
// are evaluated again, so one that depends on it sees the new state. A widget without a tag is
// ignored.
void TCreateProjectForm::ValueChanged(QWidget* control, const std::string& value) {
    auto it = Tags.find(control);
    if (it == Tags.end())
        return;
    it->second->SetValue(value);
    UpdatePageState();
}

// Runs at each show, so the title, panel and buttons match the model's step whenever the form
// appears.
void TCreateProjectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TCreateProjectForm::FormShow() {
    if (PagePanels.empty())
        return;
    UpdateStep();
    UpdatePageState();
}

// Brings the window in line with Model.PageIndex. Either Next or Finish is enabled and the
// default, so Enter moves on until the last step and finishes there.
void TCreateProjectForm::UpdateStep() {
    setWindowTitle(Q(Model.Caption()));
    label_Title->setText(Q(Model.StepTitle(FinalTitle)));
    // Hiding all of them first saves remembering which one was shown; an index out of range then
    // shows none.
    for (QWidget* panel : PagePanels)
        panel->hide();
    if (Model.PageIndex >= 0 && Model.PageIndex < static_cast<int>(PagePanels.size()))
        PagePanels[static_cast<size_t>(Model.PageIndex)]->show();
    const bool last = Model.IsLastStep();
    btn_Next->setEnabled(!last);
    btn_Next->setDefault(!last);
    btn_Finish->setEnabled(last);
    btn_Finish->setDefault(last);
    // Next has just been disabled and can no longer hold the focus; in the list, Shift+Enter works
    // at once.
    if (last)
        list_Configurations->setFocus();
}

void TCreateProjectForm::UpdatePageState() {
    if (Model.PageIndex >= 0 && Model.PageIndex < static_cast<int>(PagePanels.size()))
        UpdateEnabled(PagePanels[static_cast<size_t>(Model.PageIndex)]);
}

// Applies each control's condition to the widgets directly inside container. Captions and other
// widgets without a tag are passed over, and an enabled group is entered by recursion so that its
// children follow their own conditions.
void TCreateProjectForm::UpdateEnabled(QWidget* container) {
    for (QObject* object : container->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // children() also returns objects that are no widgets, such as layouts; they end up as not
        // found.
        auto it = child ? Tags.find(child) : Tags.end();
        if (it == Tags.end())
            continue;
        const bool enabled = EvalCondition(it->second->GetEnabled());
        if (it->second->GetKind() != QVKindGroup) {
            child->setEnabled(enabled);
            continue;
        }
        // A disabled parent would grey its labels too: the box stays enabled and its children follow.
        if (enabled) {
            UpdateEnabled(child);
            continue;
        }
        for (QObject* inner : child->children())
            if (auto* widget = qobject_cast<QWidget*>(inner); widget && !qobject_cast<QLabel*>(widget))
                widget->setEnabled(false);
    }
}

void TCreateProjectForm::btn_NextClick() {
    if (Model.IsLastStep())
        return;
    ++Model.PageIndex;
    UpdateStep();
    UpdatePageState();
}

void TCreateProjectForm::btn_PreviousClick() {
    // From the first page the index drops to -1 and the dialog ends with WizardBack, a result of
    // its own beside WizardCancel.
    if (--Model.PageIndex < 0) {
        done(WizardBack);
        return;
    }
    UpdateStep();
    UpdatePageState();
}

void TCreateProjectForm::btn_FinishClick() {
    if (!Model.IsLastStep())
        return;
    // FinishProject works from the model, so the list's selection is copied there first.
    SyncSelection();
    const TFinishResult result = FinishProject(Model, DocumentsFolder, MessageBoxes());
    done(result.ModalResult);
}

// QDialog comes here on Escape and when the window is closed, so both end with the same result as
// the Cancel button.
void TCreateProjectForm::reject() {
    done(WizardCancel);
}

// Copies the list's selection into the model by row. The double bound keeps the loop within both
// the list and Configs should their lengths differ.
void TCreateProjectForm::SyncSelection() {
    for (int i = 0; i < list_Configurations->count() && i < static_cast<int>(Model.Configs.size()); ++i)
        Model.Configs[static_cast<size_t>(i)].Selected = list_Configurations->item(i)->isSelected();
}

// Makes the current item the default, for a double-click as well as for Shift+Enter.
void TCreateProjectForm::list_ConfigurationsDblClick() {
    const int index = list_Configurations->currentRow();
    // The list has no current item, for instance when it is empty.
    if (index < 0)
        return;
    Model.MakeDefault(index);
    // The clicks of a double-click also toggle the item in this selection mode; this makes sure
    // that the default ends up selected.
    list_Configurations->item(index)->setSelected(true);
    // The default is known only to the model, so the list would not notice that the bold row has
    // changed.
    list_Configurations->viewport()->update();
}

// Turns Shift with Return or the keypad's Enter in the list into the choice of the default. Press
// and release are both swallowed; other events take the dialog's normal way.
bool TCreateProjectForm::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (watched == list_Configurations && (press || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ShiftModifier)) {
            // The press would reach the default button (Finish); the release marks the default.
            if (!press)
                list_ConfigurationsDblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * Runs the New Project dialog: it shows the templates as icons on tabs, takes a name and a
 * location, and hands the chosen template to the wizard. FormCreate fills the tabs from Model, and
 * changes of selection, name or location end in act_OkButtonUpdate, which decides whether OK is
 * enabled. btn_OkClick opens the template, checks the input and hides the dialog; Execute then
 * runs the wizard and shows the dialog again on Back. Model holds the name and location texts,
 * which the handlers copy to and from the edit boxes with signals blocked where a write must not
 * count as typing.
 */
#include "NewProjectForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "CreateProjectForm.h"
#include "CreateProjectModel.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "LanguageTranslators.h"
#include "Path.h"
#include "ProjectType.h"
#include "PromptService.h"
#include "UserFolders.h"

// Default visibility keeps this symbol visible outside the shared library even in a build that
// hides symbols by default.
__attribute__((visibility("default"))) TNewProjectForm* _NewProjectForm = nullptr;

// When set, RunWizard calls this instead of the wizard's own exec and takes its return value as
// the modal result; when empty, the wizard runs modally.
std::function<int(TCreateProjectForm&)> TNewProjectForm::ShowWizard;
namespace {

const char* const Section = "form_newproject";
constexpr int ImageSize = 32;
// A template's bitmap larger than this is not loaded (its picture is image 0).
constexpr qint64 MaxBitmapBytes = 4 * 1024 * 1024;
// Numbers the tabs, list views and panels for the life of the process.
int TabCounter = 0;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Image 0: a sheet of paper, for templates without a picture.
QPixmap DefaultImage() {
    QPixmap pixmap(ImageSize, ImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(7, 3, 18, 25);
    painter.setPen(QColor(120, 120, 120));
    for (int y = 9; y < 26; y += 4)
        painter.drawLine(10, y, 22, y);
    return pixmap;
}

// Whether text wrapped into width breaks only between words ("(C++)" may otherwise break after its first '+').
bool BreaksBetweenWords(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool between = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        // A line that ends at text.size() is the last one and no break at all. Elsewhere a space
        // on either side of the break is enough to count as between words.
        if (end < text.size() && !text[end - 1].isSpace() && !text[end].isSpace())
            between = false;
    }
    layout.endLayout();
    return between;
}

// The cell of an icon view in which every name shows whole: at least 112 x 64, wide enough that each name wraps
// between its words, and as high as the picture with the longest name wrapped into that width.
QSize FittingGrid(const QListWidget& view) {
    // The room the style keeps free beside the text in a cell.
    const int margin = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1);
    // The width only grows, each name starting from what the names before it needed. The limit of
    // 480 ends the loop for a name that breaks badly at every width.
    int width = 112;
    for (int i = 0; i < view.count(); ++i)
        while (width < 480 && !BreaksBetweenWords(view.item(i)->text(), view.font(), width - margin))
            width += 4;
    // The delegate is asked for its size with the same layout the view uses, picture above wrapped
    // text. The width found above goes in through rect, since the wrapping, and with it the
    // height, depends on it.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.decorationSize = view.iconSize();
    option.decorationPosition = QStyleOptionViewItem::Top;
    option.displayAlignment = Qt::AlignCenter;
    option.features = QStyleOptionViewItem::WrapText;
    option.rect = QRect(0, 0, width, 64);
    int height = 64;
    for (int i = 0; i < view.count(); ++i)
        height = std::max(height, view.itemDelegate()->sizeHint(option, view.model()->index(i, 0)).height());
    return {width, height};
}

} // namespace

TNewProjectForm::TNewProjectForm(QWidget* owner, const std::string& rootDir)
    : QDialog(owner), Model(rootDir), DocumentsFolder(UserDocumentsFolder()) {
    setObjectName("NewProjectForm");
    setWindowTitle("New Project");

    label_Projects = new QLabel("&Projects:", this);
    label_Projects->setObjectName("label_Projects");
    ProjectPages = new QTabWidget(this);
    ProjectPages->setObjectName("ProjectPages");
    ProjectPages->setMinimumSize(420, 220);
    label_Projects->setBuddy(ProjectPages);
    label_Name = new QLabel("Project &Name:", this);
    label_Name->setObjectName("label_Name");
    edit_ProjectName = new QLineEdit(this);
    edit_ProjectName->setObjectName("edit_ProjectName");
    label_Name->setBuddy(edit_ProjectName);
    label_Location = new QLabel("&Location:", this);
    label_Location->setObjectName("label_Location");
    combox_Location = new QComboBox(this);
    combox_Location->setObjectName("combox_Location");
    combox_Location->setEditable(true);
    // Enter must not add the typed text to the list; the items come from Model.LocationItems
    // alone.
    combox_Location->setInsertPolicy(QComboBox::NoInsert);
    label_Location->setBuddy(combox_Location);
    btn_Browse = new QPushButton("&...", this);
    btn_Browse->setObjectName("btn_Browse");
    // Without this the button would become the default one on receiving focus, and Enter would
    // open the folder prompt.
    btn_Browse->setAutoDefault(false);
    btn_Browse->setFixedWidth(32);
    chkbox_AddToGroup = new QCheckBox("&Add to Current Project Group", this);
    chkbox_AddToGroup->setObjectName("chkbox_AddToGroup");
    btn_Ok = new QPushButton("OK", this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Cancel = new QPushButton("Cancel", this);
    btn_Cancel->setObjectName("btn_Cancel");
    HelpSpeedButton = MakeHelpButton(this, 59001);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_Projects);
    layout->addWidget(ProjectPages, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(label_Name, 0, 0);
    grid->addWidget(edit_ProjectName, 0, 1, 1, 2);
    grid->addWidget(label_Location, 1, 0);
    grid->addWidget(combox_Location, 1, 1);
    grid->addWidget(btn_Browse, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(chkbox_AddToGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited fires for the user's typing only, while editTextChanged below also fires when
    // code sets the text. That is why the methods that write to the combo box block its signals.
    connect(edit_ProjectName, &QLineEdit::textEdited, this, [this] { edit_ProjectNameChange(); });
    connect(combox_Location, &QComboBox::editTextChanged, this, [this] { combox_LocationChange(); });
    connect(btn_Browse, &QPushButton::clicked, this, [this] { btn_BrowseClick(); });
    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_OkClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ProjectPages, &QTabWidget::currentChanged, this, [this](int tab) {
        SelectFirst(tab);
        act_OkButtonUpdate();
    });

    // Runs after the widgets and connections exist, because it fills ProjectPages and translates
    // the labels and buttons. The update after it sets the OK button's first state.
    FormCreate();
    act_OkButtonUpdate();
}

TNewProjectForm::~TNewProjectForm() {
    // The widgets outlive this part of the object: none of their signals may reach it while they go.
    for (QListWidget* view : listViews)
        view->disconnect(this);
    ProjectPages->disconnect(this);
    // Cleared only while it still points here, so that destroying one dialog cannot drop the
    // pointer to another.
    if (NewProjectForm == this)
        NewProjectForm = nullptr;
}

// Cuts a bitmap into 32-pixel columns, appends them to ImageList and returns the index of the
// first, or -1 if nothing was added. A width of 96 gives three pictures, 70 gives two with the
// last 6 pixels dropped, and a narrower bitmap than 32 still gives one. The file size is tested
// first, so that an oversized file is never decoded.
int TNewProjectForm::AddBitmap(const std::string& path) {
    QImage image;
    if (QFileInfo(Q(path)).size() > MaxBitmapBytes || !image.load(Q(path)) || image.width() < 1)
        return -1;
    const int before = static_cast<int>(ImageList.size());
    const int columns = std::max(1, image.width() / ImageSize);
    for (int c = 0; c < columns; ++c) {
        QPixmap picture = QPixmap::fromImage(image.copy(c * ImageSize, 0, ImageSize, ImageSize));
        // White pixels become transparent.
        picture.setMask(picture.createMaskFromColor(Qt::white));
        ImageList.push_back(picture);
    }
    return before;
}

void TNewProjectForm::FormCreate() {
    // Has to be the first entry: index 0 is what an item keeps when its template has no bitmap or
    // the bitmap does not load.
    ImageList.push_back(DefaultImage());
    Model.ScanTemplates();
    for (const TTemplateTab& tab : Model.Tabs) {
        QListWidget* view = FindOrAddTab(tab.Title);
        for (TSmallPrjType* record : tab.Items) {
            int image = 0;
            const TIconSource source = IconSourceOf(*record);
            if (!source.Bitmap.empty() && FileExists(source.Bitmap)) {
                const int before = AddBitmap(source.Bitmap);
                if (before >= 0)
                    image = before + source.Index;
            }
            auto* item = new QListWidgetItem(Q(ProjectTypeItem(record->Name)), view);
            // An index outside the list leaves the item without an icon; RunWizard repeats the
            // test, since the index is stored below as it is.
            if (image >= 0 && image < static_cast<int>(ImageList.size()))
                item->setIcon(QIcon(ImageList[static_cast<size_t>(image)]));
            // The item carries the record's address, not a copy, so the records must stay in place
            // as long as the list does. SelectedPrjType reads this role, RunWizard the image index
            // in the next one.
            item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(record)));
            item->setData(Qt::UserRole + 1, image);
        }
    }
    // The font comes before the grid sizes, because FittingGrid measures the names in each view's
    // font. A later font change would need the cells measured again.
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    for (QListWidget* view : listViews)
        view->setGridSize(FittingGrid(*view));
    // Without a language the texts set in the constructor stay.
    if (CurrentLanguage) {
        const TLanguage& language = *CurrentLanguage;
        TranslateForm(language, Section, 59001, this);
        TranslateLabel(language, Section, 59002, label_Projects);
        TranslateLabel(language, Section, 59003, label_Name);
        TranslateLabel(language, Section, 59004, label_Location);
        TranslateCheckBox(language, Section, 59005, chkbox_AddToGroup);
        TranslateButton(language, "cmd_general", 20101, btn_Ok);
        TranslateButton(language, "cmd_general", 20102, btn_Cancel);
    }
}

// Returns the list of the tab with exactly this title, creating the tab if there is none. Tab i
// belongs to listViews[i] throughout the class, so tabs must not be moved or removed without the
// same change to listViews.
QListWidget* TNewProjectForm::FindOrAddTab(const std::string& title) {
    for (int i = 0; i < ProjectPages->count(); ++i)
        if (ProjectPages->tabText(i) == Q(title))
            return listViews[static_cast<size_t>(i)];
    const int n = TabCounter++;
    auto* sheet = new QWidget;
    sheet->setObjectName(QString("Tab_PrjType%1").arg(n));
    auto* view = new QListWidget(sheet);
    view->setObjectName(QString("ListView_PrjType%1").arg(n));
    view->setViewMode(QListView::IconMode);
    view->setIconSize(QSize(ImageSize, ImageSize));
    // A provisional size, replaced by FormCreate once the names are known.
    view->setGridSize(QSize(112, 64));
    view->setResizeMode(QListView::Adjust);
    view->setMovement(QListView::Static);
    view->setWordWrap(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // ShowDescription finds this panel as the sheet's QLabel, so a second label in the sheet could
    // be taken for it.
    auto* panel = new QLabel(sheet);
    panel->setObjectName(QString("Panel_PrjType%1").arg(n));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedHeight(18);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    layout->addWidget(view, 1);
    layout->addWidget(panel);
    // The first tab added becomes current at once and emits currentChanged while listViews is
    // still empty. The range checks in SelectFirst and act_OkButtonUpdate make that call harmless,
    // so keep them.
    ProjectPages->addTab(sheet, Q(title));
    listViews.push_back(view);
    // The selection, not the current item: Qt moves the current item before it selects it.
    connect(view, &QListWidget::itemSelectionChanged, this, [this] {
        ShowDescription();
        act_OkButtonUpdate();
    });
    connect(view, &QListWidget::itemDoubleClicked, this, [this] {
        // A double-click counts as OK only when a name and a location are present too.
        if (btn_Ok->isEnabled())
            btn_OkClick();
    });
    return view;
}

// Writes the selected template's description under the list of the current tab. With nothing
// selected the panel keeps its text.
void TNewProjectForm::ShowDescription() {
    const int tab = ProjectPages->currentIndex();
    if (tab < 0)
        return;
    auto* panel = ProjectPages->widget(tab)->findChild<QLabel*>();
    if (TSmallPrjType* record = SelectedPrjType(); record && panel)
        panel->setText(Q(ProjectTypeItem(record->Desc)));
}

// Makes the list the target of the "Projects" shortcut and selects its first template, which in
// turn shows the description through itemSelectionChanged. It runs at each tab change, so a tab
// starts at its first template every time it is opened.
void TNewProjectForm::SelectFirst(int tab) {
    if (tab < 0 || tab >= static_cast<int>(listViews.size()))
        return;
    QListWidget* view = listViews[static_cast<size_t>(tab)];
    label_Projects->setBuddy(view);
    if (view->count() > 0)
        view->setCurrentRow(0);
    view->setFocus();
}

// The first tab became current before it had any items, and no further signal comes for it, so its
// first selection is made here.
void TNewProjectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shown again after the wizard (Back, or a Finish that failed): the template chosen stays chosen.
    if (ProjectPages->count() > 0 && !SelectedPrjType())
        SelectFirst(ProjectPages->currentIndex());
    act_OkButtonUpdate();
}

// Looks at the current tab only; a selection left in another tab does not count. The result is
// null without a selection and otherwise points to the record stored in the item.
TSmallPrjType* TNewProjectForm::SelectedPrjType() const {
    const int tab = ProjectPages->currentIndex();
    if (tab < 0 || tab >= static_cast<int>(listViews.size()))
        return nullptr;
    QListWidget* view = listViews[static_cast<size_t>(tab)];
    const QList<QListWidgetItem*> selected = view->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    return static_cast<TSmallPrjType*>(selected.front()->data(Qt::UserRole).value<void*>());
}

// OK needs a name, a selected template and a location. The default button moves along with it, so
// Enter means Cancel while OK is disabled. Code that changes one of the three with signals blocked
// has to call this itself.
void TNewProjectForm::act_OkButtonUpdate() {
    const int tab = ProjectPages->currentIndex();
    const bool selected = tab >= 0 && tab < static_cast<int>(listViews.size()) &&
                          !listViews[static_cast<size_t>(tab)]->selectedItems().isEmpty();
    const bool enabled = !edit_ProjectName->text().isEmpty() && selected && !combox_Location->currentText().isEmpty();
    btn_Ok->setEnabled(enabled);
    btn_Ok->setDefault(enabled);
    btn_Cancel->setDefault(!enabled);
}

void TNewProjectForm::SetLocation(const char* text) {
    const QSignalBlocker block(combox_Location);
    // No location remembered yet (a first start): the Documents folder, so that a name alone makes no project at
    // the file-system root.
    combox_Location->setEditText(text && *text ? QString::fromUtf8(text) : Q(DocumentsFolder));
    // Copied by hand, since the blocked signal would otherwise have done it through
    // combox_LocationChange.
    Model.LocationText = combox_Location->currentText().toStdString();
}

void TNewProjectForm::SetLocationHistory(const char* text) {
    Model.SetLocationHistory(text ? text : "");
    const QSignalBlocker block(combox_Location);
    // clear() also empties the edit text, and the first item added to an empty box becomes its
    // text, so the current text is kept and put back. The blocked signals keep these passing
    // states out of Model.LocationText.
    const QString current = combox_Location->currentText();
    combox_Location->clear();
    for (const std::string& item : Model.LocationItems)
        combox_Location->addItem(Q(item));
    combox_Location->setEditText(current);
}

void TNewProjectForm::SetAddToGroup(bool enabled, bool ticked) {
    chkbox_AddToGroup->setEnabled(enabled);
    chkbox_AddToGroup->setChecked(ticked);
}

bool TNewProjectForm::GetAddToGroup() const {
    return chkbox_AddToGroup->isChecked();
}

void TNewProjectForm::combox_LocationChange() {
    Model.LocationText = combox_Location->currentText().toStdString();
    // LocationChanged comes after the copy, so that it finds the new text in the model.
    Model.LocationChanged();
    act_OkButtonUpdate();
}

void TNewProjectForm::edit_ProjectNameChange() {
    Model.ProjectName = edit_ProjectName->text().toStdString();
    Model.NameChanged();
    // The location is read back after NameChanged and shown with signals blocked; otherwise
    // combox_LocationChange would report it to the model as a change of location.
    const QSignalBlocker block(combox_Location);
    combox_Location->setEditText(Q(Model.LocationText));
    act_OkButtonUpdate();
}

void TNewProjectForm::btn_BrowseClick() {
    std::optional<std::string> folder = PromptService().BrowseForFolder(combox_Location->currentText().toStdString());
    // No folder chosen: name, location and focus stay as they were.
    if (!folder)
        return;
    combox_Location->setFocus();
    Model.ProjectName = edit_ProjectName->text().toStdString();
    Model.FolderChosen(*folder);
    const QSignalBlocker block(combox_Location);
    combox_Location->setEditText(Q(Model.LocationText));
    act_OkButtonUpdate();
}

void TNewProjectForm::btn_OkClick() {
    // Each OK starts from a newly opened template, so control values from an earlier wizard run,
    // as after Back, do not carry over.
    PrjType = std::make_unique<QVPrjType>();
    TSmallPrjType* record = SelectedPrjType();
    if (!record)
        return;
    if (!PrjType->Open(record->FilePath.c_str())) {
        // This return and the one after the failed check leave wizardRequested false and the
        // dialog open, with the user's input intact.
        ReportTemplateError(PrjType->GetError(), MessageBoxes());
        return;
    }
    Model.ProjectName = edit_ProjectName->text().toStdString();
    Model.LocationText = combox_Location->currentText().toStdString();
    if (!Model.CheckNameAndLocation(*PrjType, DocumentsFolder, MessageBoxes()))
        return;
    // Hiding ends this dialog's modal loop; Execute then runs the wizard, so that no modal loop runs inside
    // another.
    wizardRequested = true;
    hide();
}

// Builds the wizard for the opened template, runs it and returns its modal result. The wizard only
// borrows PrjType, which stays with this dialog and must not be replaced while the wizard lives.
int TNewProjectForm::RunWizard() {
    QPixmap icon(ImageSize, ImageSize);
    // The picture is painted on a white square and white is then masked out, so the wizard gets a
    // 32 x 32 icon with a transparent background, or a fully transparent one if the item has no
    // usable image.
    icon.fill(Qt::white);
    const int tab = ProjectPages->currentIndex();
    if (tab >= 0 && tab < static_cast<int>(listViews.size()))
        if (QListWidgetItem* item = listViews[static_cast<size_t>(tab)]->currentItem()) {
            const int image = item->data(Qt::UserRole + 1).toInt();
            if (image >= 0 && image < static_cast<int>(ImageList.size())) {
                QPainter painter(&icon);
                painter.drawPixmap(0, 0, ImageList[static_cast<size_t>(image)]);
            }
        }
    icon.setMask(icon.createMaskFromColor(Qt::white));
    TSmallPrjType* record = SelectedPrjType();
    // The parent is this dialog's own parent, because the dialog itself is hidden by now.
    auto wizard = std::make_unique<TCreateProjectForm>(parentWidget(), PrjType.get(), icon, Model.RootDir,
                                                       record ? record->FilePath : std::string());
    wizard->DocumentsFolder = DocumentsFolder;
    wizard->Model.ProjectName = Model.ProjectName;
    wizard->Model.Location = Model.LocationText;
    // Set before the wizard is shown, so that code reaching it through this pointer finds it while
    // it runs.
    CreateProjectForm = wizard.get();
    const int result = ShowWizard ? ShowWizard(*wizard) : wizard->exec();
    return result;
}

int TNewProjectForm::Execute() {
    while (true) {
        // Reset for every round: after Back, a flag left true would start the wizard again when
        // the user cancels the dialog.
        wizardRequested = false;
        const int shown = exec();
        // hide() ends exec with the same result as Cancel, so the flag, not the return value,
        // tells an accepted OK from a closed dialog.
        if (!wizardRequested)
            return shown == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
        const int result = RunWizard();
        if (result == WizardBack)
            continue;
        // 0 is what exec returns when a dialog is simply rejected; it counts as a cancel.
        if (result == WizardCancel || result == 0)
            return QDialog::Rejected;
        // Reached only when the wizard ended with another result, such as WizardOk, so a cancelled
        // run does not get its location remembered.
        Model.RememberLocation();
        return QDialog::Accepted;
    }
}

// Returns nothing if the user cancels the dialog or the wizard. Otherwise the values are copied
// into the outcome before the dialog is destroyed on return.
std::optional<TNewProjectOutcome> ExecuteNewProject(QWidget* owner, const std::string& installDir,
                                                    bool addToGroupEnabled, const std::string& location,
                                                    const std::string& history) {
    auto dialog = std::make_unique<TNewProjectForm>(owner, installDir);
    NewProjectForm = dialog.get();
    dialog->SetAddToGroup(addToGroupEnabled, false);
    dialog->SetLocation(location.c_str());
    // The history follows the location, whose text it preserves while filling the list.
    dialog->SetLocationHistory(history.c_str());
    // Both setters block the combo box's signals, so the model is told of the starting location
    // here and OK is updated.
    dialog->combox_LocationChange();
    if (dialog->Execute() != QDialog::Accepted)
        return std::nullopt;
    TNewProjectOutcome outcome;
    outcome.Location = dialog->GetLocation();
    outcome.LocationHistory = dialog->GetLocationHistory();
    outcome.ProjectFolder = dialog->ProjectFolder();
    outcome.ProjectName = dialog->ProjectName();
    outcome.AddToGroup = dialog->GetAddToGroup();
    return outcome;
}

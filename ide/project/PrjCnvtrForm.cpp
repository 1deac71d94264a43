/*
 * A modal dialog that converts another environment's project file by calling a plug-in library. On
 * construction it reads the .pct files in the data folder, and each usable one becomes both an
 * entry of the type list and a record in Converters at the same position. Convert takes the
 * selected record, asks before replacing a file, loads the library, runs its Convert function and
 * stores the written path and the user's answer about opening it. ExecuteProjectConverter runs the
 * dialog and returns that path only when the user agreed to open it.
 */
#include "PrjCnvtrForm.h"

#include <array>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "AsciiText.h"
#include "ConvertCommon.h"
#include "DynamicLibrary.h"
#include "HelpButton.h"
#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "IniFile.h"
#include "Language.h"
#include "LanguageTranslators.h"
#include "Path.h"
#include "ProjectGroup.h"
#include "PromptService.h"
#include "WaitCursor.h"

namespace {

const char* const Section = "general";

// With a language loaded the text is looked up by its number, with the English as the argument
// beside it; otherwise it is formatted here. The longest code, -2147483648, makes 43 characters,
// which fit the buffer with their terminator.
int ShowConvertFailed(int code) {
    const std::string english = "Project conversion fail (err: %d).";
    if (CurrentLanguage)
        return CurrentLanguage->ShowMessageFmtInt(english, 76109, MB_OK | MB_ICONERROR, code);
    char text[64];
    std::snprintf(text, sizeof text, "Project conversion fail (err: %d).", code);
    return ShowMessageBox(text, MB_OK | MB_ICONERROR);
}

// Serves both load failures: a library that does not load and one that has no Convert function.
void ShowLoadFailed() {
    ShowInfoMessage("Load project conversion library fail.", 76110, MB_OK | MB_ICONERROR);
}

} // namespace

// InstallDir is set before the body runs, because FormCreate, called at the end, builds the data
// folder's path from it.
TPrjCnvtrForm::TPrjCnvtrForm(QWidget* owner, const std::string& installDir) : QDialog(owner), InstallDir(installDir) {
    setObjectName("PrjCnvtrForm");
    setWindowTitle("Project Conversion");

    label_Hint = new QLabel("Use this tool to create Quarvel project files or project group files from other C/C++ "
                            "environment equivalents.",
                            this);
    label_Hint->setObjectName("label_Hint");
    label_Hint->setWordWrap(true);
    label_Hint->setMinimumWidth(400);
    label_PrjType = new QLabel("Project &Type:", this);
    label_PrjType->setObjectName("label_PrjType");
    combox_PrjType = new QComboBox(this);
    combox_PrjType->setObjectName("combox_PrjType");
    combox_PrjType->setEditable(false);
    label_PrjType->setBuddy(combox_PrjType);
    label_FileName = new QLabel("&File Name:", this);
    label_FileName->setObjectName("label_FileName");
    edit_FileName = new QLineEdit(this);
    edit_FileName->setObjectName("edit_FileName");
    label_FileName->setBuddy(edit_FileName);
    btn_Browse = new QPushButton("Bro&wse...", this);
    btn_Browse->setObjectName("btn_Browse");
    // Push buttons in a dialog are auto-default unless told otherwise, and would take Enter when
    // focused. Turned off here and on Cancel, it leaves Enter to Convert.
    btn_Browse->setAutoDefault(false);
    btn_Ok = new QPushButton("Convert", this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton("Cancel", this);
    btn_Cancel->setObjectName("btn_Cancel");
    btn_Cancel->setAutoDefault(false);
    HelpSpeedButton = MakeHelpButton(this, 83001);

    connect(btn_Browse, &QPushButton::clicked, this, [this] { btn_BrowseClick(); });
    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_OkClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_Hint);
    auto* grid = new QGridLayout;
    grid->addWidget(label_PrjType, 0, 0);
    grid->addWidget(combox_PrjType, 0, 1, 1, 2);
    grid->addWidget(label_FileName, 1, 0);
    grid->addWidget(edit_FileName, 1, 1);
    grid->addWidget(btn_Browse, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    // A dialog box: its size is fixed.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last: it fills the type list and translates the widgets, so all of them must exist by
    // now.
    FormCreate();
}

TPrjCnvtrForm::~TPrjCnvtrForm() = default;

// Fills the type list and Converters from the .pct files, then sets the font and the translated
// texts. The two lists are cleared and grown together, since SelectedConverter uses the list's
// index directly as the index into Converters.
void TPrjCnvtrForm::FormCreate() {
    const std::string dataDir = JoinPath(InstallDir, "data");
    std::vector<std::string> files;
    ListFiles(files, dataDir, false);
    combox_PrjType->clear();
    Converters.clear();
    for (const std::string& file : files) {
        if (!SameText(ExtractFileExt(file), ".pct"))
            continue;
        TIniFile ini(file);
        std::string name = ini.ReadString(Section, "name", "");
        std::string cnvt = ini.ReadString(Section, "cnvt", "");
        auto info = std::make_unique<TPrjCnvtInfo>();
        info->PluginPath = dataDir + "/" + ToNativePath(cnvt);
        // A description without a name or a library, or whose library file is absent, is left out,
        // so every type offered had its library when the dialog was built. An empty cnvt is tested
        // separately because PluginPath would then name just the data folder.
        if (name.empty() || cnvt.empty() || !FileExists(info->PluginPath))
            continue;
        info->Name = name;
        info->Description = ini.ReadString(Section, "desp", "");
        info->Filter = ini.ReadString(Section, "filter", "");
        info->BuilderName = ini.ReadString(Section, "bldr", "");
        combox_PrjType->addItem(QString::fromStdString(name));
        Converters.push_back(std::move(info));
    }
    // With no converter the index is -1, SelectedConverter returns null, and Browse and Convert do
    // nothing.
    combox_PrjType->setCurrentIndex(Converters.empty() ? -1 : 0);
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
    TranslateTexts();
}

// Without a language the English texts set in the constructor stay.
void TPrjCnvtrForm::TranslateTexts() {
    if (!CurrentLanguage)
        return;
    const std::string s = "form_prj_cnvt";
    TranslateForm(*CurrentLanguage, s, 83001, this);
    TranslateLabel(*CurrentLanguage, s, 83002, label_Hint);
    TranslateLabel(*CurrentLanguage, s, 83003, label_PrjType);
    TranslateLabel(*CurrentLanguage, s, 83004, label_FileName);
    TranslateButton(*CurrentLanguage, s, 83005, btn_Browse);
    TranslateButton(*CurrentLanguage, s, 83006, btn_Ok);
    TranslateButton(*CurrentLanguage, "cmd_general", 20102, btn_Cancel);
}

// The record still belongs to Converters, so the pointer holds only until the list is refilled or
// the dialog is destroyed. Null means that no type is selected.
const TPrjCnvtInfo* TPrjCnvtrForm::SelectedConverter() const {
    const int index = combox_PrjType->currentIndex();
    if (index < 0 || index >= static_cast<int>(Converters.size()))
        return nullptr;
    return Converters[index].get();
}

void TPrjCnvtrForm::btn_BrowseClick() {
    const TPrjCnvtInfo* converter = SelectedConverter();
    if (!converter)
        return;
    TFileDialogRequest request;
    request.filter = converter->Filter;
    // The folder of the file named so far, else the caller's; never the process's working folder.
    const std::string named = ExtractFileDir(edit_FileName->text().toStdString());
    // With "D:/old/app.x" in the field and D:/old present, the dialog starts in D:/old; with an
    // empty field or a folder that is gone, it starts in BrowseFolder.
    request.initialFolder = !named.empty() && DirectoryExists(named) ? named : BrowseFolder;
    // A cancelled choice leaves the typed name as it was.
    if (std::optional<std::string> chosen = PromptService().OpenFile(request))
        edit_FileName->setText(QString::fromStdString(*chosen));
}

// Runs the conversion and, on success, closes the dialog with ResultPath and OpenAnswer set. Every
// failure, and a refusal to replace a file, returns before accept(), so the dialog stays open with
// its fields intact for another try.
void TPrjCnvtrForm::btn_OkClick() {
    const TPrjCnvtInfo* converter = SelectedConverter();
    if (!converter)
        return;
    // A conversion writes its project or group beside the source and replaces a file of that name, which may be
    // the user's own work: the user is asked first, and No converts nothing.
    const std::string output = ConvertedOutputPath(edit_FileName->text().toStdString());
    // An empty output path, or one where no file exists yet, goes on without a question. Any
    // answer but Yes stops here, before the library is loaded.
    if (!output.empty() && FileExists(output) &&
        ShowMessageBox("The file \"" + AbsoluteToCurrentDir(output) +
                           "\" exists and the conversion would replace it.\n\nDo you want to replace it?",
                       MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // These two outlive the block below, which unloads the library: the code and a copy of the
    // text are all that is needed afterwards.
    int result = 0;
    std::string written;
    {
        // Loaded for this one call only: the library is freed when this block ends, whatever the outcome.
        TDynamicLibrary library;
        if (!library.Load(converter->PluginPath)) {
            ShowLoadFailed();
            return;
        }
        // The pointer is usable only while the library is loaded, and the exported function must
        // match ConvertProc, since nothing checks its signature at run time.
        auto convert = library.Function<ConvertProc>("Convert");
        if (!convert) {
            library.Free();
            ShowLoadFailed();
            return;
        }
        // A bldr value of "abc" gives the file abc.bdr in the data folder.
        const std::string builderPath = JoinPath(InstallDir, "data") + "/" + converter->BuilderName + ".bdr";
        // Kept in a named variable so that the pointer from c_str() stays valid throughout the
        // call. The path is passed as UTF-8, which is what toStdString produces.
        const std::string source = edit_FileName->text().toStdString();
        // Cleared, so that a converter that writes nothing leaves an empty text rather than stack bytes.
        std::array<char, ConvertOutputSize> output{};
        {
            // The inner block ends the wait cursor as soon as the call returns, before any message
            // box is shown.
            TWaitCursor wait;
            // The dialog is painted before the call blocks; no event runs meanwhile, so no click can start a second
            // call.
            repaint();
            result = convert(source.c_str(), output.data(), builderPath.c_str());
        }
        // The length is bounded by the array, so a text that fills it without a terminator is
        // still read within its limits.
        written.assign(output.data(), strnlen(output.data(), output.size()));
        library.Free();
    }
    // On a failure the written text is ignored and ResultPath keeps its former value.
    if (result != CONVERT_OK) {
        ShowConvertFailed(result);
        return;
    }
    // A converter may hand back a path relative to the folder it ran in; the main window opens absolute paths only.
    ResultPath = AbsoluteToCurrentDir(written);
    // A group of a solution or workspace may list members that could not be converted: they are named, and the
    // group that holds the others can still be opened.
    std::vector<TNotConvertedMember> failed;
    // Only a group file is searched for failed members; any other result leaves the list empty and
    // gets the plain question below.
    if (SameText(ExtractFileExt(ResultPath), ".qvpg"))
        failed = ReadNotConvertedMembers(ResultPath);
    if (failed.empty()) {
        OpenAnswer =
            ShowInfoMessage("Project conversion Ok. Do you want to open it?", 76108, MB_OKCANCEL | MB_ICONQUESTION);
    } else {
        std::string list;
        // A member "lib.x" with result 3 becomes the indented line "lib.x (err: 3)".
        for (const TNotConvertedMember& member : failed)
            list += "    " + member.Listed + " (err: " + std::to_string(member.Result) + ")\n";
        OpenAnswer = ShowMessageBox("The project group \"" + ResultPath +
                                        "\" was written, but these members could not be converted:\n\n" + list +
                                        "\nDo you want to open it?",
                                    MB_OKCANCEL | MB_ICONWARNING);
    }
    // The dialog is accepted whichever way the question was answered, because the conversion
    // itself is done; OpenAnswer carries the choice to the caller.
    accept();
}

// Places the dialog once its frame size is known. For an owner centred at (500, 400) and a dialog
// of 300 by 200, whose own centre is (149, 99), the top left corner goes to (351, 301).
void TPrjCnvtrForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; centring again would undo a move by the user.
    if (event->spontaneous())
        return;
    // Centred on the main window.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->frameGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
}

std::optional<std::string> ExecuteProjectConverter(QWidget* owner, const std::string& installDir,
                                                   const std::string& browseFolder) {
    auto dialog = std::make_unique<TPrjCnvtrForm>(owner, installDir);
    // Set before exec(), as the Browse button reads it while the dialog runs.
    dialog->BrowseFolder = browseFolder;
    // Both tests are needed: Accepted says that a conversion succeeded, IDOK that the user wants
    // the result opened. After a declined question the converted file remains on disk, yet the
    // caller gets nullopt, the same as for Cancel.
    if (dialog->exec() == QDialog::Accepted && dialog->OpenAnswer == IDOK)
        return dialog->ResultPath;
    return std::nullopt;
}

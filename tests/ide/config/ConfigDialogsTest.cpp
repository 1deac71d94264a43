// The option pages and the configuration dialogs offscreen, over a scratch installation: scripted prompts and
// scripted answers for the dialogs they open.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "AddLibararyForm.h"
#include "BuildOptionsForm.h"
#include "CompilerFrame.h"
#include "ConfigPages.h"
#include "ConfigTestSupport.h"
#include "CopyConfigForm.h"
#include "DirectoriesFrame.h"
#include "LinkerFrame.h"
#include "LocateCompilerForm.h"
#include "NewConfigForm.h"
#include "Project.h"
#include "ProjectSettingsForm.h"
#include "SaveConfigForm.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Drives the option pages and forms through their own widgets and handlers, then checks the
// widgets, the configuration or project objects, the stub host and the files on disk. The fixture
// lays out a temporary installation and replaces the way modal dialogs are run: a click or handler
// that opens a dialog passes it to the next queued answer, which fills it in and presses its
// button. Messages and file requests go to the scripted prompt service, which records them.
// Answers must therefore be queued before the action that needs them, in the order the dialogs
// open; a missing or leftover dialog answer fails the test at tear-down.
std::string ReadAll(const std::string& path) {
    std::string bytes;
    ReadFileBytes(path, bytes);
    return bytes;
}

// A configuration with rules that find a compiler below root.
std::string ConfigText(const std::string& name, const std::string& root) {
    return "<Builder name=\"" + name +
           "\" type=\"GNU GCC\" version=\"1.0\">\n"
           "\t<IncPaths>\n\t\t<Pattern>*/include</Pattern>\n\t</IncPaths>\n"
           "\t<ExePaths>\n\t\t<Pattern>*/bin</Pattern>\n\t</ExePaths>\n"
           "\t<AutoDetect>\n\t\t<Path>" +
           root +
           "</Path>\n\t</AutoDetect>\n"
           "\t<CompilerOptions>\n\t\t<Category name=\"Debugging\">\n"
           "\t\t\t<Option value=\"-g\" desc=\"Debug info\"/>\n\t\t</Category>\n"
           "\t\t<RawOptionsDebug enabled=\"1\">\n\t\t\t<Default>-g</Default>\n\t\t\t<User>-Wall</User>\n"
           "\t\t</RawOptionsDebug>\n\t</CompilerOptions>\n"
           "</Builder>\n";
}

// Member order matters here. The paths and the host are built from dir, so dir comes first; scope
// is declared after prompts, so it is destroyed before the service it refers to.
class ConfigDialogsTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string install = dir / "install";
    std::string compiler = dir / "compiler";
    TStubConfigHost host{install};
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    // Each modal dialog the pages open takes the next answer.
    std::deque<std::function<int(QDialog&)>> answers;
    // A dialog with no queued answer is counted and rejected instead of blocking the run; TearDown
    // turns the count into a failure.
    int unexpectedDialogs = 0;

    // Two configurations of the same type but different names are listed, and both find the same
    // compiler folder. The forms are built later in the test bodies, so a test can still add or
    // remove files before a form reads the folder.
    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        fs::create_directories(compiler + "/include");
        fs::create_directories(compiler + "/bin");
        dir.Write("install/config/GCC.cfg", ConfigText("GCC", compiler));
        dir.Write("install/config/Other.cfg", ConfigText("Other", compiler));
        dir.Write("install/data/gcc.bdr", ConfigText("GCC", compiler));
        // The hook outlives the fixture and the lambda holds this, so TearDown has to clear it.
        // The answer runs synchronously and its return value stands for the dialog's result, so no
        // modal event loop is needed.
        ConfigDialogRunner = [this](QDialog& dialog) {
            if (answers.empty()) {
                ++unexpectedDialogs;
                return static_cast<int>(QDialog::Rejected);
            }
            // The answer leaves the queue before it runs. If it opens a further dialog, that one
            // takes the next answer and not this one again.
            auto answer = std::move(answers.front());
            answers.pop_front();
            dialog.show();
            return answer(dialog);
        };
    }
    void TearDown() override {
        ConfigDialogRunner = nullptr;
        EXPECT_EQ(unexpectedDialogs, 0);
        // An answer left over means that a dialog the test expected was never opened.
        EXPECT_TRUE(answers.empty());
    }
    // Clicks OK of a dialog of type T after set-up, and gives its result.
    template <typename T> void AnswerOk(std::function<void(T&)> setUp = {}, QPushButton* T::*ok = nullptr) {
        answers.push_back([setUp, ok](QDialog& d) {
            // A dialog of another type fails the test but still returns Rejected, so the code that
            // opened it can carry on to its end.
            auto* form = dynamic_cast<T*>(&d);
            EXPECT_NE(form, nullptr) << d.objectName().toStdString();
            if (!form)
                return static_cast<int>(QDialog::Rejected);
            if (setUp)
                setUp(*form);
            (form->*ok)->click();
            // The click may be refused by the form. The result then stays Rejected, and the opener
            // sees a cancelled dialog.
            return d.result();
        });
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown)
            out.push_back(s.text);
        return out;
    }
    std::vector<std::string> Items(QComboBox* box) const {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
};

} // namespace

TEST_F(ConfigDialogsTest, CompilerAndLinkerPagesWriteThrough) {
    auto config = std::make_unique<TBuilderFile>();
    ASSERT_EQ(config->LoadFromFile(install + "/config/GCC.cfg"), 1);
    TCompilerFrame compiler;
    // The page gets a pointer into config and edits it in place, so config must outlive the page's
    // use of it. No apply step stands between the widget and the values checked below.
    compiler.SetOptions(&config->GetCompilerOptions());
    ASSERT_EQ(compiler.chkbox_Options->count(), 1);
    // Ticking the option puts its value in front of the existing text: "-Wall" becomes "-g -Wall",
    // in the memo and in the configuration alike.
    compiler.chkbox_Options->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(compiler.memo_RawOptions->toPlainText().toStdString(), "-g -Wall");
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-g -Wall");
    // The link works the other way as well: the new text no longer holds "-g", so the option's
    // tick must go.
    compiler.memo_RawOptions->setPlainText("-O2");
    EXPECT_EQ(compiler.chkbox_Options->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(config->GetCompilerOptions().GetRawDebugUser(), "-O2");

    TLinkerFrame linker;
    linker.SetOptions(&config->GetLinkerOptions());
    AnswerOk<TAddLibararyForm>(
        [this](TAddLibararyForm& f) {
            EXPECT_FALSE(f.btn_Ok->isEnabled());
            // The file answer has to be in place before the click, because Browse asks for the
            // file inside it. OK is disabled until a library has been given.
            prompts.AnswerFile(std::string("/opt/lib/libx.a"));
            f.btn_Browse->click();
        },
        &TAddLibararyForm::btn_Ok);
    linker.btn_Add->click();
    EXPECT_EQ(config->GetLinkerOptions().GetLib(0, 0), "/opt/lib/libx.a");
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "");
}

TEST_F(ConfigDialogsTest, AutoDetectAsksWhenNothingIsFoundAndSearchesChosenFolders) {
    auto config = std::make_unique<TBuilderFile>();
    ASSERT_EQ(config->LoadFromFile(install + "/config/GCC.cfg"), 1);
    TDirectoriesFrame page;
    page.SetPaths(&config->GetIncPaths(), &config->GetLibPaths(), &config->GetExePaths(), &config->GetAutoDetect(),
                  config->GetType());
    ASSERT_TRUE(page.btn_AutoDetect->isEnabled());
    // The one folder found is already selected when the dialog opens, so plain OK is enough. The
    // patterns are then applied to it and give compiler/include and compiler/bin.
    AnswerOk<TLocateCompilerForm>([](TLocateCompilerForm& f) { EXPECT_EQ(f.SelectedDirs().size(), 1u); },
                                  &TLocateCompilerForm::btn_Ok);
    page.btn_AutoDetect->click();
    EXPECT_EQ(config->GetIncPaths().GetPath(0), compiler + "/include");
    EXPECT_EQ(config->GetExePaths().GetPath(0), compiler + "/bin");
    EXPECT_TRUE(page.IsModified());
    ASSERT_EQ(page.listbox_Directories->count(), 1);

    // No installation: the question; Cancel changes nothing.
    fs::remove_all(compiler);
    // No dialog answer is queued here, so if Cancel still led to the locate dialog, TearDown would
    // report it.
    prompts.Answer(IDCANCEL);
    page.btn_AutoDetect->click();
    // A count of one covers both runs: the first detection found the folder and asked nothing.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "Quarvel can not find the installatin of compiler \"GNU GCC\", do you want to locate it "
                          "manually?");
    // The path from the first detection is still there, so a failed search does not empty the
    // list.
    EXPECT_EQ(config->GetIncPaths().GetPathCount(), 1);

    // Cleared: the pointers are gone and Auto-detect stays off.
    page.ClearControls();
    // The page points into config, so ClearControls must come before the configuration is
    // destroyed.
    config.reset();
    EXPECT_FALSE(page.btn_AutoDetect->isEnabled());
    // A click on a disabled button does nothing, so the handler is called directly to check that
    // it copes without paths.
    page.btn_AutoDetectClick();
}

TEST_F(ConfigDialogsTest, BuildOptionsApplyRepointsTheGlobalConfiguration) {
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    EXPECT_FALSE(form.btn_Apply->isEnabled());
    // An entry reads name(type), and the shown one also carries "<--D" for debug or "<--R" for
    // release.
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "GCC(GNU GCC)<--D");
    // findText matches the whole text by default, so this finds the entry while it has no mark.
    // Once it is chosen, its text becomes "Other(GNU GCC)<--D".
    const int other = form.combox_BuildConfig->findText("Other(GNU GCC)");
    ASSERT_GE(other, 0);
    form.combox_BuildConfig->setCurrentIndex(other);
    // setCurrentIndex does not emit activated(), the signal for a user's own pick, so the test
    // runs the handler itself.
    form.combox_BuildConfigChange();
    EXPECT_TRUE(form.btn_Apply->isEnabled());
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Other(GNU GCC)<--D");
    form.menu_DebugReleaseClick();
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Other(GNU GCC)<--R");
    form.btn_OkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(host.GlobalName, "Other");
    ASSERT_NE(host.Global, nullptr);
    // Mode 1 is release, set by the switch above, so the host receives the edited state along with
    // the new name.
    EXPECT_EQ(host.Global->GetCompilerOptions().GetBuildMode(), 1);
    EXPECT_EQ(host.ComboFills, 1);
    // After OK the form no longer holds a configuration; the host has the one in use.
    EXPECT_EQ(form.Config, nullptr);
}

TEST_F(ConfigDialogsTest, SaveAsCarriesUnappliedEditsAndRefusesTakenNames) {
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    // The bytes are kept so that the end of the test can show that the edit below reached the new
    // file and left this one alone.
    const std::string before = ReadAll(install + "/config/GCC.cfg");
    form.Pages->CompilerOptionsFrame->memo_RawOptions->setPlainText("-O3");
    // "Other" is taken; then a name whose file exists though no listed configuration bears it.
    dir.Write("install/config/Stray.cfg", "not a configuration");
    // One dialog goes through all three names. It stays open after the refusals of "Other" and
    // "Stray", and AnswerOk's own click then accepts "Fast".
    AnswerOk<TSaveConfigForm>(
        [this](TSaveConfigForm& f) {
            EXPECT_EQ(f.edit_NewFileName->text().toStdString(), "GCC");
            f.edit_NewFileName->setText("Other");
            f.btn_OK->click();
            // Rejected is also the result a dialog starts with, so this says that the click did
            // not accept the form.
            EXPECT_EQ(f.result(), QDialog::Rejected);
            f.edit_NewFileName->setText("Stray");
            f.btn_OK->click();
            EXPECT_EQ(f.result(), QDialog::Rejected);
            f.edit_NewFileName->setText("Fast");
        },
        &TSaveConfigForm::btn_OK);
    form.menu_SaveConfigAsClick();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"The configuration 'Other' has exists, please choose other name.",
                                                 "The configuration 'Stray' has exists, please choose other name."}));
    TBuilderFile saved;
    ASSERT_EQ(saved.LoadFromFile(install + "/config/Fast.cfg"), 1);
    EXPECT_EQ(saved.GetName(), "Fast");
    EXPECT_EQ(saved.GetCompilerOptions().GetRawDebugUser(), "-O3");
    EXPECT_EQ(ReadAll(install + "/config/GCC.cfg"), before);
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Fast(GNU GCC)<--D");
    // Save As selects the new configuration but leaves it unapplied, so Apply is still on offer.
    EXPECT_TRUE(form.btn_Apply->isEnabled());
    EXPECT_EQ(ReadAll(install + "/config/Stray.cfg"), "not a configuration");
}

TEST_F(ConfigDialogsTest, RemovingTheLastConfigurationDisablesThePages) {
    // Removing the other file first makes GCC the last configuration, so one confirmed removal
    // empties the list.
    fs::remove(install + "/config/Other.cfg");
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    ASSERT_TRUE(form.Pages->DirectoriesFrame->btn_AutoDetect->isEnabled());
    prompts.Answer(IDOK);
    form.menu_RemoveConfigClick();
    EXPECT_FALSE(fs::exists(install + "/config/GCC.cfg"));
    EXPECT_EQ(form.combox_BuildConfig->count(), 0);
    EXPECT_EQ(form.Config, nullptr);
    EXPECT_FALSE(form.Pages->DirectoriesFrame->btn_AutoDetect->isEnabled());
    EXPECT_FALSE(form.Pages->CompilerOptionsFrame->memo_RawOptions->isEnabled());
    form.Pages->DirectoriesFrame->btn_AutoDetectClick(); // nothing to act on
    // With no configuration shown, Apply must not reach the host, so the global name stays empty.
    form.act_ApplyBtnExecute();
    EXPECT_EQ(host.GlobalName, "");
}

TEST_F(ConfigDialogsTest, AFailedWriteIsReportedAndNothingIsApplied) {
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    // Switching the mode gives the form a change, so OK has something to write.
    form.menu_DebugReleaseClick();
    // A folder in the way of the file: the rename fails whatever the user's rights.
    fs::remove(install + "/config/GCC.cfg");
    fs::create_directories(install + "/config/GCC.cfg/x");
    form.btn_OkClick();
    // The failed write stops OK before the host is told anything. The form is not accepted and
    // Apply stays enabled, so the change is still pending.
    EXPECT_NE(form.result(), QDialog::Accepted);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(install + "/config/GCC.cfg"), std::string::npos);
    EXPECT_TRUE(form.btn_Apply->isEnabled());
    EXPECT_EQ(host.GlobalName, "");
    EXPECT_EQ(host.ComboFills, 0);
}

TEST_F(ConfigDialogsTest, NewConfigurationIsShownAndAutoDetected) {
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    AnswerOk<TNewConfigForm>(
        [](TNewConfigForm& f) {
            EXPECT_FALSE(f.btn_Ok->isEnabled());
            // "GCC" is already in use, so the first click is refused and the same dialog goes on
            // with "Fresh".
            f.edit_ConfigName->setText("GCC");
            f.btn_Ok->click();
            EXPECT_EQ(f.result(), QDialog::Rejected);
            f.edit_ConfigName->setText("Fresh");
        },
        &TNewConfigForm::btn_Ok);
    // Creating a configuration opens two dialogs in turn, the name and then the compiler folder,
    // so the answers are queued in that order.
    AnswerOk<TLocateCompilerForm>({}, &TLocateCompilerForm::btn_Ok);
    form.menu_NewConfigClick();
    EXPECT_TRUE(fs::exists(install + "/config/Fresh.cfg"));
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Fresh(GNU GCC)<--D");
    EXPECT_EQ(form.PageControl->currentIndex(), 2);
    ASSERT_NE(form.Config, nullptr);
    EXPECT_EQ(form.Config->GetIncPaths().GetPath(0), compiler + "/include");
    EXPECT_TRUE(form.btn_Apply->isEnabled());
    // The new file is on disk by now, but closing without Apply must leave the global
    // configuration as it was.
    form.reject();
    EXPECT_EQ(host.GlobalName, "");
}

// Two files that bear one configuration name (a copy of GCC.cfg under another file name) shift the entries
// the folder lists: the configuration that New or Save As adds is still the one selected and marked, and the
// one OK writes.
TEST_F(ConfigDialogsTest, AnAddedConfigurationIsSelectedBesideTwoFilesOfOneName) {
    dir.Write("install/config/GCC copy.cfg", ConfigText("GCC", compiler));
    TBuildOptionsForm form(nullptr, host, install + "/config/GCC.cfg");
    form.show();
    ASSERT_EQ(form.combox_BuildConfig->currentText().toStdString(), "GCC(GNU GCC)<--D");
    // Collects all entries with a mark, so comparing with a one-entry list also shows that no
    // second entry is marked by mistake.
    const auto marked = [&] {
        std::vector<std::string> out;
        for (const std::string& entry : Items(form.combox_BuildConfig))
            if (entry.find("<--") != std::string::npos)
                out.push_back(entry);
        return out;
    };
    AnswerOk<TNewConfigForm>([](TNewConfigForm& f) { f.edit_ConfigName->setText("Fresh"); }, &TNewConfigForm::btn_Ok);
    AnswerOk<TLocateCompilerForm>({}, &TLocateCompilerForm::btn_Ok);
    form.menu_NewConfigClick();
    EXPECT_EQ(marked(), std::vector<std::string>{"Fresh(GNU GCC)<--D"});
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Fresh(GNU GCC)<--D");
    // The four are the two GCC files, Other and Fresh; Fast makes five below.
    EXPECT_EQ(form.combox_BuildConfig->count(), 4);
    // The path is checked as well as the text, because names alone cannot tell two files of one
    // name apart.
    EXPECT_EQ(form.ConfigFile, install + "/config/Fresh.cfg");

    AnswerOk<TSaveConfigForm>([](TSaveConfigForm& f) { f.edit_NewFileName->setText("Fast"); },
                              &TSaveConfigForm::btn_OK);
    form.menu_SaveConfigAsClick();
    EXPECT_EQ(marked(), std::vector<std::string>{"Fast(GNU GCC)<--D"});
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Fast(GNU GCC)<--D");
    EXPECT_EQ(form.combox_BuildConfig->count(), 5);
    EXPECT_EQ(form.ConfigFile, install + "/config/Fast.cfg");
    form.btn_OkClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(host.GlobalName, "Fast");
}

TEST_F(ConfigDialogsTest, ADamagedConfigurationShowsNothing) {
    // The text breaks off with both elements still open, so the file is not well-formed XML and
    // can't be loaded.
    dir.Write("install/config/Bad.cfg", "<Builder name=\"Bad\" type=\"GNU GCC\" version=\"1.0\">\n<x>");
    const std::string before = ReadAll(install + "/config/Bad.cfg");
    TBuildOptionsForm form(nullptr, host, install + "/config/Bad.cfg");
    form.show();
    EXPECT_EQ(form.Config, nullptr);
    EXPECT_FALSE(form.Pages->CompilerOptionsFrame->memo_RawOptions->isEnabled());
    EXPECT_EQ(prompts.shown.size(), 1u);
    // Refused the second time without a message: still nothing is shown.
    form.LoadConfig(install + "/config/GCC.cfg");
    // A good configuration was loaded just before, so the null Config at the end shows that a
    // refused load drops the earlier one and does not leave it on show under the wrong file.
    form.LoadConfig(install + "/config/Bad.cfg");
    form.LoadConfig(install + "/config/Bad.cfg");
    EXPECT_EQ(form.Config, nullptr);
    // Both actions must do nothing without a configuration. Save As has no queued answer, so
    // opening its dialog would fail the test, and the damaged file must keep its bytes.
    form.act_ApplyBtnExecute();
    form.menu_SaveConfigAsClick();
    EXPECT_EQ(ReadAll(install + "/config/Bad.cfg"), before);
}

namespace {

// A project in memory named Demo, with the configurations Alpha and Beta in that order. Neither
// sets a target name, which lets the tests tell a value the form merely displays from one it
// stores.
struct TScratchProject {
    explicit TScratchProject(const TTempDir& dir) : project("Demo", "", "2.0", false) {
        (void)dir;
        for (const char* name : {"Alpha", "Beta"}) {
            auto config = std::make_unique<TBuilderFile>();
            config->LoadFromText("<Builder name=\"" + std::string(name) +
                                 "\" type=\"GNU GCC\" version=\"1.0\">\n"
                                 "</Builder>\n");
            project.AddConfig(config);
        }
    }
    // The destructor's body runs before the members are destroyed, so Discard is called while
    // project is still whole.
    ~TScratchProject() { project.Discard(); }
    TProject project;
};

} // namespace

TEST_F(ConfigDialogsTest, ProjectSettingsFixesTheDefaultAtOpen) {
    TScratchProject p(dir);
    // No configuration bears this name, so the form has to choose another default and takes the
    // first, Alpha.
    p.project.SetDefConfig("Gone");
    {
        // The inner block destroys the form before the last checks, so they see what remains in
        // the project after a cancelled dialog.
        TProjectSettingsForm form(nullptr, host, p.project);
        EXPECT_EQ(p.project.GetDefConfig(), "Alpha");
        form.show();
        EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Alpha(GNU GCC)<--D");
        EXPECT_EQ(form.edit_TargetName->text().toStdString(), "Demo");
        EXPECT_FALSE(form.btn_Apply->isEnabled());
        form.reject();
    }
    EXPECT_EQ(p.project.GetDefConfig(), "Alpha");
    EXPECT_EQ(p.project.FindConfig("Alpha")->GetTargetName(), "");
}

// A label shows a hot key only when it has a buddy; without one its '&' is drawn as text.
TEST_F(ConfigDialogsTest, ProjectSettingsLabelsShowNoAmpersand) {
    TScratchProject p(dir);
    TProjectSettingsForm form(nullptr, host, p.project);
    std::vector<std::string> shown;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        const std::string text = label->text().toStdString();
        // The scan ends at the first '&' that has a character after it. "&Type" without a buddy is
        // reported, while "A && B" is not, since a doubled '&' is an escaped one.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '&') {
                if (text[i + 1] != '&' && !label->buddy())
                    shown.push_back(text);
                break;
            }
    }
    EXPECT_EQ(shown, std::vector<std::string>{});
    // The empty list would also result if the label had simply lost its '&', so the buddy is
    // checked by itself.
    EXPECT_EQ(form.label_ProjectType->buddy(), form.combox_ProjectType);
}

TEST_F(ConfigDialogsTest, ProjectSettingsCopyFromGlobalRefusesAUsedName) {
    TScratchProject p(dir);
    TProjectSettingsForm form(nullptr, host, p.project);
    form.show();
    AnswerOk<TCopyConfigForm>(
        [](TCopyConfigForm& f) {
            // Beta belongs to the project, so the copy is refused until it gets a name the project
            // does not use.
            f.edit_NewName->setText("Beta");
            f.btn_OK->click();
            EXPECT_EQ(f.result(), QDialog::Rejected);
            f.edit_NewName->setText("Copied");
        },
        &TCopyConfigForm::btn_OK);
    form.menu_CopyfromGlobalClick();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"The configuration 'Beta' has exists, please choose other name."}));
    TBuilderFile* copied = p.project.FindConfig("Copied");
    ASSERT_NE(copied, nullptr);
    // The copy takes the project's name as its target name and its own name as its target folder.
    EXPECT_EQ(copied->GetTargetName(), "Demo");
    EXPECT_EQ(copied->GetTargetDir(), "Copied");
    EXPECT_EQ(form.combox_BuildConfig->currentText().toStdString(), "Copied(GNU GCC)<--D");

    // Apply makes the shown one the default; Save to Global writes a file without the target settings.
    form.edit_Parameters->setText("--run");
    // Carries the text of the box into the configuration, so that Apply finds it there.
    form.StoreGeneralBox(form.edit_Parameters);
    form.act_ApplyBtnExecute();
    EXPECT_EQ(p.project.GetDefConfig(), "Copied");
    EXPECT_EQ(p.project.FindConfig("Copied")->GetParameters(), "--run");
    EXPECT_EQ(host.ComboFills, 1);
    AnswerOk<TSaveConfigForm>([](TSaveConfigForm& f) { f.edit_NewFileName->setText("Shared"); },
                              &TSaveConfigForm::btn_OK);
    form.menu_SavetoGlobalClick();
    TBuilderFile global;
    ASSERT_EQ(global.LoadFromFile(install + "/config/Shared.cfg"), 1);
    // The target name and folder belong to the project and are left out of the shared file, while
    // other settings such as the parameters go with it.
    EXPECT_EQ(global.GetTargetName(), "");
    EXPECT_EQ(global.GetTargetDir(), "");
    EXPECT_EQ(global.GetParameters(), "--run");
}

// A target name that names a folder would be built, and cleaned away, outside the target folder: Apply and OK
// refuse it with a message, and the project keeps its configuration.
TEST_F(ConfigDialogsTest, ProjectSettingsRefusesATargetNameThatNamesAFolder) {
    TScratchProject p(dir);
    TProjectSettingsForm form(nullptr, host, p.project);
    form.show();
    // The names cover a forward slash, a backslash and a bare "..", which holds no separator at
    // all. The backslash is refused even where the system allows it in a file name.
    for (const char* name : {"../outside.c", "bin\\prog", ".."}) {
        form.edit_TargetName->setText(name);
        form.edit_TargetNameChange();
        form.btn_Ok->click();
        EXPECT_EQ(form.result(), QDialog::Rejected) << name;
        ASSERT_EQ(Shown().size(), 1u) << name;
        EXPECT_NE(Shown()[0].find(std::string("\"") + name + "\" names a folder"), std::string::npos) << name;
        EXPECT_EQ(p.project.FindConfig("Alpha")->GetTargetName(), "") << name;
        // Emptied on each round, so that the count of one above refers to the current name.
        prompts.shown.clear();
    }
    // The same form, refused three times, must still accept a plain name and store it.
    form.edit_TargetName->setText("prog");
    form.edit_TargetNameChange();
    form.btn_Ok->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(p.project.FindConfig("Alpha")->GetTargetName(), "prog");
}

TEST_F(ConfigDialogsTest, ProjectSettingsNewConfigurationTakesTheProjectsTarget) {
    TScratchProject p(dir);
    TProjectSettingsForm form(nullptr, host, p.project);
    form.show();
    AnswerOk<TNewConfigForm>([](TNewConfigForm& f) { f.edit_ConfigName->setText("Made"); }, &TNewConfigForm::btn_Ok);
    AnswerOk<TLocateCompilerForm>({}, &TLocateCompilerForm::btn_Ok);
    form.menu_NewConfigClick();
    TBuilderFile* made = p.project.FindConfig("Made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTargetDir(), "Made");
    // A project's new configuration lives in the project and must not appear among the
    // installation's files.
    EXPECT_FALSE(fs::exists(install + "/config/Made.cfg"));
    EXPECT_EQ(form.PageControl->currentIndex(), 3);
    ASSERT_NE(form.Config, nullptr);
    // The one include path comes from the detection that follows the locate dialog.
    EXPECT_EQ(form.Config->GetIncPaths().GetPathCount(), 1);

    // Removing every configuration leaves the pages off and OK disabled.
    for (int i = 0; i < 3; ++i) {
        prompts.Answer(IDOK);
        form.menu_RemoveConfigClick();
    }
    EXPECT_TRUE(p.project.GetConfigs().empty());
    EXPECT_FALSE(form.btn_Ok->isEnabled());
    EXPECT_FALSE(form.Pages->DirectoriesFrame->btn_AutoDetect->isEnabled());
}

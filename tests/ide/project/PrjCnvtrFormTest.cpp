// The Project Conversion dialog, offscreen, over a scratch installation whose "data" folder holds stand-in
// converters, with scripted prompts and file picks.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "HelpButton.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "PrjCnvtrForm.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "PromptService.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// One text covers both failures of loading: a file that is no library at all, and a library
// without the expected export.
const char* const LoadFailed = "Load project conversion library fail.";
// Asked after a conversion in which no member failed. The texts are compared whole, so a change of
// wording in the program has to be made here too.
const char* const OpenQuestion = "Project conversion Ok. Do you want to open it?";

// The order of the members matters. They are destroyed in reverse, so the form would go before the
// prompt scope, the scope before the prompts it points to, and the scratch folder last. TearDown
// already resets the form by hand. Each test writes its plug-ins and descriptors first, then calls
// Create, and then builds a dialog or runs the command.
class PrjCnvtrFormTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    TProjectPrompts prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        store = MakeDefaultStore(dir);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/data");
        fs::create_directories(dir / "w");
        // The tests read this log to see whether the converter was called and with what arguments.
        // A missing file means that no call was made.
        setenv("QV_STUB_LOG", (dir / "stub.log").c_str(), 1);
    }
    void TearDown() override {
        // The group goes while the main window still lives. Both globals are then cleared, because
        // the next test runs in the same process and would otherwise find pointers to deleted
        // objects. Deleting a null group, when the test opened none, does nothing.
        delete CurrentProjectGroup;
        CurrentProjectGroup = nullptr;
        CurrentProject = nullptr;
        form.reset();
        unsetenv("QV_STUB_LOG");
    }
    // Kept out of SetUp so that a test can put files in place before the window exists, as the
    // language file test does. The events are processed so that the window is really shown before
    // a dialog is centred on it.
    void Create() {
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        form->show();
        QApplication::processEvents();
    }
    std::string Data(const std::string& name) const { return dir / ("install/data/" + name); }
    std::string W(const std::string& name) const { return dir / ("w/" + name); }
    // The file may name a subfolder, such as "sub/f.pct". The plug-in name is written bare, and
    // the dialog is expected to look for it in the data folder. The default filter is one pair of
    // description and pattern, split by a bar.
    void Descriptor(const std::string& file, const std::string& name, const std::string& cnvt,
                    const std::string& filter = "Stub Projects (*.proj)|*.proj") {
        dir.Write("install/data/" + file, "[general]\r\nname=" + name + "\r\ncnvt=" + cnvt +
                                              "\r\ndesp=A stand-in\r\nfilter=" + filter + "\r\nbldr=gcc\r\n");
    }
    // Puts a built stub in place under a new name; an older file of that name is removed first, so that a
    // library still loaded from it would keep answering for the name.
    void Install(const std::string& built, const std::string& cnvt) {
        // The removal is also needed for the copy itself: copy_file without options throws when
        // its target exists. Removing a file that is not there is no error, so a first install
        // takes the same path.
        fs::remove(Data(cnvt));
        fs::copy_file(built, Data(cnvt));
    }
    // Builds the dialog directly, without the menu command and without showing it; its buttons can
    // be clicked all the same. The form is its parent but the caller owns it, so it must be gone
    // before TearDown resets the form.
    std::unique_ptr<TPrjCnvtrForm> Dialog() {
        return std::make_unique<TPrjCnvtrForm>(form.get(), form->Settings().InstallDir);
    }
    // Keeps the order of the rows, so that names[i] can be held against Converters[i].
    static std::vector<std::string> Names(const TPrjCnvtrForm& d) {
        std::vector<std::string> names;
        for (int i = 0; i < d.combox_PrjType->count(); ++i)
            names.push_back(d.combox_PrjType->itemText(i).toStdString());
        return names;
    }
    // Gives the texts of all boxes since the list was last cleared, so a second action in one test
    // adds to the texts of the first.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& s : prompts.shown)
            texts.push_back(s.text);
        return texts;
    }
    // Runs the main window's command; act works in the modal dialog while it is open, which is closed
    // afterwards should act leave it open.
    void RunCommand(const std::function<void(TPrjCnvtrForm&)>& act) {
        bool acted = false;
        // Execute does not return while the modal dialog is open, so the work is queued
        // beforehand; the dialog's own event loop then runs it.
        QTimer::singleShot(0, form.get(), [&] {
            auto* d = form->findChild<TPrjCnvtrForm*>();
            // A failed ASSERT leaves only this lambda, not the test. The acted flag, checked after
            // the command, makes sure that a dialog which never appeared is noticed.
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isModal());
            acted = true;
            act(*d);
            // Convert or Cancel inside act may have closed the dialog already; rejecting it again
            // would overwrite an accepted result.
            if (d->isVisible())
                d->reject();
        });
        form->Action("act_ProjectConverter")->Execute();
        EXPECT_TRUE(acted);
        // No dialog may be left under the form, or the next RunCommand could find the old one in
        // place of its own.
        EXPECT_EQ(form->findChild<TPrjCnvtrForm*>(), nullptr);
    }
};

TEST_F(PrjCnvtrFormTest, DialogHasItsControlsAndDefaults) {
    // A converter has to be listed for the first row to be preselected; with an empty list the
    // index would be -1.
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    auto d = Dialog();
    EXPECT_EQ(d->windowTitle().toStdString(), "Project Conversion");
    EXPECT_EQ(d->label_Hint->text().toStdString(),
              "Use this tool to create Quarvel project files or project group files from other C/C++ environment "
              "equivalents.");
    EXPECT_TRUE(d->label_Hint->wordWrap());
    EXPECT_EQ(d->label_PrjType->text().toStdString(), "Project &Type:");
    EXPECT_EQ(d->label_FileName->text().toStdString(), "&File Name:");
    EXPECT_EQ(d->btn_Browse->text().toStdString(), "Bro&wse...");
    EXPECT_EQ(d->btn_Ok->text().toStdString(), "Convert");
    EXPECT_EQ(d->btn_Cancel->text().toStdString(), "Cancel");
    EXPECT_TRUE(d->btn_Ok->isDefault());
    EXPECT_FALSE(d->combox_PrjType->isEditable());
    EXPECT_EQ(d->combox_PrjType->currentIndex(), 0);
    // findChild searches by object name, so this checks that the widgets carry these names and not
    // just that the pointers are set.
    for (const char* name : {"label_Hint", "label_PrjType", "combox_PrjType", "label_FileName", "edit_FileName",
                             "btn_Browse", "btn_Ok", "btn_Cancel", "HelpSpeedButton"})
        EXPECT_NE(d->findChild<QWidget*>(name), nullptr) << name;

    int helped = 0;
    // The hook is a global that captures a local by reference, so it is cleared straight after the
    // click, before helped goes out of scope.
    DialogHelp = [&](int context) { helped = context; };
    d->HelpSpeedButton->click();
    DialogHelp = nullptr;
    EXPECT_EQ(helped, 83001);

    // A fixed-size box, centred on the main window.
    d->show();
    QApplication::processEvents();
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    // The centre of a rectangle is rounded to whole pixels, so a distance of one pixel in each
    // direction, 2 in all, is let through.
    EXPECT_LE((d->frameGeometry().center() - form->frameGeometry().center()).manhattanLength(), 2);
    // Cancel gives the cancel result.
    d->btn_Cancel->click();
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(PrjCnvtrFormTest, TextsComeFromTheLanguageFile) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    // Written before Create, so that the texts are there when the window and its dialog take them
    // up.
    dir.Write("install/lang/English.ini", "[form_prj_cnvt]\n83001=Umwandlung\n83002=Hinweis\n83003=&Art:\n"
                                          "83004=&Datei:\n83005=&Suchen...\n83006=Umwandeln\n"
                                          "[cmd_general]\n20102=Abbrechen\n"
                                          "[msg_info]\n76109=Fehlschlag (%d)\n76110=Laden fehlgeschlagen\n");
    Create();
    auto d = Dialog();
    std::vector<std::string> texts;
    for (QString t : {d->windowTitle(), d->label_Hint->text(), d->label_PrjType->text(), d->label_FileName->text(),
                      d->btn_Browse->text(), d->btn_Ok->text(), d->btn_Cancel->text()})
        texts.push_back(t.toStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Umwandlung", "Hinweis", "&Art:", "&Datei:", "&Suchen...", "Umwandeln",
                                               "Abbrechen"}));
    prompts.Answer(IDOK);
    d->btn_Ok->click();
    // The empty file name makes the converter return -1, and that code takes the place of %d in
    // the translated text.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Fehlschlag (-1)"});
}

// Of the seven descriptors only a.pct and b.PCT qualify, so the extension is matched without
// regard to case. The others each fail one condition: no plug-in file, an empty name, another
// extension, a place in a subfolder, or no [general] section.
TEST_F(PrjCnvtrFormTest, ListsOnlyNamedDescriptorsWhosePluginExists) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("a.pct", "Alpha", "stub.cnvt", "Alpha (*.a)|*.a");
    Descriptor("b.PCT", "Upper", "stub.cnvt");
    Descriptor("c.pct", "Missing", "later.cnvt");
    Descriptor("d.pct", "", "stub.cnvt");
    Descriptor("e.txt", "NotADescriptor", "stub.cnvt");
    Descriptor("sub/f.pct", "InSubfolder", "stub.cnvt");
    dir.Write("install/data/g.pct", "[other]\r\nname=OtherSection\r\ncnvt=stub.cnvt\r\n");
    Create();
    {
        auto d = Dialog();
        const std::vector<std::string> names = Names(*d);
        // Compared as a set, because the order in which the folder is read is not laid down.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"Alpha", "Upper"}));
        // Stops the test here on a wrong count, since the lines below index into both lists.
        ASSERT_EQ(d->Converters.size(), 2u);
        // Row i and Converters[i] must stay the same converter, as the selected row is what tells
        // which one to use.
        for (size_t i = 0; i < d->Converters.size(); ++i)
            EXPECT_EQ(d->Converters[i]->Name, names[i]);
        // Only two rows exist, so if Alpha is not the first it is the second.
        const TPrjCnvtInfo& alpha = *d->Converters[names[0] == "Alpha" ? 0 : 1];
        EXPECT_EQ(alpha.Description, "A stand-in");
        EXPECT_EQ(alpha.PluginPath, Data("stub.cnvt"));
        EXPECT_EQ(alpha.Filter, "Alpha (*.a)|*.a");
        EXPECT_EQ(alpha.BuilderName, "gcc");
    }
    // The missing plug-in appears once its file is there.
    Install(QV_STUB_CONVERTER, "later.cnvt");
    // The list is built anew for each dialog, so the window need not be restarted to find a
    // plug-in added later.
    auto d = Dialog();
    const std::vector<std::string> names = Names(*d);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"Alpha", "Upper", "Missing"}));
}

TEST_F(PrjCnvtrFormTest, WithoutConvertersBrowseAndConvertDoNothing) {
    Create();
    auto d = Dialog();
    EXPECT_EQ(d->combox_PrjType->count(), 0);
    EXPECT_EQ(d->combox_PrjType->currentIndex(), -1);
    // With index -1 there is no converter to ask for a filter or to load, so both clicks must end
    // before any prompt or file pick.
    d->btn_Browse->click();
    d->btn_Ok->click();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(prompts.fileRequests.empty());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

TEST_F(PrjCnvtrFormTest, BrowseUsesTheConvertersFilter) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    // Two pairs in one filter show that the whole string reaches the file dialog, not only its
    // first pair.
    Descriptor("stub.pct", "Stub", "stub.cnvt", "Stub Projects (*.proj)|*.proj|All|*.*");
    Create();
    auto d = Dialog();
    prompts.AnswerFile(W("one.proj"));
    d->btn_Browse->click();
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "Stub Projects (*.proj)|*.proj|All|*.*");
    EXPECT_EQ(d->edit_FileName->text().toStdString(), W("one.proj"));
    // A cancelled pick keeps the name.
    prompts.AnswerFile(std::nullopt);
    d->btn_Browse->click();
    EXPECT_EQ(d->edit_FileName->text().toStdString(), W("one.proj"));
}

TEST_F(PrjCnvtrFormTest, BrowseStartsInTheNamedFilesFolderElseInTheLastProjectFolder) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    // The folder is created but a.proj is not: for the start folder it only matters that the
    // folder of the typed name exists.
    fs::create_directories(W("projects/old"));
    Create();
    form->Settings().Folders.OpenProjectDir = W("projects");
    RunCommand([&](TPrjCnvtrForm& d) {
        prompts.AnswerFile(W("projects/old/a.proj"));
        d.btn_Browse->click();
        prompts.AnswerFile(std::nullopt);
        d.btn_Browse->click();
        // A name whose folder does not exist falls back to the last project folder.
        d.edit_FileName->setText(QString::fromStdString(W("nowhere/b.proj")));
        prompts.AnswerFile(std::nullopt);
        d.btn_Browse->click();
    });
    ASSERT_EQ(prompts.fileRequests.size(), 3u);
    // The three requests follow the three clicks: an empty name gives the last project folder, the
    // picked a.proj gives its own folder, and nowhere/b.proj falls back again.
    EXPECT_EQ(prompts.fileRequests[0].initialFolder, W("projects"));
    EXPECT_EQ(prompts.fileRequests[1].initialFolder, W("projects/old"));
    EXPECT_EQ(prompts.fileRequests[2].initialFolder, W("projects"));
}

TEST_F(PrjCnvtrFormTest, EmptyFileNameIsLeftToTheConverter) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    auto d = Dialog();
    prompts.Answer(IDOK);
    d->btn_Ok->click();
    // A log line is the source name, a bar and the builder file. The source is empty here, and
    // "gcc" from the descriptor has become the path of gcc.bdr in the data folder.
    EXPECT_EQ(ReadAllBytes(dir / "stub.log"), "|" + Data("gcc.bdr") + "\n");
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Project conversion fail (err: -1).");
    EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONERROR);
    // The dialog stays open with nothing to open.
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_TRUE(d->ResultPath.empty());
    // A wait cursor set for the conversion has to be taken back on the failing path too, or it
    // would stay over the whole application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PrjCnvtrFormTest, UnloadablePluginOrMissingExportIsReported) {
    dir.Write("install/data/text.cnvt", "not a library\n");
    Install(QV_STUB_CONVERTER_NOEXPORT, "noexport.cnvt");
    for (const char* cnvt : {"text.cnvt", "noexport.cnvt"}) {
        SCOPED_TRACE(cnvt);
        fs::remove(Data("stub.pct"));
        Descriptor("stub.pct", "Stub", cnvt);
        // One window serves both passes; each pass gets its own dialog, which reads the rewritten
        // descriptor.
        if (!form)
            Create();
        prompts.shown.clear();
        auto d = Dialog();
        // Both are listed, because the list only asks whether the plug-in file exists. Whether it
        // loads comes out at Convert.
        ASSERT_EQ(d->combox_PrjType->count(), 1);
        d->edit_FileName->setText(QString::fromStdString(W("one.proj")));
        prompts.Answer(IDOK);
        d->btn_Ok->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, LoadFailed);
        EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    // Neither plug-in got as far as a call, so the log was never created.
    EXPECT_FALSE(fs::exists(dir / "stub.log"));
}

TEST_F(PrjCnvtrFormTest, PluginIsUnloadedAfterAFailedConversion) {
    // This stub fails with -3, which tells its answer apart from the -1 that the other stub gives
    // for an empty name.
    Install(QV_STUB_CONVERTER_FAIL, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    auto d = Dialog();
    d->edit_FileName->setText(QString::fromStdString(W("one.proj")));
    prompts.Answer(IDOK);
    d->btn_Ok->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{"Project conversion fail (err: -3)."});
    EXPECT_FALSE(fs::exists(W("one.qvp")));

    // A corrected plug-in in the same place answers the next attempt.
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    prompts.Answer(IDCANCEL);
    d->btn_Ok->click();
    // The list was not cleared, so it holds the failure of the first attempt and the question of
    // the second.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Project conversion fail (err: -3).", OpenQuestion}));
    EXPECT_EQ(prompts.shown[1].flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(fs::exists(W("one.qvp")));
    EXPECT_EQ(d->ResultPath, W("one.qvp"));
    // The dialog is accepted because the conversion succeeded, whatever the answer was. The wish
    // to open the result is kept apart, in OpenAnswer.
    EXPECT_EQ(d->OpenAnswer, IDCANCEL);
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(PrjCnvtrFormTest, RelativeResultIsMadeAbsolute) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    const fs::path previous = fs::current_path();
    // The working folder belongs to the whole process. It is put back right after the click and
    // before the checks, so that nothing later runs in the scratch folder.
    fs::current_path(dir / "w");
    auto d = Dialog();
    d->edit_FileName->setText("rel.proj");
    prompts.Answer(IDOK);
    d->btn_Ok->click();
    fs::current_path(previous);
    // "rel.proj" was converted while w was the working folder, so the result must already have
    // been made w/rel.qvp during the click; by now the working folder is another one.
    EXPECT_EQ(d->ResultPath, W("rel.qvp"));
    EXPECT_EQ(d->OpenAnswer, IDOK);
}

TEST_F(PrjCnvtrFormTest, ConverterThatHandsBackNoPathLeavesTheResultEmpty) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    auto d = Dialog();
    // For this extension the stub reports success without handing back a path. The question still
    // comes, and OK to it must not make up a path.
    d->edit_FileName->setText(QString::fromStdString(W("quiet.silent")));
    prompts.Answer(IDOK);
    d->btn_Ok->click();
    EXPECT_EQ(Shown(), std::vector<std::string>{OpenQuestion});
    EXPECT_EQ(d->ResultPath, "");
}

TEST_F(PrjCnvtrFormTest, CommandOpensTheConvertedProjectOrGroupWhenAsked) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    // Whether an action is enabled is refreshed by the idle update, so it is run before the check.
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_ProjectConverter")->isEnabled());

    // Cancel in the question closes the dialog and opens nothing.
    prompts.Answer(IDCANCEL);
    RunCommand([&](TPrjCnvtrForm& d) {
        d.edit_FileName->setText(QString::fromStdString(W("first.proj")));
        d.btn_Ok->click();
        EXPECT_FALSE(d.isVisible());
    });
    // The question comes after the conversion, so Cancel leaves the written file on disk.
    EXPECT_TRUE(fs::exists(W("first.qvp")));
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProject, nullptr);

    // OK opens a project file as a project.
    prompts.Answer(IDOK);
    RunCommand([&](TPrjCnvtrForm& d) {
        d.edit_FileName->setText(QString::fromStdString(W("second.proj")));
        d.btn_Ok->click();
    });
    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProject->GetFileName(), W("second.qvp"));

    // ... and a group file as the project group, in place of the open one.
    prompts.Answer(IDOK);
    // The extension decides what the stub writes: .proj gave a project, while .work gives a group
    // whose member project becomes the current one.
    RunCommand([&](TPrjCnvtrForm& d) {
        d.edit_FileName->setText(QString::fromStdString(W("all.work")));
        d.btn_Ok->click();
    });
    ASSERT_NE(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetFileName(), W("all.qvpg"));
    ASSERT_NE(CurrentProject, nullptr);
    EXPECT_EQ(CurrentProject->GetFileName(), W("member.qvp"));

    // Closing the dialog without converting opens nothing either.
    RunCommand([](TPrjCnvtrForm& d) { d.btn_Cancel->click(); });
    EXPECT_EQ(CurrentProjectGroup->GetFileName(), W("all.qvpg"));
    // One question for each of the three conversions; the cancelled dialog added none.
    EXPECT_EQ(Shown(), (std::vector<std::string>{OpenQuestion, OpenQuestion, OpenQuestion}));
}

// A conversion that would replace an existing project or group file asks first: No converts nothing and keeps
// the dialog open, Yes converts. Nothing is asked when no such file exists.
TEST_F(PrjCnvtrFormTest, AConversionThatWouldReplaceAFileAsksFirst) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt");
    Create();
    // The file to be replaced is worked out from the source name before the converter runs: .dev
    // leads to a project file, .sln to a group file.
    const std::pair<const char*, const char*> cases[] = {{"game.dev", "game.qvp"}, {"all.sln", "all.qvpg"}};
    for (const auto& [source, output] : cases) {
        SCOPED_TRACE(source);
        prompts.shown.clear();
        // The log of the previous pass is removed, so that its absence below speaks for this pass
        // alone.
        fs::remove(dir / "stub.log");
        dir.Write("w/" + std::string(source), "foreign\n");
        dir.Write("w/" + std::string(output), "the user's own\n");
        auto d = Dialog();
        d->edit_FileName->setText(QString::fromStdString(W(source)));
        prompts.Answer(IDNO);
        d->btn_Ok->click();
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0], "The file \"" + W(output) +
                                  "\" exists and the conversion would replace it.\n\nDo you want to replace it?");
        EXPECT_FALSE(fs::exists(dir / "stub.log")); // the converter was not called
        EXPECT_EQ(ReadAllBytes(W(output)), "the user's own\n");
        EXPECT_NE(d->result(), QDialog::Accepted);

        // The answers are used in order: Yes to replacing the file, then Cancel to opening the
        // result.
        prompts.Answer(IDYES).Answer(IDCANCEL);
        d->btn_Ok->click();
        // One box from the refused attempt and two from this one: the replace question and the
        // open question.
        EXPECT_EQ(Shown().size(), 3u);
        EXPECT_EQ(Shown().back(), OpenQuestion);
        EXPECT_NE(ReadAllBytes(W(output)), "the user's own\n");
        EXPECT_EQ(d->result(), QDialog::Accepted);

        // Without the file nothing is asked before the conversion.
        fs::remove(W(output));
        // A new dialog is used because the first one was accepted and closed.
        auto again = Dialog();
        again->edit_FileName->setText(QString::fromStdString(W(source)));
        prompts.Answer(IDCANCEL);
        again->btn_Ok->click();
        // Just one more than the three before, so the replace question was left out.
        EXPECT_EQ(Shown().size(), 4u);
        EXPECT_EQ(Shown().back(), OpenQuestion);
    }
}

TEST_F(PrjCnvtrFormTest, APartialConversionNamesTheMembersThatFailedAndOpensTheGroup) {
    Install(QV_STUB_CONVERTER, "stub.cnvt");
    Descriptor("stub.pct", "Stub", "stub.cnvt", "Stub Workspaces (*.partial)|*.partial");
    Create();
    const std::string partial =
        "The project group \"" + W("some.qvpg") +
        "\" was written, but these members could not be converted:\n\n    gone/gone.dsp (err: -1)\n    bad.dsp (err: "
        "-2)\n\nDo you want to open it?";
    // Cancel opens nothing.
    prompts.Answer(IDCANCEL);
    RunCommand([&](TPrjCnvtrForm& d) {
        d.edit_FileName->setText(QString::fromStdString(W("some.partial")));
        d.btn_Ok->click();
        // A group written with some members missing still counts as converted: the dialog is
        // accepted and the result can be opened.
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    EXPECT_EQ(CurrentProjectGroup, nullptr);
    // OK opens the group that was written.
    prompts.Answer(IDOK);
    RunCommand([&](TPrjCnvtrForm& d) {
        d.edit_FileName->setText(QString::fromStdString(W("some.partial")));
        d.btn_Ok->click();
    });
    ASSERT_NE(CurrentProjectGroup, nullptr);
    EXPECT_EQ(CurrentProjectGroup->GetFileName(), W("some.qvpg"));
    ASSERT_EQ(prompts.shown.size(), 2u);
    // Both runs show the same text, with the warning icon in place of the question icon of a
    // complete conversion.
    for (const auto& shown : prompts.shown) {
        EXPECT_EQ(shown.text, partial);
        EXPECT_EQ(shown.flags, MB_OKCANCEL | MB_ICONWARNING);
    }
}

} // namespace

// The wizard and the New Project dialog offscreen: captions, steps, enabling, the configuration step's default
// mark, Finish; tabs, icons, OK enabling, the template and name checks, the history and the way back from the
// wizard.
#include "CreateProjectForm.h"
#include "NewProjectForm.h"
#include "Path.h"
#include "ProjectType.h"
#include "PromptService.h"

#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const std::string DataDir = QV_DATA_DIR;

// A scratch installation: two configurations and the given templates.
struct TInstall {
    // Declared before root, which is initialised from it; members are initialised in the order of
    // their declaration.
    TTempDir dir;
    std::string root;
    // The second configuration is a bare stub. It is there so that the configuration step has two
    // entries and the default mark has somewhere to move.
    TInstall() : root(dir / "install") {
        dir.Write("install/config/GCC.cfg", ReadAllBytes(DataDir + "/config/GCC.cfg"));
        dir.Write("install/config/Other.cfg", "<Builder name=\"Other\" type=\"Other Tools\" version=\"1.0\">\n"
                                              "</Builder>\n");
    }
    // Writes a template given as text and returns its path. Forms list the templates they find, so
    // it has to be called before the form is made.
    std::string Template(const std::string& name, const std::string& text) {
        return dir.Write("install/templates/" + name, text);
    }
    // Copies a shipped template byte for byte, so the test runs on the real text and not on a
    // retyped one.
    std::string Shipped(const std::string& name) {
        return dir.Write("install/templates/" + name, ReadAllBytes(DataDir + "/templates/" + name));
    }
};

// A missing control is recorded as a failure but does not stop the test: null comes back, and a
// caller that uses the pointer further has to assert it first.
template <typename T> T* Find(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Opens the template into the caller's prjType and shows a wizard on it. The wizard is handed a
// pointer to prjType, so callers declare prjType before the wizard and it is destroyed after it.
std::unique_ptr<TCreateProjectForm> Wizard(TInstall& install, QVPrjType& prjType, const std::string& file) {
    EXPECT_TRUE(prjType.Open(file.c_str()));
    auto wizard = std::make_unique<TCreateProjectForm>(nullptr, &prjType, QPixmap(), install.root, file);
    // Set by hand because no New Project dialog runs here. The location already ends in the
    // project's name, so the project file becomes out/Demo/Demo.qvp.
    wizard->Model.ProjectName = "Demo";
    wizard->Model.Location = install.dir / "out/Demo";
    // The wizard is shown without blocking, so a test can call its handlers one after the other;
    // visibility checks need it shown.
    wizard->show();
    return wizard;
}

} // namespace

TEST(CreateProjectForm, WalkThroughTheSampleWizard) {
    TInstall install;
    QVPrjType prjType;
    auto wizard = Wizard(install, prjType, install.Shipped("Sample.cpt"));
    // The template's own two pages are followed by the configuration step, which makes three.
    EXPECT_EQ(wizard->windowTitle(), "Sample Wizard - Step 1 of 3");
    EXPECT_EQ(wizard->label_Title->text(), "Step 1: Program");
    EXPECT_TRUE(wizard->PagePanels[0]->isVisible());
    EXPECT_FALSE(wizard->btn_Finish->isEnabled());
    // Next is the default button until the last step, where Finish takes over.
    EXPECT_TRUE(wizard->btn_Next->isDefault());

    // Controls named after their template controls, in their starting state.
    auto* lang = Find<QGroupBox>(wizard.get(), "RadioGroup_Lang");
    auto* header = Find<QCheckBox>(wizard.get(), "Check_Header");
    auto* comments = Find<QCheckBox>(wizard.get(), "Check_Comments");
    auto* warn = Find<QComboBox>(wizard.get(), "ComboBox_Warn");
    auto* warnLabel = Find<QLabel>(wizard.get(), "Label_Warn");
    auto* greeting = Find<QLineEdit>(wizard.get(), "Edit_Greeting");
    // Find only records a missing control, so the test stops here before a null pointer is used.
    ASSERT_TRUE(lang && header && comments && warn && warnLabel && greeting);
    EXPECT_TRUE(lang->findChildren<QRadioButton*>()[0]->isChecked());
    EXPECT_TRUE(comments->isChecked()); // a text-only check box starts ticked
    EXPECT_EQ(comments->text(), "Add comments");
    EXPECT_EQ(greeting->text(), "Hello from the wizard");
    EXPECT_TRUE(warn->isEnabled());

    greeting->setText("typed"); // from code: no value change
    EXPECT_EQ(wizard->GetMacroValue("Greeting"), "Hello from the wizard");
    // A click counts as a change by the user, unlike the setText above, and the group's value is
    // the index of the chosen button, here 1.
    lang->findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(wizard->GetMacroValue("Lang"), "1");

    wizard->btn_NextClick();
    EXPECT_EQ(wizard->windowTitle(), "Sample Wizard - Step 2 of 3");
    EXPECT_EQ(wizard->label_Title->text(), "Step 2: Files");
    EXPECT_FALSE(wizard->PagePanels[0]->isVisible());
    // A value change re-evaluates the step: "$(Header)=1&$(Lang)=0" once Lang changed, then Header too.
    auto* notes = Find<QCheckBox>(wizard.get(), "Check_Notes");
    ASSERT_NE(notes, nullptr);
    // Header is still 1 but Lang is now 1 too, so the condition fails on its second half.
    EXPECT_FALSE(notes->isEnabled());
    header->click();
    // The click cleared the box, so the value goes from 1 to 0. The value is asked for in lower
    // case, which shows that the lookup ignores case.
    EXPECT_EQ(wizard->GetMacroValue("header"), "0");
    EXPECT_FALSE(notes->isEnabled());
    // Back on the first step the combo box follows the header box of the second; its label stays enabled.
    wizard->btn_PreviousClick();
    // The combo box was enabled when the wizard opened. It is disabled now because of a change
    // made on another page, so conditions are not tied to the page that is showing.
    EXPECT_FALSE(warn->isEnabled());
    EXPECT_TRUE(warnLabel->isEnabled());
    wizard->btn_NextClick();
    wizard->btn_NextClick();
    EXPECT_EQ(wizard->label_Title->text(), "Step 3: Select Build Configurations");
    EXPECT_FALSE(wizard->btn_Next->isEnabled());
    EXPECT_TRUE(wizard->btn_Finish->isEnabled());
    EXPECT_TRUE(wizard->btn_Finish->isDefault());
    EXPECT_TRUE(wizard->btn_Previous->isEnabled());

    // The configuration step: the first selected and default; a double-click moves the mark.
    QListWidget* list = wizard->list_Configurations;
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());
    EXPECT_EQ(wizard->Model.DefaultConfig, 0);
    // NoUpdate moves the current row without selecting it, so if the second item is selected
    // afterwards, the double-click handler did it.
    list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    wizard->list_ConfigurationsDblClick();
    // The default is an index into the configuration list and moves from 0 to 1.
    EXPECT_EQ(wizard->Model.DefaultConfig, 1);
    EXPECT_TRUE(list->item(1)->isSelected());

    wizard->btn_FinishClick();
    EXPECT_EQ(wizard->result(), WizardOk);
    const std::string text = ReadAllBytes(install.dir / "out/Demo/Demo.qvp");
    // The name is read from the model, so the check does not depend on which configuration is
    // listed second.
    EXPECT_NE(text.find("<DefConfig>" + wizard->Model.Configs[1].Name + "</DefConfig>"), std::string::npos);
    // With Lang at 1 and Header at 0 the wizard writes Demo.cpp and no Demo.h.
    EXPECT_TRUE(FileExists(install.dir / "out/Demo/Demo.cpp"));
    EXPECT_FALSE(FileExists(install.dir / "out/Demo/Demo.h"));
}

TEST(CreateProjectForm, BackFromTheFirstStepAndCancel) {
    TInstall install;
    QVPrjType prjType;
    auto wizard = Wizard(install, prjType, install.Shipped("Sample.cpt"));
    wizard->btn_NextClick();
    // Going back from the second step stays inside the wizard; only going back from the first one
    // ends it, with WizardBack, which the dialog takes as the sign to show itself again.
    wizard->btn_PreviousClick();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->label_Title->text(), "Step 1: Program");
    wizard->btn_PreviousClick();
    EXPECT_EQ(wizard->result(), WizardBack);

    QVPrjType again;
    auto cancelled = Wizard(install, again, install.Shipped("Sample.cpt"));
    cancelled->btn_Cancel->click();
    EXPECT_EQ(cancelled->result(), WizardCancel);
    // Files are written on Finish, so a cancelled wizard leaves no project behind.
    EXPECT_FALSE(FileExists(install.dir / "out/Demo/Demo.qvp"));
}

TEST(CreateProjectForm, GroupsAndPagelessTemplates) {
    TInstall install;
    QVPrjType prjType;
    auto wizard = Wizard(install, prjType,
                         install.Template("g.cpt", "<ProjectType name=\"G\" version=\"1.0\"><Pages><Page title=\"P\">"
                                                   "<Group name=\"Box\" title=\"Box\" enabled=\"0\" width=\"200\" "
                                                   "height=\"90\"><CheckBox name=\"In\" enabled=\"1\" width=\"100\" "
                                                   "height=\"17\">x</CheckBox><Edit name=\"Ed\" title=\"Label\" "
                                                   "enabled=\"1\" width=\"100\" height=\"21\"/></Group>"
                                                   "<CheckBox name=\"Off\" width=\"100\" height=\"17\">y</CheckBox>"
                                                   "</Page></Pages></ProjectType>"));
    // Both inner controls have enabled="1", but the group around them has enabled="0", and that
    // wins. The label of the edit box stays enabled all the same.
    EXPECT_FALSE(Find<QCheckBox>(wizard.get(), "Check_In")->isEnabled());
    EXPECT_FALSE(Find<QLineEdit>(wizard.get(), "Edit_Ed")->isEnabled());
    EXPECT_TRUE(Find<QLabel>(wizard.get(), "Label_Ed")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(wizard.get(), "Check_Off")->isEnabled()); // no condition: disabled
    // The four are Box, In, Ed and Off: controls inside a group are listed along with the group,
    // and the label made for Ed is not counted.
    EXPECT_EQ(wizard->Model.CtrlList.size(), 4u);

    QVPrjType bare;
    // Without pages only the configuration step is left. It is the first and the last step at
    // once, so Finish is enabled and Next is not.
    auto one = Wizard(install, bare, install.Template("bare.cpt", "<ProjectType name=\"Bare\" version=\"1.0\"/>"));
    EXPECT_EQ(one->windowTitle(), "Bare - Step 1 of 1");
    EXPECT_TRUE(one->btn_Finish->isEnabled());
    EXPECT_FALSE(one->btn_Next->isEnabled());
}

TEST(NewProjectForm, TabsIconsAndOkEnabling) {
    TInstall install;
    // The strip is 96 pixels wide and gives three pictures of 32 pixels each. The red dot at x =
    // 70 lies in the third, at 70 - 64 = 6.
    QImage strip(96, 32, QImage::Format_RGB32);
    strip.fill(Qt::white);
    strip.setPixel(70, 5, qRgb(255, 0, 0)); // only the third picture has a red dot
    std::filesystem::create_directories(install.dir / "install/templates/pics");
    ASSERT_TRUE(strip.save(QString::fromStdString(install.dir / "install/templates/pics/strip.bmp"), "BMP"));
    install.Template("a.cpt", "<ProjectType name=\"Alpha\" tab=\"One\" icon=\"pics/strip.bmp?2\" desc=\"First\" "
                              "version=\"1.0\">\n</ProjectType>");
    install.Template("b.cpt", "<ProjectType name=\"Beta\" tab=\"Two\" icon=\"missing.bmp?1\" version=\"1.0\">\n"
                              "</ProjectType>");
    install.Template("c.cpt", "<ProjectType name=\"Gamma\" tab=\"One\" icon=\"noquestion\" version=\"1.0\">\n"
                              "</ProjectType>");
    // This template names no tab, so it is not listed: of the five templates four show up, two on
    // each tab.
    install.Template("d.cpt", "<ProjectType name=\"Hidden\" icon=\"x\" version=\"1.0\">\n</ProjectType>");
    install.Template("garbage.bmp", "BM not a bitmap");
    install.Template("e.cpt", "<ProjectType name=\"Delta\" tab=\"Two\" icon=\"garbage.bmp?0\" version=\"1.0\">\n"
                              "</ProjectType>");
    TNewProjectForm form(nullptr, install.root);
    form.show();
    ASSERT_EQ(form.ProjectPages->count(), 2);
    auto* one = form.ProjectPages->widget(0)->findChild<QListWidget*>();
    auto* two = form.ProjectPages->widget(1)->findChild<QListWidget*>();
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->count() + two->count(), 4);
    // The tabs are told apart by their text, so the test does not depend on their order.
    EXPECT_EQ(form.ProjectPages->tabText(0) == "One" ? one->count() : two->count(), 2);
    // Image 0 is built in; the strip adds three; "?2" picks the third of them. A missing bitmap, one that is no
    // bitmap and an icon without '?' give image 0.
    EXPECT_EQ(form.ImageList.size(), 4u);
    for (QListWidget* view : {one, two})
        for (int i = 0; i < view->count(); ++i) {
            // Each item carries its template under UserRole and its image index under the next
            // role.
            const int image = view->item(i)->data(Qt::UserRole + 1).toInt();
            // Alpha asks for picture 2 of the strip, counted from 0. The built-in image comes
            // before the strip, so its index is 2 + 1 = 3.
            EXPECT_EQ(image, view->item(i)->text() == "Alpha" ? 3 : 0) << view->item(i)->text().toStdString();
        }
    // The third picture of the strip is at index 3, and its dot is where the cut leaves it, at (6,
    // 5).
    EXPECT_EQ(form.ImageList[3].toImage().pixelColor(6, 5), QColor(255, 0, 0));

    // OK needs a name, a selected template and a location.
    EXPECT_FALSE(form.btn_Ok->isEnabled());
    EXPECT_TRUE(form.btn_Cancel->isDefault());
    // The trailing slash must neither double up when the name is appended nor come back from
    // GetLocation.
    form.SetLocation((install.dir / "work/").c_str());
    form.combox_LocationChange();
    form.edit_ProjectName->setText("Demo");
    form.edit_ProjectNameChange();
    // The box shows the whole project folder, with the name appended to the location, while
    // GetLocation gives the location alone.
    EXPECT_EQ(form.combox_Location->currentText().toStdString(), install.dir / "work/Demo");
    EXPECT_EQ(form.GetLocation(), install.dir / "work");
    EXPECT_TRUE(form.btn_Ok->isEnabled());
    EXPECT_TRUE(form.btn_Ok->isDefault());
    EXPECT_NE(form.SelectedPrjType(), nullptr);
    // Which template is selected depends on the tab in front, and only Alpha has a description, so
    // the check is that the panel is empty exactly when the description is.
    EXPECT_EQ(form.ProjectPages->widget(form.ProjectPages->currentIndex())->findChild<QLabel*>()->text().isEmpty(),
              form.SelectedPrjType()->Desc.empty());
    form.combox_Location->setEditText("");
    // No handler is called here: the form notices the emptied text by itself.
    EXPECT_FALSE(form.btn_Ok->isEnabled());

    // An installation folder that does not exist gives a dialog without tabs. OK stays disabled
    // although name and location are filled in, as there is no template to select.
    TNewProjectForm empty(nullptr, install.dir / "nothing");
    empty.show();
    empty.edit_ProjectName->setText("x");
    empty.SetLocation("/tmp");
    empty.combox_LocationChange();
    EXPECT_EQ(empty.ProjectPages->count(), 0);
    EXPECT_FALSE(empty.btn_Ok->isEnabled());
}

TEST(NewProjectForm, TheDescriptionIsTheSelectedTemplatesAndNamesShowWhole) {
    TInstall install;
    for (const char* name : {"ConsoleC.cpt", "ConsoleCpp.cpt", "StaticLibrary.cpt", "SharedLibrary.cpt"})
        install.Shipped(name);
    TNewProjectForm form(nullptr, install.root);
    form.show();
    ASSERT_EQ(form.ProjectPages->count(), 1);
    auto* view = form.ProjectPages->widget(0)->findChild<QListWidget*>();
    auto* panel = form.ProjectPages->widget(0)->findChild<QLabel*>();
    ASSERT_TRUE(view && panel);
    ASSERT_EQ(view->count(), 4);
    auto descOf = [](QListWidgetItem* item) {
        // The item holds the template as an untyped pointer, so the cast is only right as long as
        // the form stores a TSmallPrjType there.
        return static_cast<TSmallPrjType*>(item->data(Qt::UserRole).value<void*>())->Desc;
    };
    // The first template is described as soon as the dialog opens, before anything is clicked.
    EXPECT_EQ(panel->text().toStdString(), descOf(view->item(0)));

    // With the mouse, in an order that never picks the neighbour of the one before.
    for (int row : {2, 0, 3, 1}) {
        // The click goes to the viewport, since that is the widget that gets an item view's mouse
        // events and whose coordinates visualItemRect uses.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(row)).center());
        ASSERT_EQ(view->currentRow(), row);
        EXPECT_EQ(panel->text().toStdString(), descOf(view->item(row))) << row;
    }
    // With the keys.
    view->setFocus();
    for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Left}) {
        QTest::keyClick(view, key);
        // Exactly one item has to be selected, which also makes front() valid in the next check.
        ASSERT_EQ(view->selectedItems().size(), 1);
        EXPECT_EQ(panel->text().toStdString(), descOf(view->selectedItems().front())) << view->currentRow();
    }

    // Each name fits its cell, wrapped as the view wraps it (else the view cuts it off), and between its words.
    QStyleOptionViewItem option;
    // The option is filled in to match the way the view draws its items: picture on top, text
    // centred and wrapped below it.
    option.initFrom(view);
    option.decorationSize = view->iconSize();
    option.decorationPosition = QStyleOptionViewItem::Top;
    option.displayAlignment = Qt::AlignCenter;
    option.features = QStyleOptionViewItem::WrapText;
    // The delegate wraps text to the width of this rectangle, so it has to be the grid cell;
    // without it the measured height would be that of other line breaks.
    option.rect = QRect(QPoint(), view->gridSize());
    for (int i = 0; i < view->count(); ++i) {
        const QSize needed = view->itemDelegate()->sizeHint(option, view->model()->index(i, 0));
        EXPECT_LE(needed.height(), view->gridSize().height()) << view->item(i)->text().toStdString();
        EXPECT_LE(needed.width(), view->gridSize().width()) << view->item(i)->text().toStdString();
        const QString name = view->item(i)->text();
        QTextLayout layout(name, view->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        // The style keeps its focus margin plus one pixel free on each side of the text. A focus
        // margin of 2 would take 2 * (2 + 1) = 6 pixels off the cell's width.
        const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
        layout.beginLayout();
        // createLine gives an invalid line once the text is used up. Each line needs its width
        // before its length means anything.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(view->gridSize().width() - margin);
            const int end = line.textStart() + line.textLength();
            // A line may end at the end of the name or just after a space. "Static Library" broken
            // at 7 passes because character 6 is the space; a break inside a word leaves a letter
            // there and fails.
            EXPECT_TRUE(end == name.size() || name[end - 1] == u' ') << name.toStdString() << " breaks at " << end;
        }
        layout.endLayout();
    }
}

TEST(NewProjectForm, TemplateAndNameFailuresKeepTheDialogOpen) {
    TInstall install;
    // The first two cases fail on the template and the third on the project name, with a template
    // that is fine.
    const struct {
        std::string text;
        std::string name;
        std::string message;
    } cases[] = {
        {"<ProjectType name=\"A\" tab=\"T\" version=\"2.0\">\n</ProjectType>", "Demo",
         "Fail to load higher version project type file."},
        {"<ProjectType name=\"A\" tab=\"T\" version=\"1.0\">\n<Pages>", "Demo", "The damaged project type file."},
        {"<ProjectType name=\"A\" tab=\"T\" version=\"1.0\">\n</ProjectType>", "a*b",
         "The name specified is not a valid name for a project."},
    };
    for (const auto& c : cases) {
        // The same file is written anew for each case, and a new form then lists it.
        install.Template("t.cpt", c.text);
        TNewProjectForm form(nullptr, install.root);
        form.show();
        form.SetLocation((install.dir / "work").c_str());
        form.combox_LocationChange();
        form.edit_ProjectName->setText(QString::fromStdString(c.name));
        form.edit_ProjectNameChange();
        // Installed just before OK, so exactly the messages of that click are counted. One answer
        // is enough because each failure shows a single message.
        TScriptedPromptService prompts;
        prompts.Answer(IDOK);
        TPromptServiceScope scope(prompts);
        // The dialog lists a damaged template like any other; the damage only comes out here, when
        // OK opens it in full.
        form.btn_OkClick();
        // Asserted and not just expected, because the next line reads the first entry.
        ASSERT_EQ(prompts.shown.size(), 1u) << c.text;
        EXPECT_EQ(prompts.shown[0].text, c.message);
        EXPECT_TRUE(form.isVisible());
    }
    // A template that cannot be read any more.
    const std::string path = install.Template("t.cpt", "<ProjectType name=\"A\" tab=\"T\" version=\"1.0\">\n</x>");
    TNewProjectForm form(nullptr, install.root);
    form.show();
    form.edit_ProjectName->setText("Demo");
    // Removed after the dialog has listed it and before OK opens it. The message is then about
    // opening the file, not about the damage its text also has.
    std::filesystem::remove(path);
    TScriptedPromptService prompts;
    prompts.Answer(IDOK);
    TPromptServiceScope scope(prompts);
    form.btn_OkClick();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Can not open project type file.");
}

TEST(NewProjectForm, BackFromTheWizardThenFinishAndTheHistory) {
    TInstall install;
    install.Shipped("ConsoleC.cpt");
    std::string eleven;
    // Builds "/h0" to "/h10" with CRLF between the entries and none at either end.
    for (int i = 0; i < 11; ++i)
        eleven += (i ? "\r\n/h" : "/h") + std::to_string(i);
    TNewProjectForm form(nullptr, install.root);
    // The form is a local here, so the test sets the global pointer itself and clears it at the
    // end, before the form goes out of scope.
    NewProjectForm = &form;
    form.SetLocation((install.dir / "work").c_str());
    form.SetLocationHistory(eleven.c_str());
    form.combox_LocationChange();
    // All eleven entries are taken in; the limit of ten applies only when the history is handed
    // back.
    EXPECT_EQ(form.combox_Location->count(), 11);

    int shown = 0;
    // Runs in place of the wizard's own display, once for each OK: the first round goes back and
    // the second finishes.
    TNewProjectForm::ShowWizard = [&](TCreateProjectForm& wizard) {
        EXPECT_EQ(CreateProjectForm, &wizard);
        EXPECT_EQ(wizard.Model.ProjectName, "Demo");
        if (++shown == 1) {
            // Back: the dialog shows again with its entries.
            QTimer::singleShot(0, &form, [&] {
                // Queued before WizardBack is returned, so it runs once the dialog is showing
                // again. Its click on OK starts the second round, and the name is still there
                // without being typed again.
                EXPECT_EQ(form.edit_ProjectName->text(), "Demo");
                form.btn_OkClick();
            });
            return WizardBack;
        }
        wizard.btn_NextClick();
        wizard.btn_FinishClick();
        return wizard.result();
    };
    // Execute blocks until the dialog closes, so the entries and the first OK are queued before
    // it.
    QTimer::singleShot(0, &form, [&] {
        form.edit_ProjectName->setText("Demo");
        form.edit_ProjectNameChange();
        form.btn_OkClick();
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    TNewProjectForm::ShowWizard = nullptr;
    // One round for Back and one for Finish, both within a single Execute.
    EXPECT_EQ(shown, 2);
    // The pointer was set while the wizard was up and is cleared once it is gone.
    EXPECT_EQ(CreateProjectForm, nullptr);
    EXPECT_TRUE(FileExists(install.dir / "work/Demo/Demo.qvp"));
    EXPECT_TRUE(FileExists(install.dir / "work/Demo/Demo.c"));
    EXPECT_EQ(form.ProjectFolder(), install.dir / "work/Demo");
    // The location joins the history on top; ten are handed back.
    const std::string history = form.GetLocationHistory();
    // The part before the first line break is the newest entry. It is the location without the
    // project's name.
    EXPECT_EQ(history.substr(0, history.find("\r\n")), install.dir / "work");
    // The eleven old entries and the new one make twelve. Ten remain, with nine line breaks
    // between them.
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 9);
    NewProjectForm = nullptr;
}

TEST(NewProjectForm, AFirstNameAloneGoesUnderDocumentsAndAFailedFinishKeepsTheTemplate) {
    TInstall install;
    install.Shipped("ConsoleC.cpt");
    install.Shipped("ConsoleCpp.cpt");
    const std::string documents = install.dir / "Documents";
    // A file where the project's folder would go: the first Finish cannot create it.
    install.dir.Write("Documents/first", "");
    TNewProjectForm form(nullptr, install.root);
    NewProjectForm = &form;
    // Replaces the user's real documents folder, so the test stays inside its temporary folder.
    form.DocumentsFolder = documents;
    // A first start: no location remembered.
    form.SetLocation("");
    form.SetLocationHistory("");
    form.combox_LocationChange();
    // With no location and no history the dialog falls back to the documents folder.
    EXPECT_EQ(form.combox_Location->currentText().toStdString(), documents);

    auto* view = form.ProjectPages->widget(0)->findChild<QListWidget*>();
    ASSERT_TRUE(view);
    const QString cpp = "Console Application (C++)";
    TScriptedPromptService prompts;
    // One answer is enough, since only the first Finish fails.
    prompts.Answer(IDOK);
    TPromptServiceScope scope(prompts);
    int shown = 0;
    TNewProjectForm::ShowWizard = [&](TCreateProjectForm& wizard) {
        if (++shown == 1)
            QTimer::singleShot(0, &form, [&] {
                // Shown again after the failed Finish: the same template, the same entries.
                ASSERT_NE(form.SelectedPrjType(), nullptr);
                // The selection has to survive the failed round; if the dialog filled its list
                // anew and lost it, the second round could make a project from the other template.
                EXPECT_EQ(QString::fromStdString(form.SelectedPrjType()->Name), cpp);
                EXPECT_EQ(form.edit_ProjectName->text(), "first");
                // With the blocking file gone, the second Finish can create the folder.
                std::filesystem::remove(install.dir / "Documents/first");
                form.btn_OkClick();
            });
        // Runs in both rounds: the first fails on the file in the way and leads back to the
        // dialog, the second succeeds.
        wizard.btn_FinishClick();
        return wizard.result();
    };
    QTimer::singleShot(0, &form, [&] {
        // The template is looked up by its text, so its place in the list does not matter.
        for (int i = 0; i < view->count(); ++i)
            if (view->item(i)->text() == cpp)
                view->setCurrentRow(i);
        form.edit_ProjectName->setText("first");
        form.edit_ProjectNameChange();
        form.btn_OkClick();
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    TNewProjectForm::ShowWizard = nullptr;
    NewProjectForm = nullptr;
    EXPECT_EQ(shown, 2);
    // Two rounds but one message, so the second Finish went through without a prompt.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to create project directory \"" + documents + "/first\"");
    EXPECT_TRUE(FileExists(documents + "/first/first.qvp"));
    // The .cpp file shows that the C++ template was still the one used in the second round.
    EXPECT_TRUE(FileExists(documents + "/first/first.cpp"));
    EXPECT_EQ(form.GetLocation(), documents);
}

TEST(NewProjectForm, CancelInTheWizardCancelsTheDialog) {
    TInstall install;
    install.Shipped("ConsoleC.cpt");
    // Held by pointer so that the test can destroy the form itself and look at the global pointer
    // afterwards.
    auto form = std::make_unique<TNewProjectForm>(nullptr, install.root);
    NewProjectForm = form.get();
    form->SetLocation((install.dir / "work").c_str());
    form->combox_LocationChange();
    // Answers as a cancelled wizard would. The dialog does not come back as it does after
    // WizardBack; it ends as rejected.
    TNewProjectForm::ShowWizard = [](TCreateProjectForm&) { return WizardCancel; };
    QTimer::singleShot(0, form.get(), [&] {
        form->edit_ProjectName->setText("Demo");
        form->edit_ProjectNameChange();
        form->btn_OkClick();
    });
    EXPECT_EQ(form->Execute(), QDialog::Rejected);
    TNewProjectForm::ShowWizard = nullptr;
    EXPECT_FALSE(FileExists(install.dir / "work/Demo/Demo.qvp"));
    form.reset();
    EXPECT_EQ(NewProjectForm, nullptr); // cleared with its dialog
}

#include "ToolsController.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <deque>
#include <mutex>

#include "Action.h"
#include "CommandRegistry.h"
#include "ConsoleForm.h"
#include "ConsoleModel.h"
#include "Language.h"
#include "MainThreadCalls.h"
#include "PromptService.h"
#include "ToolDialogs.h"
#include "VirtualKeys.h"

namespace {

// Shows a console run's text in its console window, on the main thread where the window lives. What the
// reader hands over waits in one queue, and one call at a time takes all of it over: a tool that prints faster
// than the window shows it leaves at most MaxWaitingConsoleText waiting (the newest; the rest is counted and
// said to be skipped), never a growing line of calls that each hold a copy.
class TConsoleWindowSink : public TToolConsoleSink {
public:
    explicit TConsoleWindowSink(TConsoleForm* form) : form(form), state(std::make_shared<TState>()) {}
    void AddOutput(const std::string& text) override { Queue(text, false); }
    void AddInput(const std::string& text) override { Queue(text, true); }

private:
    static constexpr size_t MaxWaitingConsoleText = 1024 * 1024;

    struct TPiece {
        std::string Text;
        bool Input = false;
    };
    struct TState {
        std::mutex Mutex;
        std::deque<TPiece> Pieces;
        size_t Waiting = 0; // bytes in Pieces
        size_t Skipped = 0; // bytes dropped since the last delivery
        bool Posted = false;
    };

    void Queue(const std::string& text, bool input) {
        {
            std::lock_guard lock(state->Mutex);
            state->Pieces.push_back({text, input});
            state->Waiting += text.size();
            while (state->Waiting > MaxWaitingConsoleText) {
                TPiece& oldest = state->Pieces.front();
                const size_t drop =
                    state->Pieces.size() > 1 ? oldest.Text.size() : state->Waiting - MaxWaitingConsoleText;
                oldest.Text.erase(0, drop);
                state->Waiting -= drop;
                state->Skipped += drop;
                if (oldest.Text.empty())
                    state->Pieces.pop_front();
            }
            if (state->Posted)
                return;
            state->Posted = true;
        }
        PostToMainThread(form, [f = form, s = state] { Deliver(f, *s); });
    }

    static void Deliver(const QPointer<TConsoleForm>& form, TState& state) {
        std::deque<TPiece> pieces;
        size_t skipped = 0;
        {
            std::lock_guard lock(state.Mutex);
            pieces.swap(state.Pieces);
            skipped = state.Skipped;
            state.Waiting = state.Skipped = 0;
            state.Posted = false;
        }
        if (!form)
            return;
        // Neighbouring output goes in as one text.
        std::string output = skipped > 0 ? "\n[" + std::to_string(skipped) + " bytes of output skipped]\n" : "";
        for (TPiece& piece : pieces) {
            if (!piece.Input) {
                output += piece.Text;
                continue;
            }
            form->AddOutput(output);
            output.clear();
            form->AddInput(piece.Text);
        }
        form->AddOutput(output);
    }

    QPointer<TConsoleForm> form;
    std::shared_ptr<TState> state;
};

} // namespace

struct TToolsController::TRunEntry {
    std::unique_ptr<TConsoleForm> console;
    std::unique_ptr<TConsoleWindowSink> sink;
    std::unique_ptr<TToolRun> run;
};

TToolsController::TToolsController(TToolsHost& h) : host(h), tools(std::make_unique<TTools>(std::string())) {}

TToolsController::~TToolsController() {
    StopRunningTools();
}

void TToolsController::LoadTools(const std::string& path) {
    tools = std::make_unique<TTools>(path);
    if (tools->LoadFromFile()) {
        loadError = 0;
        return;
    }
    loadError = tools->GetErrorCode();
    if (CurrentLanguage)
        CurrentLanguage->ShowMessageFmtInt("Load tools configuration fail. (%d).", 76028, MB_ICONERROR, loadError);
}

bool TToolsController::SaveTools() {
    // A list that is newer or damaged is replaced only when the user agrees.
    if (loadError == ListVersionError || loadError == ListDamaged) {
        const std::string question =
            "Tools.dat could not be read (" + std::to_string(loadError) + "). Replace it with the tools listed now?";
        if (PromptService().MessageBox(question, ApplicationTitle(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        loadError = 0;
    }
    std::string error;
    if (tools->SaveToFile(&error))
        return true;
    PromptService().MessageBox("Cannot write " + tools->GetPath() + ": " + error, ApplicationTitle(), MB_ICONERROR);
    return false;
}

void TToolsController::ApplyTools(const TTools& list) {
    tools->Assign(list);
    SaveTools();
    RebuildToolsMenu();
}

void TToolsController::RegisterCommands(TCommandRegistry& commands) {
    commands.Bind(
        "act_ConfigTools", [this] { act_ConfigToolsExecute(); }, [] { return true; });
    commands.Place("menu_Tools", 1, {"act_ConfigTools"}, 2); // after the options
    // The tools' entries follow the placed items.
    commands.AfterLayout([this] { RebuildToolsMenu(); });
}

void TToolsController::act_ConfigToolsExecute() {
    TConfigureToolsForm dialog(
        host.DialogOwner(), *tools, [this](const TTools& list) { ApplyTools(list); }, IsShortCutUsed);
    dialog.exec();
}

void TToolsController::RebuildToolsMenu() {
    QMenu* menu = host.ToolsMenu();
    for (TAction* a : actions)
        delete a;
    actions.clear();
    if (menu)
        while (!menu->actions().isEmpty() && menu->actions().last()->property("qvTag").toInt() != 0)
            delete menu->actions().last();
    if (!menu || tools->GetCount() == 0)
        return;
    QAction* separator = menu->addSeparator();
    separator->setProperty("qvTag", 1);
    for (int i = 0; i < tools->GetCount(); ++i) {
        const TTool* tool = tools->GetTool(i);
        std::string caption;
        if (CurrentLanguage)
            CurrentLanguage->GetUserToolItem(tool->GetName(), caption);
        else
            caption = tool->GetName();
        auto* action = new TAction(QString("act_UserTool%1").arg(i), host.ActionOwner());
        action->setText(QString::fromStdString(caption));
        action->setProperty("qvTag", 1);
        const int key = tool->GetShortcut() & 0xFFFF;
        if (key != 0) {
            // Only the first holder of a key answers it; a later one shows it but keeps it on record.
            const bool taken = host.KeyTaken(key);
            action->setShortcut(QKeySequence(ShortCutToQtKey(static_cast<TShortCut>(key))));
            action->setShortcutContext(taken ? Qt::WidgetShortcut : Qt::ApplicationShortcut);
        }
        const std::string name = tool->GetName();
        action->OnExecute = [this, i](TAction&) {
            if (i < tools->GetCount())
                RunTool(*tools->GetTool(i));
        };
        action->OnUpdate = [](TAction& a) { a.setEnabled(true); };
        action->setEnabled(true);
        if (auto* owner = qobject_cast<QWidget*>(host.ActionOwner()))
            owner->addAction(action);
        menu->addAction(action);
        actions.push_back(action);
    }
}

void TToolsController::RunTool(const TTool& tool) {
    if (tool.GetControlOption(TTool::SaveActiveFile) && !host.SaveActiveEditor())
        return;
    if (tool.GetControlOption(TTool::SaveAllFiles) && !host.SaveAllEditors())
        return;
    auto entry = std::make_shared<TRunEntry>();
    TToolRunRequest request = MakeToolRunRequest(tool, host.MacroValues(), host.InstallDir(), host.PipeBufferSize());
    // A console program gets a console window, unless its output is captured into the IDE: that output is shown
    // when the run ends, and the window would only cover the questions that come then (reload a changed file?).
    if (request.ExeKind == 0 && !tool.GetCaptureOutput()) {
        entry->console = std::make_unique<TConsoleForm>(
            ConsoleSettingsFile(QCoreApplication::applicationDirPath().toStdString()), nullptr);
        entry->console->setWindowTitle(QString::fromStdString(request.CommandLine));
        entry->sink = std::make_unique<TConsoleWindowSink>(entry->console.get());
    }
    // The run's thread ends with WM_QV_TOOLDONE to this controller, which outlives it (its end waits for every
    // run); the entry travels weakly, as it may be freed first.
    std::weak_ptr<TRunEntry> weak = entry;
    entry->run = std::make_unique<TToolRun>(std::move(request), entry->sink.get(), [this, weak](TToolRun*) {
        PostToMainThread(this, [this, weak] {
            if (auto e = weak.lock()) {
                TWindowMessage done;
                done.Msg = WM_QV_TOOLDONE;
                done.Object = e;
                Dispatch(done);
            }
        });
    });
    if (entry->console) {
        entry->console->SetRunner(entry->run->Console());
        entry->console->show();
    }
    running.push_back(entry);
    entry->run->Start();
}

void TToolsController::Dispatch(TWindowMessage& message) {
    if (message.Msg == WM_QV_TOOLDONE)
        ToolDone(std::move(message.Object));
}

bool TToolsController::event(QEvent* event) {
    return DeliverPostedMessage(*this, event) || QObject::event(event);
}

void TToolsController::ToolDone(std::shared_ptr<void> done) {
    auto entry = std::static_pointer_cast<TRunEntry>(done);
    auto it = std::find(running.begin(), running.end(), entry);
    if (closing || it == running.end())
        return;
    entry->run->Wait();
    const TTool& tool = entry->run->Tool();
    if (tool.GetControlOption(TTool::BeepWhenDone))
        host.Beep();
    if (tool.GetCaptureOutput()) {
        std::string line = "Exit code = " + std::to_string(entry->run->ExitCode());
        std::string text = entry->run->GetConsoleText();
        if (!entry->run->Error().empty())
            text += entry->run->Error() + "\n";
        switch (tool.GetOutputMode()) {
        case 0:
            host.ShowInMessageWindow(text, line);
            break;
        case 1:
            host.InsertInNewFile(text + line);
            break;
        case 2:
            host.InsertInActiveEditor(text + line);
            break;
        default:
            break;
        }
    }
    if (entry->console)
        entry->console->SetRunner(nullptr);
    running.erase(std::find(running.begin(), running.end(), entry));
    host.CheckChangedFiles();
}

void TToolsController::StopRunningTools() {
    closing = true;
    for (auto& entry : running) {
        if (entry->console)
            entry->console->SetRunner(nullptr);
        entry->run->Stop();
        entry->run->Wait();
    }
    running.clear();
    // The stopped runs are gone; should the close be cancelled, later runs report as before.
    closing = false;
}

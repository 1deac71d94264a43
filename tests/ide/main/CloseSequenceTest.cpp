/*
 * Runs the closing of the IDE against fake links that append each call to one list, so both the
 * steps and their order can be compared. Closing has two stages: cancel points, where a prompt or
 * an editor that stays open can still stop it, and the finish, which saves the layout and the
 * browsed folder and frees what is left. Message boxes are answered from a script. Each case
 * starts with a fresh run, because calls, answers and flags pile up in it.
 */
#include "CloseSequence.h"

#include "IdeTestSupport.h"
#include "PromptService.h"

namespace {
// The call list must be declared before the links, which are built on it and write into it.
struct TRun {
    std::vector<std::string> calls;
    TFakeLinks links{calls};
    TScriptedPromptService prompts;
    TCloseFlags flags;
};
using V = std::vector<std::string>;
} // namespace

// The rows show how far a close gets. A cancelled build prompt leaves the call list empty even
// with a debugger running, and an editor that stays keeps the project group from being closed.
TEST(CloseSequence, CancelPointsTable) {
    struct TCase {
        const char* what;
        std::function<void(TFakeLinks&)> set;
        std::vector<int> answers;
        bool goesOn;
        V calls;
        // Expected flag after the run; it stays set when the editors cancel after the tools were
        // stopped.
        bool closingTools;
    } cases[] = {
        {"nothing running", [](TFakeLinks&) {}, {}, true, {"CloseAllEditors"}, false},
        {"build, Cancel", [](TFakeLinks& l) { l.buildRunning = l.debugger = true; }, {IDCANCEL}, false, {}, false},
        {"build, OK",
         [](TFakeLinks& l) { l.buildRunning = true; },
         {IDOK},
         true,
         {"StopBuild", "CloseAllEditors"},
         false},
        {"editor prompt cancelled",
         [](TFakeLinks& l) { l.debugger = l.tools = l.editorStays = l.group = true; },
         {},
         false,
         {"FreeDebugger", "StopTools", "CloseAllEditors"},
         true},
        {"project prompt cancelled",
         [](TFakeLinks& l) { l.group = l.groupCancels = true; },
         {},
         false,
         {"CloseAllEditors", "CloseProjectGroup"},
         false},
        {"group closes",
         [](TFakeLinks& l) { l.group = true; },
         {},
         true,
         {"CloseAllEditors", "CloseProjectGroup"},
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TRun run;
        // Declared after the run, so the scope ends before the prompt service it installed is
        // destroyed.
        TPromptServiceScope scope(run.prompts);
        for (int a : c.answers)
            run.prompts.Answer(a);
        c.set(run.links);
        EXPECT_EQ(RunCloseCancelPoints(run.links.Links(), run.flags), c.goesOn);
        EXPECT_EQ(run.calls, c.calls);
        EXPECT_EQ(run.flags.ClosingTools, c.closingTools);
        // As many boxes as answers: a case without a running build must ask nothing.
        EXPECT_EQ(run.prompts.shown.size(), c.answers.size());
        EXPECT_EQ(run.prompts.unexpected, 0);
        if (!c.answers.empty()) {
            EXPECT_EQ(run.prompts.shown[0].text, "It is doing building command, do you want to stop it?");
        }
    }
}

TEST(CloseSequence, FinishKeepsTheFolderWhenNoDirectoryWindowAnswers) {
    TRun run;
    std::optional<std::string> browsed;
    TShellCloseSteps shell;
    shell.SaveDockingLayout = [&run] { run.calls.push_back("SaveDockingLayout"); };
    // Captured by reference, so the value assigned to browsed later is what the second finish
    // gets.
    shell.DirectoryWindowFolder = [&browsed] { return browsed; };
    std::string folder = "/kept";
    FinishClose(run.links.Links(), shell, folder);
    EXPECT_EQ(folder, "/kept");
    EXPECT_EQ(run.calls, (V{"SaveDockingLayout", "FreeHighlighters"}));
    run.calls.clear();
    browsed = "/browsed";
    // With a parser running, its stop falls between saving the layout and freeing the
    // highlighters.
    run.links.parser = true;
    FinishClose(run.links.Links(), shell, folder);
    EXPECT_EQ(folder, "/browsed");
    EXPECT_EQ(run.calls, (V{"SaveDockingLayout", "StopParser", "FreeHighlighters"}));
}

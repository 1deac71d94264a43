// Bramble with links that append every path it is asked to open to the file $QV_OPEN_LOG, one a line, and
// report success. The two-process tests run it where the real program's open is not built yet. With
// $QV_FAIL_START set its wiring binds a command the table lacks, and the message shown is logged instead. With
// $QV_CLOSE_BOXES set every message box is logged and closed as it shows, also those that come before the wiring.
#include <cstdlib>
#include <fstream>
#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>

#include "Bramble.h"
#include "CommandRegistry.h"
#include "PromptService.h"

namespace {

bool Log(const char* kind, const std::string& path) {
    if (const char* log = std::getenv("QV_OPEN_LOG")) {
        std::ofstream out(log, std::ios::app);
        out << kind << ' ' << path << '\n';
    }
    return true;
}

class TLoggingEditors : public TEditorLink {
public:
    bool OpenFile(const std::string& path) override { return Log("file", path); }
};

class TLoggingProjects : public TProjectLink {
public:
    TProject* OpenProjectInGroup(const std::string& path, bool) override {
        Log("project", path);
        return nullptr;
    }
    void OpenProjectGroup(const std::string& path) override { Log("group", path); }
};

// The messages go to the log, answered as read.
class TLoggingPrompts : public TScriptedPromptService {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override {
        Log("message", text);
        return TScriptedPromptService::MessageBox(text, caption, flags);
    }
};

class TBoxCloser : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* box = qobject_cast<QMessageBox*>(watched); box && event->type() == QEvent::Show) {
            Log("message", box->text().toStdString());
            QMetaObject::invokeMethod(box, &QMessageBox::close, Qt::QueuedConnection);
        }
        return false;
    }
};

// Made with the application, before anything of the start can show a box.
void CloseBoxes() {
    if (std::getenv("QV_CLOSE_BOXES"))
        qApp->installEventFilter(new TBoxCloser);
}
Q_COREAPP_STARTUP_FUNCTION(CloseBoxes)

class TLoggingLinks : public TWiredSubsystems {
public:
    TLoggingEditors Editors;
    TLoggingProjects Projects;
};

} // namespace

int main(int argc, char** argv) {
    return BrambleMain(argc, argv, [](TMainForm& form, TLinks& links) {
        if (std::getenv("QV_FAIL_START")) {
            static TLoggingPrompts prompts;
            SetPromptService(&prompts);
            form.Commands().Bind(
                "act_NoSuchCommand", [] {}, [] { return true; });
        }
        auto logging = std::make_unique<TLoggingLinks>();
        links.Editors = &logging->Editors;
        links.Projects = &logging->Projects;
        return logging;
    });
}

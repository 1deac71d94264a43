/*
 * Creates a fixed set of tool windows and deletes them again through process-wide pointers.
 * CreateSingleWindows fills each pointer and collects the object names as it goes;
 * FreeSingleWindows takes the same pointers in reverse. They are null before the first creation
 * and after the freeing. TToolWindowShell is a captioned window with a blank client area.
 */
#include "SingleWindows.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "CaptionStrip.h"

TMessageForm* MessageForm = nullptr;
TLocalsForm* LocalsForm = nullptr;
TWatchForm* WatchForm = nullptr;
TMemoryForm* MemoryForm = nullptr;
TInspectorForm* InspectorForm = nullptr;
TFullScreenForm* FullScreenForm = nullptr;
TFuncViewForm* FuncViewForm = nullptr;
TDirFileForm* DirFileForm = nullptr;
TFileTreeForm* FileTreeForm = nullptr;
TConsoleForm* ConsoleForm = nullptr;

TToolWindowShell::TToolWindowShell(const QString& name, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Tool) {
    setObjectName(name);
    setWindowTitle(caption);
    resize(300, 200);
    // A caption strip over an empty client area, so that a docked shell reads as the window it stands for.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AddCaptionStrip(this, layout, caption);
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    // A plain child widget paints no background of its own, so without this the white set below
    // would not show.
    client->setAutoFillBackground(true);
    QPalette cp = client->palette();
    cp.setColor(QPalette::Window, Qt::white);
    client->setPalette(cp);
    layout->addWidget(client, 1);
}

void TToolWindowShell::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps Qt from carrying out the close, so the object survives and its
    // pointer stays valid.
    event->ignore();
    hide();
}

namespace {

// T follows from the pointer's type. A window already in global is not deleted, so Free must come
// before a second Make.
template <class T> T* Make(T*& global, const char* name, const char* caption, QWidget* owner, QStringList& order) {
    global = new T(name, caption, owner);
    order << name;
    return global;
}

// Clearing the pointer makes a repeated call harmless, since deleting null does nothing.
template <class T> void Free(T*& global) {
    delete global;
    global = nullptr;
}

} // namespace

QStringList CreateSingleWindows(QWidget* owner) {
    QStringList order;
    Make(MessageForm, "MessageForm", "Message", owner, order);
    Make(LocalsForm, "LocalsForm", "Locals", owner, order);
    Make(WatchForm, "WatchForm", "Watch", owner, order);
    Make(MemoryForm, "MemoryForm", "Memory", owner, order);
    Make(InspectorForm, "InspectorForm", "Inspector", owner, order);
    Make(FullScreenForm, "FullScreenForm", "Full Screen", owner, order);
    Make(FuncViewForm, "FuncViewForm", "Functions", owner, order);
    Make(DirFileForm, "DirFileForm", "Directory", owner, order);
    Make(FileTreeForm, "FileTreeForm", "File Tree", owner, order);
    Make(ConsoleForm, "ConsoleForm", "Consoler", owner, order);
    return order;
}

void FreeSingleWindows() {
    Free(ConsoleForm);
    Free(FileTreeForm);
    Free(DirFileForm);
    Free(FuncViewForm);
    Free(FullScreenForm);
    Free(InspectorForm);
    Free(MemoryForm);
    Free(WatchForm);
    Free(LocalsForm);
    Free(MessageForm);
}

/*
 * Shows the progress of a file search that runs on a worker thread, and ties the window's life to
 * that run. The first show starts the thread; the sink carries its progress and hits to the main
 * thread through a shared call queue. When the run ends it posts a close. Cancel and Escape only
 * ask it to stop, while closing or destroying the window also waits for it, serving the queue
 * meanwhile.
 */
#include "SearchingFilesForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Language.h"
#include "MainThreadCalls.h"
#include "MainThreadWait.h"

namespace {

// The run's lines and progress, handed to the main thread: progress posted, each file's lines waited for.
class TMainThreadSink : public TFindInFilesSink {
public:
    TMainThreadSink(std::shared_ptr<TMainThreadCalls> calls, QPointer<TSearchingFilesForm> window,
                    TSearchingFilesForm::TLineSink lines)
        : calls(std::move(calls)), window(std::move(window)), lines(std::move(lines)) {}

    void ShowListing() override {
        const std::string text = LanguageText("form_searching", 47002, "Generating searching file list...");
        Show(text);
    }
    void ShowSearchingFile(const std::string& path) override {
        Show(ReplacePlaceholder(LanguageText("form_searching", 47003, "Searching in %s"), path));
    }
    void Lines(const std::vector<TFindHit>& hits) override {
        // Call returns after the main thread has run the function, which is why hits can be
        // captured by reference.
        calls->Call([this, &hits] { lines(hits); });
    }

private:
    void Show(const std::string& text) {
        // A posted call may run after the window has gone, so it takes copies and tests the
        // pointer on the main thread.
        QPointer<TSearchingFilesForm> w = window;
        calls->Post([w, text] {
            if (w)
                w->label_Info->setText(QString::fromStdString(text));
        });
    }

    std::shared_ptr<TMainThreadCalls> calls;
    QPointer<TSearchingFilesForm> window;
    TSearchingFilesForm::TLineSink lines;
};

} // namespace

TSearchingFilesForm::TSearchingFilesForm(QWidget* owner, TFindInFilesRequest value, TLineSink lineSink)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      calls(TMainThreadCalls::Create()) {
    // The thread object is made before label_Info exists; that works because nothing runs until
    // Start.
    Thread = std::make_unique<TFindInFilesThread>(
        std::move(value), std::make_shared<TMainThreadSink>(calls, QPointer<TSearchingFilesForm>(this), lineSink));
    setObjectName("SearchingFilesForm");
    // Closing deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(LanguageText("form_searching", 47001, "Searching Files...")));
    auto* layout = new QVBoxLayout(this);
    label_Info = new QLabel(this);
    label_Info->setObjectName("label_Info");
    label_Info->setWordWrap(true);
    label_Info->setMinimumWidth(320);
    btn_Cancel = new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20102, "Cancel")), this);
    btn_Cancel->setObjectName("btn_Cancel");
    layout->addWidget(label_Info);
    layout->addWidget(btn_Cancel, 0, Qt::AlignHCenter);
    // Cancel only asks the run to stop; the window closes when it has.
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { Thread->Terminate(); });
}

// Covers a window destroyed without a close, for example by its owner.
TSearchingFilesForm::~TSearchingFilesForm() {
    Thread->Terminate();
    WaitForWorker();
}

void TSearchingFilesForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Start();
}

void TSearchingFilesForm::Start() {
    // A window can be shown more than once, but the search runs once.
    if (Thread->Started())
        return;
    QPointer<TSearchingFilesForm> self(this);
    std::shared_ptr<TMainThreadCalls> queue = calls;
    Thread->Start([self, queue] {
        // The close is posted because widgets may be used only on the main thread. The lambda
        // holds its own reference to the queue and does not touch this.
        queue->Post([self] {
            if (self)
                self->close();
        });
        queue->Wake();
    });
}

// A plain join could deadlock: the worker may be blocked in Call until the main thread runs its
// function. So the queue is served in each round until the thread has finished.
void TSearchingFilesForm::WaitForWorker() {
    if (!Thread->Started() || waiting)
        return;
    waiting = true;
    WaitServing(
        [this] {
            calls->Serve();
            return Thread->Finished();
        },
        [this](int ms) { calls->WaitForWork(ms); });
    // Runs what was posted between the last round and the end of the thread.
    calls->Serve();
    Thread->Join();
    waiting = false;
}

// Asks for the stop first, so the wait does not last for the whole search.
void TSearchingFilesForm::closeEvent(QCloseEvent* event) {
    Thread->Terminate();
    // A close that comes while the wait runs (the run's own close) is the same close.
    if (waiting) {
        // The window must outlive the wait that is still on the stack, and an accepted close would
        // delete it.
        event->ignore();
        return;
    }
    WaitForWorker();
    event->accept();
}

// Escape acts like Cancel: the window stays until the run has ended and posts its close.
void TSearchingFilesForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Thread->Terminate();
        return;
    }
    QWidget::keyPressEvent(event);
}

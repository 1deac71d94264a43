#pragma once
// "Searching Files...": the small progress window of a Find in Files run. It owns the worker thread, starts it
// when shown, lets Cancel ask it to stop, and closes when the run has ended; the hit lines go to whoever the
// command named, one call of the main thread per file.
#include <atomic>
#include <functional>
#include <memory>

#include <QWidget>

#include "FindInFilesThread.h"

class QLabel;
class QPushButton;
class TMainThreadCalls;

class TSearchingFilesForm : public QWidget {
    Q_OBJECT
public:
    using TLineSink = std::function<void(const std::vector<TFindHit>& lines)>;
    TSearchingFilesForm(QWidget* owner, TFindInFilesRequest request, TLineSink sink);
    ~TSearchingFilesForm() override;

    // The run has ended (the window then closes itself).
    bool Finished() const { return Thread->Finished(); }
    void Cancel() { Thread->Terminate(); }
    std::unique_ptr<TFindInFilesThread> Thread;

    QLabel* label_Info = nullptr;
    QPushButton* btn_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Start();
    // Waits for the worker, serving its calls meanwhile.
    void WaitForWorker();

    std::shared_ptr<TMainThreadCalls> calls;
    bool waiting = false;
};

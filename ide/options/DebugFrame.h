#pragma once
// The Debug page: whether the editors fetch detail information of source lines, the delay before captured
// program output is read, and the pipe buffer size. The numbers are kept as typed until the page is saved.
#include "EnvOptions.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

class TDebugFrame : public QWidget {
public:
    explicit TDebugFrame(QWidget* owner);

    // The check box and the two numbers as decimal text; clears Modified.
    void LoadOptions(bool detailInfo, int captureOutputDelay, int pipeBufferSize);
    enum class TSaveResult { Unchanged, Stored, Refused };
    // When Modified: the page's values, the numbers clamped (delay 100..1000 ms, pipe 10..1024 KB), into values.
    // A field that is not a whole number is refused with a message (RefusedField names it); values stay untouched.
    TSaveResult SaveOptions(TDebugOptionValues& values);
    bool IsModified() const { return Modified; }
    void ApplyLanguage();

    // Something of the page changed (the dialog updates its Apply button).
    std::function<void()> OnChange;

    bool Modified = false;
    QLineEdit* RefusedField = nullptr;
    QCheckBox* chkbox_DetailInfo;
    QLabel* label_CaptureOutputDelay;
    QLineEdit* edit_CaptureOutputDelay;
    QLabel* label_PipeBufferSize;
    QLineEdit* edit_PipeBufferSize;

private:
    void Changed();
    bool loading = false;
};

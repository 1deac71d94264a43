/*
 * Turns a signal into a text dump of the visible widgets. The constructor sets up a pipe, a
 * SIGUSR1 handler and a socket notifier; the handler's byte wakes the event loop, and Read drains
 * the pipe and queues the writing of the file. Describe then walks the top-level windows, while
 * DescribeWidget calls itself for the children and hands item views to DescribeRows. The pipe ends
 * are file-scope state shared by the handler and the one active probe.
 */
#include "TestProbe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTimer>
#include <QTreeView>

#include "EditorForm.h"
#include "MessageForm.h"
#include "SynEdit.h"

namespace {

// A signal handler gets no object, so the pipe ends live here. -1 means that no probe is active;
// the constructor tests this to keep a second probe idle.
int pipeRead = -1, pipeWrite = -1;

// Does no more than a write, which a signal handler may call. errno is put back because the signal
// can land between a failed call and the code that reads its errno.
extern "C" void WriteProbeSignalToPipe(int) {
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already asks for a description.
    [[maybe_unused]] const ssize_t written = write(pipeWrite, &byte, 1);
    errno = savedErrno;
}

// One line of text: line breaks and tabs as the escapes a reader of a line-based file expects.
QString OneLine(QString text) {
    // The backslash goes first: done last, it would double the backslashes that the other two
    // replacements put in.
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\t', "\\t");
    return text;
}

constexpr int MostRows = 2000;

// rows is shared by the whole recursion, so MostRows limits the view and not one level. A row is
// counted after its children, so the output can pass the limit by the number of open parents.
void DescribeRows(QString& out, const QString& indent, const QAbstractItemView& view, const QModelIndex& parent,
                  int depth, int& rows) {
    const QAbstractItemModel* model = view.model();
    const auto* tree = qobject_cast<const QTreeView*>(&view);
    for (int r = 0; r < model->rowCount(parent) && rows < MostRows; ++r, ++rows) {
        QStringList columns;
        for (int c = 0; c < model->columnCount(parent); ++c)
            columns << OneLine(model->index(r, c, parent).data(Qt::DisplayRole).toString());
        const QModelIndex index = model->index(r, 0, parent);
        // The current cell may be in any column; moving it to column 0 lets it match the row's
        // index.
        const bool current = view.currentIndex().isValid() && view.currentIndex().siblingAtColumn(0) == index;
        // A row in sight gets the middle of its first cell in its window, after a tab, for a click.
        QString place;
        if (const QRect cell = view.visualRect(index); cell.isValid() && view.viewport()->rect().intersects(cell)) {
            const QPoint middle = view.viewport()->mapTo(view.window(), cell.center());
            place = QString("\tat=%1,%2").arg(middle.x()).arg(middle.y());
        }
        out += indent + (current ? "row* " : "row ") + QString(depth * 2, ' ') + columns.join(" | ") + place + '\n';
        if (tree && tree->isExpanded(index))
            DescribeRows(out, indent, view, index, depth + 1, rows);
    }
}

void DescribeWidget(QString& out, QWidget& widget, int depth) {
    const QString indent(depth * 2, ' ');
    QString line = indent + widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        line += " name=" + widget.objectName();
    if (widget.isWindow())
        line += " window";
    if (!widget.windowTitle().isEmpty())
        line += " title=\"" + OneLine(widget.windowTitle()) + '"';
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    line += QString(" at=%1,%2 size=%3x%4").arg(at.x()).arg(at.y()).arg(widget.width()).arg(widget.height());
    QString text;
    if (auto* label = qobject_cast<QLabel*>(&widget))
        text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        text = button->text() + (button->isCheckable() ? (button->isChecked() ? " [on]" : " [off]") : "");
    else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        text = edit->text();
    else if (auto* combo = qobject_cast<QComboBox*>(&widget))
        text = combo->currentText();
    else if (auto* tabs = qobject_cast<QTabBar*>(&widget); tabs && tabs->currentIndex() >= 0)
        text = tabs->tabText(tabs->currentIndex());
    else if (auto* bar = qobject_cast<QScrollBar*>(&widget))
        text = QString("%1 of %2").arg(bar->value()).arg(bar->maximum());
    if (!text.isEmpty())
        line += " text=\"" + OneLine(text) + '"';
    out += line + '\n';

    const QString inner = indent + "  ";
    for (const QByteArray& name : widget.dynamicPropertyNames())
        if (name.startsWith("probe"))
            for (const QString& entry : widget.property(name).toStringList())
                out += inner + QString::fromLatin1(name) + ": " + OneLine(entry) + '\n';
    // A header's model is its view's: its rows are that view's.
    if (auto* view = qobject_cast<QAbstractItemView*>(&widget);
        view && view->model() && !qobject_cast<QHeaderView*>(view)) {
        // Starts from the view's root index, so a view rooted at a branch lists that branch alone,
        // and with a fresh count for this view.
        int rows = 0;
        DescribeRows(out, inner, *view, view->rootIndex(), 0, rows);
    } else if (auto* messages = qobject_cast<TMessageListView*>(&widget)) {
        // The lines in sight, the selected one marked, each with the middle of its start in its window, for a click.
        const TMessageForm* form = nullptr;
        for (QWidget* w = messages->parentWidget(); w && !form; w = w->parentWidget())
            form = qobject_cast<const TMessageForm*>(w);
        if (form) {
            const TMessageFormModel& model = form->Model;
            for (int i = model.TopIndex; i < model.Count() && i < model.TopIndex + messages->VisibleRows(); ++i) {
                // Row n in sight, counted from 0, has its middle at n * ItemHeight + ItemHeight /
                // 2, so the third one lies two and a half heights down the viewport.
                const QPoint start = messages->viewport()->mapTo(
                    messages->window(),
                    QPoint(40, (i - model.TopIndex) * TMessageListView::ItemHeight + TMessageListView::ItemHeight / 2));
                out += inner + (i == model.Selected ? "row* " : "row ") +
                       OneLine(QString::fromStdString(model.Lines()[size_t(i)].Text)) +
                       QString("\tat=%1,%2\n").arg(start.x()).arg(start.y());
            }
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        // Each tab with the middle of its rectangle in its window, for a click.
        for (int i = 0; i < tabs->count(); ++i) {
            const QPoint middle = tabs->mapTo(tabs->window(), tabs->tabRect(i).center());
            out += inner + (i == tabs->currentIndex() ? "tab* " : "tab ") + OneLine(tabs->tabText(i)) +
                   QString("\tat=%1,%2\n").arg(middle.x()).arg(middle.y());
        }
    } else if (auto* edit = dynamic_cast<TSynEdit*>(&widget)) {
        for (int i = 1; i <= edit->LineCount() && i <= MostRows; ++i)
            out += inner + "line " + OneLine(QString::fromUtf8(edit->LineText(i))) + '\n';
    } else if (auto* editor = qobject_cast<TEditorForm*>(&widget)) {
        // The pair the editor holds and paints, as it stands.
        const TEditorForm::TBracePair pair = editor->BracePair();
        // Positions count from 1, so a 0 in either column means no pair. y is the line and is
        // written before x.
        if (pair.OpenPos.x() > 0 && pair.ClosePos.x() > 0)
            out += inner + QString("brace %1 %2 %3 %4\n")
                               .arg(pair.OpenPos.y())
                               .arg(pair.OpenPos.x())
                               .arg(pair.ClosePos.y())
                               .arg(pair.ClosePos.x());
        else
            out += inner + "brace none\n";
    }
    // Child windows are left out because Describe meets them among the top-level widgets. A hidden
    // child is left out with all that is below it.
    for (QObject* child : widget.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && w->isVisible())
            DescribeWidget(out, *w, depth + 1);
}

} // namespace

// An early return leaves notifier null, which is how the destructor knows that there is nothing to
// undo.
TTestProbe::TTestProbe(QObject* parent) : QObject(parent) {
    const char* name = std::getenv("QUARVEL_TEST_PROBE");
    if (!name || !*name || pipeRead >= 0)
        return;
    int fds[2];
    // Non-blocking serves both ends: the handler cannot hang on a full pipe, and the loop in Read
    // ends once the pipe is empty. Close-on-exec keeps the pipe out of programs started from here.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Both ends are stored before the handler is installed, since the handler writes to pipeWrite
    // at once.
    pipeRead = fds[0];
    pipeWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = WriteProbeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    file = QString::fromLocal8Bit(name);
    notifier = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TTestProbe::Read);
}

// The signal is ignored first: a late SIGUSR1 must not write to a closed descriptor, and its
// default action would end the process. The notifier goes before the descriptor that it watches.
TTestProbe::~TTestProbe() {
    if (!notifier)
        return;
    signal(SIGUSR1, SIG_IGN);
    delete notifier;
    close(pipeRead);
    close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

// Takes all waiting bytes, so signals that came close together give one description.
void TTestProbe::Read() {
    char byte;
    while (read(pipeRead, &byte, 1) == 1) {
    }
    // Behind what is queued already: the events that came before the signal have acted by then.
    QTimer::singleShot(0, this, [this] {
        // If the file cannot be opened, the last description stays in place. The timer is bound to
        // this object, so nothing runs after the probe is gone.
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(Describe().toUtf8());
            out.commit();
        }
    });
}

QString TTestProbe::Describe() {
    QString out;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            DescribeWidget(out, *window, 0);
    return out;
}

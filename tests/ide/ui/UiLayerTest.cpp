/*
 * Exercises the widgets and helpers beneath the main window: idle updates, actions, window
 * messages, the MDI area and the small dialogs. Posted work only arrives when a test pumps the
 * event loop, so many tests check the state before and after processEvents to tell queued work
 * from direct calls. Modal dialogs block their caller, so the clicks that close them are queued on
 * a zero timer beforehand. Some tests go through process-wide state, such as the application
 * title, the main message sink and AboutAuthorForm.
 */
#include "AboutForm.h"
#include "Action.h"
#include "ApplicationPrompts.h"
#include "LogoForm.h"
#include "MainThreadWait.h"
#include "MdiArea.h"
#include "PromptService.h"
#include "WindowMessage.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(ApplicationPrompts, TheTitleCaptionsBoxesButIsNotAddedToWindowTitles) {
    TApplicationPrompts::SetTitle("Quarvel title test");
    EXPECT_EQ(ApplicationTitle(), "Quarvel title test");
    // As the toolkit's display name the title would be appended to every window's title on the desktop.
    EXPECT_NE(QGuiApplication::applicationDisplayName(), "Quarvel title test");
}

TEST(IdleUpdater, RequestsCoalesceIntoOnePass) {
    int passes = 0;
    TIdleUpdater updater([&] { ++passes; });
    updater.RequestUpdate();
    updater.RequestUpdate();
    updater.RequestUpdate();
    // The requests only leave a pass pending; the handler has not run before the event loop turns.
    EXPECT_EQ(passes, 0);
    QApplication::processEvents();
    EXPECT_EQ(passes, 1);
    // A second turn shows that the merged requests left nothing else queued.
    QApplication::processEvents();
    EXPECT_EQ(passes, 1);
}

TEST(IdleUpdater, APassIsNeverNested) {
    int depth = 0, maxDepth = 0, passes = 0;
    // The handler needs the updater that is constructed from it, so it goes through a pointer that
    // is filled in before the first pass runs.
    TIdleUpdater* self = nullptr;
    TIdleUpdater updater([&] {
        ++passes;
        // The depth is raised before it is compared, so a plain pass records 1 and a nested one
        // would record 2.
        maxDepth = std::max(maxDepth, ++depth);
        self->UpdateNow(); // an update handler that asks for an update again
        --depth;
    });
    self = &updater;
    updater.UpdateNow();
    // The inner UpdateNow returned without calling the handler, and no second pass made up for it
    // before the outer call returned.
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(maxDepth, 1);
}

TEST(IdleUpdater, MenuShowRunsThePassFirst) {
    QObject owner;
    int passes = 0;
    TIdleUpdater updater([&] { ++passes; });
    QMenu menu;
    updater.WatchMenu(&menu);
    // The signal is emitted by hand, so no menu has to pop up. The count is right without
    // processEvents, which shows that the pass runs inside the signal, while the menu can still
    // take on the new states.
    emit menu.aboutToShow();
    EXPECT_EQ(passes, 1);
}

TEST(Actions, ExecuteAndUpdateHandlers) {
    QObject owner;
    TActionList list;
    // The owner is declared before the list, so the list is destroyed first and the owner deletes
    // the actions afterwards.
    auto* a = new TAction("act_Test", &owner);
    auto* b = new TAction("act_Other", &owner);
    list.Add(a);
    list.Add(b);
    int runs = 0;
    a->OnUpdate = [](TAction& act) { act.setEnabled(false); };
    a->OnExecute = [&](TAction&) { ++runs; };
    list.UpdateAll();
    EXPECT_FALSE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled()); // no Update handler: keeps its state
    b->trigger();                // no Execute handler: nothing happens
    // The update pass left this action disabled, so it is enabled by hand before the trigger that
    // has to count.
    a->setEnabled(true);
    a->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.Find("act_Other"), b);
    // An unknown name gives null, so a caller has to check the result before using it.
    EXPECT_EQ(list.Find("act_None"), nullptr);
}

// A checkable command's mark is its own: a trigger does not turn it over, and after the command ran (by a trigger,
// as menus and keys run it, by its tool button, or by a direct Execute) the update handler shows the state it left.
TEST(Actions, ACheckableCommandsMarkShowsTheStateItsExecutionLeft) {
    struct TCase {
        const char* name;
        // What the execution does to the state, given the action.
        std::function<void(TAction&, bool&)> execute;
        // The state expected after one execution that starts from off.
        bool turnsOn;
    } cases[] = {
        // Turns the mark over and follows it, as the class library's handlers do.
        {"follows its mark",
         [](TAction& a, bool& on) {
             // Starting unchecked, this sets the mark and on becomes true. Had the trigger already
             // turned the mark over, the handler would turn it back and on would end false, so
             // this case catches a toolkit toggle that gets through.
             a.setChecked(!a.isChecked());
             on = a.isChecked();
         },
         true},
        {"turns its state over", [](TAction&, bool& on) { on = !on; }, true},
        {"has nothing to act on", [](TAction&, bool&) {}, false},
    };
    // Three ways times three cases give nine runs, each with a new bar, action and state, so
    // nothing carries over from the run before.
    const char* ways[] = {"triggered", "clicked", "executed"};
    for (const TCase& c : cases)
        for (const std::string way : ways) {
            QToolBar bar;
            auto* a = new TAction("act_Test", &bar);
            bool on = false;
            a->OnExecute = [&](TAction& act) { c.execute(act, on); };
            // The update handler copies the state into the mark. Without an update after the
            // execution, the case that changes only its state would leave the mark unchecked.
            a->OnUpdate = [&on](TAction& act) { act.setChecked(on); };
            a->setCheckable(true);
            bar.addAction(a);
            // The bar makes the tool button for the action. It keeps a checked state of its own,
            // which a click could turn over, so it is checked apart from the action's.
            auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(a));
            ASSERT_NE(button, nullptr);
            if (way == "triggered")
                a->trigger();
            else if (way == "clicked")
                button->click();
            else
                a->Execute();
            EXPECT_EQ(on, c.turnsOn) << c.name << ", " << way;
            EXPECT_EQ(a->isChecked(), on) << c.name << ", " << way;
            EXPECT_EQ(button->isChecked(), on) << c.name << ", " << way;
        }
}

namespace {
// Records what reaches it. It is a QObject so that messages can be posted to it through the event
// queue, and a TMessageTarget so that they end in Dispatch.
class TReceiver : public QObject, public TMessageTarget {
public:
    std::vector<TWindowMessage> got;
    // The thread of the latest Dispatch, by which a test tells where a message sent from a worker
    // was handled.
    std::thread::id handledOn;
    void Dispatch(TWindowMessage& m) override {
        handledOn = std::this_thread::get_id();
        // The text length serves as a recognisable answer: "hello" gives 5 and a message without
        // text gives 0. It is set before the copy is stored, so the recorded message carries it
        // too.
        m.Result = static_cast<int64_t>(m.Text.size());
        got.push_back(m);
    }
    // Posted messages arrive as events. Those that DeliverPostedMessage does not claim must go on
    // to QObject::event, or the object would lose its ordinary event handling, queued calls
    // included.
    bool event(QEvent* e) override { return DeliverPostedMessage(*this, e) || QObject::event(e); }
};
} // namespace

TEST(WindowMessages, PostCarriesACopyOfItsText) {
    TReceiver receiver;
    {
        // The name and the message both go out of scope before the event loop runs, so the text
        // can only arrive intact if posting made its own copy.
        std::string name = "/src/a.c";
        TWindowMessage m;
        m.Msg = WM_QV_FILEPARSED;
        m.Text = name;
        m.HasText = true;
        m.LParam = 7;
        PostWindowMessage(&receiver, m);
        name.assign("overwritten by the sender");
    }
    // Posting does not call the receiver, even on the receiver's own thread.
    EXPECT_TRUE(receiver.got.empty());
    QApplication::processEvents();
    ASSERT_EQ(receiver.got.size(), 1u);
    EXPECT_EQ(receiver.got[0].Text, "/src/a.c");
    EXPECT_EQ(receiver.got[0].LParam, 7);
}

TEST(WindowMessages, SendFromAWorkerIsServedByTheMainThreadsWait) {
    TReceiver receiver;
    std::atomic<bool> finished{false};
    int64_t result = 0;
    // The worker uses the locals by reference, which holds because it is joined before they go out
    // of scope.
    std::thread worker([&] {
        TWindowMessage m;
        m.Msg = WM_QV_STATUSTEXT;
        m.Text = "hello";
        m.HasText = true;
        // The call returns the receiver's Result, so the worker is held here until the main thread
        // has dispatched the message.
        result = SendWindowMessage(&receiver, m);
        int value = 0;
        // The class library's synchronised call: a blocking queued call to the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { value = 42; }, Qt::BlockingQueuedConnection);
        EXPECT_EQ(value, 42);
        // Set last, after both calls that need the main thread. Set any earlier, it could end the
        // wait while a call is still outstanding, and the join would then block for good.
        finished = true;
    });
    // A bare join would deadlock: the worker needs the main thread before it can end.
    WaitServing([&] { return finished.load(); });
    // The worker needs nothing more from the main thread by now. The join also makes the plain
    // variable result readable here without a race.
    worker.join();
    EXPECT_EQ(result, 5);
    ASSERT_EQ(receiver.got.size(), 1u);
    EXPECT_EQ(receiver.handledOn, std::this_thread::get_id());
}

TEST(WindowMessages, SendOnTheSameThreadIsADirectCall) {
    TReceiver receiver;
    TWindowMessage m;
    m.Msg = WM_QV_PROGRESS;
    m.Text = "abc";
    // The answer 3 is the length of "abc", and the message is recorded although no events were
    // processed.
    EXPECT_EQ(SendWindowMessage(&receiver, m), 3);
    EXPECT_EQ(receiver.got.size(), 1u);
}

TEST(WindowMessages, ModelMessagesReachTheSinksReceiverOnlyWhileItLives) {
    TReceiver receiver;
    {
        // Makes the receiver the target of PostMainMessage and SendMainMessage for the length of
        // this block.
        TWindowMessageSink sink(&receiver);
        PostMainMessage(WM_QV_PROJECTCHANGED, 0, 0);
        EXPECT_TRUE(receiver.got.empty());
        // The send overtakes the message posted before it: it is dispatched at once and becomes
        // got[0], while the posted one waits for the event loop and becomes got[1]. The answer is
        // 0 because the message has no text.
        EXPECT_EQ(SendMainMessage(WM_QV_PROGRESS, 2, 9), 0);
        ASSERT_EQ(receiver.got.size(), 1u);
        QApplication::processEvents();
        ASSERT_EQ(receiver.got.size(), 2u);
        EXPECT_EQ(receiver.got[0].Msg, WM_QV_PROGRESS);
        EXPECT_EQ(receiver.got[0].WParam, 2);
        EXPECT_EQ(receiver.got[0].LParam, 9);
        EXPECT_EQ(receiver.got[1].Msg, WM_QV_PROJECTCHANGED);
    }
    EXPECT_EQ(MainMessageSink(), nullptr);
    // With no sink registered the message is dropped, not kept for later, so the count stays at 2.
    PostMainMessage(WM_QV_PROJECTCHANGED, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(receiver.got.size(), 2u);
}

TEST(MdiArea, LastToFirstIsReverseCreationOrder) {
    TMdiArea area;
    std::vector<QMdiSubWindow*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(area.addSubWindow(new QWidget));
    area.setActiveSubWindow(made[0]); // activation does not change the order
    QList<QMdiSubWindow*> back = area.ChildrenLastToFirst();
    ASSERT_EQ(back.size(), 3);
    // Of the three windows made, the last comes first and the first comes last, although the first
    // was made active.
    EXPECT_EQ(back[0], made[2]);
    EXPECT_EQ(back[2], made[0]);
    EXPECT_EQ(area.ChildrenFirstToLast()[0], made[0]);
}

// A sub-window that counts how often its size hint is computed.
class TCountingSubWindow : public QMdiSubWindow {
public:
    // Mutable because sizeHint is const and still has to count.
    mutable int Asked = 0;
    QSize sizeHint() const override {
        ++Asked;
        return QMdiSubWindow::sizeHint();
    }
};

TEST(MdiArea, SizeHintsAreComputedOnceUntilASubWindowChanges) {
    TMdiArea area;
    auto* child = new TCountingSubWindow;
    child->setWidget(new QLabel("text"));
    area.addSubWindow(child);
    area.show();
    QApplication::processEvents();
    const QSize hint = area.sizeHint();
    // Showing the area and the first query may have asked the child, so the count starts again
    // here and covers only the repeated queries.
    child->Asked = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(area.sizeHint(), hint);
    EXPECT_EQ(child->Asked, 0);
    // A change the hints depend on is computed anew.
    child->setWindowTitle("A title long enough to change what is elided");
    // The qualified call goes past the override and computes the toolkit's own hint to compare
    // with. The child is therefore asked twice, once by the override computing anew and once by
    // this call; a hint still held from before would leave the count at 1.
    EXPECT_EQ(area.sizeHint(), area.QMdiArea::sizeHint());
    EXPECT_EQ(child->Asked, 2);
    child->showMaximized();
    area.sizeHint();
    // Maximizing drops the held hint as well, so one more query takes the count from 2 to 3.
    EXPECT_EQ(child->Asked, 3);
}

TEST(SmallWindows, SplashShowsThePictureAlone) {
    TLogoForm logo;
    EXPECT_EQ(logo.size(), QSize(404, 95));
    // The form is never shown, and a child of an unshown window is never visible, so isHidden is
    // what tells that the label was hidden on purpose.
    EXPECT_TRUE(logo.EditionLabel()->isHidden());
    EXPECT_TRUE(logo.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(SmallWindows, AboutTextsFitInsideTheBoxesMargins) {
    TAboutForm about(nullptr);
    TAboutAuthorForm author(nullptr);
    for (QDialog* dialog : {static_cast<QDialog*>(&about), static_cast<QDialog*>(&author)}) {
        dialog->show();
        // The layout gives the labels their final geometry only once the dialog is shown and its
        // events are processed.
        QApplication::processEvents();
        const QMargins margins = dialog->layout()->contentsMargins();
        const QRect inside = dialog->rect().marginsRemoved(margins);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const std::string text = label->text().toStdString();
            EXPECT_TRUE(inside.contains(label->geometry())) << text;
            // The whole text shows: on one line, or wrapped within the label's height.
            const QSize needed = label->wordWrap()
                                     ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            EXPECT_LE(needed.width(), label->width()) << text;
            EXPECT_LE(needed.height(), label->height()) << text;
        }
        dialog->hide();
    }
}

TEST(SmallWindows, AboutPictureOpensAboutAuthorOnTopAndReturns) {
    TAboutForm about(nullptr);
    EXPECT_EQ(about.windowTitle().toStdString(), "About Quarvel");
    bool sawAuthor = false;
    // ImageDblClick does not return until the author dialog closes, so this is queued first and
    // runs in that dialog's own event loop. Without the click on OK the test would hang.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(AboutAuthorForm, nullptr);
        sawAuthor = AboutAuthorForm->isVisible() && AboutAuthorForm->parent() == &about;
        EXPECT_EQ(AboutAuthorForm->windowTitle().toStdString(), "About Author");
        AboutAuthorForm->btn_Ok->click();
    });
    about.ImageDblClick();
    // This also proves that the timer ran before ImageDblClick returned; the pointer is null again
    // once the dialog has closed.
    EXPECT_TRUE(sawAuthor);
    EXPECT_EQ(AboutAuthorForm, nullptr);
    // exec blocks in the same way, so the click on Close is queued before it.
    QTimer::singleShot(0, [&] { about.btn_Close->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

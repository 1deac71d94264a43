// The parsers of gdb's replies, on replies of the real gdb 13 (tests/fixtures/debug/gdb13-replies.txt).
#include "GdbReplies.h"

#include "GdbFixture.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(GdbReplies, SymbolsLoaded) {
    EXPECT_TRUE(GdbReplies::SymbolsLoaded(Reply("file-loaded"), "/tmp/dbg/loop"));
    // The path has to match whole: the reply for /tmp/dbg/loop must not pass for /tmp/dbg/loo,
    // which is a mere beginning of it, so a search for the path's text alone would not do.
    EXPECT_FALSE(GdbReplies::SymbolsLoaded(Reply("file-loaded"), "/tmp/dbg/loo"));
    EXPECT_FALSE(GdbReplies::SymbolsLoaded(Reply("file-no-symbols"), "/tmp/dbg/ts"));
    EXPECT_FALSE(GdbReplies::SymbolsLoaded(Reply("file-not-program"), "/tmp/dbg/notprog"));
}

TEST(GdbReplies, BreakpointNumber) {
    // 0 stands for a reply that sets no breakpoint. The 12 shows that the whole number is read,
    // not its first digit, and a pending breakpoint has a number as good as a set one's, here 3.
    const struct {
        const char* reply;
        int number;
    } cases[] = {{"break-set", 1}, {"break-set-12", 12}, {"break-unknown-file", 0}, {"break-pending", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(GdbReplies::BreakpointNumber(Reply(c.reply)), c.number) << c.reply;
}

// Three answers, not two: a line without code and a file gdb does not know are told apart, so a
// caller can treat the two cases differently.
TEST(GdbReplies, SourceLineCheck) {
    EXPECT_EQ(GdbReplies::SourceLineCheck(Reply("info-line-code")), TLineCheck::HasCode);
    EXPECT_EQ(GdbReplies::SourceLineCheck(Reply("info-line-no-code")), TLineCheck::NoCode);
    EXPECT_EQ(GdbReplies::SourceLineCheck(Reply("info-line-unknown-file")), TLineCheck::UnknownFile);
}

TEST(GdbReplies, LineTable) {
    std::set<int> lines;
    EXPECT_TRUE(GdbReplies::LineTableLines(Reply("line-table"), "/tmp/dbg/loop.c", lines));
    EXPECT_EQ(lines, (std::set<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15})); // not the other file's 40
    // Both refused calls share this set, so the check at the end shows that neither of them put a
    // line into it: not for a file the table does not name, and not for a reply that is no table
    // at all.
    std::set<int> none;
    EXPECT_FALSE(GdbReplies::LineTableLines(Reply("line-table"), "/tmp/dbg/nosuch.c", none));
    EXPECT_FALSE(GdbReplies::LineTableLines(Reply("print-unknown"), "/tmp/dbg/loop.c", none));
    EXPECT_TRUE(none.empty());
}

TEST(GdbReplies, StopPoint) {
    TStopPoint at = GdbReplies::StopPoint(Reply("info-line-pc"));
    EXPECT_EQ(at.FileName, "/tmp/dbg/loop.c");
    EXPECT_EQ(at.Line, 11);
    for (const char* none : {"info-line-pc-no-line", "info-line-first-line", "print-unknown"}) {
        at = GdbReplies::StopPoint(Reply(none));
        EXPECT_EQ(at.FileName, "") << none;
        EXPECT_EQ(at.Line, 0) << none;
    }
}

// A number beyond an int names no breakpoint or line: 4294967307 is 11 once cut to 32 bits.
TEST(GdbReplies, NumbersBeyondAnIntAreNone) {
    // 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, the number of a breakpoint that may
    // well exist.
    EXPECT_EQ(GdbReplies::BreakpointNumber("Breakpoint 4294967297 at 0x1179: file /a/t.c, line 11.\n"), 0);
    std::set<int> lines;
    EXPECT_TRUE(GdbReplies::LineTableLines("symtab: /a/t.c ((struct symtab *) 0x55da0dfcc840)\n"
                                           "1      4294967307 0x0000000000001143 Y\n"
                                           "2      5000000001 0x00000000000011ae Y\n"
                                           "3      13     0x00000000000011b1 Y\n",
                                           "/a/t.c", lines));
    EXPECT_EQ(lines, std::set<int>{13});
    // A default TStopPoint is the answer for no stop. The three replies below take the three ways
    // a line number comes in: an answer to info line, a source line after its number and a tab
    // (its file is the one passed in), and a frame's "at file:line".
    const TStopPoint none;
    for (const TStopPoint& at :
         {GdbReplies::StopPoint("Line 4294967307 of \"/a/t.c\" starts at address 0x1139 <main> and ends at 0x1141.\n"),
          GdbReplies::StopShownIn("4294967307\tx = 1;\n", "/a/t.c"),
          GdbReplies::StopShownIn("main () at /a/t.c:4294967307\n", "")}) {
        EXPECT_EQ(at.FileName, none.FileName);
        EXPECT_EQ(at.Line, none.Line);
    }
}

TEST(GdbReplies, EvaluatedValue) {
    // Starts with some text, so a successful call has to replace what is there and not add to it.
    std::string value = "old";
    EXPECT_TRUE(GdbReplies::EvaluatedValue(Reply("print-struct"), value));
    // The value keeps its equals sign but loses the history number before it: of "$1 = {x = 1, y =
    // 2}" the part from "= " on is left.
    EXPECT_EQ(value, "= {x = 1, y = 2}");
    EXPECT_TRUE(GdbReplies::EvaluatedValue(Reply("print-pretty"), value));
    // A value printed over several lines comes back as one: breaks and indentation inside the
    // braces go, and nothing takes their place, hence "n = 1,in" without a space. Spaces within a
    // line stay, as in {3, 4, 5}.
    EXPECT_EQ(value,
              "= {n = 1,in = {a = 2,b = {3, 4, 5}},name = \"abc\\000\\000\\000\\000\",d = 1.5,e1 = 1,e2 = 2,e3 = "
              "3,e4 = 4,e5 = 5,e6 = 6}");
    EXPECT_TRUE(GdbReplies::EvaluatedValue(Reply("print-two-values"), value));
    EXPECT_EQ(value, "= {3, 4, 5}");
    // On a reply without a value the call returns false and leaves the string as it was, so a
    // caller may keep showing the former value.
    value = "kept";
    EXPECT_FALSE(GdbReplies::EvaluatedValue(Reply("print-unknown"), value));
    EXPECT_EQ(value, "kept");
}

TEST(GdbReplies, TypeOf) {
    // The type comes back bare, without gdb's "type = " before it or the prompt after it; an error
    // reply gives false.
    std::string type;
    EXPECT_TRUE(GdbReplies::TypeOf(Reply("whatis-struct"), type));
    EXPECT_EQ(type, "struct P");
    EXPECT_TRUE(GdbReplies::TypeOf(Reply("whatis-array"), type));
    EXPECT_EQ(type, "int [3]");
    EXPECT_FALSE(GdbReplies::TypeOf(Reply("print-unknown"), type));
}

TEST(GdbReplies, Locals) {
    const std::string text = GdbReplies::LocalsText(Reply("info-locals"));
    EXPECT_EQ(text.find("(gdb)"), std::string::npos);
    // The first 24 characters reach into the inner struct, so they show the folding on two levels
    // of nesting: no break or indentation is left after either brace or after a comma.
    EXPECT_EQ(GdbReplies::LocalsText(Reply("info-locals-pretty")).substr(0, 24), "o = {n = 1,in = {a = 2,b");
    // Only the prompt that ends the reply goes: a value holding its text stays whole.
    EXPECT_EQ(GdbReplies::LocalsText(Reply("info-locals-prompt")), "s = \"x(gdb) y\"\nq = \"(y or n) \"\nk = 6\n");
}

TEST(GdbReplies, CurrentFunction) {
    std::string name;
    EXPECT_TRUE(GdbReplies::CurrentFunction(Reply("info-stack"), name));
    // The name is the text between the frame's number and its " at ", arguments included and with
    // a space left on both sides. Code that compares or shows it has to reckon with these spaces.
    EXPECT_EQ(name, " add (a=0, b=0) ");
    // The innermost frame alone, as the Locals window asks for it.
    EXPECT_TRUE(GdbReplies::CurrentFunction(Reply("backtrace-1"), name));
    EXPECT_EQ(name, " add (a=0, b=0) ");
    // A name holding "at " is not cut there.
    EXPECT_TRUE(GdbReplies::CurrentFunction(Reply("info-stack-format"), name));
    EXPECT_EQ(name, " format (at=3) ");
    // Without a stack there is no function: the call returns false, and the result is what a
    // caller must test, since the string still exists from the calls before.
    EXPECT_FALSE(GdbReplies::CurrentFunction(Reply("info-stack-none"), name));
    // A frame whose argument gdb cannot read: cut at the frame's own " at ", not at the one in gdb's error text.
    EXPECT_TRUE(GdbReplies::CurrentFunction(Reply("backtrace-1-unreadable"), name));
    // Where gdb prints an address before the function, the address and its " in " stay part of the
    // name. The error text holds "at address", so a cut at the first " at " would end the name in
    // the middle of the argument.
    EXPECT_EQ(name, " 0x0000555555555141 in depth (n=<error reading variable: Cannot access memory at address "
                    "0x7fffff7fefec>) ");
}

// What a question's reply tells of the program's functions that it called; a value that holds gdb's words is a
// value.
TEST(GdbReplies, CallOutcomes) {
    // Each row gives one reply with both things read from it: how the call ended, and what
    // ExitReport says of the program. The report is empty unless the outcome is Ended; then it is
    // an exit code such as 4 or a signal's name such as SIGKILL.
    const struct {
        const char* reply;
        TCallOutcome outcome;
        const char* exit;
    } cases[] = {
        {"call-breakpoint", TCallOutcome::Stopped, ""},
        {"call-signal-stays", TCallOutcome::Stopped, ""},
        {"call-interrupted", TCallOutcome::Abandoned, ""},
        {"call-exited", TCallOutcome::Ended, "4"},
        {"call-killed", TCallOutcome::Ended, "SIGKILL"},
        {"print-struct", TCallOutcome::Returned, ""},
        {"print-gdb-words", TCallOutcome::Returned, ""},
        {"info-locals-prompt", TCallOutcome::Returned, ""},
        // A signal in another thread leaves the call on its own thread's stack, where it is unwound.
        {"call-signal-other-thread", TCallOutcome::Stopped, ""},
        {"call-other-thread-stops", TCallOutcome::Stopped, ""},
        {"call-thread-exited", TCallOutcome::Stopped, ""},
        // With the other threads held, gdb can take the end of the program for a stop of the call: only the program's
        // threads tell the end then.
        {"call-program-ended-threads-held", TCallOutcome::Stopped, ""},
    };
    // Both parsers run on the same reply, so a change to one that makes them disagree on whether
    // the program has ended shows up here.
    for (const auto& c : cases) {
        EXPECT_EQ(GdbReplies::CallOutcome(Reply(c.reply)), c.outcome) << c.reply;
        EXPECT_EQ(GdbReplies::ExitReport(Reply(c.reply)), c.exit) << c.reply;
    }
    // The calls the program stands inside, by thread, from gdb's list of them; a reply that is no such list.
    std::map<long, int> left{{1, 1}};
    // The map starts with an entry that is not in the reply: a list that is read replaces the
    // former content. The keys are the threads' system ids, the values the number of calls on
    // each, so 29738 stands inside two calls and 29739 inside one.
    EXPECT_TRUE(GdbReplies::CallsLeft(Reply("dummy-frames"), left));
    EXPECT_EQ(left, (std::map<long, int>{{29738, 2}, {29739, 1}}));
    // A list with no calls in it is a valid answer: the call succeeds and empties the map. This is
    // not the same as the failures below, which tell nothing about the calls.
    EXPECT_TRUE(GdbReplies::CallsLeft(Reply("dummy-frames-none"), left));
    EXPECT_TRUE(left.empty());
    // Filled again, as the empty list has just cleared it; otherwise the check after the loop
    // could not show that a refused reply leaves the map alone.
    left = {{1, 1}};
    for (const char* other :
         {"Undefined maintenance print command: \"dummy-frames\".  Try \"help maint print\".\n(gdb) ",
          "0x55ceddfea440: id={stack=0x7ffff6dcad88}, ptid=29696\n(gdb) "})
        EXPECT_FALSE(GdbReplies::CallsLeft(other, left)) << other;
    EXPECT_EQ(left, (std::map<long, int>{{1, 1}}));

    // The innermost frame gdb made for a call, and a backtrace cut off inside one.
    EXPECT_EQ(GdbReplies::CallFrameLevel(Reply("backtrace-calls")), 3);
    EXPECT_FALSE(GdbReplies::MoreFramesFollow(Reply("backtrace-calls")));
    // -1 means that no frame made for a call is among those shown; 0 would not do, as it is the
    // innermost frame's level. On a backtrace that was cut off, -1 does not prove that there is no
    // such call: MoreFramesFollow says that frames are left to look at.
    EXPECT_EQ(GdbReplies::CallFrameLevel(Reply("backtrace-2-inside-call")), -1);
    EXPECT_TRUE(GdbReplies::MoreFramesFollow(Reply("backtrace-2-inside-call")));
    EXPECT_EQ(GdbReplies::CallFrameLevel(Reply("info-stack")), -1);
}

TEST(GdbReplies, FoldStructValue) {
    // Breaks and the blanks after them go while a brace is open. In the first case the opening
    // brace starts this, the three breaks up to the closing brace are dropped, and the last break
    // stays, as no brace is open any more. A "\r\n" goes or stays as a whole, as the second case
    // shows.
    const struct {
        std::string in, out;
    } cases[] = {
        {"$1 = {\n  a = 1,\n  b = 2\n}\n", "$1 = {a = 1,b = 2}\n"},
        {"$1 = {\r\n  a = 1\r\n}\r\nnext\n", "$1 = {a = 1}\r\nnext\n"},
        {"x\n  y\n", "x\n  y\n"}, // outside braces nothing moves
        {"{\n", "{"},             // a break at the end
        {"{\n}}\n", "{}}\n"},     // a brace that moves into place closes
    };
    for (const auto& c : cases) {
        // The function changes its argument in place, so it works on a copy and the case's input
        // is still there for the message.
        std::string text = c.in;
        GdbReplies::FoldStructValue(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(GdbReplies, StopShownInTheReply) {
    const struct {
        const char* reply;
        const char* previous;
        const char* file;
        int line;
    } cases[] = {
        {"run-to-breakpoint", "", "/tmp/dbg/loop.c", 11},
        {"next-line", "/tmp/dbg/loop.c", "/tmp/dbg/loop.c", 10},
        {"next-line", "", "", 0}, // no frame known: gdb is asked
        {"signal-received", "/tmp/other.c", "/work/wt-debug/tests/fixtures/debug/crash.c", 4},
        {"next-leaves-main", "/tmp/dbg/loop.c", "", 0}, // a relative file: gdb is asked
        {"next-leaves-main-no-libc-symbols", "/tmp/dbg/loop.c", "", 0},
        {"exited-normally", "/tmp/dbg/loop.c", "", 0},
    };
    for (const auto& c : cases) {
        // Where the reply alone does not settle the place, file and line are both empty, so no
        // half answer, such as a line number with a wrong file, gets out.
        const TStopPoint at = GdbReplies::StopShownIn(Reply(c.reply), c.previous);
        EXPECT_EQ(at.FileName, c.file) << c.reply;
        EXPECT_EQ(at.Line, c.line) << c.reply;
    }
}

TEST(GdbReplies, RunReplies) {
    // Stepping out of main is recognised both with the C library's symbols and without them, where
    // gdb words its reply differently.
    EXPECT_TRUE(GdbReplies::LeftMain(Reply("next-leaves-main")));
    EXPECT_TRUE(GdbReplies::LeftMain(Reply("next-leaves-main-no-libc-symbols")));
    EXPECT_FALSE(GdbReplies::LeftMain(Reply("run-to-breakpoint")));
    EXPECT_TRUE(GdbReplies::ShowsStop(Reply("run-to-breakpoint")));
    EXPECT_TRUE(GdbReplies::ShowsStop(Reply("next-line")));
    EXPECT_TRUE(GdbReplies::ShowsStop(Reply("signal-received")));
    // Each of these replies tells of a program that is not there to be stepped on, whether it
    // ended by itself, by a signal or by a kill, or was not run, so none may count as a stop.
    for (const char* end : {"exited-normally", "exited-code", "terminated-signal", "killed", "info-prog-not-run"})
        EXPECT_FALSE(GdbReplies::ShowsStop(Reply(end))) << end;
    EXPECT_TRUE(GdbReplies::ProgramStopped(Reply("info-prog-stopped")));
    EXPECT_FALSE(GdbReplies::ProgramStopped(Reply("info-prog-not-run")));
    EXPECT_TRUE(GdbReplies::ProgramNotRunning(Reply("info-prog-not-run")));

    // "0" is the report of a normal end, while an empty string means that the reply reports no
    // end, as the last line of this group shows. A caller must test for the empty string, not for
    // zero.
    EXPECT_EQ(GdbReplies::ExitReport(Reply("exited-normally")), "0");
    EXPECT_EQ(GdbReplies::ExitReport(Reply("exited-code")), "10"); // gdb writes the code in octal
    EXPECT_EQ(GdbReplies::ExitReport(Reply("terminated-signal")), "SIGSEGV");
    EXPECT_EQ(GdbReplies::ExitReport(Reply("run-to-breakpoint")), "");
}

TEST(GdbReplies, CurrentThread) {
    // The number is gdb's own count of the threads, the id the system's. A program without threads
    // is shown as a process, and its process id, here 4242, then stands in for the thread's.
    const struct {
        const char* reply;
        bool found;
        int number;
        long id;
    } cases[] = {
        {"thread-current", true, 3, 22633},
        {"thread-current-process", true, 1, 4242},
        {"thread-none", false, 0, 0},
        {"print-gdb-words", false, 0, 0},
    };
    for (const auto& c : cases) {
        // Set to 0 anew for each reply: kept from one round to the next, the 1 and 4242 of the
        // second row would still be there when the third, which names no thread, expects zeros.
        int number = 0;
        long id = 0;
        EXPECT_EQ(GdbReplies::CurrentThread(Reply(c.reply), number, id), c.found) << c.reply;
        EXPECT_EQ(number, c.number) << c.reply;
        EXPECT_EQ(id, c.id) << c.reply;
    }
}

// Where a question's calls ran and stand: the threads gdb lists, the one it switched to, the selected frame, and how it
// schedules the threads.
TEST(GdbReplies, ThreadsAndFrames) {
    // Writes each thread as "number:id", so that one comparison covers both numbers, the count of
    // threads and their order.
    const auto ids = [](const std::string& reply) {
        std::vector<std::string> found;
        for (const GdbReplies::TThreadId& thread : GdbReplies::ThreadList(reply))
            found.push_back(std::to_string(thread.Number) + ":" + std::to_string(thread.Id));
        return found;
    };
    EXPECT_EQ(ids(Reply("info-threads")), (std::vector<std::string>{"1:8581", "2:8587", "3:8588", "4:8589", "5:8590"}));
    // The ended threads 2, 3 and 5 are gone, and thread 4 keeps its number: a thread's place in
    // the list is not its number. The list is also read when the thread gdb has selected is no
    // longer in it.
    EXPECT_EQ(ids(Reply("info-threads-current-ended")), (std::vector<std::string>{"1:8581", "4:8589"}));
    // A program gdb sees no threads in; a name that holds an LWP is a name.
    EXPECT_EQ(ids("* 1    process 4242 \"calls\" main () at /tmp/dbg/calls.c:35\n"),
              (std::vector<std::string>{"1:4242"}));
    // Thread 2 takes the 77 before its quoted name, not the 9 inside it. Thread 3 has an LWP
    // nowhere but in its name, so it has no id and is left out, while the rest of the list still
    // counts.
    EXPECT_EQ(ids("  2    Thread 0x7f (LWP 77) \"w (LWP 9)\" f ()\n  3    Thread 0x7e \"(LWP 5)\" g ()\n"),
              (std::vector<std::string>{"2:77"}));
    // There is no failure result here: a reply that lists no threads gives an empty list.
    for (const char* none : {"thread-none", "print-gdb-words", "frame-none"})
        EXPECT_TRUE(ids(Reply(none)).empty()) << none;

    // The result is the system's id of the thread, as in CurrentThread and ThreadList, so the
    // three can be compared; 0 means that the reply tells of no switch.
    EXPECT_EQ(GdbReplies::SwitchedThread(Reply("call-other-thread-stops")), 8595);
    EXPECT_EQ(GdbReplies::SwitchedThread(Reply("call-signal-other-thread")), 22557);
    EXPECT_EQ(GdbReplies::SwitchedThread(Reply("thread-switch-command")), 23032);
    EXPECT_EQ(GdbReplies::SwitchedThread("[Switching to process 4242]\n"), 4242);
    // The thread-current reply names a thread, but as the answer to a question and not as a
    // switch, so it gives 0 too.
    for (const char* none : {"call-thread-exited", "call-breakpoint", "print-gdb-words", "thread-current"})
        EXPECT_EQ(GdbReplies::SwitchedThread(Reply(none)), 0) << none;

    EXPECT_EQ(GdbReplies::FrameLevel(Reply("frame-1")), 1);
    // The level is that of the first frame shown: the same backtrace gives 0 here and 3 for
    // CallFrameLevel, which looks for a frame made for a call.
    EXPECT_EQ(GdbReplies::FrameLevel(Reply("backtrace-calls")), 0);
    // No frame is -1, since 0 is a real level.
    EXPECT_EQ(GdbReplies::FrameLevel(Reply("frame-none")), -1);

    EXPECT_EQ(GdbReplies::SchedulerLocking(Reply("show-scheduler-locking")), "replay");
    EXPECT_EQ(GdbReplies::SchedulerLocking("Mode for locking scheduler during execution is \"step\".\n"), "step");
    // The quoted text has to be a plain mode word; "on; x" is refused whole, and not cut down to
    // "on". The empty string then says that the mode is not known.
    EXPECT_EQ(GdbReplies::SchedulerLocking("Mode for locking scheduler during execution is \"on; x\".\n"), "");
    EXPECT_EQ(GdbReplies::SchedulerLocking(Reply("print-gdb-words")), "");

    // The thread of a call that ended it is gone: gdb still names it, and it is listed no more.
    int number = 0;
    long id = 0;
    // A true result does not mean that the thread still runs. The id 8595 is not among 8581 and
    // 8589, the threads left in the info-threads-current-ended list, so a caller who needs a
    // living thread has to look there as well.
    EXPECT_TRUE(GdbReplies::CurrentThread(Reply("thread-current-ended"), number, id));
    EXPECT_EQ(id, 8595);
}

TEST(GdbReplies, TypedLines) {
    // The first word decides, in any case and after leading blanks, and what follows it does not
    // matter. Beginnings of quit down to the single q count, as gdb takes them.
    for (const char* quit : {"q", "qui", "quit", "QUIT", "exit", " quit 1", "Q"})
        EXPECT_TRUE(GdbReplies::IsQuitCommand(quit)) << quit;
    // A word that merely starts like a quitting one is another command: queue-signal begins with
    // q, and exits with exit. In "p quit" the word is an argument.
    for (const char* other : {"", "info locals", "queue-signal 1", "p quit", "exits"})
        EXPECT_FALSE(GdbReplies::IsQuitCommand(other)) << other;
    // The lines that resume the program or end it, by every name gdb takes for them: never bounded.
    for (const char* resuming : {"c",
                                 "cont",
                                 "continue 3",
                                 "fg",
                                 "n",
                                 "next",
                                 "next 5",
                                 "s",
                                 "step",
                                 "fin",
                                 "fini",
                                 "finish",
                                 "u",
                                 "unt",
                                 "until 12",
                                 "adv 30",
                                 "advance f",
                                 "j 12",
                                 "ju 12",
                                 "jump *0x401000",
                                 "r",
                                 "ru",
                                 "run",
                                 "start",
                                 "starti",
                                 "k",
                                 "kil",
                                 "kill",
                                 "sig SIGINT",
                                 "signal 0",
                                 "ni",
                                 "nexti",
                                 "si",
                                 "stepi 3",
                                 "det",
                                 "detach",
                                 "rc",
                                 "rn",
                                 "rs",
                                 "rni",
                                 "rsi",
                                 "reverse-c",
                                 "reverse-continue",
                                 "reverse-next",
                                 "reverse-step",
                                 "reverse-fin",
                                 "reverse-nexti",
                                 "reverse-stepi",
                                 "  next",
                                 "CONTINUE",
                                 "c&",
                                 "thread apply all next",
                                 "t a 1-3 -q continue",
                                 "thread apply all -s finish",
                                 "frame apply all -q step",
                                 "taas next",
                                 "tfaas c",
                                 "faas n",
                                 "with print pretty -- next",
                                 "w scheduler-locking on -- c"})
        EXPECT_TRUE(GdbReplies::ResumesProgram(resuming)) << resuming;
    // Every other line may call the program's functions, and is bounded: also a beginning gdb finds ambiguous, a word
    // that only begins like a resuming one, and a resuming word that is no command.
    for (const char* other : {"",
                              "   ",
                              "p spin()",
                              "print/x f(1)",
                              "call g()",
                              "output h()",
                              "x/d spin()",
                              "set var v = f()",
                              "display f()",
                              "ptype f",
                              "info locals",
                              "printing",
                              "cont3",
                              "co",
                              "nex",
                              "ste",
                              "un",
                              "sta",
                              "rev",
                              "reverse-n",
                              "p next",
                              "p c",
                              "$c",
                              "!kill 3",
                              "| c",
                              "thread 2",
                              "thread name c",
                              "frame 1",
                              "up",
                              "info frame",
                              "thread apply all bt",
                              "stepping",
                              "condition 1 c",
                              "frame apply all p c1",
                              "set scheduler-locking on"})
        EXPECT_FALSE(GdbReplies::ResumesProgram(other)) << other;
    // The lines that evaluate an expression, handled as the windows' questions, by every name gdb takes for them and
    // through the commands that apply them to threads and frames; the lines that select, set or resume are not.
    for (const char* evaluating : {"p spin()",
                                   "print/x f(1)",
                                   "p/x1",
                                   "inspect n",
                                   "ins n",
                                   "call g()",
                                   "cal g()",
                                   "output h()",
                                   "ou h()",
                                   "printf \"%d\\n\", f()",
                                   "x/d spin()",
                                   "x &n",
                                   "display f()",
                                   "disp",
                                   "po obj",
                                   "set var v = f()",
                                   "set variable v = f()",
                                   "set vari v=1",
                                   "set $v = f()",
                                   "set *p = f()",
                                   "thread apply all p spin()",
                                   "t a 1-3 -q call f()",
                                   "thread apply all -ascending -c p f()",
                                   "frame apply all p f()",
                                   "frame apply level 1-2 p f()",
                                   "taas p f()",
                                   "tfaas p f()",
                                   "faas output f()",
                                   "thread apply 1 frame apply 2 p f()",
                                   "with print pretty -- p f()",
                                   "w print elements 4 -- output f()",
                                   "thread apply all with print pretty on -- p f()"})
        EXPECT_TRUE(GdbReplies::EvaluatesExpression(evaluating)) << evaluating;
    // Abbreviations are not taken by their beginning alone: "ins", "cal" and "ou" count above,
    // while "pr", "ca" and "o" do not, and "set vari" counts but "set va" does not. Commands that
    // apply another are looked through, so "thread apply all bt" is judged by its bt and "thread
    // apply all" has nothing to judge. A with line without "--" runs no command. The p in "echo p
    // f()" is text to print.
    for (const char* other : {"",
                              "pr 1",
                              "prin 1",
                              "ca g()",
                              "o 1",
                              "thread 2",
                              "thread apply all bt",
                              "thread apply all",
                              "frame 1",
                              "up",
                              "info locals",
                              "ptype f()",
                              "whatis f()",
                              "set scheduler-locking off",
                              "set va v = 1",
                              "set varsize-limit 10",
                              "set args a=f()",
                              "return f()",
                              "echo p f()",
                              "next",
                              "eval \"p %d\", 1",
                              "with print pretty",
                              "with print pretty on",
                              "with print pretty -- info locals",
                              "undisplay 1"})
        EXPECT_FALSE(GdbReplies::EvaluatesExpression(other)) << other;

    // The lines after which gdb would read a block's lines or an interpreter's input; the same commands where gdb
    // refuses them at once or runs a command given with them do not.
    for (const char* block : {"define foo",
                              "  define foo",
                              "document foo",
                              "doc foo",
                              "commands",
                              "comm 1 2",
                              "command",
                              "actions",
                              "ac 3",
                              "if 1",
                              "if(x)",
                              "while 0",
                              "while i < 3",
                              "python",
                              "python   ",
                              "py",
                              "python-interactive",
                              "python-i",
                              "pi",
                              "guile",
                              "gu",
                              "guile-repl",
                              "gr",
                              "compile",
                              "compile code",
                              "compile c",
                              "compile print",
                              "compile code -raw --",
                              "expression",
                              "expr",
                              "thread apply all python",
                              "taas define x",
                              "frame apply all if 1",
                              "with print pretty -- define foo",
                              "w print pretty -- python",
                              "shell",
                              "she",
                              "!",
                              "! "})
        EXPECT_TRUE(GdbReplies::OpensBlock(block)) << block;
    // What follows the word matters here: "python" alone waits for lines, "python print(1)" runs
    // at once; "define foo" opens a block, "define" without a name does not. Longer words such as
    // while-stepping and define-prefix are commands of their own, and "def" and "com" are too
    // short, though "doc" and "comm" are enough. In "with python print-stack full" python begins a
    // setting's name, and there is no "--" with a command after it.
    for (const char* line : {"",
                             "define",
                             "document",
                             "if",
                             "while",
                             "def foo",
                             "defin foo",
                             "define-prefix foo",
                             "com",
                             "python print(1)",
                             "py print(1)",
                             "pi 1 + 1",
                             "pytho",
                             "guile (display 1)",
                             "compile code x = 1;",
                             "compile print x",
                             "compile file f.c",
                             "exp",
                             "end",
                             "while-stepping",
                             "p define",
                             "info if",
                             "thread apply all p 1",
                             "wh 0",
                             "with print pretty -- python print(1)",
                             "with python print-stack full",
                             "sh",
                             "shell ls",
                             "!ls",
                             "! echo hi"})
        EXPECT_FALSE(GdbReplies::OpensBlock(line)) << line;

    // gdb takes a command per line, so text with a break in it would be more than one: here the
    // kill is dropped and the condition before it kept.
    EXPECT_EQ(GdbReplies::FirstLine("x > 1\nkill"), "x > 1");
    // The carriage return goes with the line feed; left on, it would be part of the text.
    EXPECT_EQ(GdbReplies::FirstLine("a\r\nb"), "a");
    EXPECT_EQ(GdbReplies::FirstLine("plain"), "plain");
}

} // namespace

#pragma once
// What the debugger's front end reads out of gdb's replies. Plain functions on text, so that tables of real
// replies test them; line ends are LF (a CR before it is ignored).
#include <map>
#include <set>
#include <string>
#include <vector>

enum class TLineCheck { NoCode = 0, HasCode = 1, UnknownFile = -1 };

// What a question's reply tells of a function of the program that it called.
enum class TCallOutcome {
    Returned,  // no call, or every call returned
    Abandoned, // a signal ended a call, and gdb put the program back as it stood
    Stopped,   // a call stopped (a breakpoint, a watchpoint, a signal gdb stays at): the program stands inside it
    Ended,     // the program ended inside a call
};

struct TStopPoint {
    std::string FileName; // absolute; empty when gdb knows no source line for the stop
    int Line = 0;
};

namespace GdbReplies {

// The prompt that ends every reply as the front end hands it on (gdb's own is the session's, see RunGDB.h).
inline constexpr const char* Prompt = "(gdb) ";

// The reply to "file": whether gdb read the program's symbols.
bool SymbolsLoaded(const std::string& reply, const std::string& programPath);
// The reply to "break": gdb's breakpoint number, 0 when it set none.
int BreakpointNumber(const std::string& reply);
// The reply to "info line FILE:LINE".
TLineCheck SourceLineCheck(const std::string& reply);
// The reply to "maint info line-table REGEX": the lines with code of the symbol table of file (absolute), or
// false when the reply lists no table of that file.
bool LineTableLines(const std::string& reply, const std::string& file, std::set<int>& lines);
// The reply to "info line *$pc": the stop's file and line; no file when gdb has no line for the address.
TStopPoint StopPoint(const std::string& reply);
// The reply to "p EXPR": "= VALUE" on one line (structures folded), or false.
bool EvaluatedValue(const std::string& reply, std::string& value);
// The reply to "whatis EXPR": the type, or false.
bool TypeOf(const std::string& reply, std::string& type);
// The reply to "info locals": the text without the prompt, structures folded.
std::string LocalsText(const std::string& reply);
// The reply to "backtrace 1" (or "info stack"): the current function as gdb prints it, or false.
bool CurrentFunction(const std::string& reply, std::string& name);
// The reply to "backtrace N": the level of the innermost frame gdb made for a call of its own, or -1.
int CallFrameLevel(const std::string& reply);
// The reply to "backtrace N" went on beyond its N frames.
bool MoreFramesFollow(const std::string& reply);
// What a question's reply tells of the program's functions that it called.
TCallOutcome CallOutcome(const std::string& reply);
// The reply to "maint print dummy-frames", which lists the calls of gdb's that the program stands inside: how many in
// each thread, by the system's id of the thread. False when the reply is no such list (gdb knows no such command).
bool CallsLeft(const std::string& reply, std::map<long, int>& threads);
// The reply to "thread": gdb's number of the selected thread and the system's id of it (its LWP, or the process of a
// program gdb sees no threads in); false when no thread is selected.
bool CurrentThread(const std::string& reply, int& number, long& id);
// A thread as "info threads" lists it: gdb's number and the system's id (as CurrentThread's).
struct TThreadId {
    int Number = 0;
    long Id = 0;
};
// The reply to "info threads": the threads that live, in gdb's order.
std::vector<TThreadId> ThreadList(const std::string& reply);
// The system's id of the thread a reply shows gdb switching to last ("[Switching to Thread 0x... (LWP 42)]", when a
// call stopped in another thread), 0 when it shows none.
long SwitchedThread(const std::string& reply);
// The reply to "frame": the level of the selected frame, -1 when there is none.
int FrameLevel(const std::string& reply);
// The reply to "show scheduler-locking": the mode ("replay", "off", "on", "step"), empty when it shows none.
std::string SchedulerLocking(const std::string& reply);
// Joins the lines of values in braces, dropping the indentation of their continuation lines.
void FoldStructValue(std::string& text);
// A running command's reply that shows the program left its main function into the start-up code.
bool LeftMain(const std::string& reply);
// A running command's reply that itself shows the program stopped at a place: the source line gdb prints
// ("11\t..."), a breakpoint hit or a signal. The end of the program shows no such thing.
bool ShowsStop(const std::string& reply);
// Where a stepping command's reply shows the program stopped: the frame line's "at FILE:LINE", or the source
// line gdb prints alone when the program stays in the function it stopped in before (previousFile). No file
// when the reply shows no place with an absolute file.
TStopPoint StopShownIn(const std::string& reply, const std::string& previousFile);
// The reply to "info prog".
bool ProgramStopped(const std::string& reply);
bool ProgramNotRunning(const std::string& reply);
// How the program ended, from a reply: the exit code in decimal or the signal's name; empty when the reply says
// neither. Only gdb's own lines count, never a value that holds their words.
std::string ExitReport(const std::string& reply);
// A command line typed for gdb that would end it ("q", "qui", "quit", "exit" in any case, with arguments).
bool IsQuitCommand(const std::string& line);
// A command line typed for gdb that resumes the program or ends it (continue, next, step, finish, until, advance,
// jump, run, start, kill, signal, detach, the instruction steps and the reverse ones, by any name gdb takes for them,
// also through "thread apply", "frame apply" and "with"). Any other line may call the program's functions.
bool ResumesProgram(const std::string& line);
// A command line typed for gdb that evaluates an expression, which may call the program's functions: print, call,
// output, printf, x, display, print-object, set var and a "set" of an expression ("set $v = f()"), by any name gdb
// takes for them, also through "thread apply", "frame apply" and "with". Lines that select a thread or frame, change a
// setting or resume the program are not among them.
bool EvaluatesExpression(const std::string& line);
// A command line typed for gdb after which gdb reads the lines of a block up to its "end" (define, document,
// commands, actions, if, while, compile, and python and guile without a command of their own) or starts an interactive
// interpreter (python-interactive, guile-repl, a shell without a command), also through "thread apply", "frame apply"
// and "with".
bool OpensBlock(const std::string& line);
// The text up to the first line break: one line is always one command.
std::string FirstLine(const std::string& text);

} // namespace GdbReplies

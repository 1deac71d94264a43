#include "GdbReplies.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace GdbReplies {

namespace {

std::string WithoutCr(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

std::string ToLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Digits at pos as a number; -1 when there are none, or when they exceed an int (no line or breakpoint number does).
long NumberAt(const std::string& text, size_t pos, int base = 10) {
    size_t end = pos;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == pos)
        return -1;
    const long value = std::strtol(text.substr(pos, end - pos).c_str(), nullptr, base);
    return value > INT_MAX ? -1 : value;
}

// Calls found with each line of text (without its line end) until it returns true; whether one did.
template <class F> bool AnyLine(std::string_view text, F found) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (found(line))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool SymbolsLoaded(const std::string& reply, const std::string& programPath) {
    const std::string text = WithoutCr(reply);
    if (text.find("Reading symbols from " + programPath + "...") == std::string::npos)
        return false;
    return ToLower(text).find("no debugging symbols found") == std::string::npos;
}

int BreakpointNumber(const std::string& reply) {
    // "Breakpoint 3 at 0x1179: file /a/t.c, line 11." A pending one ("Breakpoint 3 (\"x.c\":4) pending.") has a
    // number too.
    for (size_t pos = reply.find("Breakpoint "); pos != std::string::npos; pos = reply.find("Breakpoint ", pos + 1)) {
        long number = NumberAt(reply, pos + 11);
        size_t after = pos + 11;
        while (after < reply.size() && std::isdigit(static_cast<unsigned char>(reply[after])))
            ++after;
        if (number > 0 && after < reply.size() && reply[after] == ' ')
            return static_cast<int>(number);
    }
    return 0;
}

TLineCheck SourceLineCheck(const std::string& reply) {
    if (reply.find("starts at address") != std::string::npos && reply.find("and ends at") != std::string::npos)
        return TLineCheck::HasCode;
    if (reply.find("No source file named") != std::string::npos)
        return TLineCheck::UnknownFile;
    return TLineCheck::NoCode;
}

bool LineTableLines(const std::string& reply, const std::string& file, std::set<int>& lines) {
    // symtab: /a/loop.c ((struct symtab *) 0x...)
    // linetable: ((struct linetable *) 0x...):
    // INDEX  LINE   ADDRESS            IS-STMT PROLOGUE-END
    // 0      3      0x0000000000001139 Y
    bool found = false, inFile = false;
    const std::string text = WithoutCr(reply);
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("symtab: ", 0) == 0) {
            const size_t paren = line.rfind(" ((struct symtab");
            inFile = paren != std::string::npos && line.substr(8, paren - 8) == file;
            found = found || inFile;
            continue;
        }
        if (line.rfind("objfile: ", 0) == 0 || line.rfind("compunit_symtab: ", 0) == 0) {
            inFile = false;
            continue;
        }
        if (!inFile || line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        size_t at = line.find_first_of(" \t");
        at = at == std::string::npos ? at : line.find_first_not_of(" \t", at);
        if (at != std::string::npos) {
            const long number = NumberAt(line, at);
            if (number > 0)
                lines.insert(static_cast<int>(number));
        }
    }
    return found;
}

TStopPoint StopPoint(const std::string& reply) {
    // Line 11 of "/tmp/t.c" starts at address 0x... <main+38> and ends at 0x....
    TStopPoint point;
    const size_t at = reply.find("Line ");
    if (at == std::string::npos)
        return point;
    const long line = NumberAt(reply, at + 5);
    const size_t of = reply.find(" of \"", at);
    if (line <= 0 || of == std::string::npos)
        return point;
    const size_t close = reply.find('"', of + 5);
    if (close == std::string::npos)
        return point;
    point.FileName = reply.substr(of + 5, close - of - 5);
    point.Line = static_cast<int>(line);
    return point;
}

void FoldStructValue(std::string& text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{')
            ++depth;
        if ((text[i] == '\r' || text[i] == '\n') && depth > 0) {
            size_t end = i;
            while (end < text.size() && (text[end] == '\r' || text[end] == '\n'))
                ++end;
            while (end < text.size() && text[end] == ' ')
                ++end;
            text.erase(i, end - i);
            if (i >= text.size())
                break;
        }
        if (text[i] == '}')
            --depth;
    }
}

bool EvaluatedValue(const std::string& reply, std::string& value) {
    std::string text = WithoutCr(reply);
    FoldStructValue(text);
    const size_t dollar = text.find('$');
    if (dollar == std::string::npos)
        return false;
    const size_t equals = text.find('=', dollar + 1);
    if (equals == std::string::npos)
        return false;
    const size_t end = text.find('\n', equals);
    if (end == std::string::npos)
        return false;
    value = text.substr(equals, end - equals);
    return true;
}

bool TypeOf(const std::string& reply, std::string& type) {
    const std::string text = WithoutCr(reply);
    const size_t at = text.find("type = ");
    if (at == std::string::npos)
        return false;
    const size_t end = text.find('\n', at);
    if (end == std::string::npos)
        return false;
    type = text.substr(at + 7, end - at - 7);
    return true;
}

std::string LocalsText(const std::string& reply) {
    std::string text = WithoutCr(reply);
    FoldStructValue(text);
    // Only the prompt that ends the reply, on a line of its own: a value may hold its text too.
    const size_t last = text.rfind('\n');
    const size_t lineStart = last == std::string::npos ? 0 : last + 1;
    if (text.compare(lineStart, 5, "(gdb)") == 0)
        text.erase(lineStart);
    return text;
}

bool CurrentFunction(const std::string& reply, std::string& name) {
    const std::string text = WithoutCr(reply);
    const size_t frame = text.find("#0 ");
    if (frame == std::string::npos)
        return false;
    const size_t from = frame + 3;
    const size_t lineEnd = text.find('\n', from);
    const std::string line = text.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
    // The frame's own " at FILE:LINE" follows its argument list: an " at " in a name ("format") or inside the
    // parentheses (an argument "at", gdb's "Cannot access memory at address" for one it cannot read) is none.
    int depth = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '(') {
            ++depth;
        } else if (line[i] == ')') {
            depth = std::max(depth - 1, 0);
        } else if (depth == 0 && line[i - 1] == ')' && line.compare(i, 4, " at ") == 0) {
            name = line.substr(0, i + 1);
            return true;
        }
    }
    name = line;
    return true;
}

int CallFrameLevel(const std::string& reply) {
    // "#6  <function called from gdb>"
    int level = -1;
    AnyLine(reply, [&](std::string_view line) {
        size_t digits = 1;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        if (line.empty() || line[0] != '#' || digits == 1)
            return false;
        const size_t text = line.find_first_not_of(' ', digits);
        if (text == std::string_view::npos || line.substr(text) != "<function called from gdb>")
            return false;
        level = static_cast<int>(NumberAt(std::string(line), 1));
        return true;
    });
    return level;
}

bool MoreFramesFollow(const std::string& reply) {
    return AnyLine(reply, [](std::string_view line) { return line == "(More stack frames follow...)"; });
}

TCallOutcome CallOutcome(const std::string& reply) {
    bool stopped = false, abandoned = false;
    const bool ended = AnyLine(reply, [&](std::string_view line) {
        if (line.starts_with("The program being debugged stopped while in a function called from GDB.") ||
            line.starts_with("GDB remains in the frame where the signal was received.") ||
            line.starts_with("The program stopped in another thread while making a function call from GDB.") ||
            line.starts_with("The program received a signal in another thread while"))
            stopped = true;
        else if (line.starts_with("The program being debugged was signaled while in a function called from GDB.") ||
                 line.starts_with("The program being debugged entered a std::terminate call"))
            abandoned = true;
        return line.starts_with("The program being debugged exited while in a function called from GDB.");
    });
    if (ended || !ExitReport(reply).empty())
        return TCallOutcome::Ended;
    if (stopped)
        return TCallOutcome::Stopped;
    return abandoned ? TCallOutcome::Abandoned : TCallOutcome::Returned;
}

bool CallsLeft(const std::string& reply, std::map<long, int>& threads) {
    // "0x55ceddfea220: id={stack=0x7ffff65c9e28,code=0x00007ffff65c9e2f,!special}, ptid=29696.29739.0": one line for
    // each call, its thread's process, LWP and thread id (0 on Linux).
    std::map<long, int> found;
    const bool other = AnyLine(reply, [&](std::string_view line) {
        if (line.empty() || line == Prompt)
            return false;
        const size_t at = line.rfind(", ptid=");
        if (!line.starts_with("0x") || at == std::string_view::npos)
            return true;
        const std::string ptid(line.substr(at + 7));
        const size_t dot = ptid.find('.');
        const long lwp = dot == std::string::npos ? -1 : NumberAt(ptid, dot + 1);
        if (lwp <= 0)
            return true;
        ++found[lwp];
        return false;
    });
    if (other)
        return false;
    threads = std::move(found);
    return true;
}

bool CurrentThread(const std::string& reply, int& number, long& id) {
    // "[Current thread is 3 (Thread 0x7ffff75cd6c0 (LWP 22419))]", "[Current thread is 1 (process 4242)]"
    const std::string_view head = "[Current thread is ";
    return AnyLine(reply, [&](std::string_view line) {
        if (!line.starts_with(head))
            return false;
        const std::string text(line);
        const long thread = NumberAt(text, head.size());
        long system = -1;
        for (const char* mark : {"(LWP ", "(process "})
            if (const size_t at = text.rfind(mark); at != std::string::npos && system < 0)
                system = NumberAt(text, at + std::string_view(mark).size());
        if (thread <= 0 || system <= 0)
            return false;
        number = static_cast<int>(thread);
        id = system;
        return true;
    });
}

std::vector<TThreadId> ThreadList(const std::string& reply) {
    // "* 4    Thread 0x7ffff6dcc6c0 (LWP 25459) "racers" Work (arg=0x0) at racers.c:50", "  1    process 4242 ..."
    std::vector<TThreadId> threads;
    AnyLine(reply, [&](std::string_view shown) {
        const std::string line(shown);
        const size_t numberAt = line.find_first_not_of(" *");
        if (numberAt == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[numberAt])))
            return false;
        const long number = NumberAt(line, numberAt);
        const size_t blank = line.find_first_not_of("0123456789", numberAt);
        if (number <= 0 || blank == std::string::npos || line[blank] != ' ')
            return false;
        const size_t at = line.find_first_not_of(' ', blank);
        if (at == std::string::npos)
            return false;
        long id = -1;
        if (line.compare(at, 7, "Thread ") == 0) {
            // The system's id inside the target id, before the thread's name, which may hold anything.
            const size_t lwp = line.find("(LWP ", at);
            const size_t name = line.find(" \"", at);
            if (lwp != std::string::npos && (name == std::string::npos || lwp < name))
                id = NumberAt(line, lwp + 5);
        } else if (line.compare(at, 8, "process ") == 0) {
            id = NumberAt(line, at + 8);
        } else if (line.compare(at, 4, "LWP ") == 0) {
            id = NumberAt(line, at + 4);
        }
        if (id > 0)
            threads.push_back({static_cast<int>(number), id});
        return false;
    });
    return threads;
}

long SwitchedThread(const std::string& reply) {
    // "[Switching to Thread 0x7ffff4dc86c0 (LWP 25465)]", "[Switching to process 4242]", "[Switching to LWP 42]"
    long id = 0;
    if (reply.find("[Switching to ") == std::string::npos)
        return id;
    AnyLine(reply, [&](std::string_view shown) {
        if (!shown.starts_with("[Switching to ") || !shown.ends_with("]"))
            return false;
        const std::string line(shown);
        for (const char* mark : {"(LWP ", "[Switching to process ", "[Switching to LWP "})
            if (const size_t at = line.rfind(mark); at != std::string::npos) {
                if (const long found = NumberAt(line, at + std::string_view(mark).size()); found > 0)
                    id = found;
                break;
            }
        return false;
    });
    return id;
}

int FrameLevel(const std::string& reply) {
    // "#1  0x00007ffff7e5b1f5 in start_thread (arg=<optimized out>) at ./nptl/pthread_create.c:442"
    int level = -1;
    AnyLine(reply, [&](std::string_view line) {
        if (!line.starts_with('#'))
            return false;
        const long found = NumberAt(std::string(line), 1);
        if (found >= 0)
            level = static_cast<int>(found);
        return found >= 0;
    });
    return level;
}

std::string SchedulerLocking(const std::string& reply) {
    // Mode for locking scheduler during execution is "replay".
    const std::string_view head = "Mode for locking scheduler during execution is \"";
    std::string mode;
    AnyLine(reply, [&](std::string_view line) {
        if (!line.starts_with(head))
            return false;
        line.remove_prefix(head.size());
        mode = line.substr(0, line.find('"'));
        return true;
    });
    const bool word =
        !mode.empty() && std::all_of(mode.begin(), mode.end(), [](unsigned char c) { return std::islower(c); });
    return word ? mode : std::string();
}

bool LeftMain(const std::string& reply) {
    // With the C library's debugging information gdb names its start-up routine; without, an address in it.
    return reply.find("__libc_start_call_main (") != std::string::npos ||
           reply.find("__libc_start_main") != std::string::npos ||
           (reply.find(" in ?? () from ") != std::string::npos && reply.find("libc.so") != std::string::npos);
}

bool ShowsStop(const std::string& reply) {
    if (!ExitReport(reply).empty() || reply.find("The program is not being run.") != std::string::npos ||
        reply.find("The program no longer exists.") != std::string::npos)
        return false;
    if (reply.find("Program received signal ") != std::string::npos)
        return true;
    for (size_t start = 0; start < reply.size();) {
        size_t digits = start;
        while (digits < reply.size() && std::isdigit(static_cast<unsigned char>(reply[digits])))
            ++digits;
        if (digits > start && digits < reply.size() && reply[digits] == '\t')
            return true;
        const size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

TStopPoint StopShownIn(const std::string& reply, const std::string& previousFile) {
    TStopPoint point;
    std::string file = previousFile;
    for (size_t start = 0; start < reply.size();) {
        size_t end = reply.find('\n', start);
        if (end == std::string::npos)
            end = reply.size();
        std::string line = reply.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t digits = 0;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        if (digits > 0 && digits < line.size() && line[digits] == '\t') {
            // The source line: the place itself, in the file of the frame shown last.
            if (const long number = NumberAt(line, 0); number > 0) {
                point.FileName = file;
                point.Line = static_cast<int>(number);
            }
        } else if (const size_t at = line.rfind(" at "), colon = line.rfind(':');
                   at != std::string::npos && colon != std::string::npos && colon > at &&
                   NumberAt(line, colon + 1) > 0) {
            // A frame line; a relative file is no place here.
            file = line.substr(at + 4, colon - at - 4);
            point.FileName = file;
            point.Line = static_cast<int>(NumberAt(line, colon + 1));
        } else if (line.find(" in ?? ") != std::string::npos || line.find(" from /") != std::string::npos) {
            file.clear(); // a frame without source
            point = TStopPoint();
        }
        start = end + 1;
    }
    if (point.FileName.empty() || point.FileName.front() != '/')
        return TStopPoint();
    return point;
}

bool ProgramStopped(const std::string& reply) {
    return reply.find("Program stopped at ") != std::string::npos;
}

bool ProgramNotRunning(const std::string& reply) {
    return reply.find("is not being run.") != std::string::npos;
}

std::string ExitReport(const std::string& reply) {
    // "[Inferior 1 (process 8598) exited with code 012]", "Program terminated with signal SIGSEGV, ...", each on a
    // line of its own: a value gdb prints starts its line otherwise.
    const std::string_view signalLine = "Program terminated with signal ";
    std::string line;
    AnyLine(reply, [&](std::string_view shown) {
        if ((shown.starts_with("[Inferior ") && shown.find(") exited ") != std::string_view::npos) ||
            shown.starts_with(signalLine))
            line = shown;
        return !line.empty();
    });
    if (line.find(") exited normally]") != std::string::npos)
        return "0";
    if (const size_t code = line.find(") exited with code "); code != std::string::npos) {
        const long value = NumberAt(line, code + 19, 8); // gdb prints the code in octal
        return value >= 0 ? std::to_string(value) : std::string();
    }
    if (!line.starts_with(signalLine))
        return {};
    size_t end = signalLine.size();
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
    return line.substr(signalLine.size(), end - signalLine.size());
}

bool IsQuitCommand(const std::string& line) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    size_t end = line.find_first_of(" \t", start);
    const std::string word = ToLower(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return word == "q" || word == "qu" || word == "qui" || word == "quit" || word == "exit";
}

namespace {

// Whether the word names one of the commands (blank-separated): gdb takes any beginning of a command's name that holds
// the letters before its '|' ("cont|inue": cont, conti, ..., continue), without one only the whole name. An alias is a
// name of its own.
bool Names(std::string_view commands, const std::string& word) {
    for (size_t start = 0; start < commands.size();) {
        size_t end = commands.find(' ', start);
        if (end == std::string_view::npos)
            end = commands.size();
        const std::string_view command = commands.substr(start, end - start);
        start = end + 1;
        const size_t bar = command.find('|');
        std::string name(command.substr(0, bar));
        if (bar != std::string_view::npos)
            name += command.substr(bar + 1);
        if (!word.empty() && word.size() >= std::min(bar, name.size()) && name.starts_with(word))
            return true;
    }
    return false;
}

// The words of a line, lower case, split where gdb ends a command's name (at any character but a letter, a digit, '-',
// '_' and '.'). The first is the command's; it is empty when the line begins with another character ("!ls").
std::vector<std::string> CommandWords(const std::string& line) {
    std::vector<std::string> words(1);
    const size_t start = line.find_first_not_of(" \t");
    for (size_t i = start == std::string::npos ? line.size() : start; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.')
            words.back() += static_cast<char>(std::tolower(c));
        else if (!words.back().empty() || words.size() == 1)
            words.emplace_back();
    }
    return words;
}

// The text after the line's first blank-separated word, from its first non-blank character.
std::string_view AfterFirstWord(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    const size_t end = start == std::string_view::npos ? start : line.find_first_of(" \t", start);
    const size_t rest = end == std::string_view::npos ? end : line.find_first_not_of(" \t", end);
    return rest == std::string_view::npos ? std::string_view() : line.substr(rest);
}

// The command a line runs: the line itself, or the command that "thread apply", "frame apply", "taas", "tfaas" and
// "faas" run, after the threads or frames they name and their options, or the one "with SETTING [VALUE] --" runs.
std::string_view AppliedCommand(std::string_view line) {
    for (;;) {
        const std::vector<std::string> words = CommandWords(std::string(line));
        if (Names("with w", words[0])) {
            // Without "--" it repeats the last command, which the console never leaves for gdb to repeat.
            size_t dashes = line.find("--");
            while (dashes != std::string_view::npos &&
                   ((dashes > 0 && line[dashes - 1] != ' ' && line[dashes - 1] != '\t') ||
                    (dashes + 2 < line.size() && line[dashes + 2] != ' ' && line[dashes + 2] != '\t')))
                dashes = line.find("--", dashes + 2);
            if (dashes == std::string_view::npos)
                return line;
            line = line.substr(dashes + 2);
            continue;
        }
        if (Names("taa|s tfa|as fa|as", words[0]))
            line = AfterFirstWord(line);
        else if (words.size() > 1 && Names("thr|ead t fr|ame f", words[0]) && Names("a|pply", words[1]))
            line = AfterFirstWord(AfterFirstWord(line));
        else
            return line;
        // "all", "level", thread and frame numbers and ranges ("1.2-4", "$n", "-3"), options ("-q", "--").
        for (;;) {
            const size_t end = line.find_first_of(" \t");
            const std::string_view token = line.substr(0, end);
            const bool skipped = token == "all" || token == "level" ||
                                 (!token.empty() && (std::isdigit(static_cast<unsigned char>(token[0])) ||
                                                     token[0] == '-' || token[0] == '$'));
            if (!skipped)
                break;
            line = AfterFirstWord(line);
        }
    }
}

// The command's first word and the text after that word, from its first non-blank character (empty when none).
struct TCommandParts {
    std::string Word;
    std::string_view Rest;
};

TCommandParts SplitCommand(std::string_view line) {
    TCommandParts parts;
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return parts;
    for (; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.')
            break;
        parts.Word += static_cast<char>(std::tolower(c));
    }
    const size_t rest = line.find_first_not_of(" \t", i);
    if (rest != std::string_view::npos)
        parts.Rest = line.substr(rest);
    return parts;
}

} // namespace

bool ResumesProgram(const std::string& line) {
    // gdb's names for the commands that resume the program or end it ("nex" is ambiguous, next or nexti, and runs
    // nothing).
    constexpr std::string_view resuming =
        "cont|inue fg c next n step s fini|sh fin unt|il u adv|ance ju|mp j ru|n r start starti k|ill sig|nal det|ach "
        "nexti ni stepi si reverse-c|ontinue rc reverse-next rn reverse-step rs reverse-f|inish reverse-nexti rni "
        "reverse-stepi rsi";
    const std::vector<std::string> words = CommandWords(line);
    if (Names(resuming, words[0]) || Names(resuming, CommandWords(std::string(AppliedCommand(line)))[0]))
        return true;
    // A command run for threads or frames counts as the line's: it follows them and the options, and any word that
    // names a resuming command counts, so that such a line is never interrupted.
    const bool applies = Names("taa|s tfa|as fa|as", words[0]) ||
                         (words.size() > 1 && Names("thr|ead t fr|ame f", words[0]) && Names("a|pply", words[1]));
    return applies &&
           std::any_of(words.begin() + 1, words.end(), [&](const std::string& word) { return Names(resuming, word); });
}

bool EvaluatesExpression(const std::string& line) {
    const TCommandParts command = SplitCommand(AppliedCommand(line));
    if (Names("print p ins|pect cal|l ou|tput printf x disp|lay po print-o|bject", command.Word))
        return true;
    if (command.Word != "set" || command.Rest.empty())
        return false;
    // "set var" and "set variable" assign; so does a "set" whose text begins as no setting's name can
    // ("set $v = f()", "set *p = f()").
    const TCommandParts setting = SplitCommand(command.Rest);
    return Names("var vari|able", setting.Word) ||
           std::string_view("$*(").find(command.Rest[0]) != std::string_view::npos;
}

bool OpensBlock(const std::string& line) {
    const TCommandParts command = SplitCommand(AppliedCommand(line));
    // Without an argument these refuse at once.
    if (Names("define doc|ument if while", command.Word))
        return !command.Rest.empty();
    if (Names("comm|ands ac|tions", command.Word))
        return true;
    // With a command of their own they run it and read no more.
    if (Names("python py python-|interactive pi guile gu guile-|repl gr", command.Word))
        return command.Rest.empty();
    // A shell without a command reads its commands from gdb's input.
    if (Names("she|ll", command.Word))
        return command.Rest.empty();
    if (command.Word.empty() && command.Rest.starts_with('!'))
        return command.Rest.find_first_not_of(" \t", 1) == std::string_view::npos;
    if (!Names("compile expr|ession", command.Word))
        return false;
    // "compile", "compile code" and "compile print" without the code or expression read it from the lines after them;
    // options may stand before it.
    std::string_view rest = command.Rest;
    const TCommandParts sub = SplitCommand(rest);
    if (Names("c|ode p|rint", sub.Word))
        rest = sub.Rest;
    while (!rest.empty() && rest[0] == '-')
        rest = AfterFirstWord(rest);
    return rest.empty();
}

std::string FirstLine(const std::string& text) {
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace GdbReplies

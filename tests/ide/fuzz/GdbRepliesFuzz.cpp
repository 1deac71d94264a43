// libFuzzer target over what the debugger reads out of gdb's replies: each input is one reply, handed to every
// parser and to the debug windows' readers of the parsers' results, as a session would. A crash, a hang or a
// broken promise of the parsers' interface is the finding. Built by scripts/fuzz (group gdb).
#include "DebugViews.h"
#include "FuzzCheck.h"
#include "GdbReplies.h"

#include <cstdint>
#include <string>

using namespace GdbReplies;

namespace {

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

void ReadValue(const std::string& reply) {
    std::string value;
    if (!EvaluatedValue(reply, value))
        return;
    FuzzCheck(value.front() == '=' && value.find('\n') == std::string::npos); // "= VALUE" on one line
    DebugViews::ShownValue(value);
    TValueRows members;
    DebugViews::SplitMembers(value, members);
    for (const TValueRow& row : members.Rows)
        DebugViews::MemberName("s", row.Name);
}

void ReadPlaces(const std::string& reply) {
    for (const std::string& previous : {std::string(), std::string("/tmp/dbg/loop.c"), std::string("loop.c")}) {
        const TStopPoint point = StopShownIn(reply, previous);
        FuzzCheck(point.FileName.empty() ? point.Line == 0 : point.FileName.front() == '/');
    }
    const TStopPoint stop = StopPoint(reply);
    FuzzCheck(stop.FileName.empty() || stop.Line > 0);
    std::set<int> lines;
    LineTableLines(reply, "/tmp/dbg/loop.c", lines);
    FuzzCheck(lines.empty() || *lines.begin() > 0);
}

void ReadViews(const std::string& reply) {
    std::string type;
    if (TypeOf(reply, type)) {
        FuzzCheck(!HasLineBreak(type));
        FuzzCheck(DebugViews::ArraySize(type) >= 0);
    }
    TValueRows locals;
    DebugViews::SplitLocals(LocalsText(reply), locals);
    std::string name;
    if (CurrentFunction(reply, name))
        FuzzCheck(name.find('\n') == std::string::npos);
    std::string address;
    for (const std::string& line : DebugViews::DumpLines(reply, address)) {
        const std::set<int> columns = DebugViews::CaretColumns(line);
        for (int x : {0, 1, 20, 200})
            DebugViews::SnapColumn(columns, x, x == 20);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    SymbolsLoaded(reply, "/tmp/dbg/loop");
    FuzzCheck(BreakpointNumber(reply) >= 0);
    SourceLineCheck(reply);
    ReadPlaces(reply);
    ReadValue(reply);
    ReadViews(reply);
    std::string folded = reply;
    FoldStructValue(folded);
    FuzzCheck(folded.size() <= reply.size());
    LeftMain(reply);
    ShowsStop(reply);
    ProgramStopped(reply);
    ProgramNotRunning(reply);
    ExitReport(reply);
    IsQuitCommand(reply);
    ResumesProgram(reply);
    for (const TThreadId& thread : ThreadList(reply))
        FuzzCheck(thread.Number > 0 && thread.Id > 0);
    FuzzCheck(SwitchedThread(reply) >= 0);
    FuzzCheck(FrameLevel(reply) >= -1);
    const std::string mode = SchedulerLocking(reply);
    FuzzCheck(mode.find_first_of("\" \r\n") == std::string::npos);
    FuzzCheck(!HasLineBreak(FirstLine(reply)));
    return 0;
}

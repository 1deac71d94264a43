#pragma once
// One parse request as the parser thread works it off. It is filled on the main thread: the parser thread never
// reads an editor, the project or a configuration, only this value.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEditorForm;

struct TParseRequest {
    // The editor that receives the result, or null for a file parsed without one. Only compared on the main
    // thread, together with the serial that tells a new editor at a reused address from the requester.
    TEditorForm* Editor = nullptr;
    uint64_t EditorSerial = 0;
    std::string FileName;
    int Flag = 1;
    // Include folders as the option receives them: last first, each ending in '/'.
    std::vector<std::string> IncludeFolders;
    // "<file>~" is not our snapshot (a user's own backup): the library reads the file itself.
    bool IgnoreSnapshot = false;
    // The editor's in-progress mark, shared with the editor's symbol state (set while the file is parsed).
    std::shared_ptr<std::atomic<bool>> InProgress;
};

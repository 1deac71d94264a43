#pragma once
// The jumps without widgets: which of the parser's find queries a jump kind asks in which order, what its answer
// leads to, and the keys of the Go to Scope / All Symbols list.
#include <functional>
#include <string>
#include <vector>

#include "FindResult.h"

// 0 definition (then declaration), 1 declaration (then definition), 2 reference.
enum TJumpKind : int { JumpDefinition = 0, JumpDeclaration = 1, JumpReference = 2 };

// Asks query(which, buffer) for the kind: the second query only after a 0. The buffer holds the answer.
int RunJumpQueries(int kind, const std::function<int(int which, std::vector<char>& buffer)>& query,
                   std::vector<char>& buffer);

enum class TJumpAction {
    None,        // a result below -1, or one place with a negative line
    NotFound,    // msg_info 76036 with the word
    OpenFile,    // the file at its start
    MissingFile, // msg_info 76002 with the name
    OpenPlace,   // one place
    Choose,      // the Find Result dialog over Places
};

struct TJumpResolution {
    TJumpAction Action = TJumpAction::None;
    std::string File;
    std::vector<TFindResult> Places;
};

TJumpResolution ResolveJumpAnswer(int result, const char* buffer, const std::string& activeFile,
                                  const std::function<bool(const std::string&)>& fileExists);

// The list's keys: Down goes past the last row to none and from none to row 0; Up stops at row 0.
int RowAfterDown(int row, int count);
int RowAfterUp(int row);

#include "BorlandFilters.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A line the compiler starts with a kind word: "Warning ", "Error ", or "Fatal " (a fatal error, which is
// shown and counted as an error).
struct TKindWord {
    std::string_view word; // with its blank
    std::string_view tag;  // what takes its place
    char codeLetter;       // the letter of the message code that follows the word
    bool isWarning;
};

constexpr TKindWord kindWords[] = {
    {"Warning ", "[Warning] ", 'W', true},
    {"Error ", "[Error] ", 'E', false},
    {"Fatal ", "[Error] ", 'F', false},
};

const TKindWord* KindWordOf(std::string_view line) {
    for (const TKindWord& kind : kindWords) {
        if (StartsWith(line, kind.word))
            return &kind;
    }
    return nullptr;
}

// Replaces the `count` blanks nearest before the first ": " after `from` with ':' (never one before `from`).
// Returns the index of that ": ", or npos when there is none.
size_t MarkPosition(std::string& line, size_t from, int count) {
    size_t colon = line.find(": ", from);
    if (colon == std::string::npos)
        return colon;
    size_t i = colon;
    for (int done = 0; done < count && i > from;) {
        --i;
        if (line[i] == ' ') {
            line[i] = ':';
            ++done;
        }
    }
    return colon;
}

} // namespace

void FilterBorlandCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions&) {
    std::string line;
    ForEachLine(output, [&](std::string_view text) {
        const TKindWord* kind = KindWordOf(text);
        if (!kind) {
            // The tools' banners are shown; the name of each compiled file and other chatter are not.
            if (StartsWith(text, "Borland ") || StartsWith(text, "Turbo "))
                emitter.Emit("", text);
            return;
        }
        line.assign(kind->tag);
        size_t body = line.size();
        line.append(text.substr(kind->word.size()));
        // "W8004 " (the code and its blank) moves from before the position to the front of the message.
        constexpr size_t codeLength = 6;
        if (line.size() > body && line[body] == kind->codeLetter) {
            std::string code = line.substr(body, codeLength);
            size_t colon = line.find(": ", body + code.size());
            if (code.size() == codeLength && colon != std::string::npos) {
                line.erase(body, codeLength);
                colon = MarkPosition(line, body, 1);
                line.insert(colon + 2, code);
            }
        }
        ++(kind->isWarning ? warningCount : errorCount);
        emitter.Emit("", line);
    });
}

void FilterBorlandResourceCompilerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount,
                                         int32_t& warningCount, const TFilterOptions&) {
    std::string line;
    ForEachLine(output, [&](std::string_view text) {
        const TKindWord* kind = KindWordOf(text);
        if (!kind) {
            emitter.Emit("", text);
            return;
        }
        line.assign(kind->tag);
        size_t body = line.size();
        line.append(text.substr(kind->word.size()));
        // "file line column: text" -> "file:line:column: text"
        MarkPosition(line, body, 2);
        ++(kind->isWarning ? warningCount : errorCount);
        emitter.Emit("", line);
    });
}

void CountBorlandLinkerOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                              const TFilterOptions&) {
    ForEachLine(output, [&](std::string_view line) {
        if (StartsWith(line, "Error: ") || StartsWith(line, "Fatal: "))
            ++errorCount;
        else if (StartsWith(line, "Warning: "))
            ++warningCount;
        emitter.Emit("", line);
    });
}

namespace {

// The word stands in the line other than in a summary such as "No Errors" or "no Warnings".
bool ContainsCountedWord(std::string_view line, std::string_view word) {
    for (size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        bool negated = at >= 3 && (line.substr(at - 3, 3) == "No " || line.substr(at - 3, 3) == "no ");
        if (!negated)
            return true;
    }
    return false;
}

} // namespace

void CountBorlandLibrarianOutput(std::string& output, TLineEmitter& emitter, int32_t& errorCount, int32_t& warningCount,
                                 const TFilterOptions&) {
    ForEachLine(output, [&](std::string_view line) {
        if (ContainsCountedWord(line, "Error"))
            ++errorCount;
        else if (ContainsCountedWord(line, "Warning"))
            ++warningCount;
        emitter.Emit("", line);
    });
}

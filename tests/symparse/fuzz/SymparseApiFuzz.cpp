// libFuzzer target over the source parser through its exported interface, as the IDE calls it: each input is a
// source file, parsed with an include folder and as a project file, and every query the IDE makes is asked about
// the words of the input at their own places. Buffers are exactly as long as the IDE passes, so that a write past
// one is caught. A crash, a hang or an answer that does not end inside its buffer is the finding. Built by
// scripts/fuzz (group symparse).
#include "FuzzCheck.h"
#include "TempDir.h"
#include "symparse.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* SourceName = "input.cpp";

// A source file's place, with the parser fixtures' include folder beside it; the library set up once.
struct TWorkDir {
    TWorkDir() {
        std::filesystem::copy(QV_FIXTURES_DIR "/symparse/include", Include);
        InitSymParseDll(&Stop, 0);
    }
    TTempDir Dir;
    const std::string Source = Dir / SourceName, Include = Dir / "include/";
    int Stop = 0;
};

const TWorkDir& WorkDir() {
    static const TWorkDir work;
    return work;
}

// A buffer of the IDE's size whose answer must end inside it.
struct TBuffer {
    explicit TBuffer(int size) : Bytes(static_cast<size_t>(size), '\x7f') {}
    char* Data() { return Bytes.data(); }
    int Size() const { return static_cast<int>(Bytes.size()); }
    // Once anything was written (a function that answers nothing may leave the buffer as it was).
    void CheckEnded() const {
        if (Bytes.front() != '\x7f')
            FuzzCheck(std::memchr(Bytes.data(), '\0', Bytes.size()) != nullptr);
    }
    std::vector<char> Bytes;
};

// The entries of a list text, lines of "name$entry`kind".
std::vector<int> Entries(const char* text) {
    std::vector<int> entries;
    for (const char* at = text ? std::strchr(text, '$') : nullptr; at && entries.size() < 64;
         at = std::strchr(at + 1, '$'))
        entries.push_back(std::atoi(at + 1));
    return entries;
}

void AskEntries(int handle, const std::vector<int>& entries) {
    for (int entry : entries) {
        int line = 0, column = 0, startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
        GetLineColumn(entry, &line, &column, 1);
        GetDisplayType(entry);
        GetEntryScope(handle, entry, &startLine, &startColumn, &endLine, &endColumn);
        GetEntryText(entry, 0);
    }
}

// The queries of completion, hints, the jumps and the Functions view about a word at its place.
void AskWord(int handle, int option, int scope, const std::string& word, const std::string& before, int line,
             int column) {
    FindSymbol(handle, line, column, static_cast<int>(word.size()));
    TBuffer members(61440);
    GetMembersByHostName(handle, (word + ";").c_str(), line, column, members.Data(), members.Size());
    members.CheckEnded();
    TBuffer parameters(10240);
    GetParametersByFuncName(handle, (before + ";").c_str(), word.c_str(), line, column, parameters.Data(),
                            parameters.Size());
    parameters.CheckEnded();
    TBuffer tokens(1024);
    GetRecentTokens(handle, word.substr(0, 2).c_str(), line, column, 8, tokens.Data(), tokens.Size());
    tokens.CheckEnded();
    TBuffer hover(1024);
    int entry = 0, kind = 0;
    GetRecentEntryText(handle, word.c_str(), line, column, hover.Data(), hover.Size(), &entry, &kind);
    hover.CheckEnded();
    for (auto find : {FindDeclaration, FindDefinition, FindReference}) {
        TBuffer found(10240);
        find(scope, entry, word.c_str(), found.Data(), found.Size());
        found.CheckEnded();
    }
    TBuffer definition(10240);
    FindProjectDefinition(word.c_str(), kind, nullptr, definition.Data(), definition.Size(), option);
    definition.CheckEnded();
    ResortRecentToken(entry, word.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TWorkDir& work = WorkDir();
    const std::string text(reinterpret_cast<const char*>(data), size);
    work.Dir.Write(SourceName, text);
    const int option = NewOption();
    SetOption(option, SYMPARSE_OPTION_INCLUDE_DEPTH, 4);
    AddPath(option, work.Include.c_str());
    AddPath(option, work.Source.c_str());
    const int handle = Parse(work.Source.c_str(), option, 1);
    if (handle > 0) {
        for (int sort = 0; sort < 3; ++sort)
            AskEntries(handle, Entries(GetSerializedEntries(handle, sort)));
        const std::vector<int> scopes = Entries(GetScopeEntries(handle));
        AskEntries(handle, scopes);
        AskEntries(handle, Entries(GetProjectEntriesOfFile(handle)));
        GetAllScopeEntries(1);
        GetAllScopeEntries(0);
        GetProjectEntries(1, option);
        GetProjectEntries(0, option);
        IsProjectFile(work.Source.c_str(), option);
        // The first word of each line, asked about where it stands.
        int line = 1;
        for (size_t start = 0; start <= text.size() && line <= 64; ++line) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string lineText = text.substr(start, end - start);
            const size_t word = lineText.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");
            if (word != std::string::npos) {
                size_t wordEnd = word;
                while (wordEnd < lineText.size() &&
                       (std::isalnum(static_cast<unsigned char>(lineText[wordEnd])) || lineText[wordEnd] == '_'))
                    ++wordEnd;
                AskWord(handle, option, scopes.empty() ? 0 : scopes[static_cast<size_t>(line) % scopes.size()],
                        lineText.substr(word, wordEnd - word), lineText.substr(0, word), line,
                        static_cast<int>(word) + 1);
            }
            start = end + 1;
        }
    }
    TBuffer dependencies(10240);
    GetFileDependency(work.Source.c_str(), dependencies.Data(), dependencies.Size());
    dependencies.CheckEnded();
    DeleteOption(option);
    ClearAllSymbols();
    return 0;
}

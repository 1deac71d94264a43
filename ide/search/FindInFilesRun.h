#pragma once
// One Find in Files run without Qt: the paths (given, or listed from a folder), the file types, the plain and
// the regular-expression search of each file, the hit lines with their tags, and the summary. The worker thread,
// the command-line driver and the benchmark all run it through a line sink.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FixedTextFinder.h"

struct TFindInFilesRequest {
    std::string SearchText;
    // The compiled form of SearchText for a regular-expression run (escapes expanded); the run compiles its own
    // copy on its thread.
    std::string Pattern;
    std::string Folder;
    std::string FileTypes;
    int Scope = 0; // 0 open files, 1 project files, 2 folder
    bool WholeWords = false;
    bool CaseSensitive = false;
    bool RegularExpression = false;
    bool SubFolders = false;
    int OutputTab = 1;
    // Scopes 0 and 1: the paths, taken on the main thread.
    std::vector<std::string> Paths;
};

struct TFindHit {
    std::string Text;
    int32_t Tag = 0;
};

// The room that Find in Files reads files into. The kernel's copy of a file's pages is most of a search's time, and
// on some processors it takes up to three times as long into a destination 16 bytes past a 64-byte boundary (where a
// heap string's data starts) as into one on such a boundary: every read lands on one, the bytes kept from the piece
// before just below it, so that the text stays one run of bytes.
class TReadRoom {
public:
    static constexpr size_t Alignment = 64;

    // Room for keep bytes (copied from keepFrom, which may lie in this room) followed by more bytes to read: returns
    // where the reading goes, at a 64-byte boundary; the kept bytes end there. Never null. What the room held
    // elsewhere is lost.
    char* Prepare(const char* keepFrom, size_t keep, size_t more);
    size_t Size() const { return size; }

private:
    struct TFree {
        void operator()(char* p) const;
    };
    std::unique_ptr<char[], TFree> data;
    size_t size = 0;
};

// Where the run's lines go. Progress calls may be dropped; every hit and the summary must arrive in order.
class TFindInFilesSink {
public:
    virtual ~TFindInFilesSink() = default;
    virtual void ShowListing() {}
    virtual void ShowSearchingFile(const std::string& /*path*/) {}
    // The hit lines of one file (and the lines that report a file or folder that could not be read).
    virtual void Lines(const std::vector<TFindHit>& lines) = 0;
};

class TFindInFilesRun {
public:
    explicit TFindInFilesRun(TFindInFilesRequest request);

    // Collects, searches and reports; ends early (with the summary) when stop turns true.
    void Execute(TFindInFilesSink& sink, const std::atomic<bool>& stop);

    bool MatchesFileTypes(const std::string& extension) const;
    // The hits of one file; -1 when it could not be read.
    int SearchFilePlain(const std::string& path, std::vector<TFindHit>& hits);
    // stopped: the library gave up before the file's end; the hits before it are kept and a line says where.
    int SearchFileRegex(const std::string& path, std::vector<TFindHit>& hits, bool& stopped);
    // "path:line:text" (tabs as four blanks) with the tag of a match at byteColumn of byteLength in the line.
    static TFindHit HitLine(const std::string& path, int line, std::string_view lineText, size_t byteColumn,
                            size_t byteLength);
    // The summary with the counts.
    static std::string SummaryLine(const std::string& format, int files, int occurrences);

    const std::vector<std::string>& Files() const { return files; }
    const std::vector<std::string>& Extensions() const { return extensions; }
    bool AllTypes() const { return allTypes; }
    int FilesSearched() const { return filesSearched; }
    int Occurrences() const { return occurrences; }

private:
    void ParseFileTypes();

    TFindInFilesRequest request;
    std::vector<std::string> files;
    std::vector<std::string> extensions;
    bool allTypes = false;
    int filesSearched = 0;
    int filesNotSearched = 0; // could not be read, or not to their end
    // Each file (in pieces for a plain search, whole for a regular expression) is read into the same room, kept for
    // the run.
    TReadRoom readRoom;
    TFixedTextFinder finder;
    int occurrences = 0;
};

// The line of a file or folder that could not be read.
std::string UnreadableLine(const std::string& path);
// What follows "path:line: " where a regular expression reached the library's matching limit.
std::string StoppedLine(const std::string& pattern);

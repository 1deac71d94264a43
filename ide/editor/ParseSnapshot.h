#pragma once
// The parser's snapshot of a source file: the file's path with "~" appended, beside it. A file of that name
// may be the user's own backup, so the IDE writes and deletes only snapshots that it created in this run. It holds
// the editor's text as last parsed: the run's record names it as the file's kept text.
#include <string>
#include <string_view>

class TParseSnapshot {
public:
    static std::string PathOf(const std::string& fileName) { return fileName + "~"; }
    // Whether the parser reads the file: one larger than its input bound gets no snapshot and no parse, so that
    // opening a huge file does not write a copy of it for nothing.
    static bool WithinParserBound(const std::string& fileName);
    // Copies the file to its snapshot when no snapshot exists; a snapshot of ours that exists is left as it is
    // but made writable. False when the copy failed or the file is beyond the parser's bound.
    static bool Make(const std::string& fileName);
    // Replaces the snapshot with text, unless a snapshot that is not ours is in the way or the text is beyond the
    // parser's bound.
    static bool Rewrite(const std::string& fileName, std::string_view text);
    // Deletes the snapshot when it is ours; a foreign one stays.
    static void Delete(const std::string& fileName);
    static bool IsOurs(const std::string& fileName);
};

#pragma once
// The parser's snapshot of a source file: the file's path with "~" appended, beside it. A file of that name
// may be the user's own backup, so the IDE writes and deletes only snapshots that it created in this run.
#include <string>
#include <string_view>

class TParseSnapshot {
public:
    static std::string PathOf(const std::string& fileName) { return fileName + "~"; }
    // Copies the file to its snapshot when no snapshot exists; a snapshot of ours that exists is left as it is
    // but made writable. False when the copy failed.
    static bool Make(const std::string& fileName);
    // Replaces the snapshot with text, unless a snapshot that is not ours is in the way.
    static bool Rewrite(const std::string& fileName, std::string_view text);
    // Deletes the snapshot when it is ours; a foreign one stays.
    static void Delete(const std::string& fileName);
    static bool IsOurs(const std::string& fileName);
};

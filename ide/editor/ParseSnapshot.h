#pragma once
// The parser's snapshot of a source file: the file's path with "~" appended, beside it. A file of that name
// may be the user's own backup, so the IDE writes and deletes only snapshots that it created in this run (or took
// over as its editor's, restored from an ended run). It holds the editor's text as last parsed: the run's record
// names it as the file's kept text, with the file each write made, the editor's file as the editor knew it, and what
// the snapshot's bytes leave out of the editor's text: each line's end and the encoding (KeptLineEnds.h).
#include <string>
#include <string_view>

struct TKnownFile;
class TSynEditStringList;

class TParseSnapshot {
public:
    static std::string PathOf(const std::string& fileName) { return fileName + "~"; }
    // Whether the parser reads the file: one larger than its input bound gets no snapshot and no parse, so that
    // opening a huge file does not write a copy of it for nothing.
    static bool WithinParserBound(const std::string& fileName);
    // Copies the file to its snapshot when no snapshot exists; a snapshot of ours that exists is left as it is
    // but made writable. False when the copy failed or the file is beyond the parser's bound.
    static bool Make(const std::string& fileName);
    // Replaces the snapshot with the editor's lines in the parser's form, unless a snapshot that is not ours is in the
    // way or the text is beyond the parser's bound.
    static bool Rewrite(const std::string& fileName, const TSynEditStringList& lines);
    // Deletes the snapshot when it is ours; a foreign one stays.
    static void Delete(const std::string& fileName);
    static bool IsOurs(const std::string& fileName);
    // The snapshot holds text that could not be kept elsewhere: from now on this run neither writes nor deletes it,
    // and the run's record keeps naming it for the next start.
    static void Leave(const std::string& fileName);
    // Takes over the snapshot that stands as this run's: a kept snapshot of an ended run whose text an editor of the
    // file now holds, so that the parser's rewrites keep it up to date; ends: the record of its lines' ends that was
    // noted with it. False when there is none.
    static bool Adopt(const std::string& fileName, const std::string& ends);
    // The file as its editor last read or wrote it, noted with each write of the snapshot (and at once for one that
    // stands), so that the next start can tell whether the file changed after the text was kept.
    static void SetFileState(const std::string& fileName, const TKnownFile& file);
};

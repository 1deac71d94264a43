#pragma once
// What a write of kept text (a copy kept at an end, a parser's snapshot, an untitled editor's own file) tells the
// run's record beside the file it made: which run kept it, how its bytes stand for the editor's text, and the
// editor's file as the editor knew it then. The next start reads it back to restore the text as it was and to tell
// whether the file changed since.
#include <optional>
#include <string>
#include <string_view>

#include "FileStamp.h"

struct TKeptDetails {
    // How the bytes stand for the text.
    enum class TFormat {
        Utf8,         // as the save writes them, UTF-8 (with its byte-order mark when the file had one)
        Latin1,       // as the save writes them, Latin-1
        Latin1AsUtf8, // a Latin-1 file's text that Latin-1 cannot hold, as the save writes it: UTF-8
        Parser,       // the parser's snapshot: every line in UTF-8 followed by CR LF
    };
    std::string Origin; // the run that kept it (TRunRecord::Id)
    TFormat Format = TFormat::Utf8;
    // The editor's file as the editor last read or wrote it; none for an untitled editor.
    std::optional<TKnownFile> File;
    // A snapshot's record of what its bytes leave out of the text: each line's end, the encoding (KeptLineEnds.h).
    // Empty for other copies, and for snapshots written before such records were kept, whose ends are unknown.
    std::string Ends;

    std::string Text() const;
    // Details that cannot be read give an empty origin.
    static TKeptDetails FromText(std::string_view text);
};

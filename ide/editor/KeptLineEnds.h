#pragma once
// What a parser's snapshot (every line in UTF-8 followed by CR LF) leaves out of the editor's text: each line's own
// end, the end that editing gives new lines, the encoding and a byte-order mark. Each write of a snapshot notes them
// in the kept text's details (TKeptDetails::Ends), so that a restore after a crash gives the text back as a save of the
// editor would have written it, whatever the edits did to the lines' ends.
//
// The record is one word: the encoding ('u' UTF-8, 'l' Latin-1), 'b' for a byte-order mark or '-', the end of new
// lines ('n' LF, 'r' CR LF), then each run of lines of one end in order: its length (left out for one line) and its
// end ('n', 'r', or 'z' for none, which only the last line can have). A text of one kind of end costs a few bytes.
#include <cstddef>
#include <string>
#include <string_view>

class TSynEditStringList;

// The record of the lines' ends of the editor's text; empty for a text whose ends change more often than a record of
// LongestLineEndsRecord bytes can say (tens of thousands of times), which is left to the guess from the file: each
// write of the snapshot notes its record in the run's list, which only grows while the run lasts.
std::string LineEndsRecord(const TSynEditStringList& lines);
inline constexpr size_t LongestLineEndsRecord = 64 * 1024;

// The record of a snapshot that is a copy of the file as it was read: its bytes carry their own ends.
inline constexpr std::string_view CopiedLineEnds = "copy";

// Reads the snapshot's bytes into lines as the editor held them when the record was written. False, and the lines
// left as the bytes give them, when the record does not describe these bytes (another count of lines, a record this
// build cannot read).
bool ReadSnapshotLines(std::string_view bytes, std::string_view record, TSynEditStringList& lines);

// Whether the record can be read and describes the snapshot's lines, told without reading them.
bool RecordFitsSnapshot(std::string_view bytes, std::string_view record);

// Whether a save of the text that the snapshot's bytes and the record stand for writes the bytes saved, told without
// reading the text into lines; false too when the record does not describe the snapshot.
bool SnapshotSavesAs(std::string_view bytes, std::string_view record, std::string_view saved);

#pragma once
// The editors' text that outlives the run that typed it. An end that nobody can answer (a signal) copies every
// editor's unsaved text into the state folder's "kept" folder; after a crash the parser's snapshots and the untitled
// editors' own files hold it. The run's record names each such file as kept text, with the very file each write made
// and the details of the text (KeptDetails.h), so that the next start gathers what ended runs kept, removes what
// holds nothing unsaved and offers the rest, to be restored or discarded. A file of such a name that is not the one
// the IDE wrote is the user's: it is neither offered nor removed.
#include <optional>
#include <string>
#include <vector>

#include "FileStamp.h"
#include "KeptDetails.h"
#include "RunRecord.h"

class TEditorForm;
class TSynEditStringList;

// One editor's kept text: the files one run made of it, the newest first.
struct TKeptText {
    std::string Of; // the editor's file; an untitled editor's own file
    bool Untitled = false;
    std::vector<TRunRecord::TKept> Copies;
    // 1; 2, 3 ... for the different text another run kept of the same file, which is restored apart.
    int CopyNumber = 1;
    // The file now, beside the file as the editor knew it when the text was kept (Same for an untitled editor).
    TFileCheck File = TFileCheck::Same;
    // The newest copy's details.
    TKeptDetails Details() const;
    // As the restored editor is named: the file's path, an untitled editor's name, or "<path> (copy N)".
    std::string Name() const;
    // As the offer names it: the name, and whether the file changed on disk since the text was kept or is gone.
    std::string OfferedName() const;
};

// Copies the editor's text, as its save would write it, into the first of folders where it can be written, under a
// name of its own, noted in the run's record as the kept text of the editor's file; the user's files are not
// touched. False when it could be written in none (error says why, folder by folder); where says where the copy is.
bool KeepEditorText(const TEditorForm& editor, const std::vector<std::string>& folders, std::string& where,
                    std::string* error = nullptr);

// A folder of this user's in the system's temporary folder, for text that the state folder cannot take.
std::string SpareKeptFolder();

// One entry for each editor's text that the files the run record handed over hold: the copies one run made of one
// file's text make one entry (its newest copy counts); copies of one file that other runs kept make entries of their
// own, numbered, unless they hold the same bytes. An entry whose newest copy holds nothing unsaved (the bytes of the
// saved file, an untitled editor without text) is removed without a word. tempFolder: the IDE's folder of untitled
// editors' files.
std::vector<TKeptText> GatherKeptText(const std::vector<TRunRecord::TKept>& files, const std::string& tempFolder);

// The newest copy's text as the editor held it: its lines, each line's end, the encoding and a byte-order mark, as if
// the file had been opened with it. A snapshot, which holds lines only, takes its line ends and encoding from the
// file. False when no copy can be read.
bool ReadKeptText(const TKeptText& kept, TSynEditStringList& lines);

// Removes every copy that is still the file the IDE wrote (an untitled editor's own file in tempFolder with what a
// build of it made).
void DropKeptText(const TKeptText& kept, const std::string& tempFolder);

// Notes the copies in this run's record as the kept text of an editor that holds it now (of: its file, or its title
// when it has none), with this run as their origin and the editor's file as it knows it: should this run end before
// they are removed, the next start groups them with the editor's own copies.
void HoldKeptCopies(const TKeptText& kept, const std::string& of, bool untitled, const std::optional<TKnownFile>& file);

// The question that offers kept text: Yes restores it, No discards it, Cancel leaves it for the next start. more:
// how many further entries the next question offers.
std::string KeptTextQuestion(const std::vector<TKeptText>& kept, size_t more = 0);
// How many entries one question names.
constexpr size_t KeptTextShown = 10;

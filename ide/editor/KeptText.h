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
#include "PrivateFolder.h"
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
    // Something that is no regular file (a FIFO, a device, a socket, a folder) has the file's name now: it is not
    // opened, and the text is restored without a file.
    bool NotAFile = false;
    // A snapshot without a record that describes its lines' ends, whose ends ReadKeptText guesses from a file that
    // mixes ends: some may not be the ones the editor had.
    bool EndsUnknown = false;
    // The newest copy's details.
    TKeptDetails Details() const;
    // As the restored editor is named: the file's path, an untitled editor's name, or "<path> (copy N)".
    std::string Name() const;
    // As the offer names it: the name, whether the file changed on disk since the text was kept or is gone, and whether
    // some line ends may not be as they were.
    std::string OfferedName() const;
};

// Where an end keeps the editors' text: folders tried in turn, each taken (made when missing) as a private folder of
// this user's (PrivateFolder.h) when it is first needed, and kept for the end's further copies. A place that is not
// one (a link, a file, another user's folder, one that others may write) is never used, nor one that cannot be made:
// the next one is tried. A place that could not take one editor's text (a full disk) is tried again for the next.
class TKeptFolders {
public:
    // The state folder's "kept" folder, whose copies the run's list names.
    static TKeptFolders InState(const std::string& stateFolder);
    // The places for text that the state folder cannot take, in the order tried: "quarvel-kept-<uid>" in the system's
    // temporary folder ($TMPDIR, else /tmp), "quarvel-kept" in the runtime folder, then a folder of a name of its own,
    // "quarvel-kept-<uid>-XXXXXX", in the temporary folder or else in /tmp: one that an earlier end made and that is
    // still private (this user's, mode 0700, no link), else a new one. The run's record starts a list in each one it
    // uses (TRunRecord::AlsoNoteIn), where the next start finds the copies (KeptFoldersToLookIn).
    static TKeptFolders Spare();

    // The first place that can be used, its list begun; false (why says why, place by place) when there is none.
    bool Ready(std::string* why = nullptr);
    // Copies the editor's text, as its save would write it, into the first place where it can be written, under a
    // name of its own, noted in the run's record as the kept text of the editor's file; the user's files are not
    // touched. False when it could be written in none (error says why, place by place, of this editor's copy); where
    // says where the copy is.
    bool Keep(const TEditorForm& editor, std::string& where, std::string* error = nullptr);

private:
    struct TPlace {
        std::string Folder;     // for a folder of a name of its own: the folder it is in
        bool Fresh = false;     // a folder of a name of its own
        bool OwnList = false;   // the record starts a list there
        bool MakeAbove = false; // the folders above it are made when missing
        bool Tried = false;
        TPrivateFolder Open{}; // once taken
        std::string Reason{};  // why it cannot be taken
    };
    // Takes the place when it was not tried yet; whether it is open.
    static bool Take(TPlace& place);
    std::vector<TPlace> places;
};

// The folders besides the state folder where ended runs may have kept text (TKeptFolders::Spare): for the start's
// TRunRecord::RemoveLeftovers, which reads their lists only while they are private folders of this user's.
std::vector<std::string> KeptFoldersToLookIn();

// What the start is handed of the text that ended runs kept (TRunRecord::RemoveLeftovers, with the lists in the state
// folder and in KeptFoldersToLookIn); the folders of names of their own that hold nothing any more are removed.
std::vector<TRunRecord::TKept> HandOverKeptText(const std::string& stateFolder);

// One entry for each editor's text that the files the run record handed over hold: the copies one run made of one
// file's text make one entry (its newest copy counts); copies of one file that other runs kept make entries of their
// own, numbered, unless they hold the same bytes. An entry whose newest copy holds nothing unsaved (the bytes of the
// saved file, an untitled editor without text) is removed without a word. tempFolder: the IDE's folder of untitled
// editors' files.
std::vector<TKeptText> GatherKeptText(const std::vector<TRunRecord::TKept>& files, const std::string& tempFolder);

// The newest copy's text as the editor held it: its lines, each line's end, the encoding and a byte-order mark, as if
// the file had been opened with it. A snapshot, which holds the lines only, comes with the record of the rest that its
// write noted (KeptLineEnds.h). One without a record that describes it (an earlier build's, a text whose record would
// be too long) takes its encoding from the file, and its lines' ends from the lines of the file they stand for
// (LineMatch.h): a line the file has keeps its own end, a changed line the end of the line whose place it took, a line
// typed in beyond those the end of the line before it, and the last line the file's last one. False when no copy can
// be read.
bool ReadKeptText(const TKeptText& kept, TSynEditStringList& lines);

// Removes every copy that is still the file the IDE wrote (an untitled editor's own file in tempFolder with what a
// build of it made); a folder of a name of its own that held one goes with the lists of ended runs in it once they
// name nothing that stands.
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

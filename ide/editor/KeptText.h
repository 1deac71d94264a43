#pragma once
// The editors' text that outlives the run that typed it. An end that nobody can answer (a signal) copies every
// editor's unsaved text into the state folder's "kept" folder; after a crash the parser's snapshots and the untitled
// editors' own files hold it. The run's record names each such file as kept text, so that the next start gathers
// what ended runs kept, removes what holds nothing unsaved and offers the rest, to be restored or discarded.
#include <optional>
#include <string>
#include <vector>

#include "RunRecord.h"

class TEditorForm;

// One editor's kept text and every file that holds a copy of it, the newest first.
struct TKeptText {
    std::string Of; // the editor's file; an untitled editor's own file
    bool Untitled = false;
    std::vector<std::string> Copies;
    // As the offer names it: the file's path, or an untitled editor's name.
    std::string Name() const;
};

// Copies the editor's text, as its save would write it, into the kept folder under a name of its own, noted in the
// run's record as the kept text of the editor's file; the user's files are not touched. False when it could not be
// written (error says why); where says where the copy is.
bool KeepEditorText(const TEditorForm& editor, std::string& where, std::string* error = nullptr);

// One entry for each editor's text of the files the run record handed over; the copies that are gone are left out,
// and an entry whose newest copy holds nothing unsaved (the text of the saved file, an untitled editor without text)
// is removed without a word.
std::vector<TKeptText> GatherKeptText(const std::vector<TRunRecord::TKept>& files);

// The newest copy's text as an editor holds it (its lines, joined by line ends); none when no copy can be read.
std::optional<std::string> ReadKeptText(const TKeptText& kept);

// Removes every copy (an untitled editor's own file with what a build of it made).
void DropKeptText(const TKeptText& kept);

// The question that offers kept text: Yes restores it, No discards it, Cancel leaves it for the next start.
std::string KeptTextQuestion(const std::vector<TKeptText>& kept);

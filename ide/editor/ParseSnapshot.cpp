#include "ParseSnapshot.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "FileStamp.h"
#include "KeptDetails.h"
#include "KeptLineEnds.h"
#include "Path.h"
#include "RunRecord.h"
#include "SynEditTextBuffer.h"
#include "TextFile.h"
#include "symparse.h"

namespace {

std::mutex snapshotsLock;
std::set<std::string>& OwnedSnapshots() {
    static std::set<std::string> owned;
    return owned;
}
// What each snapshot's notes in the run's record say beside the file: the editor's file as it knew it, and the record
// of what the snapshot's bytes leave out of the text.
struct TSnapshotNotes {
    std::optional<TKnownFile> File;
    std::string Ends;
};
std::map<std::string, TSnapshotNotes>& Notes() {
    static std::map<std::string, TSnapshotNotes> notes;
    return notes;
}

// Notes in the run's record the file the last write of the snapshot made, or (given its descriptor, the hash of the
// text and the record of its lines' ends) the one a write is about to put in its place.
void NoteWritten(const std::string& snapshot, int fd = -1, std::optional<uint64_t> hash = std::nullopt,
                 const std::string* ends = nullptr) {
    TKeptDetails details;
    details.Origin = TRunRecord::Id();
    details.Format = TKeptDetails::TFormat::Parser;
    {
        std::lock_guard lock(snapshotsLock);
        if (const auto at = Notes().find(snapshot); at != Notes().end()) {
            details.File = at->second.File;
            details.Ends = at->second.Ends;
        }
    }
    if (ends)
        details.Ends = *ends;
    if (fd >= 0)
        TRunRecord::KeptWriting(snapshot, fd, details.Text(), hash);
    else
        TRunRecord::KeptWritten(snapshot, details.Text());
}

void SetEnds(const std::string& snapshot, std::string ends) {
    std::lock_guard lock(snapshotsLock);
    Notes()[snapshot].Ends = std::move(ends);
}

bool Owned(const std::string& snapshot) {
    std::lock_guard lock(snapshotsLock);
    return OwnedSnapshots().count(snapshot) != 0;
}

void SetOwned(const std::string& snapshot, bool owned) {
    std::lock_guard lock(snapshotsLock);
    if (owned)
        OwnedSnapshots().insert(snapshot);
    else
        OwnedSnapshots().erase(snapshot);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

} // namespace

bool TParseSnapshot::IsOurs(const std::string& fileName) {
    return Owned(PathOf(fileName));
}

bool TParseSnapshot::WithinParserBound(const std::string& fileName) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(fileName, ec);
    return !ec && size <= SYMPARSE_MAX_FILE_BYTES;
}

bool TParseSnapshot::Make(const std::string& fileName) {
    if (!WithinParserBound(fileName))
        return false;
    const std::string snapshot = PathOf(fileName);
    if (Exists(snapshot)) {
        if (Owned(snapshot)) {
            std::error_code ec;
            std::filesystem::permissions(snapshot, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
            // Which gives it a change time of its own: the record notes the file as it is now.
            NoteWritten(snapshot);
        }
        return true;
    }
    // A copy that is not synced: the snapshot is scratch for the parser, and waiting for the disk would slow every
    // open. It is noted in the run's record first, as the file's kept text (the parser's rewrites put the editor's
    // text into it), so that the next start after a kill offers it or, when it holds nothing unsaved, removes it;
    // it appears whole or not at all (a full disk leaves no truncated copy beside the user's file), and never
    // replaces a file that appeared meanwhile.
    TRunRecord::Kept({snapshot, fileName});
    if (!CopyFileWhole(fileName, snapshot)) {
        TRunRecord::Gone(snapshot);
        return false;
    }
    std::error_code ec;
    std::filesystem::permissions(snapshot, std::filesystem::perms::owner_write, std::filesystem::perm_options::add, ec);
    SetOwned(snapshot, true);
    SetEnds(snapshot, std::string(CopiedLineEnds));
    NoteWritten(snapshot);
    return true;
}

bool TParseSnapshot::Rewrite(const std::string& fileName, const TSynEditStringList& lines) {
    const std::string text = lines.Text();
    if (text.size() > SYMPARSE_MAX_FILE_BYTES)
        return false;
    const std::string snapshot = PathOf(fileName);
    const bool ours = Owned(snapshot);
    if (Exists(snapshot) && !ours)
        return false;
    if (!ours)
        TRunRecord::Kept({snapshot, fileName});
    std::string ends = LineEndsRecord(lines);
    // Noted before the new file takes the name as well as after: a crash between leaves a file the record names.
    if (!WriteFileAtomic(
            snapshot, [&text](const TBytesWriter& write) { return write(text); }, nullptr,
            [&](int fd) {
                if (TRunRecord::NamesKept(snapshot))
                    NoteWritten(snapshot, fd, HashBytes(text), &ends);
            })) {
        if (!ours)
            TRunRecord::Gone(snapshot);
        return false;
    }
    SetOwned(snapshot, true);
    SetEnds(snapshot, std::move(ends));
    NoteWritten(snapshot);
    return true;
}

void TParseSnapshot::Delete(const std::string& fileName) {
    const std::string snapshot = PathOf(fileName);
    {
        std::lock_guard lock(snapshotsLock);
        Notes().erase(snapshot);
    }
    if (!Owned(snapshot))
        return;
    std::error_code ec;
    std::filesystem::remove(snapshot, ec);
    SetOwned(snapshot, false);
    TRunRecord::Gone(snapshot);
}

void TParseSnapshot::Leave(const std::string& fileName) {
    SetOwned(PathOf(fileName), false);
}

bool TParseSnapshot::Adopt(const std::string& fileName, const std::string& ends) {
    const std::string snapshot = PathOf(fileName);
    if (!Exists(snapshot))
        return false;
    SetOwned(snapshot, true);
    SetEnds(snapshot, ends);
    return true;
}

void TParseSnapshot::SetFileState(const std::string& fileName, const TKnownFile& file) {
    const std::string snapshot = PathOf(fileName);
    {
        std::lock_guard lock(snapshotsLock);
        Notes()[snapshot].File = file;
    }
    if (Owned(snapshot) && Exists(snapshot))
        NoteWritten(snapshot);
}

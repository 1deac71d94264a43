#include "ParseSnapshot.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "FileStamp.h"
#include "KeptDetails.h"
#include "Path.h"
#include "RunRecord.h"
#include "TextFile.h"
#include "symparse.h"

namespace {

std::mutex snapshotsLock;
std::set<std::string>& OwnedSnapshots() {
    static std::set<std::string> owned;
    return owned;
}
// The editors' files as they knew them, by snapshot.
std::map<std::string, TKnownFile>& FileStates() {
    static std::map<std::string, TKnownFile> states;
    return states;
}

// Notes in the run's record the file the last write of the snapshot made, or (given its descriptor and the hash of the
// text) the one a write is about to put in its place.
void NoteWritten(const std::string& snapshot, int fd = -1, std::optional<uint64_t> hash = std::nullopt) {
    TKeptDetails details;
    details.Origin = TRunRecord::Id();
    details.Format = TKeptDetails::TFormat::Parser;
    {
        std::lock_guard lock(snapshotsLock);
        if (const auto at = FileStates().find(snapshot); at != FileStates().end())
            details.File = at->second;
    }
    if (fd >= 0)
        TRunRecord::KeptWriting(snapshot, fd, details.Text(), hash);
    else
        TRunRecord::KeptWritten(snapshot, details.Text());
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
    NoteWritten(snapshot);
    return true;
}

bool TParseSnapshot::Rewrite(const std::string& fileName, std::string_view text) {
    if (text.size() > SYMPARSE_MAX_FILE_BYTES)
        return false;
    const std::string snapshot = PathOf(fileName);
    const bool ours = Owned(snapshot);
    if (Exists(snapshot) && !ours)
        return false;
    if (!ours)
        TRunRecord::Kept({snapshot, fileName});
    // Noted before the new file takes the name as well as after: a crash between leaves a file the record names.
    if (!WriteFileAtomic(
            snapshot, [text](const TBytesWriter& write) { return write(text); }, nullptr,
            [&](int fd) {
                if (TRunRecord::NamesKept(snapshot))
                    NoteWritten(snapshot, fd, HashBytes(text));
            })) {
        if (!ours)
            TRunRecord::Gone(snapshot);
        return false;
    }
    SetOwned(snapshot, true);
    NoteWritten(snapshot);
    return true;
}

void TParseSnapshot::Delete(const std::string& fileName) {
    const std::string snapshot = PathOf(fileName);
    {
        std::lock_guard lock(snapshotsLock);
        FileStates().erase(snapshot);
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

bool TParseSnapshot::Adopt(const std::string& fileName) {
    const std::string snapshot = PathOf(fileName);
    if (!Exists(snapshot))
        return false;
    SetOwned(snapshot, true);
    return true;
}

void TParseSnapshot::SetFileState(const std::string& fileName, const TKnownFile& file) {
    const std::string snapshot = PathOf(fileName);
    {
        std::lock_guard lock(snapshotsLock);
        FileStates()[snapshot] = file;
    }
    if (Owned(snapshot) && Exists(snapshot))
        NoteWritten(snapshot);
}

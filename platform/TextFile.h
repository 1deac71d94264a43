#pragma once
// Whole-file reading and safe writing. Text is bytes (UTF-8 in our own files); line ends are the caller's choice.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TPrivateFolder;

enum class TFileReadResult {
    Ok,
    Missing,    // no such file
    Unreadable, // exists but cannot be opened or read (permissions, a folder, an I/O error)
    TooLarge,   // larger than the caller's limit
};

// Reads the whole file into out. On any failure out is left unchanged.
TFileReadResult ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes = SIZE_MAX);

// Splits text into lines; accepts LF and CR LF (a lone CR stays in the line). A final line end does not
// start another line, so "a\nb\n" and "a\nb" both give two lines; "" gives none.
std::vector<std::string> SplitLines(std::string_view text);

// Joins lines, each followed by lineEnd (the last one included).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd);

// Writes bytes to a temporary file in the target's folder and renames it over the target, so readers see
// either the old or the new file, never a half-written one; the folder is synced after the rename. Keeps an
// existing target's permission bits, owner and group, extended attributes and POSIX ACLs. Writes the file the user
// named: through a symbolic link its target is replaced (the link stays); a file with several hard links is written in
// place, its old contents kept in a copy beside it until the write has succeeded, so that every link still names the
// one file. A file whose owner and group or attributes the new file cannot be given (another user's file that this one
// may write, an attribute only a privileged user may set) is written in place the same way; one that cannot be written
// in place either is left as it is, and the write fails. Returns false (and sets error to a readable reason) when any
// step fails; the target then keeps its contents.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The bytes of a file in pieces: the source hands each piece in turn to the writer it is given and returns false as
// soon as the writer does, so that a large text need not be held whole to be written.
using TBytesWriter = std::function<bool(std::string_view piece)>;
using TBytesSource = std::function<bool(const TBytesWriter& write)>;
// Told the descriptor of the new file, complete and synced, just before it takes the target's name (not for a write in
// place): a record of the file can then name it before a crash could leave it there unrecorded.
using TBeforeReplace = std::function<void(int fd)>;
// WriteFileAtomic of the bytes that source gives.
bool WriteFileAtomic(const std::string& path, const TBytesSource& source, std::string* error = nullptr,
                     const TBeforeReplace& beforeReplace = {});

// Writes a new file of that name in the private folder (PrivateFolder.h) through the folder itself, whole or not at all
// (synced, mode 0600), as WriteFileAtomic writes, its temporary file in the run's record; beforeReplace as
// WriteFileAtomic's. False (error says why) when the name is taken (by anything, a link too) or a step fails.
bool WriteNewFileIn(const TPrivateFolder& folder, const std::string& name, const TBytesSource& source,
                    std::string* error = nullptr, const TBeforeReplace& beforeReplace = {});

// Copies the file from to a new file to, through a temporary file beside it that takes the new name only once it
// is complete: to appears whole or not at all (a full disk leaves nothing), and an existing to is never replaced.
// The temporary file is in the run's record until it is gone. Not synced to disk: for scratch copies. Returns
// false (and sets error to a readable reason) when any step fails.
bool CopyFileWhole(const std::string& from, const std::string& to, std::string* error = nullptr);

// WriteFileAtomic of JoinLines(lines, lineEnd).
bool WriteLinesAtomic(const std::string& path, const std::vector<std::string>& lines, std::string_view lineEnd,
                      std::string* error = nullptr);

// An advisory exclusive lock on a lock file (created when missing), held for the object's lifetime.
// Serialises writers of one shared file across processes.
class TFileLock {
public:
    explicit TFileLock(const std::string& lockPath);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    bool Locked() const { return fd >= 0; }

private:
    int fd = -1;
};

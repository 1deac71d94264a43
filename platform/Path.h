#pragma once
// Native paths: '/' separators, absolute = leading '/'. Stored paths from foreign files may use '\' and may be
// in drive form ("C:\x"); such a form counts as absolute but names no file here.
#include <cstdint>
#include <string>
#include <string_view>

struct stat;

// A stored path in native form: every '\' becomes '/'.
std::string ToNativePath(std::string_view stored);

// "X:" at the start, X a letter.
bool IsDriveForm(std::string_view path);
bool IsAbsolutePath(std::string_view path);

// Lexical clean-up: both separators read, "." and empty parts dropped, ".." removes the part before it.
// A leading '/' (or a drive "X:") is kept; ".." never climbs above it; leading ".." of a relative path stay.
std::string CleanPath(std::string_view path);

// The same for a path that is native already (a command-line argument, a file chosen here): only '/' separates,
// a backslash is a letter of a name (legal in names here), and a drive form means nothing.
std::string CleanNativePath(std::string_view path);

// path made absolute against baseDir (when relative) and cleaned.
std::string MakeAbsolutePath(std::string_view baseDir, std::string_view path);
// The same for a native path (CleanNativePath).
std::string MakeAbsoluteNativePath(std::string_view baseDir, std::string_view path);
// A relative path made absolute against the current folder and cleaned; an empty or absolute path, or any
// path while the current folder cannot be had, is returned as it is.
std::string AbsoluteToCurrentDir(std::string_view path);
// path relative to baseDir when both are absolute native paths ("../x" forms allowed); else path unchanged.
std::string MakeRelativePath(std::string_view baseDir, std::string_view path);

// True when the two paths name the same file: equal after resolving links, ".." and "." (the parts that exist
// are resolved; the rest is compared as written). Byte for byte: Linux names are case-sensitive.
bool SameFile(std::string_view a, std::string_view b);

// The file-name parts, split at the last '/'.
std::string ExtractFileName(std::string_view path); // "dir/a.c" -> "a.c"
std::string ExtractFilePath(std::string_view path); // "dir/a.c" -> "dir/" (with the separator)
std::string ExtractFileDir(std::string_view path);  // "dir/a.c" -> "dir"; "/a.c" -> "/"
std::string ExtractFileExt(std::string_view path);  // "dir/a.tar.gz" -> ".gz"; no dot in the name -> ""
std::string ChangeFileExt(std::string_view path, std::string_view ext); // ext with its dot, or ""
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path); // keeps a lone "/"
std::string JoinPath(std::string_view dir, std::string_view name);
// A name that stays inside the folder it is joined to: not empty, and without '/', '\\' or "..". Plug-ins that
// a project or configuration names must be such names.
bool IsPlainFileName(std::string_view name);
// Whether path names something below folder once both are cleaned (CleanPath): not the folder itself, and not
// reached by ".." parts that climb out of it. Lexical only: symbolic links are not followed.
bool IsInsideFolder(std::string_view folder, std::string_view path);

bool FileExists(const std::string& path); // a file (not a folder) is there
// Opens a regular file for reading without waiting at the open (a FIFO's would wait for a writer): its descriptor,
// or -1 with errno set; a FIFO, a device, a socket or a folder gives -1 with errno EINVAL. st, when given, receives
// the file's status.
int OpenRegularFile(const std::string& path, struct stat* st = nullptr);
bool DirectoryExists(const std::string& path);
// Whether the current user may write the file (or, when it does not exist, create it in its folder).
bool IsWritablePath(const std::string& path);
// The file's modification time in nanoseconds since the epoch (links followed), -1 when it cannot be stat'ed.
int64_t FileModifiedNs(const std::string& path);
// The same from a stat result the caller already holds.
int64_t FileModifiedNs(const struct stat& st);

#pragma once
// The flat set of helpers every part of the IDE calls: folder and file listing, the extension-filter test,
// path comparison and normalising, reading a file's text up to its first NUL, the configuration scan, pickers, file
// statistics, identifier tests, whole-word and bracket search, and the one message box of the program.
#include <atomic>
#include <string>
#include <vector>

// Lets the user choose a folder, starting at path (a trailing '/' is dropped, except for the root).
// On confirmation path becomes the chosen folder and the result is true; on cancel path stays as it was.
bool BrowseForFolder(std::string& path);

// True when fileName's extension is claimed by filter: pieces separated by ';' (blanks kept), "*" or "*.*"
// match everything, any other piece gives an extension word with all '*' and '.' removed.
bool MatchFileFilter(const std::string& fileName, const std::string& filter);

// Appends the regular files below folder (recursively when asked) to out, in the order the file system gives
// them; the list is not cleared first. stop, when given, is read after each entry and ends the search.
void ListFiles(std::vector<std::string>& out, const std::string& folder, bool recurse,
               const std::atomic<bool>* stop = nullptr);
// The same with each folder's entries in name order, so that a listing is the same on every run; the folders that
// could not be opened are appended to unreadable.
void ListFilesByName(std::vector<std::string>& out, std::vector<std::string>& unreadable, const std::string& folder,
                     bool recurse, const std::atomic<bool>* stop = nullptr);
// Appends folder itself and then, when recurse is true, every folder below it.
void ListFolders(std::vector<std::string>& out, const std::string& folder, bool recurse,
                 const std::atomic<bool>* stop = nullptr);

// True when the two paths name different files.
bool PathsDiffer(const std::string& a, const std::string& b);

// Shows the application's message box (the application title as caption) and returns the pressed button's id.
int ShowMessageBox(const std::string& text, int flags);
// The same with the text of message id of the current language (section "msg_info"); the English text without one.
int ShowInfoMessage(const std::string& text, int id, int flags);

// Both separators read; "." and empty parts dropped; ".." removes the part before it. The root is kept.
std::string NormalizePath(const std::string& path);

// Replaces out with the file's text up to its first NUL byte; false (out unchanged) when it cannot be read.
bool ReadTextUpToNul(std::string& out, const std::string& path);

// True when any character of text occurs in chars.
bool ContainsAnyChar(const char* text, const char* chars);

// One build configuration file below a folder: its first line's name and type (decoded) and its path.
struct TConfigFileEntry {
    std::string Name, Type, Path;
};
// Every ".cfg" file below folder whose first line carries non-empty name="..." and type="..." attributes, in
// the order the listing gives; the first is the default one.
std::vector<TConfigFileEntry> ScanConfigEntries(const std::string& folder);

// The build configurations below folder: for every ".cfg" file whose first line carries non-empty name="..."
// and type="..." attributes, its path goes to paths and "name(type)" (or "name" when nameOnly) to display.
// Both lists are cleared first; the first entry is the default one. Only the folder itself is read.
void ScanConfigFiles(std::vector<std::string>& display, std::vector<std::string>& paths, const std::string& folder,
                     bool nameOnly);

// Lets the user choose a program, proposing path in initialFolder; true and path set when confirmed.
bool SelectExecutable(std::string& path, const std::string& initialFolder);

// Size text (thousand separators), date text ("date, time") and the number of line feeds before the first
// NUL byte; -1 (texts unchanged) when the file cannot be read.
int GetFileStats(const std::string& path, std::string& sizeText, std::string& dateText);

// Sets count characters from the 1-based index to c; characters outside the text are left alone.
void FillStringChars(std::string& text, int index, int count, char c);

inline bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// 1-based position of the first occurrence of word when it stands as a whole word, else 0. Only the first
// occurrence is tested; a digit before it does not reject it.
int FindWholeWord(const std::string& text, const std::string& word);

// From the 1-based start, finds the first '(' (start moves there) and returns the length up to its matching
// ')' inclusive; 0 when there is none or start lies outside the text.
int FindMatchingParen(const std::string& text, int& start);

#include "Helperfunctions.h"

#include "AsciiText.h"
#include "Language.h"
#include "Path.h"
#include "PromptService.h"
#include "TextFile.h"
#include "vXml.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <set>
#include <sstream>

#include <dirent.h>
#include <sys/stat.h>

namespace {

// One walk over a tree: a folder reached twice through links is walked once, so a link loop cannot recurse
// without end.
struct TWalk {
    const std::atomic<bool>* Stop = nullptr;
    bool ByName = false;
    // Folders that could not be opened, when the caller asks for them.
    std::vector<std::string>* Unreadable = nullptr;
    std::set<std::pair<dev_t, ino_t>> Visited;

    bool FirstVisit(const struct stat& st) { return Visited.insert({st.st_dev, st.st_ino}).second; }
    // The walk starts at folder, so a link back up to it is not walked again.
    void Start(const std::string& folder) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0)
            FirstVisit(st);
    }
};

// Walks one folder's entries, calling onEntry(fullPath, isFolder, st) for regular files and folders (links
// followed; other kinds such as pipes and devices are not files a user means). st is filled for folders only:
// the entry's kind comes from the folder listing where the file system gives it, so that a walk over a large
// tree stats only its folders and links. The folder is read and closed before its entries are visited. Returns
// false when stopped.
template <typename OnEntry> bool ForEachEntry(const std::string& folder, TWalk& walk, OnEntry onEntry) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        if (walk.Unreadable)
            walk.Unreadable->push_back(folder);
        return true;
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.emplace_back(entry->d_name, entry->d_type);
    ::closedir(dir);
    if (walk.ByName)
        std::sort(entries.begin(), entries.end());
    for (const auto& [name, kind] : entries) {
        std::string full = JoinPath(folder, name);
        struct stat st {};
        bool go = true;
        if (kind == DT_REG)
            go = onEntry(full, false, st);
        else if ((kind == DT_DIR || kind == DT_LNK || kind == DT_UNKNOWN) && ::stat(full.c_str(), &st) == 0 &&
                 (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)))
            go = onEntry(full, S_ISDIR(st.st_mode), st);
        if (!go || (walk.Stop && walk.Stop->load()))
            return false;
    }
    return true;
}

bool ListFilesIn(std::vector<std::string>& out, const std::string& folder, bool recurse, TWalk& walk) {
    return ForEachEntry(folder, walk, [&](const std::string& full, bool isFolder, const struct stat& st) {
        if (!isFolder) {
            out.push_back(full);
            return true;
        }
        if (recurse && walk.FirstVisit(st))
            return ListFilesIn(out, full, true, walk);
        return true;
    });
}

bool ListFoldersIn(std::vector<std::string>& out, const std::string& folder, TWalk& walk) {
    return ForEachEntry(folder, walk, [&](const std::string& full, bool isFolder, const struct stat& st) {
        if (!isFolder || !walk.FirstVisit(st))
            return true;
        out.push_back(full);
        return ListFoldersIn(out, full, walk);
    });
}

// The value of attribute="..." in a line; false when the attribute is absent or its closing quote is missing.
bool FirstLineAttribute(const std::string& line, const char* opening, std::string& value) {
    size_t at = line.find(opening);
    if (at == std::string::npos)
        return false;
    at += std::strlen(opening);
    size_t close = line.find('"', at);
    if (close == std::string::npos)
        return false;
    value = line.substr(at, close - at);
    return true;
}

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (...) {
        return std::locale::classic();
    }
}

// Digits grouped by threes with the locale's separator; locales without grouping (such as "C") use ','.
std::string GroupedNumber(unsigned long long n, const std::locale& locale) {
    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    char separator = punct.grouping().empty() ? ',' : punct.thousands_sep();
    std::string digits = std::to_string(n);
    std::string r;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            r += separator;
        r += digits[i];
    }
    return r;
}

} // namespace

bool BrowseForFolder(std::string& path) {
    std::string start = path;
    if (start.size() > 1 && start.back() == '/')
        start.pop_back();
    std::optional<std::string> chosen = PromptService().BrowseForFolder(start);
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

bool MatchFileFilter(const std::string& fileName, const std::string& filter) {
    // Asked for every file of a build by every command: no piece or word is copied.
    const std::string ext = ExtractFileExt(fileName);
    const std::string_view extWord = ext.empty() ? std::string_view() : std::string_view(ext).substr(1);
    const std::string_view pieces(filter);
    for (size_t start = 0;;) {
        const size_t end = std::min(pieces.find(';', start), pieces.size());
        const std::string_view piece = pieces.substr(start, end - start);
        if (piece == "*" || piece == "*.*")
            return true;
        if (!ext.empty()) {
            // The piece's word (without '*' and '.') against the extension's, letter by letter.
            size_t matched = 0;
            bool same = true, anyLetter = false;
            for (char c : piece) {
                if (c == '*' || c == '.')
                    continue;
                anyLetter = true;
                if (matched == extWord.size() || UpCaseAscii(c) != UpCaseAscii(extWord[matched])) {
                    same = false;
                    break;
                }
                ++matched;
            }
            if (anyLetter && same && matched == extWord.size())
                return true;
        }
        if (end == pieces.size())
            return false;
        start = end + 1;
    }
}

void ListFiles(std::vector<std::string>& out, const std::string& folder, bool recurse, const std::atomic<bool>* stop) {
    TWalk walk;
    walk.Stop = stop;
    walk.Start(folder);
    ListFilesIn(out, folder, recurse, walk);
}

void ListFilesByName(std::vector<std::string>& out, std::vector<std::string>& unreadable, const std::string& folder,
                     bool recurse, const std::atomic<bool>* stop) {
    TWalk walk;
    walk.Stop = stop;
    walk.ByName = true;
    walk.Unreadable = &unreadable;
    walk.Start(folder);
    ListFilesIn(out, folder, recurse, walk);
}

void ListFolders(std::vector<std::string>& out, const std::string& folder, bool recurse,
                 const std::atomic<bool>* stop) {
    out.push_back(folder);
    if (!recurse)
        return;
    TWalk walk;
    walk.Stop = stop;
    walk.Start(folder);
    ListFoldersIn(out, folder, walk);
}

bool PathsDiffer(const std::string& a, const std::string& b) {
    return !SameFile(a, b);
}

int ShowMessageBox(const std::string& text, int flags) {
    return PromptService().MessageBox(text, ApplicationTitle(), flags);
}

int ShowInfoMessage(const std::string& text, int id, int flags) {
    return ShowMessageBox(LanguageText("msg_info", id, text), flags);
}

std::string NormalizePath(const std::string& path) {
    return CleanPath(path);
}

bool ReadTextUpToNul(std::string& out, const std::string& path) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        return false;
    size_t nul = bytes.find('\0');
    if (nul != std::string::npos)
        bytes.resize(nul);
    out = std::move(bytes);
    return true;
}

bool ContainsAnyChar(const char* text, const char* chars) {
    return text && chars && text[std::strcspn(text, chars)] != '\0';
}

std::vector<TConfigFileEntry> ScanConfigEntries(const std::string& folder) {
    std::vector<TConfigFileEntry> entries;
    std::vector<std::string> files;
    // The folder itself: a listed name is exactly folder/<name>.cfg, the file Apply makes the IDE load.
    ListFiles(files, folder, false);
    for (const std::string& file : files) {
        if (!SameText(ExtractFileExt(file), ".cfg"))
            continue;
        std::ifstream in(file, std::ios::binary);
        std::string line;
        if (!in || !std::getline(in, line))
            continue;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string name, type;
        if (!FirstLineAttribute(line, "name=\"", name) || !FirstLineAttribute(line, "type=\"", type) || name.empty() ||
            type.empty())
            continue;
        // The configuration writer entity-encodes both values.
        XmlDecode(name);
        XmlDecode(type);
        entries.push_back({name, type, file});
    }
    return entries;
}

void ScanConfigFiles(std::vector<std::string>& display, std::vector<std::string>& paths, const std::string& folder,
                     bool nameOnly) {
    display.clear();
    paths.clear();
    for (const TConfigFileEntry& entry : ScanConfigEntries(folder)) {
        paths.push_back(entry.Path);
        display.push_back(nameOnly ? entry.Name : entry.Name + "(" + entry.Type + ")");
    }
}

bool SelectExecutable(std::string& path, const std::string& initialFolder) {
    std::string description = "Executable files";
    if (CurrentLanguage)
        CurrentLanguage->ReadText("msg_info", 76076, description, description);
    // Programs carry no extension on this system, so every file is offered.
    TFileDialogRequest request;
    request.filter = description + "|*";
    request.initialFolder = initialFolder;
    request.proposedFile = path;
    std::optional<std::string> chosen = PromptService().OpenFile(request);
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

int GetFileStats(const std::string& path, std::string& sizeText, std::string& dateText) {
    std::string bytes;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        return -1;
    std::locale locale = UserLocale();
    sizeText = GroupedNumber(static_cast<unsigned long long>(st.st_size), locale);
    std::tm local{};
    time_t when = st.st_mtime;
    localtime_r(&when, &local);
    std::ostringstream date;
    date.imbue(locale);
    date << std::put_time(&local, "%x") << ", " << std::put_time(&local, "%X");
    dateText = date.str();
    size_t end = bytes.find('\0');
    if (end == std::string::npos)
        end = bytes.size();
    int lines = 0;
    for (size_t i = 0; i < end; ++i)
        if (bytes[i] == '\n')
            ++lines;
    return lines;
}

void FillStringChars(std::string& text, int index, int count, char c) {
    for (int i = 0; i < count; ++i) {
        long long at = static_cast<long long>(index) + i;
        if (at >= 1 && at <= static_cast<long long>(text.size()))
            text[static_cast<size_t>(at - 1)] = c;
    }
}

int FindWholeWord(const std::string& text, const std::string& word) {
    size_t at = word.empty() ? std::string::npos : text.find(word);
    if (at == std::string::npos)
        return 0;
    if (at > 0 && IsIdentStart(text[at - 1]))
        return 0;
    size_t after = at + word.size();
    if (after < text.size() && IsIdentChar(text[after]))
        return 0;
    return static_cast<int>(at) + 1;
}

int FindMatchingParen(const std::string& text, int& start) {
    if (start < 1 || static_cast<size_t>(start) > text.size())
        return 0;
    int depth = 0;
    bool opened = false;
    for (size_t i = static_cast<size_t>(start) - 1; i < text.size(); ++i) {
        int position = static_cast<int>(i) + 1;
        if (text[i] == '(') {
            if (!opened) {
                start = position;
                opened = true;
            }
            ++depth;
        } else if (text[i] == ')') {
            if (depth == 1 && opened)
                return position - start + 1;
            --depth;
        }
    }
    return 0;
}

#pragma once
// A named folder of a project with its file entries. Each entry remembers where its file was left in the
// editor (top line and caret), for the next time it is opened.
#include <memory>
#include <string>
#include <vector>

class TFile {
public:
    TFile(const std::string& fileName, int topLine, int caretX, int caretY)
        : fileName(fileName), topLine(topLine), caretX(caretX), caretY(caretY) {}

    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& value) {
        fileName = value;
        resolved = false;
    }
    int GetTopLine() const { return topLine; }
    int GetCaretX() const { return caretX; }
    int GetCaretY() const { return caretY; }
    void GetAttribute(int& top, int& x, int& y) const {
        top = topLine;
        x = caretX;
        y = caretY;
    }
    void SetAttribute(int top, int x, int y) {
        topLine = top;
        caretX = x;
        caretY = y;
    }

    // The path with links, "." and ".." resolved, as "same file" compares it. Worked out when first asked
    // for and kept, as resolving costs system calls and a project asks for every entry's on each lookup.
    const std::string& GetResolvedName() const;

private:
    std::string fileName; // full path
    int topLine;
    int caretX;
    int caretY;
    mutable std::string resolvedName;
    mutable bool resolved = false;
};

using TFileList = std::vector<std::unique_ptr<TFile>>;

// The pseudo-folder holding the files that the file tree shows directly under the project.
inline constexpr const char* NotInFolderName = "$ProjectFilesNotInFolder$";

class TFolder {
public:
    explicit TFolder(const std::string& name) : name(name) {}
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    std::string GetName() const { return name; }
    std::string GetEncodedName() const; // entity-encoded
    void SetName(const std::string& value) { name = value; }
    const TFileList& GetFiles() const { return files; }

    // File names compare as "same file" (SameFile), not as texts.
    bool HasFile(const std::string& fileName) const;
    TFile* FindFile(const std::string& fileName) const;
    // False when an entry names the same file; otherwise appends a new entry.
    bool AddFile(const std::string& fileName, int topLine, int caretX, int caretY);
    // Appends without looking for an entry of the same file (the project reader's way).
    void AppendFile(const std::string& fileName, int topLine, int caretX, int caretY);
    // Inserts an entry at 1, 1, 1 before index (at the end when index >= count, at the front when negative).
    void InsertFile(const std::string& fileName, int index);
    void RemoveFile(const std::string& fileName);
    void RenameFile(const std::string& oldName, const std::string& newName);
    // Copies the position of every entry of that file (the last one wins); outputs untouched when none.
    void GetFileAttribute(const std::string& fileName, int& top, int& x, int& y) const;
    void SetFileAttribute(const std::string& fileName, int top, int x, int y);

private:
    TFileList files;
    std::string name;
};

// A file name looked for among file entries. An entry whose text equals the name is its match; only when no
// entry carries that exact text are other spellings of the same file (links, "..") looked for, through the
// resolved forms. Equal texts are the common case, and resolving every entry on every lookup would make a
// large project slow.
class TFileQuery {
public:
    explicit TFileQuery(const std::string& name) : name(name) {}
    bool SameText(const TFile& file) const { return file.GetFileName() == name; }
    bool SameResolved(const TFile& file) const;

private:
    const std::string& name;
    mutable std::string resolvedName;
    mutable bool resolved = false;
};

// The resolved form of a path as "same file" compares it (see SameFile).
std::string ResolvedPath(const std::string& path);
// Whether two paths name the same file; equal texts answer at once.
bool NamesSameFile(const std::string& a, const std::string& b);

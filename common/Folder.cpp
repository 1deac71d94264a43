/*
 * Keeps the file entries of a project folder and decides when two paths mean the same file.
 * Lookups compare the plain texts of all entries first and resolve paths only when none matches,
 * because resolving goes to the file system. Resolved forms are cached in the entry and in the
 * query.
 */
#include "Folder.h"

#include "Path.h"
#include "vXml.h"

#include <filesystem>

std::string ResolvedPath(const std::string& path) {
    std::error_code error;
    // The weak form accepts paths whose last parts do not exist. The error code overload reports
    // failure without throwing, and the path is then just cleaned.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::path(path), error);
    return error ? CleanPath(path) : resolved.string();
}

bool NamesSameFile(const std::string& a, const std::string& b) {
    return a == b || ResolvedPath(a) == ResolvedPath(b);
}

const std::string& TFile::GetResolvedName() const {
    // The cached form stays until SetFileName clears the flag, even if links on disk change
    // meanwhile.
    if (!resolved) {
        resolvedName = ResolvedPath(fileName);
        resolved = true;
    }
    return resolvedName;
}

bool TFileQuery::SameResolved(const TFile& file) const {
    if (!resolved) {
        resolvedName = ResolvedPath(name);
        resolved = true;
    }
    return file.GetResolvedName() == resolvedName;
}

std::string TFolder::GetEncodedName() const {
    std::string s = name;
    XmlEncode(s);
    return s;
}

// Two passes, so an exact text further down wins over another spelling nearer the top.
TFile* TFolder::FindFile(const std::string& fileName) const {
    TFileQuery query(fileName);
    for (const auto& file : files)
        if (query.SameText(*file))
            return file.get();
    for (const auto& file : files)
        if (query.SameResolved(*file))
            return file.get();
    return nullptr;
}

bool TFolder::HasFile(const std::string& fileName) const {
    return FindFile(fileName) != nullptr;
}

bool TFolder::AddFile(const std::string& fileName, int topLine, int caretX, int caretY) {
    if (HasFile(fileName))
        return false;
    AppendFile(fileName, topLine, caretX, caretY);
    return true;
}

void TFolder::AppendFile(const std::string& fileName, int topLine, int caretX, int caretY) {
    files.push_back(std::make_unique<TFile>(fileName, topLine, caretX, caretY));
}

void TFolder::InsertFile(const std::string& fileName, int index) {
    auto entry = std::make_unique<TFile>(fileName, 1, 1, 1);
    // With 3 files, index -2 inserts at the front and index 3 or more appends.
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(files.size()))
        files.push_back(std::move(entry));
    else
        files.insert(files.begin() + index, std::move(entry));
}

void TFolder::RemoveFile(const std::string& fileName) {
    TFile* found = FindFile(fileName);
    // Finds the position of the entry FindFile chose. When it found none, no entry equals null and
    // nothing is erased.
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it->get() == found) {
            files.erase(it);
            return;
        }
    }
}

void TFolder::RenameFile(const std::string& oldName, const std::string& newName) {
    // The entry keeps its place and its caret position.
    if (TFile* found = FindFile(oldName))
        found->SetFileName(newName);
}

namespace {

// Every entry of the file: those carrying its exact text, or, when there are none, its other spellings.
template <typename Fn> void ForEachEntryOf(const TFileList& files, const std::string& fileName, Fn fn) {
    TFileQuery query(fileName);
    bool any = false;
    for (const auto& file : files) {
        if (query.SameText(*file)) {
            fn(*file);
            any = true;
        }
    }
    // Other spellings are left alone once an exact text has matched.
    if (any)
        return;
    for (const auto& file : files)
        if (query.SameResolved(*file))
            fn(*file);
}

} // namespace

void TFolder::GetFileAttribute(const std::string& fileName, int& top, int& x, int& y) const {
    ForEachEntryOf(files, fileName, [&](const TFile& file) { file.GetAttribute(top, x, y); });
}

void TFolder::SetFileAttribute(const std::string& fileName, int top, int x, int y) {
    ForEachEntryOf(files, fileName, [&](TFile& file) { file.SetAttribute(top, x, y); });
}

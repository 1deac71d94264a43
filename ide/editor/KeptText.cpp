#include "KeptText.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "EditorForm.h"
#include "Path.h"
#include "SynEditTextBuffer.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

// Beside the runs' lists, for this user's eyes only. "" (error says why) when it cannot be made.
std::string KeptFolder(std::string* error) {
    const std::string state = StateFolder();
    if (state.empty()) {
        if (error)
            *error = "no home folder to keep it in";
        return {};
    }
    const std::string folder = JoinPath(state, "kept");
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    if (!DirectoryExists(folder)) {
        if (error)
            *error = "cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string());
        return {};
    }
    return folder;
}

// The file's text as an editor reads it; false when it cannot be read.
bool ReadLines(const std::string& path, TSynEditStringList& lines) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        return false;
    lines.LoadFromBytes(bytes);
    return true;
}

// Line ends and the encoding aside: a snapshot ends every line with CR LF in UTF-8, whatever the file has.
bool SameLines(const TSynEditStringList& a, const TSynEditStringList& b) {
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool HoldsNothingUnsaved(const TKeptText& kept) {
    TSynEditStringList text;
    if (!ReadLines(kept.Copies.front(), text))
        return false;
    if (kept.Untitled)
        return text.Count() == 0;
    TSynEditStringList saved;
    return ReadLines(kept.Of, saved) && SameLines(text, saved);
}

} // namespace

std::string TKeptText::Name() const {
    return Untitled ? ExtractFileName(Of) : Of;
}

bool KeepEditorText(const TEditorForm& editor, std::string& where, std::string* error) {
    const std::string folder = KeptFolder(error);
    if (folder.empty())
        return false;
    TRunRecord::TKept kept;
    // An editor whose file was deleted keeps its old path as its title.
    kept.Of = editor.FileName.empty() ? editor.GetTitle() : editor.FileName;
    kept.Untitled = editor.IsTemporary() || kept.Of.empty();
    static int made = 0;
    do
        kept.Path = JoinPath(folder, std::to_string(::getpid()) + "-" + std::to_string(++made) + "-" +
                                         (kept.Of.empty() ? std::string("text") : ExtractFileName(kept.Of)));
    while (FileExists(kept.Path));
    TRunRecord::Kept(kept);
    const bool written = WriteFileAtomic(
        kept.Path, [&editor](const TBytesWriter& write) { return editor.SynEditor->Lines().WriteFileBytes(write); },
        error);
    if (!written) {
        TRunRecord::Gone(kept.Path);
        return false;
    }
    where = kept.Path;
    return true;
}

std::vector<TKeptText> GatherKeptText(const std::vector<TRunRecord::TKept>& files) {
    std::vector<TKeptText> all;
    std::map<std::string, size_t> index;
    for (const TRunRecord::TKept& file : files) {
        auto [at, added] = index.try_emplace(file.Of, all.size());
        if (added)
            all.push_back({file.Of, false, {}});
        TKeptText& kept = all[at->second];
        kept.Untitled = kept.Untitled || file.Untitled;
        if (FileExists(file.Path))
            kept.Copies.push_back(file.Path);
    }
    std::vector<TKeptText> offered;
    for (TKeptText& kept : all) {
        if (kept.Copies.empty())
            continue;
        // Of copies as new as each other, the one noted last counts as the newest.
        std::reverse(kept.Copies.begin(), kept.Copies.end());
        std::stable_sort(kept.Copies.begin(), kept.Copies.end(), [](const std::string& a, const std::string& b) {
            return FileModifiedNs(a) > FileModifiedNs(b);
        });
        if (HoldsNothingUnsaved(kept))
            DropKeptText(kept);
        else
            offered.push_back(std::move(kept));
    }
    return offered;
}

std::optional<std::string> ReadKeptText(const TKeptText& kept) {
    TSynEditStringList lines;
    if (kept.Copies.empty() || !ReadLines(kept.Copies.front(), lines))
        return std::nullopt;
    std::string text;
    for (int i = 0; i < lines.Count(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    return text;
}

void DropKeptText(const TKeptText& kept) {
    for (const std::string& copy : kept.Copies) {
        if (kept.Untitled && copy == kept.Of) {
            DeleteTemporaryFiles(copy);
            continue;
        }
        std::error_code ec;
        fs::remove(copy, ec);
        if (!ec)
            TRunRecord::Gone(copy);
    }
}

std::string KeptTextQuestion(const std::vector<TKeptText>& kept) {
    constexpr size_t Shown = 10;
    std::string names;
    for (size_t i = 0; i < kept.size() && i < Shown; ++i)
        names += kept[i].Name() + "\n";
    if (kept.size() > Shown)
        names += "and " + std::to_string(kept.size() - Shown) + " more\n";
    return "When Quarvel last ended, unsaved changes were kept:\n\n" + names +
           "\nDo you want to restore them?\nYes opens them in the editor, No discards them, Cancel asks again at the "
           "next start.";
}

#include "KeptText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "EditorForm.h"
#include "Helperfunctions.h"
#include "Path.h"
#include "SynEditTextBuffer.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

// A folder to keep copies in, made when missing: this user's own folder, not reached through a link, for this user's
// eyes only. False (why says why) when it is not one.
bool KeptFolder(const std::string& folder, std::string& why) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        why = "cannot make the folder " + folder + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    return true;
}

// The copy's name: the run, a number and the file's name, cut from the front to fit, so that the name of the atomic
// write's temporary file beside it stays within a file name's 255 bytes.
std::string CopyName(const std::string& of) {
    constexpr size_t Longest = 200;
    static int made = 0;
    std::string name = std::to_string(::getpid()) + "-" + std::to_string(++made) + "-";
    std::string tail = of.empty() ? std::string("text") : ExtractFileName(of);
    if (name.size() + tail.size() > Longest) {
        size_t cut = tail.size() - (Longest - name.size());
        // Not inside a UTF-8 character.
        while (cut < tail.size() && (static_cast<unsigned char>(tail[cut]) & 0xC0) == 0x80)
            ++cut;
        tail.erase(0, cut);
    }
    return name + tail;
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        return std::nullopt;
    return bytes;
}

TKeptDetails DetailsOf(const TRunRecord::TKept& copy) {
    return TKeptDetails::FromText(copy.Details);
}

// Whether the newest copy holds what the file on disk holds, byte for byte; a snapshot, whose bytes are the parser's
// form of the text, holds it when it is the file's text in that form.
bool HoldsNothingUnsaved(const TKeptText& kept) {
    const std::optional<std::string> bytes = ReadBytes(kept.Copies.front().Path);
    if (!bytes)
        return false;
    if (kept.Untitled)
        return bytes->empty();
    const std::optional<std::string> saved = ReadBytes(kept.Of);
    if (!saved)
        return false;
    if (*bytes == *saved)
        return true;
    if (kept.Details().Format != TKeptDetails::TFormat::Parser)
        return false;
    TSynEditStringList text;
    text.LoadFromBytes(*saved);
    return text.Text() == *bytes;
}

// Of copies as new as each other, the one noted last counts as the newer.
void NewestFirst(std::vector<TRunRecord::TKept>& copies) {
    std::reverse(copies.begin(), copies.end());
    std::stable_sort(copies.begin(), copies.end(), [](const TRunRecord::TKept& a, const TRunRecord::TKept& b) {
        return a.Identity.ModifiedNs > b.Identity.ModifiedNs;
    });
}

} // namespace

TKeptDetails TKeptText::Details() const {
    return Copies.empty() ? TKeptDetails() : DetailsOf(Copies.front());
}

std::string TKeptText::Name() const {
    if (Untitled)
        return ExtractFileName(Of);
    return CopyNumber > 1 ? Of + " (copy " + std::to_string(CopyNumber) + ")" : Of;
}

std::string TKeptText::OfferedName() const {
    if (Untitled || CopyNumber > 1)
        return Name();
    switch (File) {
    case TFileCheck::Changed:
        return Name() + " (changed on disk since it was kept)";
    case TFileCheck::Gone:
        return Name() + " (no longer on disk)";
    case TFileCheck::Same:
        break;
    }
    return Name();
}

std::string SpareKeptFolder() {
    const char* temp = std::getenv("TMPDIR");
    return JoinPath(temp && *temp == '/' ? temp : "/tmp", "quarvel-kept-" + std::to_string(::geteuid()));
}

bool KeepEditorText(const TEditorForm& editor, const std::vector<std::string>& folders, std::string& where,
                    std::string* error) {
    TRunRecord::TKept kept;
    // An editor whose file was deleted keeps its old path as its title.
    kept.Of = editor.FileName.empty() ? editor.GetTitle() : editor.FileName;
    kept.Untitled = editor.IsTemporary() || kept.Of.empty();
    const TSynEditStringList& lines = editor.SynEditor->Lines();
    std::string reasons;
    for (const std::string& folder : folders) {
        std::string why;
        if (folder.empty() || !KeptFolder(folder, why)) {
            if (!folder.empty())
                reasons += (reasons.empty() ? "" : "; ") + why;
            continue;
        }
        std::error_code ec;
        do
            kept.Path = JoinPath(folder, CopyName(kept.Of));
        while (fs::exists(fs::symlink_status(kept.Path, ec)));
        TRunRecord::Kept(kept);
        std::string encodingChange;
        const auto details = [&] {
            TKeptDetails details;
            details.Origin = TRunRecord::Id();
            details.Format = lines.Encoding() != TSynEncoding::Latin1 ? TKeptDetails::TFormat::Utf8
                             : encodingChange.empty()                 ? TKeptDetails::TFormat::Latin1
                                                                      : TKeptDetails::TFormat::Latin1AsUtf8;
            details.File = editor.KnownFile();
            return details.Text();
        };
        // Noted before the copy takes its name as well as after: an end cut short between leaves a file the list names.
        const bool written = WriteFileAtomic(
            kept.Path, [&](const TBytesWriter& write) { return lines.WriteFileBytes(write, &encodingChange); }, &why,
            [&](int fd) { TRunRecord::KeptWriting(kept.Path, fd, details()); });
        if (!written) {
            TRunRecord::Gone(kept.Path);
            reasons += (reasons.empty() ? "" : "; ") + why;
            continue;
        }
        TRunRecord::KeptWritten(kept.Path, details());
        where = kept.Path;
        return true;
    }
    if (error)
        *error = reasons.empty() ? std::string("no folder to keep it in") : reasons;
    return false;
}

std::vector<TKeptText> GatherKeptText(const std::vector<TRunRecord::TKept>& files, const std::string& tempFolder) {
    // The copies that one run made of one file's text.
    std::vector<TKeptText> runs;
    std::map<std::pair<std::string, std::string>, size_t> index;
    for (const TRunRecord::TKept& file : files) {
        const std::string origin = DetailsOf(file).Origin;
        // Details this start cannot read, or a file that is not the one the IDE wrote: not the IDE's to offer.
        if (origin.empty() || !file.StillTheIdesOwn())
            continue;
        auto [at, added] = index.try_emplace({origin, file.Of}, runs.size());
        if (added)
            runs.push_back({file.Of, false, {}});
        TKeptText& kept = runs[at->second];
        kept.Untitled = kept.Untitled || file.Untitled;
        kept.Copies.push_back(file);
    }
    std::vector<TKeptText> offered;
    for (TKeptText& kept : runs) {
        NewestFirst(kept.Copies);
        if (HoldsNothingUnsaved(kept)) {
            DropKeptText(kept, tempFolder);
            continue;
        }
        // One file's entries side by side, in the order its first one was noted, the newest text first; another
        // run's text that is the same bytes is one entry with it.
        const auto sameFile = [&](const TKeptText& other) { return other.Of == kept.Of; };
        auto first = std::find_if(offered.begin(), offered.end(), sameFile);
        if (first == offered.end()) {
            offered.push_back(std::move(kept));
            continue;
        }
        const std::optional<std::string> bytes = ReadBytes(kept.Copies.front().Path);
        auto end = std::find_if_not(first, offered.end(), sameFile);
        auto same = std::find_if(first, end, [&](const TKeptText& other) {
            return bytes && other.Details().Format == kept.Details().Format &&
                   ReadBytes(other.Copies.front().Path) == bytes;
        });
        if (same != end) {
            same->Copies.insert(same->Copies.end(), kept.Copies.begin(), kept.Copies.end());
            continue;
        }
        auto place = std::find_if(first, end, [&](const TKeptText& other) {
            return other.Copies.front().Identity.ModifiedNs < kept.Copies.front().Identity.ModifiedNs;
        });
        offered.insert(place, std::move(kept));
    }
    for (size_t i = 0; i < offered.size(); ++i) {
        TKeptText& kept = offered[i];
        kept.CopyNumber = i > 0 && !kept.Untitled && offered[i - 1].Of == kept.Of ? offered[i - 1].CopyNumber + 1 : 1;
        if (kept.Untitled)
            continue;
        // A text kept without a file (its file was gone) counts as changed when a file of its name is there now.
        const std::optional<TKnownFile> file = kept.Details().File;
        if (file)
            kept.File = CheckKnownFile(kept.Of, *file);
        else
            kept.File = FileExists(kept.Of) ? TFileCheck::Changed : TFileCheck::Same;
    }
    return offered;
}

bool ReadKeptText(const TKeptText& kept, TSynEditStringList& lines) {
    const std::optional<std::string> bytes = kept.Copies.empty() ? std::nullopt : ReadBytes(kept.Copies.front().Path);
    if (!bytes)
        return false;
    switch (kept.Details().Format) {
    case TKeptDetails::TFormat::Utf8:
        lines.LoadFromBytes(*bytes);
        break;
    case TKeptDetails::TFormat::Latin1:
        lines.LoadFromBytes(*bytes, TSynEncoding::Latin1);
        break;
    case TKeptDetails::TFormat::Latin1AsUtf8:
        lines.LoadFromBytes(*bytes);
        lines.SetEncoding(TSynEncoding::Latin1);
        break;
    case TKeptDetails::TFormat::Parser: {
        lines.LoadFromBytes(*bytes);
        // The lines are the editor's; their ends and the encoding are the file's. Editing keeps the last line's end
        // as the file had it, and gives the others the file's first one.
        TSynEditStringList file;
        TSynLineEnd lastEnd = TSynLineEnd::LF;
        if (const std::optional<std::string> saved = ReadBytes(kept.Of)) {
            file.LoadFromBytes(*saved);
            lastEnd = file.Raw().back().lineEnd;
        }
        auto& raw = lines.Raw();
        for (auto& line : raw)
            line.lineEnd = file.DefaultLineEnd();
        if (lines.Count() > 0)
            raw.back().lineEnd = lastEnd;
        lines.SetEncoding(file.Encoding());
        lines.SetBom(file.HasBom());
        lines.SetDefaultLineEnd(file.DefaultLineEnd());
        break;
    }
    }
    return true;
}

void DropKeptText(const TKeptText& kept, const std::string& tempFolder) {
    for (const TRunRecord::TKept& copy : kept.Copies) {
        if (!copy.StillTheIdesOwn())
            continue;
        if (kept.Untitled && copy.Path == kept.Of && !tempFolder.empty() &&
            !PathsDiffer(ExtractFileDir(copy.Path), tempFolder)) {
            DeleteTemporaryFiles(copy.Path);
            continue;
        }
        std::error_code ec;
        fs::remove(copy.Path, ec);
        if (!ec)
            TRunRecord::Gone(copy.Path);
    }
}

void HoldKeptCopies(const TKeptText& kept, const std::string& of, bool untitled,
                    const std::optional<TKnownFile>& file) {
    for (const TRunRecord::TKept& copy : kept.Copies) {
        if (!copy.StillTheIdesOwn())
            continue;
        TRunRecord::Kept({copy.Path, of, untitled});
        TKeptDetails details = DetailsOf(copy);
        details.Origin = TRunRecord::Id();
        details.File = file;
        TRunRecord::KeptWritten(copy.Path, details.Text());
    }
}

std::string KeptTextQuestion(const std::vector<TKeptText>& kept, size_t more) {
    std::string names;
    for (const TKeptText& text : kept)
        names += text.OfferedName() + "\n";
    if (more > 0)
        names += "and " + std::to_string(more) + " more, which the next question names\n";
    return "When Quarvel last ended, unsaved changes were kept:\n\n" + names +
           "\nDo you want to restore them?\nYes opens them in the editor, No discards them, Cancel asks again at the "
           "next start.";
}

#include "KeptText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorForm.h"
#include "Helperfunctions.h"
#include "KeptLineEnds.h"
#include "LineMatch.h"
#include "Path.h"
#include "SynEditTextBuffer.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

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

// Something other than a regular file has the name (followed through links): a FIFO, a device, a socket, a folder.
bool NotAFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A regular file's bytes: a FIFO, a device or a folder is not opened (a FIFO's open would wait for a writer).
std::optional<std::string> ReadBytes(const std::string& path) {
    std::string bytes;
    if (NotAFile(path) || ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        return std::nullopt;
    return bytes;
}

// Gives the lines the editor held (a snapshot's, which hold no ends) the ends of the file's lines they stand for: a
// line the file has keeps its own end, a changed line the end of the line it took the place of (the lines of a run of
// changed lines take the places of the file's lines there in order), and a line typed in beyond them the end of the
// line before it. No line but the last goes without an end; the last keeps the file's last one, as every edit leaves
// it. Only a guess where the file mixes ends: a line split, joined, pasted or deleted among equal lines may get another
// end than the editor gave it.
void GiveLineEnds(TSynEditStringList& lines, const TSynEditStringList& file) {
    auto& raw = lines.Raw();
    const auto& old = file.Raw();
    if (raw.empty() || old.empty())
        return;
    const TSynLineEnd first = file.DefaultLineEnd();
    std::vector<std::string_view> a, b;
    a.reserve(old.size());
    b.reserve(raw.size());
    for (const auto& line : old)
        a.push_back(line.Text());
    for (const auto& line : raw)
        b.push_back(line.Text());
    const TLineMatch match = MatchLines(a, b);
    // The file's line after the last one matched so far.
    size_t next = 0;
    for (size_t i = 0; i < raw.size();) {
        if (match.Of[i] >= 0) {
            next = static_cast<size_t>(match.Of[i]) + 1;
            raw[i].lineEnd = old[next - 1].lineEnd;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < raw.size() && match.Of[end] < 0)
            ++end;
        const size_t to = end < raw.size() ? static_cast<size_t>(match.Of[end]) : old.size();
        for (size_t line = i; line < end; ++line) {
            const size_t place = next + (line - i);
            raw[line].lineEnd = place < to ? old[place].lineEnd : line > 0 ? raw[line - 1].lineEnd : first;
        }
        i = end;
    }
    for (auto& line : raw)
        if (line.lineEnd == TSynLineEnd::None)
            line.lineEnd = first == TSynLineEnd::None ? TSynLineEnd::LF : first;
    raw.back().lineEnd = old.back().lineEnd;
}

// Whether the file's lines end in more than one way (a last line without an end aside): only then can a guess of the
// ends from its lines go wrong.
bool MixesLineEnds(const TSynEditStringList& file) {
    const auto& raw = file.Raw();
    const auto differs = [&](const auto& line) {
        return line.lineEnd != TSynLineEnd::None && line.lineEnd != raw.front().lineEnd;
    };
    return !raw.empty() && std::any_of(raw.begin(), raw.end(), differs);
}

TKeptDetails DetailsOf(const TRunRecord::TKept& copy) {
    return TKeptDetails::FromText(copy.Details);
}

// As ReadKeptText; endsKnown: false when the ends of a snapshot's lines were guessed from a file that mixes ends, so
// that some may not be the ones the editor had.
bool ReadText(const TKeptText& kept, TSynEditStringList& lines, bool& endsKnown) {
    const std::optional<std::string> bytes = kept.Copies.empty() ? std::nullopt : ReadBytes(kept.Copies.front().Path);
    if (!bytes)
        return false;
    const TKeptDetails details = kept.Details();
    switch (details.Format) {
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
        // A copy of the file as it was read holds its own ends; the parser's form of the text comes with the record
        // of its lines' ends.
        if (details.Ends == CopiedLineEnds) {
            lines.LoadFromBytes(*bytes);
            break;
        }
        if (!details.Ends.empty() && ReadSnapshotLines(*bytes, details.Ends, lines))
            break;
        // Without a record that describes it (an earlier build's snapshot, a text whose record would be too long, a
        // record of other lines): its lines are the editor's, their ends and the encoding are guessed from the file.
        // A file that cannot be read gives every line an LF.
        lines.LoadFromBytes(*bytes);
        TSynEditStringList file;
        if (const std::optional<std::string> saved = ReadBytes(kept.Of)) {
            file.LoadFromBytes(*saved);
            if (lines.Count() > 0)
                GiveLineEnds(lines, file);
            endsKnown = !MixesLineEnds(file);
        } else {
            for (auto& line : lines.Raw())
                line.lineEnd = TSynLineEnd::LF;
        }
        lines.SetEncoding(file.Encoding());
        lines.SetBom(file.HasBom());
        lines.SetDefaultLineEnd(file.DefaultLineEnd());
        break;
    }
    }
    return true;
}

// Whether the newest copy holds what the file on disk holds, byte for byte: the bytes a save of the text as it is
// restored would write. A snapshot without a record of its lines' ends holds it when it is the file's text in the
// parser's form, whatever the ends.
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
    const TKeptDetails details = kept.Details();
    if (details.Format != TKeptDetails::TFormat::Parser || details.Ends == CopiedLineEnds)
        return false;
    if (!details.Ends.empty())
        return SnapshotSavesAs(*bytes, details.Ends, *saved);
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
    std::string notes;
    const auto note = [&](const char* text) { notes += (notes.empty() ? " (" : "; ") + std::string(text); };
    if (!Untitled && CopyNumber == 1) {
        if (NotAFile)
            note("not a file on disk now");
        else if (File == TFileCheck::Changed)
            note("changed on disk since it was kept");
        else if (File == TFileCheck::Gone)
            note("no longer on disk");
    }
    if (EndsUnknown)
        note("some line ends may not be as they were: check them before saving");
    return notes.empty() ? Name() : Name() + notes + ")";
}

namespace {

// The system's temporary folder: $TMPDIR, else /tmp.
std::string TemporaryRoot() {
    const char* temp = std::getenv("TMPDIR");
    return temp && *temp == '/' ? std::string(temp) : std::string("/tmp");
}

std::string SpareName() {
    return "quarvel-kept-" + std::to_string(::geteuid());
}

// The folders a new spare folder is made in, each once.
std::vector<std::string> FreshRoots() {
    std::vector<std::string> roots{TemporaryRoot()};
    if (PathsDiffer(roots.front(), "/tmp"))
        roots.emplace_back("/tmp");
    return roots;
}

std::string RuntimeSpare() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime && *runtime == '/' ? JoinPath(runtime, "quarvel-kept") : std::string();
}

// Whether the name is one a folder of a name of its own takes: "quarvel-kept-<uid>-" and six characters.
bool IsFreshName(const std::string& name) {
    const std::string prefix = SpareName() + "-";
    return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

// The folders of names of their own in root, by name.
std::vector<std::string> FreshFoldersIn(const std::string& root) {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (IsFreshName(entry.path().filename().string()))
            folders.push_back(entry.path().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

// Whether the folder is one of a name of its own in one of the folders such folders are made in.
bool IsFresh(const std::string& folder) {
    if (!IsFreshName(ExtractFileName(folder)))
        return false;
    const std::vector<std::string> roots = FreshRoots();
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return !PathsDiffer(root, ExtractFileDir(folder)); });
}

// The folder of a name of its own at path, open, while it is still as an end made it: this user's folder, no link,
// for nobody else's eyes (mode 0700). One that another user made, or that became a link, is not used.
TPrivateFolder StillPrivate(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 0777) != 0700)
        return {};
    return TPrivateFolder::Open(path, false);
}

// Removes the folder when nothing is in it but an empty "runs" folder.
void RemoveIfEmpty(const TPrivateFolder& folder) {
    ::unlinkat(folder.Fd(), "runs", AT_REMOVEDIR);
    ::rmdir(folder.Path().c_str());
}

// Removes the folder of a name of its own, while it is still private, once it holds nothing but lists of ended runs
// that name nothing that stands.
void RemoveIfSpent(const std::string& path) {
    const TPrivateFolder folder = StillPrivate(path);
    if (!folder.IsOpen())
        return;
    TRunRecord::RemoveSpentLists(StateFolder(), {path});
    RemoveIfEmpty(folder);
}

} // namespace

TKeptFolders TKeptFolders::InState(const std::string& stateFolder) {
    TKeptFolders folders;
    if (!stateFolder.empty())
        folders.places.push_back({JoinPath(stateFolder, "kept"), false, false, true});
    return folders;
}

TKeptFolders TKeptFolders::Spare() {
    TKeptFolders folders;
    folders.places.push_back({JoinPath(TemporaryRoot(), SpareName()), false, true, false});
    if (const std::string runtime = RuntimeSpare(); !runtime.empty())
        folders.places.push_back({runtime, false, true, false});
    for (const std::string& root : FreshRoots())
        folders.places.push_back({root, true, true, false});
    return folders;
}

bool TKeptFolders::Take(TPlace& place) {
    if (place.Tried)
        return place.Open.IsOpen();
    place.Tried = true;
    if (place.MakeAbove) {
        std::error_code ec;
        fs::create_directories(ExtractFileDir(place.Folder), ec);
    }
    const auto take = [&](TPrivateFolder folder, bool made) {
        if (!folder.IsOpen())
            return false;
        // The record's list beside the copies names them for the next start, whatever the state folder's list can.
        if (place.OwnList && !TRunRecord::AlsoNoteIn(folder)) {
            place.Reason = "cannot keep a list of the copies in " + folder.Path();
            if (made)
                RemoveIfEmpty(folder);
            return false;
        }
        place.Open = std::move(folder);
        return true;
    };
    if (place.Fresh) {
        // An earlier end's folder, while it is still private, before a new one.
        for (const std::string& path : FreshFoldersIn(place.Folder))
            if (take(StillPrivate(path), false))
                return true;
        return take(TPrivateFolder::MakeFresh(place.Folder, SpareName() + "-", &place.Reason), true);
    }
    return take(TPrivateFolder::Open(place.Folder, true, &place.Reason), false);
}

bool TKeptFolders::Ready(std::string* why) {
    std::string reasons;
    for (TPlace& place : places) {
        if (Take(place))
            return true;
        reasons += (reasons.empty() ? "" : "; ") + place.Reason;
    }
    if (why)
        *why = reasons.empty() ? std::string("no folder to keep it in") : reasons;
    return false;
}

bool TKeptFolders::Keep(const TEditorForm& editor, std::string& where, std::string* error) {
    TRunRecord::TKept kept;
    // An editor whose file was deleted keeps its old path as its title.
    kept.Of = editor.FileName.empty() ? editor.GetTitle() : editor.FileName;
    kept.Untitled = editor.IsTemporary() || kept.Of.empty();
    const TSynEditStringList& lines = editor.SynEditor->Lines();
    // This copy's: what stands in the way of a place, and what failed of its writes.
    std::string reasons;
    for (TPlace& place : places) {
        if (!Take(place)) {
            reasons += (reasons.empty() ? "" : "; ") + place.Reason;
            continue;
        }
        const TPrivateFolder& open = place.Open;
        std::string name;
        struct stat st {};
        do
            name = CopyName(kept.Of);
        while (::fstatat(open.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0);
        kept.Path = open.PathOf(name);
        TRunRecord::Kept(kept);
        std::string encodingChange, why;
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
        // The hash of the bytes as they go, which the note before the rename takes.
        TContentHash hash;
        const auto source = [&](const TBytesWriter& write) {
            return lines.WriteFileBytes(
                [&](std::string_view piece) {
                    hash.Add(piece);
                    return write(piece);
                },
                &encodingChange);
        };
        const bool written = WriteNewFileIn(
            open, name, source, &why, [&](int fd) { TRunRecord::KeptWriting(kept.Path, fd, details(), hash.Value()); });
        if (written) {
            TRunRecord::KeptWritten(kept.Path, details());
            where = kept.Path;
            return true;
        }
        // A folder that cannot take it (a full disk) is left for the next place; the next text tries it again.
        TRunRecord::Gone(kept.Path);
        reasons += (reasons.empty() ? "" : "; ") + why;
    }
    if (error)
        *error = reasons.empty() ? std::string("no folder to keep it in") : reasons;
    return false;
}

std::vector<std::string> KeptFoldersToLookIn() {
    std::vector<std::string> folders{JoinPath(TemporaryRoot(), SpareName())};
    if (const std::string runtime = RuntimeSpare(); !runtime.empty())
        folders.push_back(runtime);
    // The folders of names of their own that ends made.
    for (const std::string& root : FreshRoots())
        for (std::string& folder : FreshFoldersIn(root))
            folders.push_back(std::move(folder));
    return folders;
}

std::vector<TRunRecord::TKept> HandOverKeptText(const std::string& stateFolder) {
    std::vector<TRunRecord::TKept> kept;
    TRunRecord::RemoveLeftovers(stateFolder, &kept, KeptFoldersToLookIn());
    for (const std::string& root : FreshRoots())
        for (const std::string& folder : FreshFoldersIn(root))
            RemoveIfSpent(folder);
    return kept;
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
        kept.NotAFile = NotAFile(kept.Of);
        // A text kept without a file (its file was gone) counts as changed when a file of its name is there now.
        const std::optional<TKnownFile> file = kept.Details().File;
        if (file)
            kept.File = CheckKnownFile(kept.Of, *file);
        else
            kept.File = FileExists(kept.Of) ? TFileCheck::Changed : TFileCheck::Same;
        // Only a snapshot without a record that describes it has ends to guess.
        const auto recorded = [&](const std::string& ends) {
            const std::optional<std::string> bytes = ReadBytes(kept.Copies.front().Path);
            return !ends.empty() && bytes && RecordFitsSnapshot(*bytes, ends);
        };
        if (const TKeptDetails details = kept.Details(); details.Format == TKeptDetails::TFormat::Parser &&
                                                         details.Ends != CopiedLineEnds && !recorded(details.Ends)) {
            TSynEditStringList lines;
            bool endsKnown = true;
            kept.EndsUnknown = ReadText(kept, lines, endsKnown) && !endsKnown;
        }
    }
    return offered;
}

bool ReadKeptText(const TKeptText& kept, TSynEditStringList& lines) {
    bool endsKnown = true;
    return ReadText(kept, lines, endsKnown);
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
    // A folder of a name of its own goes once the copies in it are gone: the next end makes or takes one again.
    std::set<std::string> folders;
    for (const TRunRecord::TKept& copy : kept.Copies)
        if (const std::string folder = ExtractFileDir(copy.Path); IsFresh(folder) && folders.insert(folder).second)
            RemoveIfSpent(folder);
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

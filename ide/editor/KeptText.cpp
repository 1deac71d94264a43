#include "KeptText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorForm.h"
#include "Helperfunctions.h"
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

// For each line of b, the line of a that it is (-1: none), by the shortest edit script that turns a into b (Myers's
// greedy search); none when the script takes more than limit edits, or the search more than its budget of steps.
std::optional<std::vector<int>> MatchLines(const std::vector<std::string_view>& a,
                                           const std::vector<std::string_view>& b, int limit) {
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    const int most = std::min(n + m, limit);
    const int offset = most + 1;
    // The furthest x each diagonal (x - y) reaches with the edits so far; -1 where none does.
    std::vector<int> v(static_cast<size_t>(2 * most + 3), -1);
    v[static_cast<size_t>(offset + 1)] = 0;
    // The move that reaches diagonal k furthest from the reaches before it, within the lines: the diagonal it comes
    // from (k + 1: a line of b put in, k - 1: a line of a taken out) and the x it reaches, -1 when none.
    const auto choose = [n, m](const auto& reach, int k) {
        int down = reach(k + 1);
        if (down >= 0 && down - k > m)
            down = -1;
        int right = reach(k - 1);
        right = right >= 0 && right < n ? right + 1 : -1;
        return right > down ? std::pair{k - 1, right} : std::pair{k + 1, down};
    };
    // Each step's reaches as they were before it (diagonals -d - 1 to d + 1), for the way back.
    std::vector<std::vector<int>> trace;
    long long budget = 20'000'000;
    for (int d = 0; d <= most && budget > 0; ++d) {
        trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        const std::vector<int>& before = trace.back();
        const auto reach = [&](int diagonal) { return before[static_cast<size_t>(diagonal + d + 1)]; };
        for (int k = -d; k <= d; k += 2) {
            int x = choose(reach, k).second;
            v[static_cast<size_t>(offset + k)] = x;
            if (x < 0)
                continue;
            int y = x - k;
            const int snakeFrom = x;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) {
                ++x;
                ++y;
            }
            budget -= x - snakeFrom + 1;
            v[static_cast<size_t>(offset + k)] = x;
            if (x < n || y < m)
                continue;
            // Back from the end, step by step: the diagonal runs are the lines b keeps of a.
            std::vector<int> match(static_cast<size_t>(m), -1);
            for (int step = d; step > 0; --step) {
                const std::vector<int>& then = trace[static_cast<size_t>(step)];
                const auto reachThen = [&](int diagonal) { return then[static_cast<size_t>(diagonal + step + 1)]; };
                const auto [from, runX] = choose(reachThen, x - y);
                while (x > runX) {
                    --x;
                    --y;
                    match[static_cast<size_t>(y)] = x;
                }
                x = reachThen(from);
                y = x - from;
            }
            while (x > 0 && y > 0) {
                --x;
                --y;
                match[static_cast<size_t>(y)] = x;
            }
            return match;
        }
    }
    return std::nullopt;
}

// The line ends the editor gave the lines it holds (the snapshot's), from the ends of the file's lines it was loaded
// with: an edit keeps the end of the last line it reaches for the last line it leaves, and gives the lines it puts in
// before that the file's first end. So a line the file has keeps its own end; of lines typed in where the file's lines
// went, the last takes the end of the last of those.
void GiveLineEnds(TSynEditStringList& lines, const TSynEditStringList& file) {
    auto& raw = lines.Raw();
    const auto& old = file.Raw();
    if (raw.empty())
        return;
    const TSynLineEnd fallback = file.DefaultLineEnd();
    std::vector<std::string_view> a, b;
    for (const auto& line : old)
        a.push_back(line.Text());
    for (const auto& line : raw)
        b.push_back(line.Text());
    // The lines that stay at the start and at the end, then the shortest script for those between.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    std::vector<int> match(b.size(), -1);
    for (size_t i = 0; i < head; ++i)
        match[i] = static_cast<int>(i);
    for (size_t i = 0; i < tail; ++i)
        match[b.size() - 1 - i] = static_cast<int>(a.size() - 1 - i);
    const std::vector<std::string_view> middleA(a.begin() + static_cast<std::ptrdiff_t>(head),
                                                a.end() - static_cast<std::ptrdiff_t>(tail));
    const std::vector<std::string_view> middleB(b.begin() + static_cast<std::ptrdiff_t>(head),
                                                b.end() - static_cast<std::ptrdiff_t>(tail));
    // Beyond two thousand lines put in or taken out (the search's room grows with their square), the lines between
    // count as typed in one piece.
    if (const auto middle = MatchLines(middleA, middleB, 2000))
        for (size_t i = 0; i < middle->size(); ++i)
            if ((*middle)[i] >= 0)
                match[head + i] = (*middle)[i] + static_cast<int>(head);
    // Each run of lines typed in, between lines the file has: the file's lines between those went with it.
    int lastKept = -1;
    for (size_t i = 0; i <= raw.size(); ++i) {
        if (i < raw.size() && match[i] < 0) {
            raw[i].lineEnd = fallback;
            continue;
        }
        const int nextKept = i < raw.size() ? match[i] : static_cast<int>(old.size());
        if (i > 0 && match[i - 1] < 0 && nextKept - 1 > lastKept)
            raw[i - 1].lineEnd = old[static_cast<size_t>(nextKept - 1)].lineEnd;
        if (i == raw.size())
            break;
        raw[i].lineEnd = old[static_cast<size_t>(match[i])].lineEnd;
        lastKept = match[i];
    }
    // No line but the last goes without an end; the last keeps the file's last one, as every edit leaves it.
    for (auto& line : raw)
        if (line.lineEnd == TSynLineEnd::None)
            line.lineEnd = fallback == TSynLineEnd::None ? TSynLineEnd::LF : fallback;
    raw.back().lineEnd = old.empty() ? TSynLineEnd::LF : old.back().lineEnd;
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
    if (NotAFile)
        return Name() + " (not a file on disk now)";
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

bool TKeptFolders::Ready(std::string* why) {
    for (; !open.IsOpen() && next < places.size(); ++next) {
        const TPlace& place = places[next];
        std::string reason;
        if (place.MakeAbove) {
            std::error_code ec;
            fs::create_directories(ExtractFileDir(place.Folder), ec);
        }
        TPrivateFolder folder = place.Fresh ? TPrivateFolder::MakeFresh(place.Folder, SpareName() + "-", &reason)
                                            : TPrivateFolder::Open(place.Folder, true, &reason);
        // The record's list beside the copies names them for the next start, whatever the state folder's list can.
        if (folder.IsOpen() && place.OwnList && !TRunRecord::AlsoNoteIn(folder)) {
            reason = "cannot keep a list of the copies in " + folder.Path();
            if (place.Fresh)
                ::rmdir(folder.Path().c_str());
            folder = {};
        }
        if (folder.IsOpen()) {
            open = std::move(folder);
            break;
        }
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (!open.IsOpen() && why)
        *why = reasons.empty() ? std::string("no folder to keep it in") : reasons;
    return open.IsOpen();
}

bool TKeptFolders::Keep(const TEditorForm& editor, std::string& where, std::string* error) {
    TRunRecord::TKept kept;
    // An editor whose file was deleted keeps its old path as its title.
    kept.Of = editor.FileName.empty() ? editor.GetTitle() : editor.FileName;
    kept.Untitled = editor.IsTemporary() || kept.Of.empty();
    const TSynEditStringList& lines = editor.SynEditor->Lines();
    while (Ready(error)) {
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
        // A folder that cannot take it (a full disk) is given up for the next.
        TRunRecord::Gone(kept.Path);
        reasons += (reasons.empty() ? "" : "; ") + why;
        open = {};
        ++next;
    }
    return false;
}

std::vector<std::string> KeptFoldersToLookIn() {
    std::vector<std::string> folders{JoinPath(TemporaryRoot(), SpareName())};
    if (const std::string runtime = RuntimeSpare(); !runtime.empty())
        folders.push_back(runtime);
    // The new folders of names of their own that ends made.
    const std::string prefix = SpareName() + "-";
    for (const std::string& root : FreshRoots()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
                folders.push_back(entry.path().string());
        }
    }
    return folders;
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
        // The lines are the editor's; their ends and the encoding are the file's. A file that cannot be read gives
        // every line an LF.
        TSynEditStringList file;
        if (const std::optional<std::string> saved = ReadBytes(kept.Of)) {
            file.LoadFromBytes(*saved);
            if (lines.Count() > 0)
                GiveLineEnds(lines, file);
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

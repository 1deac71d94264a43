#include "SymbolIndex.h"

#include "AsciiText.h"
#include "Path.h"
#include "Scanner.h"
#include "SymbolKinds.h"
#include "TextFile.h"
#include "symparse.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <functional>
#include <span>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger files are not parsed: the IDE shows no symbols for them rather than stalling the parser thread.
constexpr size_t MaxFileBytes = SYMPARSE_MAX_FILE_BYTES;
static_assert(MaxFileBytes <= MaxTokenizedBytes);

long long FileStamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return -1;
    return (static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) ^
           (static_cast<long long>(st.st_size) << 1);
}

// The simple name of the template a class specialises ("vector" of "vector<bool, A>"), empty for other entries.
std::string_view SpecialisedName(const TEntry& e) {
    if (e.local || !IsClassKind(e.kind))
        return {};
    const std::string_view name = e.Name();
    const size_t open = name.find('<');
    return open == std::string_view::npos ? std::string_view() : name.substr(0, open);
}

} // namespace

// The texts cut their records and lines at '$', '`' and line breaks: names and texts never hold them.
std::string CleanText(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c == '$' || c == '\n' || c == '\r')
            c = c == '$' ? '_' : ' ';
    return r;
}

namespace {

bool IsSourceName(const std::string& path) {
    static const char* extensions[] = {".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".inl"};
    std::string ext = ExtractFileExt(path);
    for (const char* e : extensions)
        if (SameText(ext, e))
            return true;
    return false;
}

bool IsScopeKind(int k) {
    return IsClassKind(k) || k == SK_Enum || k == SK_Namespace || k == SK_Function || k == SK_Method;
}

} // namespace

// The packed text replaces the text as read under the writer lock: queries read it under the reader lock.
void TSymbolIndex::Packed(const std::shared_ptr<TFileUnit>& unit, TPackedText packed) {
    std::unique_lock lock(mutex);
    unit->text.SetPacked(std::move(packed));
}

TSymbolIndex& TSymbolIndex::Instance() {
    static TSymbolIndex index; // destroyed when the library is unloaded
    return index;
}

void TSymbolIndex::Init(int* stop) {
    stopWord.store(stop);
}

void TSymbolIndex::Destroy() {
    packer.Stop();
    ClearAll();
    {
        std::lock_guard<std::mutex> lock(optionMutex);
        options.clear();
    }
    {
        std::lock_guard<std::mutex> lock(rankMutex);
        chosen.clear();
    }
    stopWord.store(nullptr);
}

void TSymbolIndex::ClearAll() {
    {
        std::lock_guard<std::mutex> lock(tokenMutex);
        tokenCache.reset();
    }
    std::unique_lock lock(mutex);
    units.assign(units.size(), nullptr);
    firstIds.clear();
    byName.Clear();
    byHost.Clear();
    specialisations.clear();
    std::lock_guard<std::mutex> groupLock(groupMutex);
    hostGroups.clear();
}

bool TSymbolIndex::StopRequested() const {
    return ::StopRequested(stopWord.load());
}

// ---------------------------------------------------------------- options

int TSymbolIndex::NewOption() {
    std::lock_guard<std::mutex> lock(optionMutex);
    int id = nextOption++;
    if (nextOption == INT_MAX)
        nextOption = 1;
    options[id] = TOption();
    return id;
}

void TSymbolIndex::DeleteOption(int option) {
    std::lock_guard<std::mutex> lock(optionMutex);
    options.erase(option);
}

void TSymbolIndex::SetOption(int option, int slot, int value) {
    std::lock_guard<std::mutex> lock(optionMutex);
    auto it = options.find(option);
    if (it != options.end())
        it->second.values[slot] = value;
}

void TSymbolIndex::AddPath(int option, const std::string& path) {
    if (path.empty())
        return;
    std::lock_guard<std::mutex> lock(optionMutex);
    auto it = options.find(option);
    if (it == options.end())
        return;
    // A trailing separator marks an include folder (the IDE appends a backslash); anything else is a file.
    char last = path.back();
    if (last == '/' || last == '\\') {
        std::string folder = ToNativePath(path);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        it->second.folders.push_back(folder);
    } else {
        // Copied first when a query still holds the files (it must not see them change).
        std::shared_ptr<TOptionFiles>& files = it->second.files;
        if (!files)
            files = std::make_shared<TOptionFiles>();
        else if (files.use_count() > 1)
            files = std::make_shared<TOptionFiles>(*files);
        files->list.push_back(CleanPath(path));
        files->set.insert(files->list.back());
    }
}

TOption TSymbolIndex::OptionCopy(int option) {
    std::lock_guard<std::mutex> lock(optionMutex);
    auto it = options.find(option);
    return it == options.end() ? TOption() : it->second;
}

bool TSymbolIndex::IsProjectFile(const std::string& fileName, int option) {
    return OptionCopy(option).HasFile(CleanPath(fileName));
}

// ---------------------------------------------------------------- parsing

namespace {

// Reads the file into the first size bytes of bytes, using its room again; false when it cannot be read or is
// larger than a parse reads.
bool ReadSource(const std::string& path, std::string& bytes, size_t& size) {
    size = 0;
    struct stat st {};
    int fd = OpenRegularFile(path, &st);
    if (fd < 0)
        return false;
    bool ok = static_cast<size_t>(st.st_size) <= MaxFileBytes;
    // A file that grows while it is read is followed to its end.
    if (ok && bytes.size() < static_cast<size_t>(st.st_size) + 1)
        bytes.resize(static_cast<size_t>(st.st_size) + 1);
    while (ok) {
        if (size == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, MaxFileBytes + 1));
        const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        size += static_cast<size_t>(n);
        ok = size <= MaxFileBytes;
    }
    ::close(fd);
    return ok;
}

// The room a parse of a larger text used goes back at once: kept, it would stay with the index for good.
constexpr size_t KeptRoomText = 64 << 10;

} // namespace

std::unique_ptr<TParseScratch> TSymbolIndex::TakeScratch() {
    std::lock_guard<std::mutex> lock(scratchMutex);
    return spareScratch ? std::move(spareScratch) : std::make_unique<TParseScratch>();
}

void TSymbolIndex::KeepScratch(std::unique_ptr<TParseScratch> scratch) {
    if (scratch->bytes.capacity() > KeptRoomText)
        return;
    std::lock_guard<std::mutex> lock(scratchMutex);
    spareScratch = std::move(scratch);
}

std::shared_ptr<TFileUnit> TSymbolIndex::BuildUnit(const std::string& path, const TOption& option, bool& stopped) {
    auto unit = std::make_shared<TFileUnit>();
    unit->path = path;
    // The editor's current text travels in the snapshot "<file>~"; without one the file itself is read.
    std::string snapshot = path + "~";
    auto ignore = option.values.find(1);
    const bool snapshotUsable = ignore == option.values.end() || ignore->second != 1;
    std::string source = snapshotUsable && FileExists(snapshot) ? snapshot : path;
    std::unique_ptr<TParseScratch> scratch = TakeScratch();
    if (!ReadSource(source, scratch->bytes, scratch->size)) {
        KeepScratch(std::move(scratch));
        return nullptr;
    }
    unit->stamp = FileStamp(source);
    unit = FinishUnit(std::move(unit), *scratch, option, stopped);
    KeepScratch(std::move(scratch));
    return unit;
}

std::shared_ptr<TFileUnit> TSymbolIndex::FinishUnit(std::shared_ptr<TFileUnit> unit, TParseScratch& scratch,
                                                    const TOption& option, bool& stopped) {
    const int* stop = stopWord.load();
    // The tokens serve the scan only: a query about positions tokenizes the text again (TokensOf).
    unit->BuildIn(scratch.room);
    TDirectiveEntries directives(*unit);
    const std::string_view text = scratch.Text();
    Tokenize(text, scratch.tokens, stop, &directives);
    if (scratch.tokens.stopped || !ScanDeclarations(*unit, text, scratch.tokens, directives, stop)) {
        stopped = true;
        return nullptr;
    }
    // A large text's tokens go before the unit's exact copies are made, which its room does not serve; its
    // text goes to the unit as it is, a smaller one's as a copy.
    const bool large = scratch.size > KeptRoomText;
    if (large)
        scratch.tokens = TTokenizedText();
    unit->Seal(scratch.room, !large);
    if (large) {
        scratch.bytes.resize(scratch.size);
        unit->text.SetRaw(std::move(scratch.bytes));
    } else {
        unit->text.SetRaw(std::string(text));
    }
    unit->serial = nextSerial.fetch_add(1) + 1;
    ResolveIncludes(*unit, option.folders);
    // Last: the packer's thread may replace the unit's text from here on.
    packer.Pack(unit, scratch.packRoom);
    return unit;
}

void TSymbolIndex::ResolveIncludes(TFileUnit& unit, const std::vector<std::string>& folders) {
    unit.includeFolders = folders;
    std::string own = ExtractFileDir(unit.path);
    for (TIncludeRef& inc : unit.includes) {
        if (inc.name.empty())
            continue;
        std::string name = ToNativePath(inc.name);
        if (IsAbsolutePath(name)) {
            if (FileExists(name))
                inc.resolved = CleanPath(name);
            continue;
        }
        if (!inc.angle) {
            std::string p = MakeAbsolutePath(own, name);
            if (FileExists(p)) {
                inc.resolved = p;
                continue;
            }
        }
        for (const std::string& folder : folders) {
            std::string p = MakeAbsolutePath(MakeAbsolutePath(own, folder), name);
            if (FileExists(p)) {
                inc.resolved = p;
                break;
            }
        }
    }
}

int TSymbolIndex::Parse(const std::string& fileName, int option) {
    if (fileName.empty())
        return 0;
    std::string path = CleanPath(fileName);
    TOption opt = OptionCopy(option);
    int depth = opt.values.count(0) ? std::clamp(opt.values[0], 0, 16) : 0;
    {
        std::unique_lock lock(mutex);
        parsingPath = path;
        handles.try_emplace(path, 0); // asked for, even when it cannot be read
    }
    struct TDone {
        TSymbolIndex* self;
        ~TDone() {
            std::unique_lock lock(self->mutex);
            self->parsingPath.clear();
        }
    } done{this};

    {
        // The tokens kept for queries about this file's last text serve no query once its new text is in, and
        // stood beside the new text's while it is parsed: 26 MB for a 9 MB file. A query during the parse
        // tokenizes the last text again.
        std::lock_guard<std::mutex> lock(tokenMutex);
        if (tokenCache && tokenCache->path == path)
            tokenCache.reset();
    }
    bool stopped = false;
    std::shared_ptr<TFileUnit> unit = BuildUnit(path, opt, stopped);
    if (!unit)
        return 0;

    // Follow the #include files to the option's depth, so that their types serve member lookups.
    std::unordered_set<std::string> visited{path};
    std::vector<std::pair<std::vector<std::string>, int>> pending;
    auto includesOf = [](const TFileUnit& u) {
        std::vector<std::string> r;
        for (const TIncludeRef& inc : u.includes)
            if (!inc.resolved.empty())
                r.push_back(inc.resolved);
        return r;
    };
    if (depth > 0)
        pending.emplace_back(includesOf(*unit), 1);
    while (!pending.empty()) {
        auto [files, level] = std::move(pending.back());
        pending.pop_back();
        for (const std::string& header : files) {
            if (StopRequested())
                return 0;
            if (!visited.insert(header).second)
                continue;
            std::vector<std::string> next;
            bool fresh = false;
            {
                std::shared_lock lock(mutex);
                auto h = handles.find(header);
                if (h != handles.end() && h->second > 0 && units[h->second - 1]) {
                    const TFileUnit& known = *units[h->second - 1];
                    std::string snap = header + "~";
                    long long stamp = FileStamp(FileExists(snap) ? snap : header);
                    if (known.stamp == stamp) {
                        fresh = true;
                        next = includesOf(known);
                    }
                }
            }
            if (!fresh) {
                bool headerStopped = false;
                std::shared_ptr<TFileUnit> hu = BuildUnit(header, opt, headerStopped);
                if (headerStopped)
                    return 0;
                if (!hu)
                    continue;
                next = includesOf(*hu);
                Install(std::move(hu));
            }
            if (level < depth && !next.empty())
                pending.emplace_back(std::move(next), level + 1);
        }
    }
    if (StopRequested())
        return 0;
    Install(unit);
    return unit->handle;
}

int TSymbolIndex::ParseText(const std::string& path, const std::string& text) {
    auto unit = std::make_shared<TFileUnit>();
    unit->path = CleanPath(path);
    TParseScratch scratch;
    scratch.bytes = text.substr(0, MaxFileBytes);
    scratch.size = scratch.bytes.size();
    bool stopped = false;
    unit = FinishUnit(std::move(unit), scratch, TOption(), stopped);
    if (!unit)
        return 0;
    Install(unit);
    return unit->handle;
}

void TSymbolIndex::Install(std::shared_ptr<TFileUnit> unit) {
    std::unique_lock lock(mutex);
    int& handle = handles[unit->path];
    if (handle == 0) {
        units.push_back(nullptr);
        handle = static_cast<int>(units.size());
    }
    unit->handle = handle;
    if (const auto& old = units[handle - 1]) {
        RemoveFromIndexes(*old);
        firstIds.erase(FirstIdAt(old->firstId));
    }
    int count = static_cast<int>(unit->entries.size());
    if (nextId > INT_MAX - count - 2)
        nextId = 1; // after two thousand million entries the ids start again
    unit->firstId = nextId;
    nextId += count + 1;
    firstIds.insert(FirstIdAt(unit->firstId), {unit->firstId, handle});
    units[handle - 1] = std::move(unit);
    AddToIndexes(*units[handle - 1]);
}

std::vector<std::pair<int, int>>::iterator TSymbolIndex::FirstIdAt(int firstId) {
    return std::lower_bound(firstIds.begin(), firstIds.end(), std::make_pair(firstId, 0));
}

void TSymbolIndex::RemoveFromIndexes(const TFileUnit& unit) {
    const int first = unit.firstId, last = unit.firstId + static_cast<int>(unit.entries.size());
    // Each list is walked once, to the last of the unit's entries it holds.
    std::unordered_map<std::string_view, int> names, hosts;
    for (const TEntry& e : unit.entries) {
        if (e.local)
            continue;
        ++names[e.Name()];
        if (!e.Host().empty())
            ++hosts[e.Host()];
    }
    for (const auto& [name, count] : names)
        byName.Remove(name, first, last, count);
    for (const auto& [host, count] : hosts)
        byHost.Remove(host, first, last, count);
    for (const TEntry& e : unit.entries) {
        const std::string_view bare = SpecialisedName(e);
        if (bare.empty())
            continue;
        auto ids = specialisations.find(bare);
        if (ids == specialisations.end())
            continue;
        std::erase_if(ids->second, [&](int id) { return id >= first && id < last; });
        if (ids->second.empty())
            specialisations.erase(ids);
    }
}

void TSymbolIndex::AddToIndexes(const TFileUnit& unit) {
    nameSource.installing = hostSource.installing = &unit;
    for (size_t i = 0; i < unit.entries.size(); ++i) {
        const TEntry& e = unit.entries[i];
        if (e.local)
            continue;
        byName.Add(e.Name(), unit.EntryId(static_cast<int>(i)));
        if (!e.Host().empty())
            byHost.Add(e.Host(), unit.EntryId(static_cast<int>(i)));
        if (const std::string_view bare = SpecialisedName(e); !bare.empty()) {
            auto ids = specialisations.find(bare);
            if (ids == specialisations.end())
                ids = specialisations.emplace(std::string(bare), std::vector<int>()).first;
            ids->second.push_back(unit.EntryId(static_cast<int>(i)));
        }
    }
    nameSource.installing = hostSource.installing = nullptr;
}

TFound TSymbolIndex::TListSource::Find(int id) const {
    // Most of the ids an install asks about are the unit's own.
    if (installing && id >= installing->firstId &&
        id - installing->firstId < static_cast<int>(installing->entries.size()))
        return {installing, id - installing->firstId};
    return index.ById(id);
}

std::string_view TSymbolIndex::TListSource::Text(int id) const {
    TFound f = Find(id);
    return hosts ? f.Entry().Host() : f.Entry().Name();
}

int TSymbolIndex::TListSource::Next(int id) const {
    return Find(id).Entry().NextId(hosts ? ListByHost : ListByName);
}

void TSymbolIndex::TListSource::SetNext(int id, int next) const {
    Find(id).Entry().SetNextId(hosts ? ListByHost : ListByName, next);
}

// ---------------------------------------------------------------- lookups

const TFileUnit* TSymbolIndex::Unit(int handle) const {
    if (handle < 1 || handle > static_cast<int>(units.size()))
        return nullptr;
    return units[handle - 1].get();
}

std::shared_ptr<const TUnitTokens> TSymbolIndex::TokensOf(const TFileUnit& unit) const {
    std::lock_guard<std::mutex> lock(tokenMutex);
    if (!tokenCache || tokenCache->serial != unit.serial) {
        // The tokens of another text go first: the cache never holds two texts' tokens at once. They are not copied
        // to fit either: the room the tokenizer reserved and did not use takes no memory, a copy would double the
        // tokens for a moment (16 MB for a 9 MB file).
        tokenCache.reset();
        auto made = std::make_shared<TUnitTokens>();
        made->serial = unit.serial;
        made->path = unit.path;
        made->text = unit.text.Get();
        Tokenize(made->text, made->tokens, nullptr);
        tokenCache = std::move(made);
    }
    return tokenCache;
}

size_t TSymbolIndex::KeptTokenBytes() const {
    std::lock_guard<std::mutex> lock(tokenMutex);
    if (!tokenCache)
        return 0;
    const TTokenizedText& t = tokenCache->tokens;
    return tokenCache->text.size() + t.tokens.size() * sizeof(TToken) + t.lineStarts.size() * sizeof(uint32_t);
}

TFound TSymbolIndex::ById(int entry) const {
    if (entry <= 0)
        return {};
    auto it = std::upper_bound(firstIds.begin(), firstIds.end(), std::make_pair(entry, INT_MAX));
    if (it == firstIds.begin())
        return {};
    --it;
    const TFileUnit* u = Unit(it->second);
    if (!u)
        return {};
    int index = entry - u->firstId;
    if (index < 0 || index >= static_cast<int>(u->entries.size()))
        return {};
    return {u, index};
}

TFound TSymbolIndex::NextListed(const TFound& f, int field) const {
    return ById(f.Entry().NextId(field));
}

std::vector<TFound> TSymbolIndex::Listed(const TIdLists& lists, std::string_view text, int field) const {
    return Listed(lists.First(text), field);
}

std::vector<TFound> TSymbolIndex::Listed(int first, int field) const {
    std::vector<TFound> r;
    for (TFound f = ById(first); f; f = NextListed(f, field))
        r.push_back(f);
    std::reverse(r.begin(), r.end()); // the lists run from the last added
    return r;
}

std::vector<TFound> TSymbolIndex::Named(std::string_view name) const {
    return Listed(byName, name, 0);
}

std::vector<TFound> TSymbolIndex::Hosted(std::string_view qual) const {
    return Listed(byHost, qual, 1);
}

bool TSymbolIndex::LineColumn(int entry, int& line, int& column, std::string* file) {
    std::shared_lock lock(mutex);
    TFound f = ById(entry);
    if (!f) {
        line = -1;
        column = -1;
        return false;
    }
    line = f.Entry().Line();
    column = f.Entry().Column();
    if (file)
        *file = f.unit->path;
    return true;
}

int TSymbolIndex::DisplayType(int entry) {
    std::shared_lock lock(mutex);
    TFound f = ById(entry);
    return f ? f.Entry().kind : -1;
}

bool TSymbolIndex::EntryScope(int entry, int& sl, int& sc, int& el, int& ec) {
    std::shared_lock lock(mutex);
    TFound f = ById(entry);
    if (!f) {
        sl = sc = el = ec = -1;
        return false;
    }
    const TEntry& e = f.Entry();
    sl = e.StartLine();
    sc = e.StartColumn();
    el = e.EndLine();
    ec = e.EndColumn();
    return true;
}

bool TSymbolIndex::EntryText(int entry, std::string& out) {
    std::shared_lock lock(mutex);
    TFound f = ById(entry);
    if (!f)
        return false;
    out = CleanText(f.Entry().Text().empty() ? f.Entry().Name() : f.Entry().Text());
    return true;
}

// ---------------------------------------------------------------- texts

namespace {

// The entries shown in a tree, each under its nearest shown ancestor (an anonymous type lifts its members), in
// the order of their starts. The children of entry p are Children(p), those of the file Children(entry count).
// Flat arrays rather than a list per entry: a file of a hundred thousand lines makes as many entries.
class TShownTree {
public:
    template <typename Shown> TShownTree(const TFileUnit& u, Shown shown) {
        size_t n = u.entries.size();
        std::vector<int> node(n, -1);
        // The starts side by side: the sort compares them often, an entry is a lookup in its block.
        std::vector<std::pair<int, int>> start(n);
        first.assign(n + 2, 0);
        for (size_t i = 0; i < n; ++i) {
            const TEntry& e = u.entries[i];
            if (!shown(e))
                continue;
            start[i] = e.Start();
            int p = e.parent;
            while (p >= 0 && !shown(u.entries[p]))
                p = u.entries[p].parent;
            node[i] = p < 0 ? static_cast<int>(n) : p;
            ++first[static_cast<size_t>(node[i]) + 1];
        }
        for (size_t k = 1; k < first.size(); ++k)
            first[k] += first[k - 1];
        order.resize(static_cast<size_t>(first.back()));
        std::vector<int> next(first.begin(), first.end() - 1);
        for (size_t i = 0; i < n; ++i)
            if (node[i] >= 0)
                order[static_cast<size_t>(next[static_cast<size_t>(node[i])]++)] = static_cast<int>(i);
        for (size_t p = 0; p <= n; ++p)
            Sort(p, [&](int a, int b) { return start[static_cast<size_t>(a)] < start[static_cast<size_t>(b)]; });
    }

    std::span<const int> Children(size_t p) const {
        return std::span<const int>(order).subspan(static_cast<size_t>(first[p]),
                                                   static_cast<size_t>(first[p + 1] - first[p]));
    }
    // Reorders the children of p, keeping the order of equal ones. The entries of a file come in a few ordered runs
    // (often one): the runs are merged in place, with the same result as a stable sort and without its passes.
    template <typename Less> void Sort(size_t p, Less less) {
        auto from = order.begin() + first[p], to = order.begin() + first[p + 1];
        // Most nodes have no children or children in order: nothing to do, nothing to allocate.
        if (std::is_sorted(from, to, less))
            return;
        std::vector<std::vector<int>::iterator> runs{from};
        for (auto at = from; at != to && at + 1 != to; ++at)
            if (less(at[1], at[0]))
                runs.push_back(at + 1);
        if (runs.size() == 1)
            return;
        if (runs.size() > 16) {
            std::stable_sort(from, to, less);
            return;
        }
        runs.push_back(to);
        // Neighbouring runs merged pairwise: each merge keeps the earlier run's elements before equal later ones.
        while (runs.size() > 2) {
            std::vector<std::vector<int>::iterator> merged{runs[0]};
            for (size_t k = 0; k + 1 < runs.size(); k += 2) {
                if (k + 2 < runs.size())
                    std::inplace_merge(runs[k], runs[k + 1], runs[k + 2], less);
                merged.push_back(runs[std::min(k + 2, runs.size() - 1)]);
            }
            runs = std::move(merged);
        }
    }
    // visit(entry, depth) for every node below p, parents before their children.
    template <typename Visit> void Preorder(size_t p, int depth, const Visit& visit) const {
        for (int i : Children(p)) {
            visit(i, depth);
            Preorder(static_cast<size_t>(i), depth + 1, visit);
        }
    }

private:
    std::vector<int> first;
    std::vector<int> order;
};

// The family of a kind in the project tree, which the entries of one node share: a function's prototypes and its
// body, a class or namespace and the scope its members name, a variable and its extern declaration.
char TreeFamily(int kind) {
    if (IsFunctionKind(kind) || (kind >= SK_PublicMethod && kind <= SK_PrivateMethod))
        return 'f';
    if (IsClassKind(kind) || kind == SK_Enum || kind == SK_Namespace)
        return 's';
    if (IsDataKind(kind) || (kind >= SK_PublicData && kind <= SK_PrivateData))
        return 'd';
    return static_cast<char>(kind); // the kinds are below the letters
}

// The count of the parts of a qualified name: "a::b" has two, "" none.
size_t PartCount(std::string_view qual) {
    size_t parts = qual.empty() ? 0 : 1;
    for (size_t at = ScopeSeparator(qual); at != std::string_view::npos; at = ScopeSeparator(qual, at + 2))
        ++parts;
    return parts;
}

// The count of characters of a number written in decimal, its sign included.
size_t DecimalSize(int number) {
    size_t size = number < 0 ? 2 : 1;
    for (long long rest = number < 0 ? -static_cast<long long>(number) : number; rest >= 10; rest /= 10)
        ++size;
    return size;
}

size_t LineSize(int depth, std::string_view name, int number, int kind) {
    return static_cast<size_t>(depth) + name.size() + DecimalSize(number) + DecimalSize(kind) + 3;
}

// One line of a tree text into room of exactly LineSize, the name cleaned as CleanText cleans it; the end of the
// line back. Written in place: texts of tens of thousands of lines are made on the IDE's main thread.
// Each byte as CleanText leaves it.
constexpr std::array<char, 256> CleanBytes = [] {
    std::array<char, 256> bytes{};
    for (int c = 0; c < 256; ++c)
        bytes[c] = c == '$' ? '_' : c == '\n' || c == '\r' ? ' ' : static_cast<char>(c);
    return bytes;
}();

char* WriteLine(char* at, int depth, std::string_view name, int number, int kind) {
    at = std::fill_n(at, depth, '\t');
    for (char c : name)
        *at++ = CleanBytes[static_cast<unsigned char>(c)];
    char digits[12];
    *at++ = '$';
    at = std::copy(digits, std::to_chars(digits, digits + sizeof digits, number).ptr, at);
    *at++ = '`';
    at = std::copy(digits, std::to_chars(digits, digits + sizeof digits, kind).ptr, at);
    *at++ = '\n';
    return at;
}

void AppendLine(std::string& out, int depth, std::string_view name, int number, int kind) {
    const size_t at = out.size();
    out.resize(at + LineSize(depth, name, number, kind));
    WriteLine(out.data() + at, depth, name, number, kind);
}

} // namespace

bool TSymbolIndex::SerializedEntries(int handle, int sortMode, std::string& out) {
    std::shared_lock lock(mutex);
    out.clear();
    const TFileUnit* u = Unit(handle);
    if (!u)
        return false;
    TShownTree tree(*u, [](const TEntry& e) { return !e.hidden && !e.local; });
    size_t root = u->entries.size();
    if (sortMode == 1) {
        for (size_t p = 0; p <= root; ++p)
            tree.Sort(p, [&](int a, int b) { return CompareText(u->entries[a].Shown(), u->entries[b].Shown()) < 0; });
    } else if (sortMode == 2) {
        tree.Sort(root, [&](int a, int b) {
            const TEntry& x = u->entries[a];
            const TEntry& y = u->entries[b];
            if (x.kind != y.kind)
                return x.kind < y.kind;
            return x.Shown() < y.Shown();
        });
    }
    // Measured first, so that the text is made in one piece.
    size_t size = 0;
    tree.Preorder(root, 0, [&](int i, int depth) {
        size += LineSize(depth, u->entries[i].Shown(), u->EntryId(i), u->entries[i].kind);
    });
    // The text stays with the caller until the next call: the room of a much larger one goes back.
    if (out.capacity() > 2 * size + (64 << 10))
        std::string().swap(out);
    out.resize(size);
    char* at = out.data();
    tree.Preorder(root, 0, [&](int i, int depth) {
        at = WriteLine(at, depth, u->entries[i].Shown(), u->EntryId(i), u->entries[i].kind);
    });
    return true;
}

bool TSymbolIndex::ScopeEntries(int handle, std::string& out) {
    std::shared_lock lock(mutex);
    out.clear();
    const TFileUnit* u = Unit(handle);
    if (!u)
        return false;
    TShownTree tree(*u, [](const TEntry& e) {
        return !e.hidden && !e.local && IsScopeKind(e.kind) && (e.definition || e.kind == SK_Namespace);
    });
    // Line order throughout: the IDE stops its walk at the first scope below the caret.
    std::vector<std::pair<int, int>> ordered; // index, depth
    tree.Preorder(u->entries.size(), 0, [&](int i, int depth) { ordered.emplace_back(i, depth); });
    auto before = [&](auto a, auto b) {
        const TEntry& x = u->entries[a.first];
        const TEntry& y = u->entries[b.first];
        return std::make_pair(x.StartLine(), x.StartColumn()) < std::make_pair(y.StartLine(), y.StartColumn());
    };
    if (!std::is_sorted(ordered.begin(), ordered.end(), before))
        std::stable_sort(ordered.begin(), ordered.end(), before);
    for (auto [i, depth] : ordered)
        AppendLine(out, depth, u->entries[i].Shown(), u->EntryId(i), u->entries[i].kind);
    return true;
}

bool TSymbolIndex::AllScopeEntries(std::string& out) {
    std::vector<int> live;
    {
        std::shared_lock lock(mutex);
        for (const auto& u : units)
            if (u)
                live.push_back(u->handle);
    }
    out.clear();
    if (live.empty())
        return false;
    std::string one;
    for (int h : live)
        if (ScopeEntries(h, one))
            out += one;
    return true;
}

bool TSymbolIndex::ProjectEntries(int option, std::string& out) {
    TOption o = OptionCopy(option);
    std::shared_lock lock(mutex);
    out.clear();
    if (!parsingPath.empty() && o.HasFile(parsingPath))
        return false;
    const std::vector<std::string> none;
    const std::vector<std::string>& files = o.files ? o.files->list : none;
    // A C/C++ file of the project that no parse has tried yet: the project's parse is still under way.
    for (const std::string& f : files)
        if (!handles.count(f) && IsSourceName(f) && FileExists(f))
            return false;
    std::vector<const TFileUnit*> list;
    for (const std::string& f : files) {
        auto h = handles.find(f);
        if (h != handles.end())
            if (const TFileUnit* u = Unit(h->second))
                list.push_back(u);
    }
    TreeText(list, out);
    return true;
}

bool TSymbolIndex::ProjectEntriesOfFile(int handle, std::string& out) {
    std::shared_lock lock(mutex);
    out.clear();
    const TFileUnit* u = Unit(handle);
    if (!u)
        return false;
    TreeText({u}, out);
    return true;
}

// The project tree: symbols of several files merged by qualified name, each node numbered with the handle of
// the file that brought it, members under their class also when defined outside it.
void TSymbolIndex::TreeText(const std::vector<const TFileUnit*>& list, std::string& out) const {
    struct TNode {
        std::string name;
        int kind = 0;
        int number = 0;
        std::vector<size_t> kids;
        std::unordered_map<std::string, size_t> byName;
    };
    std::vector<TNode> nodes(1);
    std::string key;
    auto child = [&](size_t parent, const std::string& name, int kind, int number) -> size_t {
        // One node holds the entries of one name and family: a macro, a typedef or a struct of a function's name
        // ("#define check(x)" beside "void check(int)", "typedef struct B B") is a node of its own.
        key.assign(1, TreeFamily(kind));
        key += name;
        auto it = nodes[parent].byName.find(key);
        if (it != nodes[parent].byName.end()) {
            TNode& existing = nodes[it->second];
            // A definition outranks the prototype or forward declaration that came first.
            if ((existing.kind == SK_Prototype || existing.kind == SK_TemplatePrototype) && kind == SK_Function)
                existing.kind = kind;
            return it->second;
        }
        nodes.push_back({name, kind, number, {}, {}});
        size_t id = nodes.size() - 1;
        nodes[parent].kids.push_back(id);
        nodes[parent].byName[key] = id;
        return id;
    };
    // The kind of the scope a qualified name names (SK_Unknown: none), looked up once per name: the hosts share
    // their leading parts, and nested scopes make as many hosts as parts.
    std::unordered_map<std::string, int> scopeKinds;
    auto kindOfScope = [&](const std::string& qual, bool methodHost) {
        auto [known, added] = scopeKinds.try_emplace(qual, SK_Unknown);
        if (added) {
            for (const TFound& f : Named(LastScopePart(qual))) {
                const TEntry& e = f.Entry();
                if ((IsClassKind(e.kind) || e.kind == SK_Namespace || e.kind == SK_Enum) && e.QualifiedName() == qual) {
                    known->second = e.kind;
                    break;
                }
            }
        }
        if (known->second != SK_Unknown)
            return known->second;
        return methodHost ? int(SK_Class) : int(SK_Namespace);
    };
    auto pathNode = [&](const std::string& host, bool methodHost, int number) {
        size_t node = 0;
        if (host.empty())
            return node;
        std::string qual;
        size_t start = 0;
        while (start <= host.size()) {
            size_t sep = ScopeSeparator(host, start);
            std::string part = host.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
            qual += (qual.empty() ? "" : "::") + part;
            bool last = sep == std::string::npos;
            node = child(node, part, kindOfScope(qual, methodHost && last), number);
            if (last)
                break;
            start = sep + 2;
        }
        return node;
    };
    for (const TFileUnit* u : list) {
        for (size_t i = 0; i < u->entries.size(); ++i) {
            const TEntry& e = u->entries[i];
            if (e.local || e.hidden)
                continue;
            int kind = e.kind;
            switch (kind) {
            case SK_Macro:
            case SK_Class:
            case SK_Struct:
            case SK_ClassTemplate:
            case SK_StructTemplate:
            case SK_Union:
            case SK_Enum:
            case SK_Prototype:
            case SK_TemplatePrototype:
            case SK_Variable:
            case SK_FunctionPointer:
            case SK_Typedef:
            case SK_FunctionTypedef:
            case SK_Function:
            case SK_Namespace:
            case SK_EnumConstant:
                break;
            case SK_MethodPrototype:
            case SK_Method:
            case SK_MemberVariable:
            case SK_MemberFunctionPointer: {
                int access = e.access;
                // Defined outside its class: the declaration inside tells the access. The host's entries are
                // few where the name's may be one in every file of a project.
                if (access == AC_None)
                    for (const TFound& f : e.Host().empty() ? Named(e.Name()) : Hosted(e.Host()))
                        if (f.Entry().Name() == e.Name() && f.Entry().Host() == e.Host() &&
                            f.Entry().access != AC_None) {
                            access = f.Entry().access;
                            break;
                        }
                kind = AccessKind(kind, access);
                break;
            }
            default:
                continue;
            }
            // Each part of a host is a level of the tree and each line repeats the levels above it: a name
            // qualified by more parts than scopes nest is left out rather than make a text of gigabytes.
            size_t parent;
            if (kind == SK_EnumConstant && e.parent >= 0) {
                const TEntry& en = u->entries[e.parent];
                if (en.hidden || PartCount(en.Host()) >= MaxScopeDepth)
                    continue;
                parent = child(pathNode(std::string(en.Host()), false, u->handle), std::string(en.Name()), SK_Enum,
                               u->handle);
            } else {
                if (PartCount(e.Host()) > MaxScopeDepth)
                    continue;
                parent = pathNode(std::string(e.Host()), IsMemberKind(e.kind), u->handle);
            }
            child(parent, std::string(e.Name()), kind, u->handle);
        }
    }
    std::function<void(size_t, int)> walk = [&](size_t node, int depth) {
        for (size_t k : nodes[node].kids) {
            AppendLine(out, depth, nodes[k].name, nodes[k].number, nodes[k].kind);
            walk(k, depth + 1);
        }
    };
    walk(0, 0);
}

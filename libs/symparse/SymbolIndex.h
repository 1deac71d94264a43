#pragma once
// The library's state: every parsed file (one unit per path, its handle stable across parses), the entries of
// all units with their ids, name and host indexes over them, the option objects and the most-recently-chosen
// ranking. The parser thread parses while the main thread queries: a parse builds its unit without the lock
// and installs it under the writer lock, as the packer's thread replaces a unit's text by its packed form;
// queries hold the reader lock; options and the ranking have their own locks because both threads touch them.
#include "FileUnit.h"
#include "IdLists.h"
#include "TextPacker.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// s with the characters that end fields and lines ('$', CR, LF) replaced.
std::string CleanText(std::string_view s);

// An option's project files, in the order added and as a set. Copies of the option share them, so that a query
// over a project of thousands of files copies no list and looks a file up at once.
struct TOptionFiles {
    std::vector<std::string> list;
    std::unordered_set<std::string> set;
};

struct TOption {
    std::vector<std::string> folders;    // include folders, without their trailing separator
    std::shared_ptr<TOptionFiles> files; // project files; null for none, never changed while a copy holds it
    std::map<int, int> values;           // SetOption slots
    bool HasFile(const std::string& path) const { return files && files->set.count(path) != 0; }
};

// One symbol found for a query, with the unit that holds it.
struct TFound {
    const TFileUnit* unit = nullptr;
    int index = -1;
    const TEntry& Entry() const { return unit->entries[index]; }
    int Id() const { return unit->EntryId(index); }
    explicit operator bool() const { return unit != nullptr; }
};

// A unit's text tokenized again for a query about positions.
struct TUnitTokens {
    uint64_t serial = 0; // the unit's
    std::string path;    // the unit's file
    std::string text;
    TTokenizedText tokens;
};

// What a parse works in: the file's bytes and their tokens. One is kept between parses, so that a tree of
// files is read and tokenized without fresh memory for each.
struct TParseScratch {
    std::string bytes; // the file's bytes in its first size bytes: it never shrinks, so that reading a file
    size_t size = 0;   // into it fills no room with zeros first
    std::string_view Text() const { return std::string_view(bytes).substr(0, size); }
    TTokenizedText tokens;
    TUnitRoom room;
    TPackRoom packRoom;
};

// What the parameters of a class template stand for in one use of it: {"T", "Text"} of List<Text>.
using TTemplateBindings = std::vector<std::pair<std::string, std::string>>;

// What a host expression evaluates to: a class (its members), a namespace, or nothing.
struct THostValue {
    TFound type;             // class, struct, union or enum
    TTemplateBindings bound; // what type's template parameters stand for, as far as known
    std::string ns;          // a namespace's qualified name
    bool typeName = false;   // the expression named the type itself ("A::")
};

class TSymbolIndex {
public:
    static TSymbolIndex& Instance();

    void Init(int* stopWord);
    void Destroy();
    void ClearAll();

    int Parse(const std::string& fileName, int option);
    // Parses text given in memory as the file path (no snapshot, no #include files): for the fuzzer.
    int ParseText(const std::string& path, const std::string& text);

    int NewOption();
    void DeleteOption(int option);
    void SetOption(int option, int slot, int value);
    void AddPath(int option, const std::string& path);
    bool IsProjectFile(const std::string& fileName, int option);

    // The texts the IDE reads, built into the caller's string.
    bool SerializedEntries(int handle, int sortMode, std::string& out);
    bool ScopeEntries(int handle, std::string& out);
    bool AllScopeEntries(std::string& out);
    bool ProjectEntries(int option, std::string& out); // false: a parse of a project file is running
    bool ProjectEntriesOfFile(int handle, std::string& out);

    bool LineColumn(int entry, int& line, int& column, std::string* file);
    int DisplayType(int entry);
    bool EntryScope(int entry, int& sl, int& sc, int& el, int& ec);
    bool EntryText(int entry, std::string& out);
    int FindSymbolClass(int handle, int line, int column, int length);
    // Bytes of the tokens kept for queries about positions (TokensOf) with their text; 0 when none are kept.
    size_t KeptTokenBytes() const;

    void RecentEntryText(int handle, const std::string& word, int line, int column, std::string& text, int& entry,
                         int& kind);
    // kind 0 definition, 1 declaration, 2 reference; records appended to out; returns the count, or
    // SYMPARSE_FIND_FILE with out holding a file name.
    int Find(int which, int scopeEntry, int entry, const std::string& word, std::vector<std::string>& records);
    int FindProjectDefinition(const std::string& name, int kind, const std::string* host, int option,
                              std::vector<std::string>& records);
    void Members(int handle, const std::string& host, int line, int column, std::vector<std::string>& records);
    void Parameters(int handle, const std::string& host, const std::string& name, int line, int column,
                    std::vector<std::string>& lists);
    void RecentTokens(int handle, const std::string& word, int line, int column, int max,
                      std::vector<std::string>& records);
    void ResortRecentToken(int entry, const std::string& word);
    void FileDependency(const std::string& fileName, std::vector<std::string>& names);

private:
    TSymbolIndex() = default;
    void Packed(const std::shared_ptr<TFileUnit>& unit, TPackedText packed);

    // ---- parsing ----
    std::shared_ptr<TFileUnit> BuildUnit(const std::string& path, const TOption& option, bool& stopped);
    std::shared_ptr<TFileUnit> FinishUnit(std::shared_ptr<TFileUnit> unit, TParseScratch& scratch,
                                          const TOption& option, bool& stopped);
    std::unique_ptr<TParseScratch> TakeScratch();
    void KeepScratch(std::unique_ptr<TParseScratch> scratch);
    void ResolveIncludes(TFileUnit& unit, const std::vector<std::string>& folders);
    void Install(std::shared_ptr<TFileUnit> unit);
    void RemoveFromIndexes(const TFileUnit& unit);
    void AddToIndexes(const TFileUnit& unit);
    std::vector<std::pair<int, int>>::iterator FirstIdAt(int firstId);
    bool StopRequested() const;
    TOption OptionCopy(int option);

    // ---- lookups (reader lock held) ----
    const TFileUnit* Unit(int handle) const;
    // The tokens of the unit's text, kept for the last unit asked about: queries ask about one file at a time. They
    // go when a parse of the unit's file begins.
    std::shared_ptr<const TUnitTokens> TokensOf(const TFileUnit& unit) const;
    TFound ById(int entry) const;
    // The entries of a list of byName (field ListByName) or byHost (ListByHost) in the order they were added,
    // from its text or its first id; and the one after f in the list as it is kept (from the last added).
    std::vector<TFound> Listed(const TIdLists& lists, std::string_view text, int field) const;
    std::vector<TFound> Listed(int first, int field) const;
    TFound NextListed(const TFound& f, int field) const;
    std::vector<TFound> Named(std::string_view name) const;
    std::vector<TFound> Hosted(std::string_view qual) const;
    void IncludedUnits(const TFileUnit* unit, std::unordered_set<const TFileUnit*>& seen) const;
    int Preference(const TFileUnit* from, const std::unordered_set<const TFileUnit*>& near, const TFound& f) const;
    TFound InnermostFunction(const TFileUnit& unit, int line, int column) const;
    std::string ClassOfFunction(const TFound& function) const;
    TFound Local(const TFileUnit& unit, const TFound& function, const std::string& name, int line, int column) const;
    // call: the name stands before "(", where a function of the name comes before a macro of it.
    TFound LookupVisible(const TFileUnit* unit, const std::string& name, int line, int column, bool call = false) const;
    // The class a type text names (through typedefs); bound, when given, gets what its template parameters stand
    // for. Template arguments choose a specialisation of the class where one takes them (Specialised).
    TFound ResolveType(std::string_view typeText, const TFileUnit* unit, int depth = 0,
                       TTemplateBindings* bound = nullptr) const;
    TFound FindClass(const std::string& name, const TFileUnit* unit) const;
    // The specialisation of the class template primary that takes arguments, the most specialised when several
    // do, else primary itself; bound gets what the chosen class's parameters stand for.
    TFound Specialised(const TFound& primary, const std::vector<std::string>& arguments,
                       TTemplateBindings* bound) const;
    // The members of a class and of its bases; bound: what its template parameters stand for, which the bases'
    // arguments take ("ListExtras<T>" of List<Text> is ListExtras<Text>).
    void MembersOf(const TFound& cls, std::vector<TFound>& members, int depth = 0,
                   const TTemplateBindings& bound = {}) const;
    THostValue EvaluateHost(const TFileUnit* unit, const std::vector<std::string>& tokens, int line, int column) const;
    std::vector<std::string> HostTokens(const TFileUnit* unit, const std::string& host, int line, int column,
                                        bool ownLine) const;
    // The value of a host whose chain the parsed text gives (HostTokens at column, evaluated at evaluatedColumn,
    // its last dropped tokens left out). A chain continued from an earlier line is read whole; when that names
    // nothing, the earlier line is taken for a statement of its own that is not finished yet ("p->x->" typed on
    // two lines), and the host's own line is read alone.
    THostValue EvaluateHostAt(const TFileUnit* unit, const std::string& host, int line, int column, int evaluatedColumn,
                              size_t dropped) const;
    // The entries of a name that FindProjectDefinition weighs for a host: all of them without a host, else
    // those whose host ends in the host's last part (or, for an enum constant, whose enum has that name).
    std::vector<TFound> ProjectCandidates(std::string_view name, const std::string* host) const;
    std::string FindRecord(const TFound& f) const;
    std::string MemberRecord(const TFound& f) const;
    void TreeText(const std::vector<const TFileUnit*>& units, std::string& out) const;

    mutable std::shared_mutex mutex;
    std::vector<std::shared_ptr<TFileUnit>> units; // index handle - 1; null after ClearAll
    // Every file a parse was asked for, with its handle (0 while it has none), kept for the whole run.
    std::unordered_map<std::string, int> handles;
    std::vector<std::pair<int, int>> firstIds; // first entry id of each unit and its handle, by id
    // The lists of byName and byHost run through the entries' records.
    struct TListSource : TIdLists::TSource {
        TListSource(const TSymbolIndex& index, bool hosts) : index(index), hosts(hosts) {}
        std::string_view Text(int id) const override;
        int Next(int id) const override;
        void SetNext(int id, int next) const override;
        TFound Find(int id) const;
        const TSymbolIndex& index;
        bool hosts;
        const TFileUnit* installing = nullptr; // the unit being added, under the writer lock
    };
    TListSource nameSource{*this, false}, hostSource{*this, true};
    TIdLists byName{nameSource}; // entry ids by simple name
    TIdLists byHost{hostSource}; // entry ids by qualified host
    int nextId = 1;
    std::atomic<int*> stopWord{nullptr};
    std::atomic<uint64_t> nextSerial{0};
    std::mutex scratchMutex;
    std::unique_ptr<TParseScratch> spareScratch;
    mutable std::mutex tokenMutex;
    mutable std::shared_ptr<const TUnitTokens> tokenCache;
    std::string parsingPath; // the file a running parse works on (under mutex)

    std::mutex optionMutex;
    std::map<int, TOption> options;
    int nextOption = 1;

    // ProjectCandidates' ids of a common name by the hash of their host's last part, made at the name's first
    // look-up and brought up to date at each later one (ids grow with every install; ids of entries gone are
    // dropped when met): Go to Implementation then walks a common name's entries once, not once per look-up.
    struct THostGroups {
        int upTo = 0;                                     // the name's ids up to this one are grouped
        std::vector<std::pair<uint32_t, int>> byLastPart; // (hash, id), sorted
    };
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return TIdLists::Hash(s); }
    };
    mutable std::mutex groupMutex; // taken under the reader lock or the writer lock, never the other way
    mutable std::unordered_map<std::string, THostGroups, TNameHash, std::equal_to<>> hostGroups;
    // The ids of class specialisations ("vector<bool, A>") by their template's simple name ("vector"), which
    // the lists by name do not give.
    std::unordered_map<std::string, std::vector<int>, TNameHash, std::equal_to<>> specialisations;

    std::mutex rankMutex;
    std::unordered_map<std::string, unsigned long long> chosen; // name -> when last chosen
    unsigned long long rankClock = 0;

    // Last, so that its thread ends before the members it uses go.
    TTextPacker packer{
        [this](const std::shared_ptr<TFileUnit>& unit, TPackedText packed) { Packed(unit, std::move(packed)); }};
};

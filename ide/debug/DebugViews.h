#pragma once
// What the debug windows show, without widgets: the name/value rows of Locals, Watch and Inspector, the memory
// dump and its caret columns. The windows and the command-line driver both fill them through TDebugQueries.
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// One query of a batch and its answer, as the single query of its kind gives them.
struct TDebugQuery {
    enum TKind : uint8_t { Evaluate, WhatIs, InfoLocals, CurrentFunction, ExamineMemory };
    TKind Kind = Evaluate;
    std::string Expression; // the expression or address; none for InfoLocals and CurrentFunction
    int Result = 0;         // what the single query returns (true as 1)
    std::string Answer;     // its value, type, locals text, function name or dump; set when Result is not 0

    static TDebugQuery Make(TKind kind, const std::string& expression = {}) {
        TDebugQuery query;
        query.Kind = kind;
        query.Expression = expression;
        return query;
    }
};

// The gdb queries the debug windows ask. TRunGDB answers them; tests give canned replies.
class TDebugQueries {
public:
    virtual ~TDebugQueries() = default;
    // gdb takes queries now (not while the program runs or after gdb ended).
    virtual bool Answers() = 0;
    // "= VALUE" on success.
    virtual int Evaluate(const std::string& expression, std::string& value) = 0;
    virtual int WhatIs(const std::string& expression, std::string& type) = 0;
    virtual bool InfoLocals(std::string& text) = 0;
    virtual int GetCurrentFunction(std::string& name) = 0;
    virtual bool ExamineMemory(const std::string& address, std::string& text) = 0;
    virtual void SetVariable(const std::string& name, const std::string& value) = 0;
    // Asks the queries in order and fills in their answers. One refresh asks them together, so that it waits
    // for gdb once rather than once a query; this default asks them one by one.
    virtual void AskAll(std::vector<TDebugQuery>& queries);
};

struct TValueRow {
    std::string Name;
    std::string Value;
    int Changed = 0; // 1 when the last update changed the value
};

// The rows a list shows, by index.
class TRowSource {
public:
    virtual ~TRowSource() = default;
    virtual long RowCount() const = 0;
    virtual TValueRow Row(long index) const = 0;
};

// The rows of one two-column list.
class TValueRows : public TRowSource {
public:
    // Sets the value of the first row named name (marking whether it changed), or appends a row. Its index.
    size_t UpdateRow(const std::string& name, const std::string& value);
    void Clear() { Rows.clear(); }
    // The row named name, or null.
    const TValueRow* Find(const std::string& name) const;
    long RowCount() const override { return static_cast<long>(Rows.size()); }
    TValueRow Row(long index) const override { return Rows[static_cast<size_t>(index)]; }

    std::vector<TValueRow> Rows;
};

namespace DebugViews {

// The value shown for an evaluated expression: gdb's "= VALUE" without its first two characters.
std::string ShownValue(const std::string& evaluated);
// The Locals window's rows of "info locals": the name before the first "= " without blanks, the value after.
void SplitLocals(const std::string& localsText, TValueRows& rows);
// The members of a structure value (the evaluated text "= {...}"), one row each; nested braces, strings and
// character literals stay inside the member's value.
void SplitMembers(const std::string& value, TValueRows& rows);
// The element count between the first '[' of a type and the next ']', 0 when there is none.
long ArraySize(const std::string& type);
// The full name of a row of the Inspector that shows expression.
std::string MemberName(const std::string& expression, const std::string& caption);

// The memory window's lines of gdb's "x /184xb" reply. address gets the numeric address of the first dump line.
std::vector<std::string> DumpLines(const std::string& reply, std::string& address);
// The value of a "0x"-prefixed hexadecimal byte written in four characters.
int ParseHexByte(const std::string& text);
// The 1-based columns of a dump line where the caret may stand; empty for a line without an address.
std::set<int> CaretColumns(const std::string& line);
// The allowed column nearest to x; x itself when the set is empty.
int SnapColumn(const std::set<int>& columns, int x, bool backward);

// A selected row is drawn on navy.
inline constexpr uint32_t SelectedRowColor = 0x000080;
// The colour (0xRRGGBB) of a cell's text: plain the list's own text colour, on a selected row white; a changed
// value red, on a selected row only where the list marks it there (Locals), in a red light enough to read on navy.
uint32_t CellTextColor(bool selected, bool changedValue, bool redWhenSelected, uint32_t plainText);

} // namespace DebugViews

// Locals: the rows of the current function.
class TLocalsModel {
public:
    void Refresh(TDebugQueries& gdb);
    void Clear();

    std::string Context;
    TValueRows List;
};

// Watch: one row per expression of the bound list.
class TWatchModel {
public:
    void SetWatchList(std::vector<std::string>* list) { WatchList = list; }
    // False when an equal expression is already listed (or no list is bound).
    bool AddWatch(const std::string& expression);
    void RemoveWatch(const std::string& expression);
    void DeleteAll();
    void Refresh(TDebugQueries& gdb);

    std::vector<std::string>* WatchList = nullptr;
    std::string NotAvailable = "Not Available";
    TValueRows List;

private:
    // Refreshes waiting for gdb, and the watches deleted meanwhile.
    int asking = 0;
    std::vector<std::string> deletedWhileAsking;
};

// Inspector: the members of one structure or the elements of one array. Every element of an array is listed; each
// is read from gdb (one query) only when it comes into view.
class TInspectorModel : public TRowSource {
public:
    // Every listed row costs the list some memory, read or not: a longer array lists its first elements.
    static constexpr long MaxElements = 4000000;

    void Inspect(TDebugQueries& gdb, const std::string& expression);
    // Reads the type (another type starts an empty list) and a structure's members. An array's elements read so far
    // keep their values until ReadElements reads them again, after which a changed one is marked.
    void Refresh(TDebugQueries& gdb);
    // Reads the elements first to last (as far as they are listed) that were not read since the last Refresh, in one
    // batch.
    void ReadElements(TDebugQueries& gdb, long first, long last);
    void Clear();
    // The members, or the listed elements ("[i]"; a value not read yet is empty).
    long RowCount() const override;
    TValueRow Row(long index) const override;

    std::string Expression;
    std::string Info;  // expression ":" type
    long Elements = 0; // the array's size; 0 for a structure
    long Listed = 0;   // the elements listed: all, up to MaxElements
    TValueRows List;   // a structure's members

private:
    struct TElement {
        std::string Value;
        int Changed = 0;
        bool Current = false; // read since the last Refresh
    };
    std::unordered_map<long, TElement> elements;
};

// What the Inspect/Change command does with a row: inspect the full name, or change its value.
enum class TInspectAction { None, Inspect, Change };
TInspectAction InspectOrChange(TDebugQueries& gdb, const std::string& fullName, const std::string& value);
// The address box's text for View in Memory: the pointer itself, else the variable's address.
std::string MemoryAddressOf(TDebugQueries& gdb, const std::string& fullName);

// Name and type resolution over the index: what a word means at a position (locals, members of the enclosing
// class, file and project symbols), what type an expression like a.b->c has, and the queries built on them.
#include "AsciiText.h"
#include "Path.h"
#include "SymbolIndex.h"
#include "SymbolKinds.h"
#include "TextFile.h"
#include "symparse.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// A strict order, line first and then column. Equal positions are not before each other, which is
// what makes both ends of a range count as inside in Within.
bool Before(int l1, int c1, int l2, int c2) {
    return l1 < l2 || (l1 == l2 && c1 < c2);
}
// Both ends belong to the range: an entry from 3:5 to 7:1 holds 3:5 and 7:1, but neither 3:4 nor
// 7:2. A caret right behind the last character therefore still counts.
bool Within(const TEntry& e, int line, int column) {
    return !Before(line, column, e.StartLine(), e.StartColumn()) && !Before(e.EndLine(), e.EndColumn(), line, column);
}

// Each token becomes a string of its own, so the result does not depend on the text staying alive,
// and callers can cut, insert and compare parts freely.
std::vector<std::string> TokenStrings(std::string_view text) {
    TTokenizedText tt;
    Tokenize(text, tt, nullptr);
    std::vector<std::string> r;
    r.reserve(tt.tokens.size());
    for (const TToken& t : tt.tokens)
        r.emplace_back(TokenText(text, t));
    return r;
}

// Only the first character is tested, so keywords such as "const" or "return" pass as well; a
// caller that must tell them apart does so before or after this test.
bool IsIdentText(const std::string& s) {
    return !s.empty() && IsIdentStart(s[0]);
}

// Counts only the kind of bracket that stands at open and ignores the others. open must be a valid
// index and name an opening bracket.
size_t MatchClose(const std::vector<std::string>& t, size_t open) {
    const std::string o = t[open];
    const std::string c = o == "(" ? ")" : o == "[" ? "]" : o == "<" ? ">" : "}";
    int depth = 0;
    for (size_t i = open; i < t.size(); ++i) {
        if (t[i] == o)
            ++depth;
        else if (t[i] == c && --depth == 0)
            return i;
    }
    // Without a matching bracket the result is the size, so a caller that goes on at "result + 1"
    // may stand past the end and has to compare with the size before it indexes.
    return t.size();
}

// Appends a token to a text of tokens, with a blank only between two words ("unsigned int", "ns::A<int>").
void AppendToken(std::string& text, const std::string& token) {
    if (!text.empty() && IsIdentText(token) && IsIdentChar(text.back()))
        text += ' ';
    text += token;
}

// The template arguments between t[open] ("<") and t[close] (">"), each as one text: {"bool", "alloc<bool>"}.
std::vector<std::string> TemplateArguments(const std::vector<std::string>& t, size_t open, size_t close) {
    // One empty argument is there from the start, because tokens are appended to the last one and
    // a comma only opens the next.
    std::vector<std::string> arguments(1);
    int depth = 0;
    for (size_t q = open + 1; q < close && q < t.size(); ++q) {
        if (t[q] == "<" || t[q] == "(" || t[q] == "[") {
            ++depth;
        } else if (t[q] == ">" || t[q] == ")" || t[q] == "]") {
            // The depth keeps commas of nested lists inside their argument: "pair<A, B>, int" is
            // split only at its second comma, giving "pair<A,B>" and "int".
            --depth;
        } else if (t[q] == "," && depth == 0) {
            arguments.emplace_back();
            continue;
        }
        AppendToken(arguments.back(), t[q]);
    }
    // An empty list "<>" leaves the one starting argument empty, which means no arguments and not
    // one without text.
    if (arguments.size() == 1 && arguments[0].empty())
        arguments.clear();
    return arguments;
}

// The words of a list of template parameter names as the parser keeps them ("T, A").
std::vector<std::string> ParameterNames(std::string_view list) {
    std::vector<std::string> names = TokenStrings(list);
    // Drops the commas and other punctuation, so that the position in the result is the position
    // of the parameter: "T, A" gives T at 0 and A at 1.
    std::erase_if(names, [](const std::string& w) { return !IsIdentText(w); });
    return names;
}

// Whether a specialisation, whose own arguments are pattern over its parameters, takes the arguments a type
// gives, and what its parameters then stand for. A parameter takes any one argument (the same one wherever it
// stands), or the primary template's default where the type gives none; any other pattern must be the same text:
// "T*" or "pair<K, V>" take nothing, which leaves the primary template.
bool TakesArguments(const std::vector<std::string>& pattern, const std::vector<std::string>& parameters,
                    const std::vector<std::string>& arguments, TTemplateBindings& bound) {
    // Too many arguments can never fit. Too few may, as long as the part of the pattern they leave
    // open consists of parameters, which then stay unbound.
    if (arguments.size() > pattern.size())
        return false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (std::find(parameters.begin(), parameters.end(), pattern[i]) == parameters.end()) {
            if (i >= arguments.size() || pattern[i] != arguments[i])
                return false;
        } else if (i < arguments.size()) {
            // The first use of a parameter binds it and later uses must agree: the pattern {T, T}
            // takes {int, int} but not {int, char}. On failure bound may already hold some pairs,
            // so a caller needs a fresh list for each attempt.
            auto same = std::find_if(bound.begin(), bound.end(), [&](const auto& b) { return b.first == pattern[i]; });
            if (same == bound.end())
                bound.emplace_back(pattern[i], arguments[i]);
            else if (same->second != arguments[i])
                return false;
        }
    }
    return true;
}

// A type text with template parameters replaced by what they stand for ("Extras<T>" to "Extras<Text>").
std::string Substituted(std::string_view text, const TTemplateBindings& bound) {
    // Without bindings the text comes back as it was written; otherwise it is rebuilt from its
    // tokens, and its spacing may change.
    if (bound.empty())
        return std::string(text);
    const std::vector<std::string> t = TokenStrings(text);
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        auto b = std::find_if(bound.begin(), bound.end(), [&](const auto& p) { return p.first == t[i]; });
        // A name behind "::", "." or "->" belongs to what stands before it and is no parameter:
        // with T bound to Text, "Extras<T>::T" becomes "Extras<Text>::T".
        const bool member = i > 0 && (t[i - 1] == "::" || t[i - 1] == "." || t[i - 1] == "->");
        AppendToken(r, b == bound.end() || member ? t[i] : b->second);
    }
    return r;
}

// Puts kinds that can declare and define the same thing into one group, so that Find can pair a
// prototype with its body or "class A;" with the class itself.
int Family(int kind) {
    if (IsFunctionKind(kind))
        return 1;
    if (IsClassKind(kind) || kind == SK_ClassDecl || kind == SK_StructDecl || kind == SK_UnionDecl)
        return 2;
    if (IsDataKind(kind))
        return 3;
    // Every other kind is a group of its own; the offset keeps these numbers clear of the three
    // shared groups.
    return 100 + kind;
}

bool IsForward(int kind) {
    return kind == SK_ClassDecl || kind == SK_StructDecl || kind == SK_UnionDecl;
}

// Makes parameter lists comparable whatever their spacing: "int a,int b" equals "int a, int b".
// Only the blank itself is dropped, tabs and line breaks stay.
std::string WithoutBlanks(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != ' ')
            r.push_back(c);
    return r;
}

} // namespace

// Collects the units reachable through includes, directly or through other headers. The starting
// unit is not added by itself, only when an include leads back to it. A null unit adds nothing.
void TSymbolIndex::IncludedUnits(const TFileUnit* unit, std::unordered_set<const TFileUnit*>& seen) const {
    if (!unit)
        return;
    std::vector<const TFileUnit*> stack{unit};
    // The limit is tested between two units, not within one, so the set can end a little above it.
    while (!stack.empty() && seen.size() < 4096) {
        const TFileUnit* u = stack.back();
        stack.pop_back();
        for (const TIncludeRef& inc : u->includes) {
            if (inc.resolved.empty())
                continue;
            auto h = handles.find(inc.resolved);
            if (h == handles.end())
                continue;
            const TFileUnit* v = Unit(h->second);
            // Only a unit that was not in the set is walked, which ends include cycles and visits
            // a shared header once.
            if (v && seen.insert(v).second)
                stack.push_back(v);
        }
    }
}

int TSymbolIndex::Preference(const TFileUnit* from, const std::unordered_set<const TFileUnit*>& near,
                             const TFound& f) const {
    // The asking file is tested first because a cycle of includes can put it into near as well.
    // The result is 0 for the file itself, 1 for a unit it includes and 2 for the rest; lower is
    // better.
    if (f.unit == from)
        return 0;
    return near.count(f.unit) ? 1 : 2;
}

// Finds the function body around a position. Prototypes are passed over since they have no body to
// stand in, and an empty result means the position lies outside all functions.
TFound TSymbolIndex::InnermostFunction(const TFileUnit& unit, int line, int column) const {
    TFound best;
    for (size_t i = 0; i < unit.entries.size(); ++i) {
        const TEntry& e = unit.entries[i];
        if ((e.kind != SK_Function && e.kind != SK_Method) || !e.definition || !Within(e, line, column))
            continue;
        // Of several bodies around the position the one that starts last is the innermost, as with
        // a method of a class declared inside a function.
        if (!best || Before(best.Entry().StartLine(), best.Entry().StartColumn(), e.StartLine(), e.StartColumn()))
            best = {&unit, static_cast<int>(i)};
    }
    return best;
}

// Gives the class a method belongs to, and an empty text for a free function or no function at
// all, which callers take as "no members to search".
std::string TSymbolIndex::ClassOfFunction(const TFound& function) const {
    if (!function)
        return {};
    const TEntry& e = function.Entry();
    return e.kind == SK_Method || e.kind == SK_MethodPrototype ? std::string(e.Host()) : std::string();
}

TFound TSymbolIndex::Local(const TFileUnit& unit, const TFound& function, const std::string& name, int line,
                           int column) const {
    TFound best;
    // The search starts behind the function's own entry, so it relies on the locals being stored
    // after the function that owns them. function must not be empty here, as its index is used
    // unchecked.
    for (size_t i = static_cast<size_t>(function.index) + 1; i < unit.entries.size(); ++i) {
        const TEntry& e = unit.entries[i];
        if (!e.local || e.parent != function.index || e.Name() != name)
            continue;
        // A line of 0 means no position is known and takes locals from anywhere in the function;
        // Find uses this for a word it has only a scope for.
        if (line > 0 && !Within(e, line, column))
            continue;
        // The latest start wins, which gives shadowing: with one x from 10:5 and another from
        // 12:9, both reaching over the caret, the inner one at 12:9 is meant.
        if (!best || Before(best.Entry().StartLine(), best.Entry().StartColumn(), e.StartLine(), e.StartColumn()))
            best = {&unit, static_cast<int>(i)};
    }
    return best;
}

// Candidates come from the last part of the name, and the qualified part then filters and ranks
// them. "ns::A" looks up "A" and compares with "ns::A". A null unit is allowed and makes all files
// equally far.
TFound TSymbolIndex::FindClass(const std::string& name, const TFileUnit* unit) const {
    size_t sep = name.rfind("::");
    std::string simple = sep == std::string::npos ? name : name.substr(sep + 2);
    std::string qual = name.starts_with("::") ? name.substr(2) : name;
    std::unordered_set<const TFileUnit*> near;
    IncludedUnits(unit, near);
    TFound best;
    int bestScore = INT_MAX;
    for (const TFound& f : Named(simple)) {
        const TEntry& e = f.Entry();
        if (!IsClassKind(e.kind) && e.kind != SK_Enum && e.kind != SK_Typedef && !IsForward(e.kind))
            continue;
        std::string q = e.QualifiedName();
        bool exact = q == qual;
        // A qualified name may leave out outer scopes, but only at a "::": "b::C" accepts
        // "a::b::C" and turns away "ab::C". An unqualified name accepts a class of any scope, one
        // point behind an exact match.
        if (!exact && sep != std::string::npos && !q.ends_with("::" + qual))
            continue;
        // The kind outweighs the distance. A class in an unrelated file scores at most 1 + 4 = 5
        // and so beats a typedef in the asking file with 10, which in turn beats a forward
        // declaration with 20.
        int score = (exact ? 0 : 1) + Preference(unit, near, f) * 2 + (IsForward(e.kind) ? 20 : 0) +
                    (e.kind == SK_Typedef ? 10 : 0);
        // Strictly smaller, so of equal scores the first in the name's list stays.
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
    return best;
}

// Finds the class behind a type text. For "const std::vector<Item>*" the name is "std::vector" and
// the argument "Item"; when the index knows no such class, the first argument is resolved instead,
// so that the result is Item. bound receives what the template parameters of the found class stand
// for.
TFound TSymbolIndex::ResolveType(std::string_view typeText, const TFileUnit* unit, int depth,
                                 TTemplateBindings* bound) const {
    // Cleared before any return, so that a failed look-up does not leave the bindings of an
    // earlier one behind.
    if (bound)
        bound->clear();
    // The depth grows with each typedef and each step into a first argument. A typedef that leads
    // back to itself thus ends with no result instead of an endless recursion.
    if (depth > 8 || typeText.empty())
        return {};
    // Words that may stand before the name without being it. "unsigned" is here and not among the
    // builtins: "unsigned int" goes on to "int" and ends there, "unsigned" alone finds no name at
    // all.
    static const std::unordered_set<std::string> skip = {
        "const",   "volatile", "struct", "class",    "union",     "enum",     "typename", "static",
        "mutable", "extern",   "inline", "register", "constexpr", "unsigned", "signed",   "auto"};
    static const std::unordered_set<std::string> builtins = {"int",    "char", "short", "long",    "float",
                                                             "double", "bool", "void",  "wchar_t", "size_t"};
    std::vector<std::string> t = TokenStrings(typeText);
    std::string name, first;
    std::vector<std::string> arguments; // of the last part of the name
    for (size_t i = 0; i < t.size(); ++i) {
        if (!IsIdentText(t[i]) || skip.count(t[i]))
            continue;
        // A builtin type has no members, so the search ends here rather than matching some symbol
        // of that name.
        if (builtins.count(t[i]))
            return {};
        name = t[i];
        size_t j = i + 1;
        // Reads one part of a qualified name per round, each with its optional argument list.
        while (true) {
            if (j < t.size() && t[j] == "<") {
                size_t m = MatchClose(t, j);
                arguments = TemplateArguments(t, j, m);
                first = arguments.empty() ? std::string() : arguments[0];
                j = m + 1;
            }
            if (j + 1 < t.size() && t[j] == "::" && IsIdentText(t[j + 1])) {
                name += "::" + t[j + 1];
                // The arguments belong to the last part only: "A<int>::B" leaves none for B. The
                // text in first is kept on purpose of the fallback below: "vector<Item>::iterator"
                // can still lead to Item when the iterator is unknown.
                arguments.clear();
                j += 2;
                continue;
            }
            break;
        }
        // Only the first name counts; whatever follows it, such as "*" or "&", has no bearing on
        // which class is meant.
        break;
    }
    if (name.empty())
        return {};
    TFound cls = FindClass(name, unit);
    if (cls) {
        const TEntry& e = cls.Entry();
        if (e.kind == SK_Typedef) {
            // The target is resolved from the typedef's own unit, because its text is to be read
            // with the includes of the file it stands in. When that leads nowhere, the first
            // argument below still gets its chance.
            TFound target = ResolveType(e.Type(), cls.unit, depth + 1, bound);
            if (target)
                return target;
        } else if (IsForward(e.kind)) {
            // A forward declaration only: its definition may stand in another unit under the same name.
            for (const TFound& f : Named(e.Name()))
                if (IsClassKind(f.Entry().kind) && f.Entry().QualifiedName() == e.QualifiedName())
                    return Specialised(f, arguments, bound);
            // A template declared only, whose specialisations are defined ("hash<int>").
            if (TFound s = Specialised(cls, arguments, bound); IsClassKind(s.Entry().kind))
                return s;
        } else {
            return Specialised(cls, arguments, bound);
        }
    }
    if (!first.empty())
        return ResolveType(first, unit, depth + 1, bound); // containers and smart pointers: their first argument
    return {};
}

// Picks the specialisation that fits the arguments, or the primary template when none does. The
// choice and its bindings change together, as the parameters of a specialisation are not those of
// the primary template.
TFound TSymbolIndex::Specialised(const TFound& primary, const std::vector<std::string>& arguments,
                                 TTemplateBindings* bound) const {
    const TEntry& p = primary.Entry();
    TFound chosen = primary;
    TTemplateBindings chosenBound;
    const std::vector<std::string> parameters = ParameterNames(p.Args());
    // Parameters and arguments pair up by position, and the shorter list ends it: "Box<Text>" for
    // a template over "T, A" binds T and leaves A open.
    for (size_t i = 0; i < parameters.size() && i < arguments.size(); ++i)
        chosenBound.emplace_back(parameters[i], arguments[i]);
    // A type named without arguments stays with the primary template, so the specialisations are
    // not searched for it.
    const auto ids = arguments.empty() ? specialisations.end() : specialisations.find(p.Name());
    static const std::vector<int> none;
    size_t fewest = SIZE_MAX; // a specialisation of fewer parameters is the more specialised
    for (int id : ids == specialisations.end() ? none : ids->second) {
        const TFound s = ById(id);
        // The list is kept by simple name, so templates of the same name in other scopes are in it
        // too; the host tells them apart.
        if (!s || s.Entry().Host() != p.Host())
            continue;
        const std::vector<std::string> t = TokenStrings(s.Entry().Name());
        const std::vector<std::string> own = ParameterNames(s.Entry().Args());
        TTemplateBindings sBound;
        // The name of a specialisation carries its pattern, as in "hash<int>", hence the test for
        // "<" as the second token. A full specialisation has 0 parameters and beats a partial one
        // with 1; with equal counts the first that fits stays.
        if (t.size() > 1 && t[1] == "<" && own.size() < fewest &&
            TakesArguments(TemplateArguments(t, 1, MatchClose(t, 1)), own, arguments, sBound)) {
            chosen = s;
            chosenBound = std::move(sBound);
            fewest = own.size();
        }
    }
    if (bound)
        *bound = std::move(chosenBound);
    return chosen;
}

// Appends the class's own members before those of its bases, so that a caller that takes the first
// match by name gets the one that hides the others. members is added to, not cleared.
void TSymbolIndex::MembersOf(const TFound& cls, std::vector<TFound>& members, int depth,
                             const TTemplateBindings& bound) const {
    // Limits the chain of bases, which also ends classes that inherit from each other in a circle.
    if (!cls || depth > 8)
        return;
    const TEntry& c = cls.Entry();
    // Constants are found by their parent entry in the enum's own unit, as their host need not be
    // the enum.
    if (c.kind == SK_Enum) {
        for (size_t i = 0; i < cls.unit->entries.size(); ++i)
            if (cls.unit->entries[i].parent == cls.index && cls.unit->entries[i].kind == SK_EnumConstant)
                members.push_back({cls.unit, static_cast<int>(i)});
        return;
    }
    // The host list spans all units, so method bodies written outside the class come along with
    // the declarations inside it, and one method can appear twice. Callers drop the duplicates
    // where it matters.
    for (const TFound& f : Hosted(c.QualifiedName()))
        if (!f.Entry().local && f.Entry().kind != SK_Include)
            members.push_back(f);
    // Base classes: "public A, private ns::B<int>".
    std::vector<std::string> t = TokenStrings(c.Type());
    // Gathers the text of one base at a time; flush resolves it and starts the next.
    std::string base;
    int d = 0;
    auto flush = [&]() {
        // A base with the class's own name would only bring the same members again on every level
        // down to the depth limit.
        if (!base.empty() && base != c.QualifiedName()) {
            TTemplateBindings baseBound;
            // The bindings travel down the hierarchy: with T bound to Text a base "Extras<T>" is
            // resolved as "Extras<Text>", and the bindings this yields serve the bases of Extras
            // in turn. The base is looked up from the unit of the class, not from that of the
            // query.
            const TFound b = ResolveType(Substituted(base, bound), cls.unit, 0, &baseBound);
            MembersOf(b, members, depth + 1, baseBound);
        }
        base.clear();
    };
    for (const std::string& w : t) {
        if (w == "<")
            ++d;
        else if (w == ">")
            --d;
        // Only a comma outside angle brackets separates bases: "A, ns::B<int, char>" names two,
        // not three.
        if (d == 0 && w == ",") {
            flush();
            continue;
        }
        // These words describe the inheritance and are no part of the base's name.
        if (w == "public" || w == "private" || w == "protected" || w == "virtual")
            continue;
        AppendToken(base, w);
    }
    // The last base has no comma behind it.
    flush();
}

// Looks from the inside out: locals of the function around the position, then members of its class
// and their bases, and at last all symbols of that name. The first two stages return at once; the
// last one ranks what it finds.
TFound TSymbolIndex::LookupVisible(const TFileUnit* unit, const std::string& name, int line, int column,
                                   bool call) const {
    if (name.empty())
        return {};
    if (unit) {
        TFound fn = InnermostFunction(*unit, line, column);
        if (fn) {
            if (TFound l = Local(*unit, fn, name, line, column))
                return l;
            std::string cls = ClassOfFunction(fn);
            if (!cls.empty()) {
                std::vector<TFound> members;
                MembersOf(FindClass(cls, unit), members);
                // The order MembersOf gives is kept, so a member of the class itself hides one of
                // the same name in a base.
                for (const TFound& m : members)
                    if (m.Entry().Name() == name)
                        return m;
            }
        }
    }
    // Reached outside functions, for free names and with a null unit; then near is empty and no
    // file is preferred.
    std::unordered_set<const TFileUnit*> near;
    IncludedUnits(unit, near);
    TFound best;
    int bestScore = INT_MAX;
    for (const TFound& f : Named(name)) {
        const TEntry& e = f.Entry();
        // These entries bear the name but only refer to something else, so they would hide the
        // symbol that is wanted.
        if (e.kind == SK_Include || e.kind == SK_UsingDirective || e.kind == SK_UsingDeclaration)
            continue;
        // A call's macro most often stands in a branch the build may not take ("#define f api->f" beside
        // "int f(...) {"): a function of the file or its includes goes first.
        int score = (call && e.kind == SK_Macro ? 15 : 0) + Preference(unit, near, f) * 10 +
                    (IsForward(e.kind) ? 5 : 0) + (e.definition ? 0 : 1) + (e.Host().empty() ? 0 : 2);
        // A free definition in the asking file scores 0, a prototype from an include 10 + 1 = 11
        // and a definition elsewhere 20. For a call, a macro of the file has at least 15: it loses
        // to a free function of an include, yet still beats one from an unrelated file.
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
    return best;
}

// The host text as the IDE sends it holds the last part of a chain only ("c" of a.b->c); the parsed text of
// the file, when it still holds that name at the given place, gives the rest of the chain (with ownLine, only the
// part on the host's line).
std::vector<std::string> TSymbolIndex::HostTokens(const TFileUnit* unit, const std::string& host, int line, int column,
                                                  bool ownLine) const {
    // Everything from the first ";" on belongs to the next statement and is cut. Without one, find
    // gives the end and nothing is erased.
    std::vector<std::string> t = TokenStrings(host);
    auto semi = std::find(t.begin(), t.end(), ";");
    t.erase(semi, t.end());
    if (!unit || t.empty())
        return t;
    // Leading operators such as "*" or "!" are passed over to find the word that is looked for in
    // the file. A host that starts with a parenthesis is complete in itself and is returned as it
    // came.
    size_t first = 0;
    while (first < t.size() && !IsIdentText(t[first]) && t[first] != "(")
        ++first;
    if (first >= t.size() || !IsIdentText(t[first]))
        return t;
    std::shared_ptr<const TUnitTokens> unitTokens = TokensOf(*unit);
    const std::string& source = unitTokens->text;
    const std::vector<TToken>& tokens = unitTokens->tokens.tokens;
    // Finds the first token that ends at or behind the position, so a word the caret stands right
    // behind is still found.
    auto it = std::lower_bound(tokens.begin(), tokens.end(), std::make_pair(line, column),
                               [](const TToken& tok, const std::pair<int, int>& pos) {
                                   return Before(static_cast<int>(tok.line), static_cast<int>(tok.column + tok.length),
                                                 pos.first, pos.second);
                               });
    size_t k = static_cast<size_t>(it - tokens.begin());
    // The position may lie a little before the word, so the rest of the line is searched for it,
    // but no other line.
    for (; k < tokens.size() && static_cast<int>(tokens[k].line) == line; ++k)
        if (TokenText(source, tokens[k]) == t[first])
            break;
    // The parsed text no longer has the word there, so it cannot tell what came before it; the
    // host is used alone.
    if (k >= tokens.size() || static_cast<int>(tokens[k].line) != line)
        return t;
    std::vector<std::string> prefix;
    size_t j = k;
    auto text = [&](size_t i) { return std::string(TokenText(source, tokens[i])); };
    // Walks to the left, one operand and its operator per round, with j at the front of the chain
    // so far. For c in "a.b(x)->c" the first round takes "b(x)->" and the second "a.", which gives
    // "a.b(x)->" as the prefix.
    while (j >= 2 && prefix.size() < 64) {
        if (ownLine && static_cast<int>(tokens[j - 2].line) != line)
            break;
        std::string op = text(j - 1);
        if (op != "." && op != "->" && op != "::")
            break;
        size_t p = j - 2;
        std::string w = text(p);
        // A call or an index: goes back to the matching opening bracket, counting only brackets of
        // the same kind, and takes the name before it along.
        if (w == ")" || w == "]") {
            std::string open = w == ")" ? "(" : "[";
            int d = 0;
            size_t q = p;
            while (true) {
                std::string x = text(q);
                if (x == w)
                    ++d;
                else if (x == open && --d == 0)
                    break;
                if (q == 0)
                    break;
                --q;
            }
            // Either the bracket has no partner or nothing stands before it, so there is no name
            // to take and q - 1 would not be valid.
            if (d != 0 || q == 0)
                break;
            std::vector<std::string> group;
            for (size_t r = q - 1; r < j; ++r)
                group.push_back(text(r));
            // The bracket must follow a name directly. In "f(1)(2).c" another ")" stands before
            // "(2)", and the chain ends there.
            if (!IsIdentText(group.front()))
                break;
            prefix.insert(prefix.begin(), group.begin(), group.end());
            j = q - 1;
        } else if (IsIdentText(w)) {
            prefix.insert(prefix.begin(), {w, op});
            j = p;
        } else {
            break;
        }
    }
    // The prefix goes right before the first word, behind any leading operators, so that "*c"
    // turns into "*a.b->c".
    t.insert(t.begin() + static_cast<long>(first), prefix.begin(), prefix.end());
    return t;
}

// line and column serve to find the host in the file, evaluatedColumn is where its names are
// looked up, and dropped is the number of tokens to take off the end: 2 when the host is the word
// at the caret and its operator has to go with it.
THostValue TSymbolIndex::EvaluateHostAt(const TFileUnit* unit, const std::string& host, int line, int column,
                                        int evaluatedColumn, size_t dropped) const {
    THostValue v;
    std::vector<std::string> tried;
    // The whole chain is tried first. If it yields nothing, only the part on the host's line is
    // used, since an unfinished line above, such as one ending in ".", would otherwise be joined
    // to this one.
    for (bool ownLine : {false, true}) {
        std::vector<std::string> t = HostTokens(unit, host, line, column, ownLine);
        // The minimum keeps the unsigned subtraction from wrapping when there are fewer tokens
        // than are to be dropped.
        t.resize(t.size() - std::min(t.size(), dropped));
        // The same tokens would give the same empty result again.
        if (ownLine && t == tried)
            break;
        v = EvaluateHost(unit, t, line, evaluatedColumn);
        if (v.type || !v.ns.empty())
            break;
        tried = std::move(t);
    }
    return v;
}

// Evaluates an expression from left to right, with v holding the type or namespace reached so far:
// first a primary expression, then each ".", "->", "::", call and index applied to it. An empty
// result means that a name was unknown.
THostValue TSymbolIndex::EvaluateHost(const TFileUnit* unit, const std::vector<std::string>& t, int line,
                                      int column) const {
    THostValue v;
    size_t i = 0;
    while (i < t.size()) {
        // Statement words before the expression: "return p", "if (x) p", "else p".
        if (t[i] == "return" || t[i] == "else" || t[i] == "case" || t[i] == "do" || t[i] == "throw" ||
            t[i] == "delete" || t[i] == "co_return") {
            ++i;
        } else if ((t[i] == "if" || t[i] == "while" || t[i] == "for" || t[i] == "switch") && i + 1 < t.size() &&
                   t[i + 1] == "(") {
            // The whole condition is skipped, so "if (x) p" continues at p. An unclosed condition
            // puts i past the end, which the test after the loop catches.
            i = MatchClose(t, i + 1) + 1;
        } else if (!IsIdentText(t[i]) && t[i] != "(" && t[i] != "::") {
            // Leading operators do not matter: the class is the same for "p", "*p" and "&p", as
            // ResolveType ignores pointers and references.
            ++i;
        } else {
            break;
        }
    }
    if (i >= t.size())
        return v;
    // The function that was named last and not called yet. A following "(" turns it into its
    // return type; any other name taken replaces it.
    TFound callable;
    // Looks a name up in what v holds, with the bindings of its template, so that members of a
    // base such as "Extras<T>" are found too. A type goes before a namespace.
    auto member = [&](const std::string& name) -> TFound {
        if (v.type) {
            std::vector<TFound> members;
            MembersOf(v.type, members, 0, v.bound);
            for (const TFound& m : members)
                if (m.Entry().Name() == name)
                    return m;
        } else if (!v.ns.empty()) {
            for (const TFound& f : Hosted(v.ns))
                if (f.Entry().Name() == name)
                    return f;
        }
        return {};
    };
    // Moves v on to a symbol. It is built anew each time, so neither a namespace nor bindings of
    // the part before can leak into the next.
    auto take = [&](const TFound& f) {
        THostValue next;
        callable = {};
        if (f) {
            const TEntry& e = f.Entry();
            if (IsClassKind(e.kind) || e.kind == SK_Enum) {
                next.type = f;
                // Notes that the expression names a type and not a value of it; a call or an index
                // later clears this.
                next.typeName = true;
            } else if (e.kind == SK_Typedef || IsForward(e.kind)) {
                // A typedef stands for the type it names, and a forward declaration for its
                // definition if there is one. Both are resolved from the unit they stand in.
                next.type = ResolveType(e.kind == SK_Typedef ? e.Type() : e.QualifiedName(), f.unit, 0, &next.bound);
                next.typeName = true;
            } else if (e.kind == SK_Namespace) {
                next.ns = e.QualifiedName();
            } else if (e.kind == SK_NamespaceAlias) {
                next.ns = e.Type();
            } else {
                if (IsFunctionKind(e.kind))
                    callable = f;
                // Variables give their type and functions their return type, even while the call
                // itself has not been read yet.
                next.type = ResolveType(e.Type(), f.unit, 0, &next.bound);
            }
        }
        v = next;
    };
    // Primary expression.
    if (t[i] == "(") {
        size_t m = MatchClose(t, i);
        // The minimum keeps the range valid when the parenthesis is never closed; everything up to
        // the end then counts as inside.
        std::vector<std::string> inner(t.begin() + static_cast<long>(i) + 1,
                                       t.begin() + static_cast<long>(std::min(m, t.size())));
        // What follows the closing parenthesis tells a cast from a grouping: "(Item*)p" has a word
        // there, "(a.b).c" an operator.
        if (m + 1 < t.size() && (IsIdentText(t[m + 1]) || t[m + 1] == "(")) {
            // A cast: the parenthesised type names the value; its operand is passed over.
            std::string typeText;
            for (const std::string& w : inner)
                typeText += w + " ";
            v.type = ResolveType(typeText, unit, 0, &v.bound);
            i = m + 1;
            if (i < t.size() && t[i] == "(")
                i = MatchClose(t, i) + 1;
            else
                ++i;
        } else {
            // A grouping is evaluated on its own, and the chain behind it goes on from its value:
            // "((Item*)p)->x" finds the cast inside and then x in Item.
            v = EvaluateHost(unit, inner, line, column);
            i = m + 1;
        }
    } else if (t[i] == "this") {
        // "this" has the class of the method around the position, so the place handed in must lie
        // inside the body.
        TFound fn = unit ? InnermostFunction(*unit, line, column) : TFound();
        v.type = FindClass(ClassOfFunction(fn), unit);
        ++i;
    } else {
        // After a leading "::" locals and members of the enclosing class must not match, so the
        // look-up by visibility is left out.
        bool global = t[i] == "::";
        if (global)
            ++i;
        if (i >= t.size() || !IsIdentText(t[i]))
            return v;
        TFound f = global ? FindClass(t[i], unit) : LookupVisible(unit, t[i], line, column);
        if (!f)
            f = FindClass(t[i], unit);
        if (!f) {
            // FindClass accepts only types, so the first part of "::ns::A" is still open here and
            // is looked for among the namespaces.
            for (const TFound& g : Named(t[i]))
                if (g.Entry().kind == SK_Namespace || g.Entry().kind == SK_NamespaceAlias) {
                    f = g;
                    break;
                }
        }
        if (!f)
            return {};
        take(f);
        ++i;
    }
    // Postfix chain.
    while (i < t.size()) {
        const std::string& w = t[i];
        if ((w == "." || w == "->" || w == "::") && i + 1 < t.size() && IsIdentText(t[i + 1])) {
            // An unknown member ends with an empty result, not with the type before it, so that a
            // caller does not list the members of the wrong class.
            TFound m = member(t[i + 1]);
            if (!m)
                return {};
            take(m);
            i += 2;
        } else if (w == "(") {
            size_t m = MatchClose(t, i);
            // Without a function the type stays and merely becomes a value: "Item(1)" is an object
            // of the class Item.
            if (callable)
                v.type = ResolveType(callable.Entry().Type(), callable.unit, 0, &v.bound);
            v.typeName = false;
            callable = {};
            i = m + 1;
        } else if (w == "[") {
            // An index keeps the type. For a container the index does not know, ResolveType has
            // already given the element: with "std::vector<Item> v", both v and v[0] lead to Item.
            i = MatchClose(t, i) + 1;
            v.typeName = false;
        } else if (w == ")" || w == ";" || w == "]") {
            // A closing bracket without its opening one, or a ";", means the expression is over.
            break;
        } else {
            // Other tokens are passed over and leave the value as it is, so "a + b" has the type
            // of a.
            ++i;
        }
    }
    return v;
}

// Builds one search hit: kind, path, line, column and text, each followed by "$", with a "`" as
// the end of the record. CleanText is applied to the parts that come from files.
std::string TSymbolIndex::FindRecord(const TFound& f) const {
    const TEntry& e = f.Entry();
    std::string text = CleanText(e.Text().empty() ? e.Name() : e.Text());
    // Keeps the text field from being empty when cleaning leaves nothing of it.
    if (text.empty())
        text = "?";
    return std::to_string(e.kind) + "$" + CleanText(f.unit->path) + "$" + std::to_string(e.Line()) + "$" +
           std::to_string(e.Column()) + "$" + text + "$`";
}

// Builds one member for a list: kind, name, text to show and entry id, with the same separators as
// FindRecord.
std::string TSymbolIndex::MemberRecord(const TFound& f) const {
    const TEntry& e = f.Entry();
    int kind = e.kind;
    std::string text;
    if (IsMemberKind(kind)) {
        int access = e.access;
        // A body written outside its class has no access of its own. It is borrowed from another
        // entry of the same name and host, normally the declaration in the class; without one it
        // stays open.
        if (access == AC_None)
            for (const TFound& g : Named(e.Name()))
                if (g.Entry().Host() == e.Host() && g.Entry().access != AC_None) {
                    access = g.Entry().access;
                    break;
                }
        // The record has no field for the access, so it is folded into the kind.
        kind = AccessKind(kind, access);
        if (IsFunctionKind(e.kind))
            text = e.Text();
        else
            text = std::string(e.Type()) + " " + e.QualifiedName();
    } else if (e.kind == SK_EnumConstant) {
        text = e.Text();
    } else {
        text = e.Text().empty() ? e.Name() : e.Text();
    }
    return std::to_string(kind) + "$" + CleanText(e.Name()) + "$" + CleanText(text) + "$" + std::to_string(f.Id()) +
           "$`";
}

// ---------------------------------------------------------------- queries

int TSymbolIndex::FindSymbolClass(int handle, int line, int column, int length) {
    // The shared lock is held for the whole query: the entries found are pointers into units and
    // stay usable only while the index is unchanged.
    std::shared_lock lock(mutex);
    const TFileUnit* u = Unit(handle);
    if (!u)
        return SYMPARSE_CLASS_NONE;
    std::shared_ptr<const TUnitTokens> unitTokens = TokensOf(*u);
    const std::vector<TToken>& tokens = unitTokens->tokens.tokens;
    auto it = std::lower_bound(tokens.begin(), tokens.end(), std::make_pair(line, column),
                               [](const TToken& tok, const std::pair<int, int>& pos) {
                                   return Before(static_cast<int>(tok.line), static_cast<int>(tok.column), pos.first,
                                                 pos.second);
                               });
    // The position must be the exact start of an identifier. A length of 0 or less leaves the
    // length unchecked; any other must match, which turns away a word that has changed since the
    // parse.
    if (it == tokens.end() || static_cast<int>(it->line) != line || static_cast<int>(it->column) != column ||
        it->type != TTokenType::Identifier || (length > 0 && static_cast<int>(it->length) != length))
        return SYMPARSE_CLASS_NONE;
    std::string name(TokenText(unitTokens->text, *it));
    int best = SYMPARSE_CLASS_NONE;
    // The class depends on the name alone, across the whole index, and not on what is visible at
    // the position. This keeps the query cheap enough to ask for word after word.
    for (const TFound& f : Named(name)) {
        int k = f.Entry().kind;
        int c = IsTypeKind(k) || IsForward(k)                 ? SYMPARSE_CLASS_TYPE
                : IsFunctionKind(k)                           ? SYMPARSE_CLASS_FUNCTION
                : k == SK_Macro                               ? SYMPARSE_CLASS_MACRO
                : k == SK_EnumConstant                        ? SYMPARSE_CLASS_CONSTANT
                : IsDataKind(k)                               ? SYMPARSE_CLASS_VARIABLE
                : k == SK_Namespace || k == SK_NamespaceAlias ? SYMPARSE_CLASS_NAMESPACE
                                                              : SYMPARSE_CLASS_NONE;
        // Macros and types colour before functions and variables of the same name.
        static const int rank[] = {9, 1, 3, 0, 2, 9, 4, 5};
        // The lower rank wins. The table is indexed by the class constants, so a new constant or
        // another order of them needs a matching change there.
        if (c != SYMPARSE_CLASS_NONE && (best == SYMPARSE_CLASS_NONE || rank[c] < rank[best]))
            best = c;
    }
    return best;
}

// Describes the word at a position, trying the most specific meaning first: a member of the
// expression before it, then the file of an #include line, then any visible symbol.
void TSymbolIndex::RecentEntryText(int handle, const std::string& word, int line, int column, std::string& text,
                                   int& entry, int& kind) {
    // The results are reset before anything can return, so a miss is an empty text with entry and
    // kind 0.
    text.clear();
    entry = 0;
    kind = 0;
    if (word.empty())
        return;
    std::shared_lock lock(mutex);
    const TFileUnit* u = Unit(handle);
    TFound found;
    bool call = false; // the word stands before "("
    if (u) {
        // The word as a member: "x" of p->x at the given place is looked up in p's class.
        std::shared_ptr<const TUnitTokens> unitTokens = TokensOf(*u);
        const std::string& source = unitTokens->text;
        const std::vector<TToken>& tokens = unitTokens->tokens.tokens;
        auto it = std::lower_bound(tokens.begin(), tokens.end(), std::make_pair(line, column),
                                   [](const TToken& tok, const std::pair<int, int>& pos) {
                                       return Before(static_cast<int>(tok.line),
                                                     static_cast<int>(tok.column + tok.length), pos.first, pos.second);
                                   });
        // A caret on the first letter of a word right after a punctuator ("if (f(", "!f(", "p->x") is also at the
        // punctuator's end: the word is the token that starts there.
        if (it != tokens.end() && it + 1 != tokens.end() && static_cast<int>(it[1].line) == line &&
            static_cast<int>(it[1].column) == column && TokenText(source, *it) != word)
            ++it;
        // The parsed tokens are used only if they still hold the word at this place. Otherwise the
        // chain is not tried and the word is looked up as a free name.
        if (it != tokens.end() && static_cast<int>(it->line) == line && TokenText(source, *it) == word &&
            static_cast<int>(it->column) <= column) {
            size_t k = static_cast<size_t>(it - tokens.begin());
            call = k + 1 < tokens.size() && TokenText(source, tokens[k + 1]) == "(";
            std::string op = k > 0 ? std::string(TokenText(source, tokens[k - 1])) : std::string();
            if (op == "." || op == "->" || op == "::") {
                // The chain without the word itself and its operator.
                THostValue v = EvaluateHostAt(u, word, line, static_cast<int>(it->column), column, 2);
                std::vector<TFound> members;
                if (v.type)
                    MembersOf(v.type, members, 0, v.bound);
                else if (!v.ns.empty())
                    members = Hosted(v.ns);
                // The first match is the member of the class itself when a base has one of the
                // same name.
                for (const TFound& m : members)
                    if (m.Entry().Name() == word) {
                        found = m;
                        break;
                    }
            }
        }
    }
    if (!found && u) {
        // On an #include line the word names the included file.
        for (size_t i = 0; i < u->entries.size(); ++i) {
            const TEntry& e = u->entries[i];
            // Part of the name is enough, as the caret picks a single word of it: "Path" out of
            // "sub/Path.h".
            if (e.kind == SK_Include && e.StartLine() == line && e.Name().find(word) != std::string::npos) {
                found = {u, static_cast<int>(i)};
                break;
            }
        }
    }
    // Also works without a unit; then only the symbols of the whole index are ranked.
    if (!found)
        found = LookupVisible(u, word, line, column, call);
    if (!found)
        return;
    const TEntry& e = found.Entry();
    text = CleanText(e.Text().empty() ? e.Name() : e.Text());
    entry = found.Id();
    kind = e.kind;
}

// With which 0 it collects definitions, with 1 declarations and with 2 all uses of the name. The
// result is the number of records or one of the SYMPARSE_FIND_ codes.
int TSymbolIndex::Find(int which, int scopeEntry, int entry, const std::string& word,
                       std::vector<std::string>& records) {
    std::shared_lock lock(mutex);
    TFound target = ById(entry);
    TFound scope = ById(scopeEntry);
    if (target && !word.empty() && target.Entry().Name() != word &&
        !(target.Entry().kind == SK_Include && target.Entry().Name().find(word) != std::string::npos))
        target = {}; // the symbol box describes another word than the one at the caret
    if (!target && !word.empty()) {
        // A local is looked for in the whole function, since no position within it is known here;
        // only then are wider scopes searched, from the place where the scope entry starts.
        if (scope && (scope.Entry().kind == SK_Function || scope.Entry().kind == SK_Method))
            target = Local(*scope.unit, scope, word, 0, 0);
        if (!target)
            target = LookupVisible(scope ? scope.unit : nullptr, word, scope ? scope.Entry().StartLine() : 0,
                                   scope ? scope.Entry().StartColumn() : 0);
    }
    // With neither a word nor a valid entry the request itself is wrong; with a word it is just
    // unknown.
    if (!target)
        return word.empty() ? SYMPARSE_FIND_ERROR : SYMPARSE_FIND_NONE;
    const TEntry& t = target.Entry();
    if (which == 2) {
        std::vector<const TFileUnit*> list;
        // Places in the list of units can be empty.
        for (const auto& u : units)
            if (u)
                list.push_back(u.get());
        // The file of the symbol goes first, so its uses lead the result and are not the ones cut
        // by the limit. The other files keep their order.
        std::stable_partition(list.begin(), list.end(), [&](const TFileUnit* u) { return u == target.unit; });
        for (const TFileUnit* u : list) {
            // A local cannot be used in another file, whatever names match there.
            if (t.local && u != target.unit)
                continue;
            // Only a text that holds the name can hold it as a word: the others are not tokenized.
            const std::string text = u->text.Get();
            if (text.find(t.Name()) == std::string::npos)
                continue;
            TTokenizedText tokenized;
            Tokenize(text, tokenized, nullptr);
            for (const TToken& tok : tokenized.tokens) {
                if (tok.type != TTokenType::Identifier || TokenText(text, tok) != t.Name())
                    continue;
                // Uses of a local count from its own name to the end of its range, which keeps
                // variables of the same name in other functions out.
                if (t.local &&
                    (Before(static_cast<int>(tok.line), static_cast<int>(tok.column), t.Line(), t.Column()) ||
                     Before(t.EndLine(), t.EndColumn(), static_cast<int>(tok.line), static_cast<int>(tok.column))))
                    continue;
                // Lines are counted from 1 and the table of line starts from 0. The view is cut
                // before the line break, or runs to the end of the text on a last line without
                // one.
                uint32_t ls = tokenized.lineStarts[tok.line - 1];
                size_t le = text.find('\n', ls);
                std::string lineText =
                    Trim(std::string_view(text).substr(ls, le == std::string::npos ? std::string::npos : le - ls));
                if (lineText.empty())
                    lineText = t.Name();
                records.push_back(std::to_string(t.kind) + "$" + CleanText(u->path) + "$" + std::to_string(tok.line) +
                                  "$" + std::to_string(tok.column) + "$" + CleanText(lineText) + "$`");
                // A common name could fill the list without end, so the search stops here with
                // what it has.
                if (records.size() >= 4096)
                    return static_cast<int>(records.size());
            }
        }
        return static_cast<int>(records.size());
    }
    if (t.kind == SK_Include) {
        // For an include the only record is the plain path of the file, not a search hit, and the
        // return code tells the caller so. An include that was not resolved counts as nothing
        // found.
        for (const TIncludeRef& inc : target.unit->includes)
            if (inc.name == t.Name() && !inc.resolved.empty()) {
                records.push_back(inc.resolved);
                return SYMPARSE_FIND_FILE;
            }
        return SYMPARSE_FIND_NONE;
    }
    // A local has a single entry that is its definition, so a search for declarations returns 0.
    if (t.local) {
        if (which == 0)
            records.push_back(FindRecord(target));
        return static_cast<int>(records.size());
    }
    // Every entry of the same qualified name and family; definitions for 0, declarations for 1.
    std::string qual = t.QualifiedName();
    int family = Family(t.kind);
    std::vector<TFound> same;
    // Comparing the qualified name keeps "A::Run" apart from "B::Run", and the family keeps a
    // function apart from a variable of the same name.
    for (const TFound& f : Named(t.Name()))
        if (Family(f.Entry().kind) == family && f.Entry().QualifiedName() == qual)
            same.push_back(f);
    std::vector<TFound> chosenOnes;
    std::string args = WithoutBlanks(t.Args());
    for (const TFound& f : same) {
        const TEntry& e = f.Entry();
        // Functions and data carry a flag for this; a class is defined wherever its entry is no
        // forward declaration.
        bool definition = family == 1 ? e.definition : family == 2 ? !IsForward(e.kind) : e.definition;
        if (family == 3 && IsMemberKind(e.kind))
            definition = which == 0; // a data member is declared and defined in one place
        // The value set above for data members equals the wanted one in both modes, so they are
        // found as definition and as declaration alike.
        if (definition != (which == 0))
            continue;
        chosenOnes.push_back(f);
    }
    // Narrows overloads to the one with the same parameters. The texts are compared with their
    // parameter names, so "int a" and "int n" differ; when nothing is equal, all overloads stay
    // rather than none.
    if (family == 1 && !args.empty()) {
        std::vector<TFound> exact;
        for (const TFound& f : chosenOnes)
            if (WithoutBlanks(f.Entry().Args()) == args)
                exact.push_back(f);
        if (!exact.empty())
            chosenOnes = exact;
    }
    for (const TFound& f : chosenOnes)
        records.push_back(FindRecord(f));
    return static_cast<int>(records.size());
}

std::vector<TFound> TSymbolIndex::ProjectCandidates(std::string_view name, const std::string* host) const {
    // A rare name is walked as it is; grouping pays for itself only when many files hold the name.
    constexpr size_t GroupedFrom = 64;
    // Without a host there is nothing to group by: head stays empty, the count stays 0, and the
    // plain list is returned.
    const TFound head = host ? ById(byName.First(name)) : TFound();
    size_t listed = 0;
    // The count stops at the threshold, so that this test costs little even for a name with
    // thousands of entries.
    for (TFound f = head; f && listed < GroupedFrom; f = NextListed(f, ListByName))
        ++listed;
    if (listed < GroupedFrom)
        return Named(name);
    // The groups are filled while the caller holds the index lock only in shared mode, so several
    // queries can be here at once and need this lock among themselves.
    std::lock_guard<std::mutex> lock(groupMutex);
    auto groups = hostGroups.find(name);
    // Looked up first, so that a string for the key is made only when the name is new.
    if (groups == hostGroups.end())
        groups = hostGroups.emplace(std::string(name), THostGroups()).first;
    THostGroups& g = groups->second;
    if (nextId < g.upTo) // the ids started again: group anew
        g = THostGroups();
    // The ids installed since the last look-up stand at the front of the name's list, the newest first. An enum
    // constant is grouped under its enum's name too. Equal hashes of other names only add candidates that the
    // caller's own test of the host turns away.
    const size_t grouped = g.byLastPart.size();
    int newest = g.upTo;
    // Goes on only until an id that is already grouped, so a later query pays for the new entries
    // alone. upTo is raised after the walk, because the loop still compares with the old value.
    for (TFound f = head; f && f.Id() > g.upTo; f = NextListed(f, ListByName)) {
        const TEntry& e = f.Entry();
        const uint32_t last = TIdLists::Hash(LastScopePart(e.Host()));
        g.byLastPart.emplace_back(last, f.Id());
        if (e.kind == SK_EnumConstant && e.parent >= 0) {
            const uint32_t enumName = TIdLists::Hash(f.unit->entries[e.parent].Name());
            if (enumName != last)
                g.byLastPart.emplace_back(enumName, f.Id());
        }
        newest = std::max(newest, f.Id());
    }
    g.upTo = newest;
    // Only the new tail is unsorted. Sorting it and merging it into the sorted front costs less
    // than sorting all pairs again.
    std::sort(g.byLastPart.begin() + static_cast<ptrdiff_t>(grouped), g.byLastPart.end());
    std::inplace_merge(g.byLastPart.begin(), g.byLastPart.begin() + static_cast<ptrdiff_t>(grouped),
                       g.byLastPart.end());
    // The key is the last part of the host, so "a::B" and "c::B" share a group, and a host given
    // as "B" finds both.
    const uint32_t key = TIdLists::Hash(LastScopePart(*host));
    // Ids in use are above 0, so the pair (key, 0) lies before all pairs with this hash.
    auto from = std::lower_bound(g.byLastPart.begin(), g.byLastPart.end(), std::pair<uint32_t, int>(key, 0));
    auto to = from;
    std::vector<TFound> found;
    for (; to != g.byLastPart.end() && to->first == key; ++to)
        if (const TFound f = ById(to->second))
            found.push_back(f);
        else
            to->second = 0; // an entry gone with its file's new parse
    // Entries marked with 0 break the sorted order for a moment. They are removed before the lock
    // is released, and the rest keep their order, so the next binary search works again.
    g.byLastPart.erase(std::remove_if(from, to, [](const auto& p) { return p.second == 0; }), to);
    return found;
}

int TSymbolIndex::FindProjectDefinition(const std::string& name, int kind, const std::string* host, int option,
                                        std::vector<std::string>& records) {
    TOption o = OptionCopy(option);
    std::shared_lock lock(mutex);
    // A found entry's unit is the one installed for its path, so the option's files are asked for its path.
    const bool everyFile = !o.files || o.files->list.empty();
    // The "::" in front makes the suffix test stop at a scope: the host "B" accepts "a::B" but not
    // "AB". A null host accepts every entry, while an empty one accepts those without a host.
    const std::string qualifiedHost = host ? "::" + *host : std::string();
    std::vector<TFound> definitions, declarations;
    for (const TFound& f : ProjectCandidates(name, host)) {
        const TEntry& e = f.Entry();
        if (e.local || (!everyFile && !o.HasFile(f.unit->path)))
            continue;
        if (host) {
            if (e.Host() != *host && !e.Host().ends_with(qualifiedHost)) {
                // An enum constant stands under its enum in the tree.
                bool underEnum =
                    e.kind == SK_EnumConstant && e.parent >= 0 && f.unit->entries[e.parent].Name() == *host;
                if (!underEnum)
                    continue;
            }
        }
        // Kind 0 takes anything. The branches below widen some kinds to their group, as a caller
        // that asks for a function also means methods and prototypes, and one that asks for a
        // class also means its forward declarations.
        bool fits = kind == 0 || e.kind == kind;
        if (kind == SK_Function)
            fits = IsFunctionKind(e.kind);
        else if (kind == SK_Variable)
            fits = IsDataKind(e.kind) || e.kind == SK_EnumConstant;
        else if (IsClassKind(kind))
            fits = IsClassKind(e.kind) || IsForward(e.kind);
        else if (kind == SK_Namespace)
            fits = e.kind == SK_Namespace;
        if (!fits)
            continue;
        bool definition = IsFunctionKind(e.kind) ? e.definition : IsForward(e.kind) ? false : true;
        (definition ? definitions : declarations).push_back(f);
    }
    // Declarations are a substitute only: a single definition is enough to leave them all out.
    for (const TFound& f : definitions.empty() ? declarations : definitions)
        records.push_back(FindRecord(f));
    return static_cast<int>(records.size());
}

void TSymbolIndex::Members(int handle, const std::string& host, int line, int column,
                           std::vector<std::string>& records) {
    std::shared_lock lock(mutex);
    const TFileUnit* u = Unit(handle);
    THostValue v = EvaluateHostAt(u, host, line, column, column, 0);
    std::vector<TFound> members;
    if (v.type)
        MembersOf(v.type, members, 0, v.bound);
    else if (!v.ns.empty())
        members = Hosted(v.ns);
    // Stays empty for a namespace, which switches off the test for constructors below.
    std::string className = v.type ? std::string(v.type.Entry().Name()) : std::string();
    std::set<std::string> seen;
    // Declarations inside the class come first, so that their access wins over bodies defined outside.
    std::stable_sort(members.begin(), members.end(), [](const TFound& a, const TFound& b) {
        // Being stable, the sort keeps the order of MembersOf within both parts, so members of the
        // class still come before those of its bases.
        return (a.Entry().access != AC_None) > (b.Entry().access != AC_None);
    });
    for (const TFound& m : members) {
        const TEntry& e = m.Entry();
        if (e.hidden || e.kind == SK_Include || e.kind == SK_UsingDirective || e.kind == SK_ClassDecl ||
            e.kind == SK_StructDecl || e.kind == SK_UnionDecl)
            continue;
        std::string_view hostName = LastScopePart(e.Host());
        hostName = hostName.substr(0, hostName.find('<')); // a specialisation's constructors bear the bare name
        if (!className.empty() && IsFunctionKind(e.kind) && (e.Name() == hostName || e.Name().starts_with("~")))
            continue; // constructors and destructors are not offered after "." or "->"
        // Name and parameters together are the key: overloads all stay, while a body outside the
        // class and a base's version of the same method are dropped behind the first one.
        if (!seen.insert(std::string(e.Name()) + WithoutBlanks(e.Args())).second)
            continue;
        records.push_back(MemberRecord(m));
    }
}

// Collects the parameter lists to show for a call of name: from the class or namespace of the host
// if there is one, else from everything the bare name can mean.
void TSymbolIndex::Parameters(int handle, const std::string& host, const std::string& name, int line, int column,
                              std::vector<std::string>& lists) {
    if (name.empty())
        return;
    std::shared_lock lock(mutex);
    const TFileUnit* u = Unit(handle);
    std::vector<TFound> candidates;
    std::string bare = Trim(host);
    // A host of just ";" or blanks means that nothing stands before the name, so trailing
    // semicolons go before the test.
    while (!bare.empty() && bare.back() == ';')
        bare.pop_back();
    if (!Trim(bare).empty()) {
        THostValue v = EvaluateHostAt(u, host, line, column, column, 0);
        if (v.type)
            MembersOf(v.type, candidates, 0, v.bound);
        else if (!v.ns.empty())
            candidates = Hosted(v.ns);
    } else {
        // Members of the enclosing class are added first and so lead the result. The lists of the
        // same name added next repeat some of them, which the set below sorts out.
        if (u) {
            TFound fn = InnermostFunction(*u, line, column);
            std::string cls = ClassOfFunction(fn);
            if (!cls.empty())
                MembersOf(FindClass(cls, u), candidates);
        }
        for (const TFound& f : Named(name))
            candidates.push_back(f);
        // A class name called like a function: its constructors.
        if (TFound cls = FindClass(name, u); cls && IsClassKind(cls.Entry().kind))
            for (const TFound& f : Hosted(cls.Entry().QualifiedName()))
                if (f.Entry().Name() == name)
                    candidates.push_back(f);
    }
    std::set<std::string> seen;
    for (const TFound& f : candidates) {
        const TEntry& e = f.Entry();
        if (e.Name() != name)
            continue;
        // Besides functions, macros with parameters and pointers to functions can be called; a
        // macro without parameters has no list to offer.
        bool callable = IsFunctionKind(e.kind) || (e.kind == SK_Macro && !e.Args().empty()) ||
                        e.kind == SK_FunctionPointer || e.kind == SK_MemberFunctionPointer;
        if (!callable || e.Args().empty())
            continue;
        // Declaration and body with the same parameters give one list, spelled as in the one met
        // first.
        if (seen.insert(WithoutBlanks(e.Args())).second)
            lists.push_back(CleanText(e.Args()));
        if (lists.size() >= 256)
            break;
    }
}

// Offers completions for the start of a word. The sources are asked from the nearest to the
// farthest, because each name is taken only once, and the sorted result is cut to max.
void TSymbolIndex::RecentTokens(int handle, const std::string& word, int line, int column, int max,
                                std::vector<std::string>& records) {
    if (word.empty() || max <= 0)
        return;
    // What the order of the list depends on. chosenAt is 0 for a name never picked. group is 0 for
    // locals, 1 for members of the enclosing class and 2 to 4 for other symbols by distance; a
    // lower one is nearer.
    struct TCandidate {
        unsigned long long chosenAt;
        int group;
        bool exactCase;
        std::string name;
        int kind;
        int id;
    };
    std::unordered_map<std::string, unsigned long long> ranking;
    {
        // The ranking is copied so that this lock is free again before the index lock is taken;
        // the two are never held together here.
        std::lock_guard<std::mutex> lock(rankMutex);
        ranking = chosen;
    }
    std::vector<TCandidate> list;
    std::unordered_set<std::string> seen;
    auto offer = [&](std::string_view view, int kind, int id, int group) {
        std::string name(view);
        // The first offer of a name wins, so a local hides a global symbol of the same name. This
        // is why the order of the calls to offer matters.
        if (name.size() < word.size() || !StartsWithText(name, word) || !seen.insert(name).second)
            return;
        auto r = ranking.find(name);
        list.push_back(
            {r == ranking.end() ? 0 : r->second, group, name.compare(0, word.size(), word) == 0, name, kind, id});
    };
    if (word[0] == '#') {
        static const char* directives[] = {"#define", "#elif",    "#else", "#endif",  "#error", "#if",     "#ifdef",
                                           "#ifndef", "#include", "#line", "#pragma", "#undef", "#warning"};
        // Directives are no entries of the index, hence the id 0, and the index lock is not needed
        // for them.
        for (const char* d : directives)
            offer(d, SK_Directive, 0, 0);
    } else {
        std::shared_lock lock(mutex);
        const TFileUnit* u = Unit(handle);
        if (u) {
            TFound fn = InnermostFunction(*u, line, column);
            if (fn) {
                for (size_t i = static_cast<size_t>(fn.index) + 1; i < u->entries.size(); ++i) {
                    const TEntry& e = u->entries[i];
                    // Only locals whose range reaches over the caret, so variables of closed
                    // blocks and of later lines are left out.
                    if (e.local && e.parent == fn.index && Within(e, line, column))
                        offer(e.Name(), e.kind, u->EntryId(static_cast<int>(i)), 0);
                }
                std::string cls = ClassOfFunction(fn);
                if (!cls.empty()) {
                    std::vector<TFound> members;
                    MembersOf(FindClass(cls, u), members);
                    for (const TFound& m : members)
                        offer(m.Entry().Name(), m.Entry().kind, m.Id(), 1);
                }
            }
        }
        std::unordered_set<const TFileUnit*> near;
        IncludedUnits(u, near);
        // The matching names are collected first and their entries walked afterwards. The views
        // are used only under the shared lock, while no parse can replace the entries behind them.
        std::vector<std::pair<std::string_view, int>> names;
        byName.ForEach([&](std::string_view name, int first) {
            if (name.size() >= word.size() && StartsWithText(name, word))
                names.emplace_back(name, first);
        });
        for (auto [name, first] : names) {
            TFound best;
            // Above any real group, of which 4 is the highest, so the first usable entry is always
            // taken.
            int bestGroup = 9;
            for (const TFound& f : Listed(first, ListByName)) {
                // Members of other classes are offered through their class, not as free words.
                if (f.Entry().hidden || f.Entry().kind == SK_Include || IsMemberKind(f.Entry().kind))
                    continue;
                // One name may have entries in many files; the nearest one supplies the kind and
                // the id.
                int group = 2 + Preference(u, near, f);
                if (group < bestGroup) {
                    bestGroup = group;
                    best = f;
                }
            }
            if (best)
                offer(name, best.Entry().kind, best.Id(), bestGroup);
        }
    }
    std::sort(list.begin(), list.end(), [](const TCandidate& a, const TCandidate& b) {
        // The last picked name comes first, then equal case, nearness and length: with "Fi" typed,
        // "Find" stands before "FindClass" of the same group. As names are unique, the final
        // comparison leaves no ties.
        if (a.chosenAt != b.chosenAt)
            return a.chosenAt > b.chosenAt;
        if (a.exactCase != b.exactCase)
            return a.exactCase;
        if (a.group != b.group)
            return a.group < b.group;
        if (a.name.size() != b.name.size())
            return a.name.size() < b.name.size();
        return a.name < b.name;
    });
    for (const TCandidate& c : list) {
        if (static_cast<int>(records.size()) >= max)
            break;
        records.push_back(std::to_string(c.kind) + "$" + CleanText(c.name) + "$" + std::to_string(c.id) + "$`");
    }
}

// Remembers that a completion was picked, so that RecentTokens puts it first from now on. A given
// word takes precedence over the entry.
void TSymbolIndex::ResortRecentToken(int entry, const std::string& word) {
    std::string name = word;
    if (name.empty()) {
        // The index lock ends with this block and is not held together with the rank lock below.
        std::shared_lock lock(mutex);
        if (TFound f = ById(entry))
            name = f.Entry().Name();
    }
    if (name.empty())
        return;
    std::lock_guard<std::mutex> lock(rankMutex);
    // The counter only grows, so a larger value means picked later; picking a name again moves it
    // to the front.
    chosen[name] = ++rankClock;
    if (chosen.size() > 4096) { // forget the oldest half
        std::vector<std::pair<unsigned long long, std::string>> order;
        for (const auto& [n, at] : chosen)
            order.emplace_back(at, n);
        std::sort(order.begin(), order.end());
        // The pairs are sorted by time, so the first half is the oldest. At 4097 names 2048 go and
        // 2049 stay, and it takes many more picks until this runs again.
        for (size_t i = 0; i < order.size() / 2; ++i)
            chosen.erase(order[i].second);
    }
}

// Lists all files a file includes, directly or through others, from the index where a unit exists
// and from the disk otherwise. The file itself is not in the result.
void TSymbolIndex::FileDependency(const std::string& fileName, std::vector<std::string>& names) {
    std::string root = CleanPath(fileName);
    std::vector<std::string> folders;
    // The root counts as seen, so a header that includes it back neither lists it nor starts it
    // over.
    std::unordered_set<std::string> seen{root};
    std::vector<std::string> stack{root};
    while (!stack.empty() && names.size() < 4096) {
        std::string path = stack.back();
        stack.pop_back();
        std::vector<TIncludeRef> includes;
        {
            // The includes are copied under the lock and the lock is released before any file is
            // read, so slow disk access does not hold up a parse.
            std::shared_lock lock(mutex);
            auto h = handles.find(path);
            const TFileUnit* u = h == handles.end() ? nullptr : Unit(h->second);
            if (u) {
                includes = u->includes;
                // The root is the first path taken from the stack, so its folders are known before
                // any other file needs them. If it has no unit, the list stays empty.
                if (path == root)
                    folders = u->includeFolders;
            }
        }
        if (includes.empty()) {
            // Not parsed (yet): the file's own #include lines.
            TFileUnit scratch;
            scratch.path = path;
            std::string text;
            // A file that cannot be read, or is too large, stays in the result but contributes no
            // includes of its own.
            if (ReadFileBytes(path, text, SYMPARSE_MAX_FILE_BYTES) != TFileReadResult::Ok)
                continue;
            TTokenizedText tokenized;
            Tokenize(text, tokenized, nullptr);
            for (const TDirective& d : tokenized.directives)
                if (d.kind == TDirectiveKind::Include && !d.skipped)
                    scratch.includes.push_back({d.name, "", d.angle, static_cast<int>(d.line)});
            // Resolves the names as if the file belonged to the root, with the root's include
            // folders, since a file without a unit has none of its own.
            ResolveIncludes(scratch, folders);
            includes = std::move(scratch.includes);
        }
        for (const TIncludeRef& inc : includes) {
            // Unresolved includes have no path to report, and a file reached in several ways is
            // listed and followed once.
            if (inc.resolved.empty() || !seen.insert(inc.resolved).second)
                continue;
            names.push_back(inc.resolved);
            stack.push_back(inc.resolved);
        }
    }
}

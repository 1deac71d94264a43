#pragma once
// A tolerant C/C++ tokenizer with a light preprocessor: comments dropped, directives collected on the side,
// the text of "#if 0" groups and of every branch after the first of a conditional group skipped, so that one
// consistent set of braces reaches the declaration scanner. Never fails: any byte sequence gives tokens.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TTokenType : uint8_t { Identifier, Number, String, Char, Punct };

// Sixteen bytes, as a large file has a token in every four or five bytes. Lines take 29 bits, which the largest
// text that is tokenized (MaxTokenizedBytes) cannot outgrow.
struct TToken {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint32_t line : 29 = 0; // from 1
    TTokenType type : 3 = TTokenType::Punct;
    uint32_t column = 0; // from 1, in bytes
};
static_assert(sizeof(TToken) == 16);
constexpr size_t MaxTokenizedBytes = size_t{1} << 29;

enum class TDirectiveKind : uint8_t {
    Define,
    Include,
    Undef,
    If,
    Ifdef,
    Ifndef,
    Elif,
    Else,
    Endif,
    Pragma,
    Error,
    Other
};

struct TDirective {
    TDirectiveKind kind = TDirectiveKind::Other;
    std::string name;     // macro name, include name (without quotes), or the directive word
    std::string params;   // a function-like macro's "(a, b)"
    std::string body;     // the rest of the line (continuations joined, comments dropped)
    bool angle = false;   // #include <...>
    bool skipped = false; // stands inside a skipped conditional branch
    uint32_t line = 0, column = 0, nameLine = 0, nameColumn = 0, endLine = 0, endColumn = 0;
};

struct TTokenizedText {
    std::vector<TToken> tokens;
    std::vector<TDirective> directives;
    std::vector<uint32_t> lineStarts; // offset of each line; lineStarts[0] is line 1
    bool stopped = false;             // the stop word ended the work early
};

// Takes each directive as the tokenizer meets it, instead of the list of directives: a header of many
// macros then costs no list of them. The directive is the tokenizer's and changes after the call.
class TDirectiveSink {
public:
    virtual void Take(const TDirective& directive) = 0;

protected:
    ~TDirectiveSink() = default;
};

// Tokenizes text (of at most MaxTokenizedBytes) into out, whose room is used again; the directives go to sink
// when one is given. stopWord (may be null) is polled now and then and a value of 1 ends the work.
void Tokenize(std::string_view text, TTokenizedText& out, const int* stopWord, TDirectiveSink* sink = nullptr);

inline std::string_view TokenText(std::string_view text, const TToken& t) {
    return text.substr(t.offset, t.length);
}
constexpr bool IsIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
constexpr bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool StopRequested(const int* stopWord);

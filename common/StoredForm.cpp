#include "StoredForm.h"

#include "AsciiText.h"
#include "Path.h"
#include "TextFile.h"
#include "vXml.h"

#include <algorithm>
#include <climits>
#include <filesystem>

std::string EncodeElementText(std::string_view text) {
    std::string out(text);
    XmlEncode(out);
    size_t carets = 0;
    while (carets < out.size() && out[out.size() - 1 - carets] == '^')
        ++carets;
    // Carets pair up from the left of the run, so only an odd run escapes what follows; a blank is harmless
    // either way and is trimmed on reading.
    if (carets > 0)
        out += ' ';
    return out;
}

std::string EncodeAttribute(std::string_view text) {
    std::string out(text);
    XmlEncode(out);
    return out;
}

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The field of version at pos (up to the next '.'), pos moved past it; "" once the text has run out.
std::string_view NextVersionField(std::string_view version, size_t& pos) {
    if (pos >= version.size())
        return {};
    size_t end = std::min(version.find('.', pos), version.size());
    std::string_view field = version.substr(pos, end - pos);
    pos = end + 1;
    return field;
}

bool StartsWithDigit(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// The number at the start of a field without its leading zeros, and what follows it.
void SplitVersionField(std::string_view field, std::string_view& digits, std::string_view& rest) {
    size_t n = 0;
    while (n < field.size() && field[n] >= '0' && field[n] <= '9')
        ++n;
    size_t zeros = 0;
    while (zeros < n && field[zeros] == '0')
        ++zeros;
    digits = field.substr(zeros, n - zeros);
    rest = field.substr(n);
}

int CompareVersionFields(std::string_view a, std::string_view b) {
    // A field that is text without a number ranks above every number (an empty field is the number 0).
    bool aText = !a.empty() && !StartsWithDigit(a);
    bool bText = !b.empty() && !StartsWithDigit(b);
    if (aText || bText)
        return aText && bText ? Sign(a.compare(b)) : aText ? 1 : -1;
    std::string_view aDigits, aRest, bDigits, bRest;
    SplitVersionField(a, aDigits, aRest);
    SplitVersionField(b, bDigits, bRest);
    if (aDigits.size() != bDigits.size())
        return aDigits.size() < bDigits.size() ? -1 : 1;
    if (int c = aDigits.compare(bDigits))
        return Sign(c);
    return Sign(aRest.compare(bRest));
}

} // namespace

int CompareVersion(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (int c = CompareVersionFields(NextVersionField(a, i), NextVersionField(b, j)))
            return c;
    }
    return 0;
}

int LeadingNumber(std::string_view text) {
    long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(n);
}

std::string ToCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            out.append(text.substr(start));
            break;
        }
        out.append(text.substr(start, lf - start));
        out += "\r\n";
        start = lf + 1;
    }
    return out;
}

std::string FromCrLf(std::string text) {
    size_t out = text.find("\r\n");
    if (out == std::string::npos)
        return text;
    for (size_t in = out; in < text.size(); ++in) {
        if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n')
            continue;
        text[out++] = text[in];
    }
    text.resize(out);
    return text;
}

bool WriteCrLfFile(const std::string& path, std::string_view text, std::string* error) {
    if (path.empty() || IsDriveForm(path)) {
        if (error)
            *error = path.empty() ? "the file has no name" : path + " names no file on this system";
        return false;
    }
    return WriteFileAtomic(path, ToCrLf(text), error);
}

namespace {

std::string RelativeStoredPath(std::string_view baseDir, std::string_view path) {
    // The common case, a file at or below the project folder, without building path objects.
    std::string_view base = baseDir;
    while (base.size() > 1 && base.back() == '/')
        base.remove_suffix(1);
    if (base == "/")
        return std::string(path.substr(1));
    if (path.size() > base.size() + 1 && path.substr(0, base.size()) == base && path[base.size()] == '/' &&
        path.find("/.", base.size()) == std::string_view::npos)
        return std::string(path.substr(base.size() + 1));
    return MakeRelativePath(base, path);
}

} // namespace

std::string StoredPath(std::string_view baseDir, std::string_view path) {
    if (path.empty() || path[0] != '/' || baseDir.empty() || baseDir[0] != '/')
        return std::string(path);
    std::string stored = RelativeStoredPath(baseDir, path);
    // The readers trim blanks and control characters from both ends of an element's text: a relative form that
    // would begin or end with one gets "./" before or "/." after it, which the reader's cleaning takes off again.
    if (!stored.empty() && IsBlank(stored.front()))
        stored.insert(0, "./");
    if (!stored.empty() && IsBlank(stored.back()))
        stored += "/.";
    // A relative form that begins with a letter and ':' ("a:b.c") would read back as a drive form, which names no
    // file here: "./" before it keeps it relative.
    if (IsDriveForm(stored))
        stored.insert(0, "./");
    return stored;
}

std::string FolderOfFile(const std::string& file) {
    if (IsAbsolutePath(file))
        return ExtractFileDir(CleanPath(file));
    std::error_code error;
    std::string current = std::filesystem::current_path(error).string();
    return ExtractFileDir(MakeAbsolutePath(error ? std::string("/") : current, file));
}

std::string AbsoluteStoredPath(std::string_view baseDir, std::string_view stored, bool native) {
    if (native)
        return MakeAbsoluteNativePath(baseDir, stored);
    if (IsDriveForm(stored))
        return std::string(stored);
    return MakeAbsolutePath(baseDir, stored);
}

bool NeedsNativeMark(std::string_view path) {
    return !path.empty() && path[0] == '/' && path.find('\\') != std::string_view::npos;
}

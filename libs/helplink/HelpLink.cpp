// The help library. HtmlHelpLink(caller, file, command, data) shows help through the desktop's opener and
// returns a nonzero id, or 0 (and a line on stderr) when it showed nothing:
//   0  the file itself;
//   2  data points to a keyword: an ".html" file opens as it is; a devhelp2 index opens at its first keyword
//      named exactly so (else at the book's start page); "man:SECTION" opens "man:KEYWORD(SECTION)";
//   15 data is a help context: the file (the IDE's HTML help) at the anchor "#CONTEXT".
// The opener is started directly (no shell) with the target as its one argument, and waited for.
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns each help request into one string (a path, a URL or a man address) and runs a desktop
// program on it in a process of its own. HtmlHelpLink chooses the form by command and by the
// file's name; for a devhelp2 index, OpenDevhelp first finds the page by plain text search,
// without an XML parser. Every target ends in Open, which blocks its caller until the program
// exits. Calls share only the id counter, as the opener's command line is read again each time.
extern char** environ;

namespace {

// Raised before it is returned, so the first id is 1 and 0 stays free to mean failure; atomic, so
// that calls on several threads get different ids.
std::atomic<uintptr_t> lastId{0};

void Complain(const std::string& text) {
    std::fprintf(stderr, "helplink: %s\n", text.c_str());
}

// The opener's command line split at blanks, double quotes grouping.
std::vector<std::string> OpenerCommand() {
    const char* env = std::getenv("QUARVEL_HELP_OPENER");
    std::string line = env && *env ? env : "xdg-open";
    std::vector<std::string> words;
    std::string word;
    // any records that a word has begun, even an empty one: x "a b" "" gives three words, the last
    // empty, while a run of blanks gives none.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no blank after it to end it; an unclosed quote runs to the end of the
    // line.
    if (any)
        words.push_back(word);
    return words;
}

uintptr_t Open(const std::string& target) {
    std::vector<std::string> argv = OpenerCommand();
    if (argv.empty()) {
        Complain("no opener");
        return 0;
    }
    argv.push_back(target);
    // These pointers lead into argv's strings, so argv must not change from here until the spawn;
    // the target is therefore added before.
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        Complain("cannot start " + argv[0] + " for " + target);
        return 0;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return 0;
    // The exit code means something only after a normal exit; an opener killed by a signal counts
    // as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Complain(argv[0] + " could not open " + target);
        return 0;
    }
    return ++lastId;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only s is lowered, so tail must be given in lower case: "A.HTML" ends with ".html".
bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i])
            return false;
    return true;
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".".
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// One pass from left to right, never reading its own output again: "&amp;lt;" becomes "&lt;", not
// "<". Other entities stay as they are.
std::string Decode(const std::string& s) {
    static const struct {
        const char* entity;
        char c;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (s[i] == '&')
            for (const auto& e : entities)
                if (s.compare(i, std::strlen(e.entity), e.entity) == 0) {
                    out += e.c;
                    i += std::strlen(e.entity);
                    done = true;
                    break;
                }
        if (!done)
            out += s[i++];
    }
    return out;
}

// The value of attribute name in a tag's text, decoded; empty when absent.
std::string Attribute(const std::string& tag, const char* name) {
    const std::string key = std::string(name) + "=";
    for (size_t pos = tag.find(key); pos != std::string::npos; pos = tag.find(key, pos + 1)) {
        // The name must follow white space, or "link=" would also be found inside "xlink=".
        if (pos > 0 && tag[pos - 1] != ' ' && tag[pos - 1] != '\t' && tag[pos - 1] != '\n' && tag[pos - 1] != '\r')
            continue;
        const size_t start = pos + key.size();
        if (start >= tag.size() || (tag[start] != '"' && tag[start] != '\''))
            continue;
        const size_t end = tag.find(tag[start], start + 1);
        if (end == std::string::npos)
            return {};
        return Decode(tag.substr(start + 1, end - start - 1));
    }
    return {};
}

// Absolute paths and links with a scheme stand alone; others go under base, with a slash added
// only where base lacks one.
std::string Join(const std::string& base, const std::string& link) {
    if (link.empty() || link[0] == '/' || link.find("://") != std::string::npos)
        return link;
    return base + (base.empty() || base.back() == '/' ? "" : "/") + link;
}

// A devhelp2 index: the page of the first keyword named word, else the book's start page.
uintptr_t OpenDevhelp(const std::string& file, const std::string& word) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    const size_t bookAt = text.find("<book");
    if (!in || bookAt == std::string::npos) {
        Complain(file + " is no devhelp index");
        return 0;
    }
    const std::string book = text.substr(bookAt, text.find('>', bookAt) - bookAt);
    std::string base = Attribute(book, "base");
    // Without a base attribute, links are relative to the folder of the index.
    if (base.empty())
        base = Folder(file);
    std::string link = Attribute(book, "link");
    for (size_t pos = text.find("<keyword"); pos != std::string::npos; pos = text.find("<keyword", pos + 8)) {
        const size_t end = text.find('>', pos);
        if (end == std::string::npos)
            break;
        const std::string tag = text.substr(pos, end - pos);
        // A tag without a name also reads as empty, so an empty word must not be compared: it
        // would match the first such tag.
        if (!word.empty() && Attribute(tag, "name") == word) {
            link = Attribute(tag, "link");
            break;
        }
    }
    if (link.empty()) {
        Complain(file + " names no page");
        return 0;
    }
    return Open(Join(base, link));
}

std::string FileUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c))
            url += static_cast<char>(c);
        else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

extern "C" __attribute__((visibility("default"))) uintptr_t HtmlHelpLink(void* /*caller*/, const char* fileName,
                                                                         uint32_t command, uintptr_t data) {
    const std::string file = fileName ? fileName : "";
    // A case that breaks out ends in the shared complaint at the bottom; the others return
    // directly.
    switch (command) {
    case 0:
        if (!IsFile(file))
            break;
        return Open(file);
    case 2: {
        const std::string word = data ? reinterpret_cast<const char*>(data) : "";
        // Tested before IsFile, as this form names no file: "man:3" with the word "printf" opens
        // "man:printf(3)".
        if (file.rfind("man:", 0) == 0) {
            if (word.empty())
                break;
            return Open("man:" + word + "(" + file.substr(4) + ")");
        }
        if (!IsFile(file))
            break;
        if (EndsWith(file, ".html") || EndsWith(file, ".htm"))
            return Open(file);
        if (EndsWith(file, ".devhelp2"))
            return OpenDevhelp(file, word);
        Complain("no index viewer for " + file);
        return 0;
    }
    case 15:
        if (!IsFile(file))
            break;
        // A URL, because a plain path has no place for an anchor; the context is cut to 32 bits.
        return Open(FileUrl(file) + "#" + std::to_string(static_cast<uint32_t>(data)));
    default:
        Complain("command " + std::to_string(command) + " is not supported");
        return 0;
    }
    Complain("cannot open " + file);
    return 0;
}

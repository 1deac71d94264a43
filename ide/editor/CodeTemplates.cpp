/*
 * Keeps code templates as a map from name to body and stores them as text in which each piece ends
 * with the byte 0x03 and a leading "$" marks a name. Load reads the file and hands its bytes to
 * Parse; Save checks the map, then writes what Format builds. Lookups see just the map in memory.
 */
#include "CodeTemplates.h"

#include "TextFile.h"

namespace {
constexpr char Separator = '\x03';
}

void TCodeTemplates::Parse(const std::string& bytes, TMap& map) {
    map.clear();
    std::string name, body;
    size_t pos = 0;
    bool more = !bytes.empty();
    while (more) {
        size_t end = bytes.find(Separator, pos);
        std::string piece = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (end == std::string::npos)
            more = false;
        else
            pos = end + 1;
        if (!piece.empty() && piece[0] == '$') {
            // A template is stored only when the next name or the end of the bytes closes it.
            if (!name.empty()) {
                map.emplace(name, body);
                body.clear();
            }
            // An empty piece counts as a body only if a separator follows: "$a", 0x03, 0x03 gives
            // "a" an empty body, while the empty rest is ignored.
            name = piece.substr(1);
        } else if (end != std::string::npos || !piece.empty()) {
            body = piece;
        }
    }
    if (!name.empty())
        map.emplace(name, body);
}

std::string TCodeTemplates::Format(const TMap& map) {
    std::string out;
    for (const auto& [name, body] : map) {
        out += '$';
        out += name;
        out += Separator;
        out += body;
        out += Separator;
    }
    return out;
}

const std::string* TCodeTemplates::FirstUnwritable(const TMap& map) {
    // Parse would split such entries differently or take the body for a name.
    for (const auto& [name, body] : map)
        if (name.empty() || name.find(Separator) != std::string::npos || body.find(Separator) != std::string::npos ||
            (!body.empty() && body[0] == '$'))
            return &name;
    return nullptr;
}

void TCodeTemplates::Load(const std::string& path) {
    std::string bytes;
    // An unreadable file leaves no templates, not the earlier ones.
    if (ReadFileBytes(path, bytes) != TFileReadResult::Ok)
        bytes.clear();
    Parse(bytes, Templates);
}

bool TCodeTemplates::Save(const std::string& path, std::string* error) const {
    if (const std::string* bad = FirstUnwritable(Templates)) {
        if (error)
            *error = "The code template \"" + *bad +
                     "\" cannot be stored: a name may not be empty, and neither a name nor a body may hold the "
                     "byte 0x03 or a body begin with \"$\".";
        return false;
    }
    return WriteFileAtomic(path, Format(Templates), error);
}

int TCodeTemplates::GetCodeTemplate(const std::string& name, std::string& body) const {
    auto it = Templates.find(name);
    if (it == Templates.end())
        return 0;
    body = it->second;
    return 1;
}

#pragma once
// The code templates of "code.txt": pieces separated by the byte 0x03; a piece beginning with "$" names a
// template, the next other piece is its body. Names compare byte for byte; the first template of a name wins.
#include <map>
#include <string>

class TCodeTemplates {
public:
    using TMap = std::map<std::string, std::string>;

    // Parses the file's bytes into the map (which it empties first).
    static void Parse(const std::string& bytes, TMap& map);
    // The written form: "$" name 0x03 body 0x03 for each template in map order.
    static std::string Format(const TMap& map);
    // A template that the written form cannot carry (its name or body holds the separator, or its body begins
    // with "$" and would read back as a name); its name, or nullptr when every template can be written.
    static const std::string* FirstUnwritable(const TMap& map);

    // Reads path; a missing or unreadable file gives an empty map.
    void Load(const std::string& path);
    // Writes path whole (temporary file + rename). Refuses, writing nothing, when a template cannot be written;
    // error says why.
    bool Save(const std::string& path, std::string* error) const;
    // 1 and the body when the name exists, else 0.
    int GetCodeTemplate(const std::string& name, std::string& body) const;

    TMap Templates;
};

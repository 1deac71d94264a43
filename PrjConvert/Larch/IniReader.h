#pragma once
// Read access to one Dev-C++ project file with the profile-function rules, values cut to what a 65,536-byte
// buffer holds.
#include "IniFile.h"

#include <string>
#include <vector>

class IniReader {
public:
    explicit IniReader(const std::string& fileName);

    // False when the file exists but cannot be read.
    bool LoadOk() const { return ini.LoadOk(); }
    std::string ReadString(const std::string& section, const std::string& key, const std::string& deflt) const;
    int ReadInteger(const std::string& section, const std::string& key, int deflt) const;
    // Section names, each once, in file order.
    std::vector<std::string> ReadSections() const { return ini.ReadSections(); }

private:
    TIniFile ini;
};

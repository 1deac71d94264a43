/*
 * Forwards lookups in one project file to a TIniFile under the profile rules, capping text values
 * only.
 */
#include "IniReader.h"

namespace {

// The lookup's buffer: 65,536 bytes with the terminating NUL.
constexpr size_t MaxValueLength = 65535;

} // namespace

// Gives no status itself, so callers check LoadOk before the first lookup.
IniReader::IniReader(const std::string& fileName) : ini(fileName, TIniRules::Profile) {}

std::string IniReader::ReadString(const std::string& section, const std::string& key, const std::string& deflt) const {
    return ini.ReadString(section, key, deflt, MaxValueLength);
}

int IniReader::ReadInteger(const std::string& section, const std::string& key, int deflt) const {
    return ini.ReadInteger(section, key, deflt);
}

/*
 * Reads and writes the list files for any entry type: Load checks the root's version and hands
 * matching children to a callback, Save writes finished lines.
 */
#include "UserList.h"

#include "TextFile.h"
#include "vXml.h"

namespace UserListFile {

int Load(const std::string& path, const char* element, int& code, const std::function<void(vXMLNode*)>& each) {
    vXML xml;
    if (!xml.LoadFile(path) || !xml.Root()) {
        // With no parser error, a failed load or a missing root counts as unreadable. On success
        // code keeps its old value.
        code = xml.parser.ErrorCode() != 0 ? ListDamaged : ListUnreadable;
        return 0;
    }
    vXMLNode* root = xml.Root();
    std::string version;
    // Byte order, as the format has always compared it: "0.9" and "1" read, "1.1", "10" and "1.0.1" do not.
    if (!root->FindProperty("version", version) || version.empty() || version > std::string("1.0")) {
        code = ListVersionError;
        return 0;
    }
    for (vXMLNode* child = root->child; child; child = child->sibling)
        if (child->StoredName() == element)
            each(child);
    return 1;
}

bool Save(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return WriteLinesAtomic(path, lines, "\r\n", error);
}

long long LeadingInteger(const std::string& text) {
    long long n = 0;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Stops at the first other character, so "12abc" gives 12. Once n reaches 100000000000 further
    // digits are dropped, which keeps n below 10^12 and clear of overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n < 100000000000LL)
            n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

} // namespace UserListFile

#include "Help.h"

#include "StoredForm.h"
#include "vXml.h"

int THelps::LoadFromFile() {
    return UserListFile::Load(filePath, "Help", errorCode, [this](vXMLNode* node) {
        std::string name, type;
        if (!node->FindProperty("name", name) || name.empty() || !node->FindProperty("type", type) || type.empty())
            return;
        // The first character's distance from '0': "12" gives 1, as the format has always read it.
        THelp* help = AddHelp(name, static_cast<unsigned char>(type[0]) - '0');
        if (vXMLNode* n = node->FindPath("/Help/TargetFile"))
            help->SetTargetFile(n->GetValue());
        if (vXMLNode* n = node->FindPath("/Help/Shortcut"))
            help->SetShortcut(static_cast<int>(UserListFile::LeadingInteger(n->GetValue()) & 0xFFFFFFFF));
    });
}

namespace {

// The type as the reader takes it back from its first character: a decimal digit, else the character itself (a NUL
// or a type no character gives stays a number).
std::string TypeText(int type) {
    if (type <= -'0' || type > 255 - '0' || (type >= 0 && type <= 9))
        return std::to_string(type);
    return EncodeAttribute(std::string(1, static_cast<char>('0' + type)));
}

} // namespace

std::vector<std::string> THelps::FileLines() const {
    std::vector<std::string> lines;
    lines.push_back("<Helps version=\"" + version + "\">");
    for (const auto& h : entries) {
        lines.push_back("\t<Help name=\"" + EncodeAttribute(h->GetName()) + "\" type=\"" + TypeText(h->GetType()) +
                        "\">");
        lines.push_back("\t\t<TargetFile>" + EncodeElementText(h->GetTargetFile()) + "</TargetFile>");
        lines.push_back("\t\t<Shortcut>" + std::to_string(static_cast<unsigned>(h->GetShortcut())) + "</Shortcut>");
        lines.push_back("\t</Help>");
    }
    lines.push_back("</Helps>");
    return lines;
}

bool THelps::SaveToFile(std::string* error) const {
    return UserListFile::Save(filePath, FileLines(), error);
}

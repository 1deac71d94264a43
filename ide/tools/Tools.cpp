/*
 * Turns the tool list into XML text and back, on top of the shared UserListFile helpers.
 * LoadFromFile passes a callback that makes one tool from a node, and SaveToFile writes what
 * FileLines builds. Both sides must use the same element and attribute names, or a setting is lost
 * on the next load.
 */
#include "Tools.h"

#include "StoredForm.h"
#include "vXml.h"

int TTools::LoadFromFile() {
    return UserListFile::Load(filePath, "Tool", errorCode, [this](vXMLNode* node) {
        std::string name;
        // An element without a name, or with an empty one, adds no tool.
        if (!node->FindProperty("name", name) || name.empty())
            return;
        TTool* tool = AddTool(name);
        // Paths start at the Tool element itself, so only its own children count.
        if (vXMLNode* n = node->FindPath("/Tool/Program"))
            tool->SetProgram(n->GetValue());
        if (vXMLNode* n = node->FindPath("/Tool/Parameters"))
            tool->SetParameters(n->GetValue());
        if (vXMLNode* n = node->FindPath("/Tool/WorkingDir"))
            tool->SetWorkingDir(n->GetValue());
        if (vXMLNode* n = node->FindPath("/Tool/Shortcut"))
            tool->SetShortcut(static_cast<int>(UserListFile::LeadingInteger(n->GetValue()) & 0xFFFFFFFF));
        if (vXMLNode* n = node->FindPath("/Tool/CaptureOutput")) {
            std::string enabled;
            // Only the first character counts: "1" turns capture on, while "0", an empty value or
            // a missing attribute turns it off.
            tool->SetCaptureOutput(n->FindProperty("enabled", enabled) && !enabled.empty() && enabled[0] != '0');
            tool->SetOutputMode(static_cast<int>(UserListFile::LeadingInteger(n->GetValue())));
        }
        // Keeps the low four bits, so 19 is taken as 3.
        if (vXMLNode* n = node->FindPath("/Tool/ControlOption"))
            tool->SetControlBits(static_cast<int>(UserListFile::LeadingInteger(n->GetValue()) & 0xF));
    });
}

std::vector<std::string> TTools::FileLines() const {
    std::vector<std::string> lines;
    lines.push_back("<Tools version=\"" + version + "\">");
    for (const auto& t : entries) {
        lines.push_back("\t<Tool name=\"" + EncodeAttribute(t->GetName()) + "\">");
        lines.push_back("\t\t<Program>" + EncodeElementText(t->GetProgram()) + "</Program>");
        lines.push_back("\t\t<Parameters>" + EncodeElementText(t->GetParameters()) + "</Parameters>");
        lines.push_back("\t\t<WorkingDir>" + EncodeElementText(t->GetWorkingDir()) + "</WorkingDir>");
        // Written unsigned, so a shortcut with the top bit set has no minus sign; loading masks to
        // 32 bits and casts back.
        lines.push_back("\t\t<Shortcut>" + std::to_string(static_cast<unsigned>(t->GetShortcut())) + "</Shortcut>");
        // The output mode is written even with capture off, so the choice isn't lost.
        lines.push_back(std::string("\t\t<CaptureOutput enabled=\"") + (t->GetCaptureOutput() ? "1" : "0") + "\">" +
                        std::to_string(t->GetOutputMode()) + "</CaptureOutput>");
        lines.push_back("\t\t<ControlOption>" + std::to_string(t->GetControlBits()) + "</ControlOption>");
        lines.push_back("\t</Tool>");
    }
    lines.push_back("</Tools>");
    return lines;
}

bool TTools::SaveToFile(std::string* error) const {
    return UserListFile::Save(filePath, FileLines(), error);
}

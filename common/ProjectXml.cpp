// The project file of version "2.0": an XML document, CR LF lines, paths relative to the project's folder.
#include "Project.h"

#include "MessageSink.h"
#include "Path.h"
#include "StoredForm.h"
#include "TextFile.h"
#include "vXml.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace {

// A stored position: lines and columns count from 1, so a missing, empty or lower number is 1 (the writer
// leaves out a file's position of 1, 1, 1, which then reads back the same).
int AttributeNumber(const vXMLNode* node, const char* attribute) {
    std::string value;
    if (!node->GetAttribute(attribute, value) || value.empty())
        return 1;
    return std::max(1, LeadingNumber(value));
}

void AppendElement(std::string& out, std::string_view indent, std::string_view tag, std::string_view text) {
    out += indent;
    out += '<';
    out += tag;
    out += '>';
    out += EncodeElementText(text);
    out += "</";
    out += tag;
    out += ">\n";
}

// A path element (File): its text stored relative to baseDir, with the native mark where it needs one.
void AppendPathElement(std::string& out, std::string_view indent, const std::string& baseDir, const std::string& path) {
    out += indent;
    out += NeedsNativeMark(path) ? "<File native=\"1\">" : "<File>";
    out += EncodeElementText(StoredPath(baseDir, path));
    out += "</File>\n";
}

// The path an element stores, read back (see NeedsNativeMark).
std::string ElementPath(const std::string& baseDir, vXMLNode* node) {
    std::string native;
    return AbsoluteStoredPath(baseDir, node->GetValue(), node->GetAttribute("native", native) && native == "1");
}

} // namespace

bool TProject::ReadXml(const std::string& file) {
    std::string bytes;
    switch (ReadFileBytes(file, bytes, MaxModelFileBytes)) {
    case TFileReadResult::Ok:
        break;
    case TFileReadResult::Missing:
        return false;
    case TFileReadResult::Unreadable:
    case TFileReadResult::TooLarge:
        // Reported as such, so that an existing file is never taken for a missing one and overwritten.
        errorCode = ProjectErrorUnreadable;
        damaged = true;
        return false;
    }
    vXMLParser parser;
    if (!parser.ParseText(FromCrLf(std::move(bytes)))) {
        errorCode = ProjectErrorDamaged;
        damaged = true;
        return false;
    }
    vXMLNode* root = parser.RootNode();
    std::string fileVersion;
    if (!root->GetAttribute("version", fileVersion) || fileVersion.empty() ||
        CompareVersion(version, fileVersion) < 0) {
        errorCode = ProjectErrorVersion;
        damaged = true;
        return false;
    }

    const std::string baseDir = DirOf(file);
    const int count = root->GetChildCount();
    int index = 0;
    bool pseudoFolderMet = false;
    TFolder* pseudoFolder = nullptr;
    // The first folder (in folder order) that holds each path text, so that positions find their entry
    // without a search through every entry of a large project.
    std::unordered_map<std::string_view, size_t> folderOfPath;
    auto append = [&](TFolder* folder, size_t position, const std::string& path) {
        folder->AppendFile(path, 1, 1, 1);
        auto [at, added] = folderOfPath.emplace(folder->GetFiles().back()->GetFileName(), position);
        if (!added && position < at->second)
            at->second = position;
    };
    size_t pseudoPosition = 0;
    bool named = false;

    for (vXMLNode* child = root->child; child; child = child->sibling, ++index) {
        SendMainMessage(WM_QV_PROGRESS, index, count);
        const std::string& tag = child->GetName();
        if (tag == "Name") {
            if (child->GetValue().empty()) {
                SendMainMessage(WM_QV_PROGRESS, 0, 0);
                // A file that names no project is damaged: reported, never overwritten with defaults.
                errorCode = ProjectErrorDamaged;
                damaged = true;
                return false;
            }
            name = child->GetValue();
            named = true;
        } else if (tag == "Type") {
            type = child->GetValue().empty() ? std::string("LIB") : child->GetValue();
        } else if (tag == "TargetName") {
            targetName = child->GetValue();
        } else if (tag == "TargetType") {
            targetType = child->GetValue();
        } else if (tag == "DefConfig") {
            defConfig = child->GetValue();
        } else if (tag == "Folder") {
            std::string folderName;
            if (!child->GetAttribute("name", folderName) || folderName.empty())
                continue;
            folders.push_back(std::make_unique<TFolder>(folderName));
            TFolder* folder = folders.back().get();
            size_t position = folders.size() - 1;
            for (vXMLNode* f = child->child; f; f = f->sibling)
                if (f->GetName() == "File" && !f->GetValue().empty())
                    append(folder, position, ElementPath(baseDir, f));
        } else if (tag == "File") {
            if (!pseudoFolderMet) {
                pseudoFolderMet = true;
                folders.push_back(std::make_unique<TFolder>(NotInFolderName));
                pseudoFolder = folders.back().get();
                pseudoPosition = folders.size() - 1;
            }
            if (!child->GetValue().empty())
                append(pseudoFolder, pseudoPosition, ElementPath(baseDir, child));
        } else if (tag == "Breakpoint") {
            vXMLNode* fileNode = child->FindChild("File");
            vXMLNode* lineNode = child->FindChild("Line");
            vXMLNode* conditionNode = child->FindChild("Condition");
            // The system always writes all three; without a file or a line there is no breakpoint.
            if (!fileNode || !lineNode || fileNode->GetValue().empty() || lineNode->GetValue().empty())
                continue;
            auto bp =
                std::make_unique<TBreakpoint>(ElementPath(baseDir, fileNode), LeadingNumber(lineNode->GetValue()));
            if (conditionNode)
                bp->SetCondition(conditionNode->GetValue());
            breakpoints.push_back(std::move(bp));
        } else if (tag == "Watch") {
            std::string expression;
            if (child->GetAttribute("name", expression) && !expression.empty())
                watches.push_back(expression);
        } else if (tag == "Builder") {
            auto config = std::make_unique<TBuilderFile>();
            if (config->LoadFromNode(child))
                configs.push_back(std::move(config));
        } else if (tag == "Attribute") {
            int top = AttributeNumber(child, "topline");
            int x = AttributeNumber(child, "x");
            int y = AttributeNumber(child, "y");
            if (child->GetValue().empty())
                continue;
            std::string path = ElementPath(baseDir, child);
            auto known = folderOfPath.find(path);
            if (known != folderOfPath.end())
                folders[known->second]->SetFileAttribute(path, top, x, y);
            else
                SetFileAttribute(path, top, x, y);
        }
    }
    if (!pseudoFolderMet)
        folders.push_back(std::make_unique<TFolder>(NotInFolderName));
    // A file without a name element opens under its base name, which is what the writer then stores.
    if (!named && name.empty())
        name = BaseNameOf(file);
    return true;
}

void TProject::ComposeXmlHead(std::string& out, const std::string& file) const {
    const std::string baseDir = DirOf(file);
    out += "<Project version=\"" + EncodeAttribute(version) + "\">\n";
    AppendElement(out, "", "Name", name.empty() ? BaseNameOf(file) : name);
    // An empty <Type> reads back as "LIB"; a type not known yet is left out, so that it stays unknown and the
    // program kind is detected again when the project is next opened.
    if (!type.empty())
        AppendElement(out, "", "Type", type);
    AppendElement(out, "", "TargetName", targetName);
    AppendElement(out, "", "TargetType", targetType);
    for (const auto& folder : folders) {
        std::string encoded = folder->GetEncodedName();
        bool pseudo = encoded == NotInFolderName;
        if (!pseudo)
            out += "<Folder name=\"" + encoded + "\">\n";
        for (const auto& file : folder->GetFiles())
            AppendPathElement(out, "\t", baseDir, file->GetFileName());
        if (!pseudo)
            out += "</Folder>\n";
    }
}

void TProject::ComposeXmlState(std::string& out, const std::string& baseDir) const {
    for (const auto& folder : folders) {
        for (const auto& file : folder->GetFiles()) {
            if (file->GetTopLine() <= 1 && file->GetCaretX() <= 1 && file->GetCaretY() <= 1)
                continue;
            out += "<Attribute topline=\"" + std::to_string(file->GetTopLine()) + "\" x=\"" +
                   std::to_string(file->GetCaretX()) + "\" y=\"" + std::to_string(file->GetCaretY()) + "\"" +
                   (NeedsNativeMark(file->GetFileName()) ? " native=\"1\">" : ">");
            out += EncodeElementText(StoredPath(baseDir, file->GetFileName()));
            out += "</Attribute>\n";
        }
    }
    for (const auto& bp : breakpoints) {
        if (bp->GetFileName().empty())
            continue;
        out += "<Breakpoint>\n";
        AppendPathElement(out, "\t", baseDir, bp->GetFileName());
        AppendElement(out, "\t", "Line", std::to_string(bp->GetLine()));
        AppendElement(out, "\t", "Condition", bp->GetCondition());
        out += "</Breakpoint>\n";
    }
    for (const std::string& watch : watches)
        out += "<Watch name=\"" + EncodeAttribute(watch) + "\"/>\n";
    AppendElement(out, "", "DefConfig", defConfig);
    std::string text;
    for (const auto& config : configs) {
        config->ToXml(text);
        out += text;
    }
}

void TProject::WriteXmlHeader(std::string& out) const {
    ComposeXmlHead(out, fileName);
}

void TProject::TakeSnapshot() {
    snapshot.clear();
    WriteXmlHeader(snapshot);
}

bool TProject::WriteXml() {
    if (clearingMode) {
        breakpoints.clear();
        folders.clear();
        return true;
    }
    std::string text = snapshot;
    ComposeXmlState(text, ProjectDir());
    text += "</Project>\n";
    if (!WriteProjectFile(fileName, text))
        return false;
    // Written away: what went into the file is released, and the object is read anew when next used.
    breakpoints.clear();
    configs.clear();
    folders.clear();
    damaged = true;
    return true;
}

bool TProject::OpenXml(const std::string& file) {
    clearingMode = true;
    WriteXml();
    clearingMode = false;
    damaged = false;
    fileName = file;
    if (!ReadXml(file) && !damaged)
        return CreateDefaultFolders();
    lock.Open(fileName);
    TakeSnapshot();
    return true;
}

bool TProject::SaveAsXml(const std::string& file) {
    return SaveWhole(file, true);
}

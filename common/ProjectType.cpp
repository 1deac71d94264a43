// The ".cpt" reader and the template's lists.
#include "ProjectType.h"

#include "AsciiText.h"
#include "vXml.h"

#include <algorithm>
#include <climits>

namespace {

// Shared bounds check behind the indexed getters below. A negative index is rejected before the
// cast to size_t could turn it into a huge number; any index outside the list gives null. The
// pointer is borrowed: the list keeps ownership.
template <typename T> T* At(const std::vector<std::unique_ptr<T>>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}

// The result of GetAttribute is not passed on, so callers decide by the text alone and treat an
// empty value as no value.
std::string Attribute(const vXMLNode* node, const char* name) {
    std::string value;
    node->GetAttribute(name, value);
    return value;
}

// A size attribute as the C library's atol reads it: blanks, a sign, the leading digits; nothing numeric: 0.
int32_t AtolValue(const std::string& text) {
    size_t i = 0;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // The increment sits inside the comparison, so either sign is consumed but only a minus sets
    // the flag. A second sign is no digit and ends the number at 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Capped at each digit to 2147483648, one above INT32_MAX, so a long run of digits cannot
    // overflow the sum. The extra one lets a negative number reach INT32_MIN: "-99999999999" gives
    // -2147483648, while "99999999999" is clamped to 2147483647. " 12px" gives 12.
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<long long>(n * 10 + (text[i] - '0'), static_cast<long long>(INT32_MAX) + 1);
    n = negative ? -n : n;
    return static_cast<int32_t>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

// Reads a control whose choices are child "Item" elements. ReadControl picks the class from the
// element's name, so Ctrl has to be the class for that name; otherwise the cast yields null and
// the control comes back without items. Items keep document order and duplicates, and other
// children are passed over.
template <typename Ctrl> std::unique_ptr<QVPrjCtrl> ReadItems(vXMLNode* element) {
    std::unique_ptr<QVPrjCtrl> control = QVPrjType::ReadControl(element);
    if (auto* items = dynamic_cast<Ctrl*>(control.get()))
        for (vXMLNode* child = element->child; child; child = child->sibling)
            if (child->GetName() == "Item")
                items->AddItem(child->GetValue());
    return control;
}

} // namespace

// The parameters share the members' names: outside the parentheses a name means the member, inside
// them the parameter.
QVPrjCtrl::QVPrjCtrl(std::string name, std::string value, std::string title, int32_t width, int32_t height,
                     std::string enabled, uint8_t kind)
    : name(std::move(name)), value(std::move(value)), title(std::move(title)), width(width), height(height),
      enabled(std::move(enabled)), kind(kind) {}

// The constructors differ only in base class and kind code. Tying the code to the class here keeps
// GetKind in step with the object's real type. The item classes go through the constructor
// QVItemCtrl inherits, which hands the code on to QVPrjCtrl.
#define QV_CONTROL_CONSTRUCTOR(Class, Base, kind)                                                                      \
    Class::Class(std::string name, std::string value, std::string title, int32_t width, int32_t height,                \
                 std::string enabled)                                                                                  \
        : Base(std::move(name), std::move(value), std::move(title), width, height, std::move(enabled), kind) {}
QV_CONTROL_CONSTRUCTOR(QVRadioBox, QVPrjCtrl, QVKindRadioBox)
QV_CONTROL_CONSTRUCTOR(QVRadioGroup, QVItemCtrl, QVKindRadioGroup)
QV_CONTROL_CONSTRUCTOR(QVCheckBox, QVPrjCtrl, QVKindCheckBox)
QV_CONTROL_CONSTRUCTOR(QVGroup, QVPrjCtrl, QVKindGroup)
QV_CONTROL_CONSTRUCTOR(QVEdit, QVPrjCtrl, QVKindEdit)
QV_CONTROL_CONSTRUCTOR(QVListBox, QVItemCtrl, QVKindListBox)
QV_CONTROL_CONSTRUCTOR(QVComboBox, QVItemCtrl, QVKindComboBox)
#undef QV_CONTROL_CONSTRUCTOR

std::string QVItemCtrl::GetItem(int index) const {
    // A negative index also gives the empty text, so the result alone does not tell a bad index
    // from an empty item; GetItemCount does.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : std::string();
}

QVPrjCtrl* QVGroup::GetControl(int index) const {
    return At(controls, index);
}
QVPrjCtrl* QVPage::GetControl(int index) const {
    return At(controls, index);
}
QVPage* QVPages::GetPage(int index) const {
    return At(pages, index);
}
QVFile* QVDirectory::GetFile(int index) const {
    return At(files, index);
}
QVDirectory* QVOutputs::GetDirectory(int index) const {
    return At(directories, index);
}
QVOption* QVOptions::GetOption(int index) const {
    return At(options, index);
}

// The comparison is exact, case included, and the directory keeps ownership of the file returned.
QVFile* QVDirectory::FindFile(const std::string& fileName) const {
    for (const auto& file : files)
        if (file->GetName() == fileName)
            return file.get();
    return nullptr;
}

void QVDirectory::AddFileName(const std::string& fileName) {
    // AddFile, which the template reader uses, makes no such check, so a template may list a name
    // twice; FindFile then returns the earlier one.
    if (!FindFile(fileName))
        files.push_back(std::make_unique<QVFile>(fileName, "", "", "", ""));
}

QVDirectory* QVOutputs::FindDirectory(const std::string& name) const {
    for (const auto& directory : directories)
        if (directory->GetName() == name)
            return directory.get();
    return nullptr;
}

QVDirectory* QVOutputs::AddDirectoryName(const std::string& name) {
    if (QVDirectory* found = FindDirectory(name))
        return found;
    directories.push_back(std::make_unique<QVDirectory>(name));
    // This points at the directory object, not at the vector's slot, so it stays valid when later
    // additions make the vector grow.
    return directories.back().get();
}

bool IsReadableProjectTypeVersion(const std::string& version) {
    if (version.empty())
        return false;
    const std::string mine = "1.0";
    const size_t n = std::min(mine.size(), version.size());
    // Texts are compared, not numbers: "0.9" is readable because '1' is above '0', and "1.1" is
    // not. "10.0" is refused at its second character, where '.' sorts below '0'.
    const int byBytes = mine.compare(0, n, version, 0, n);
    if (byBytes != 0)
        return byBytes > 0;
    // Reached when the shorter text is a prefix of the longer: "1" and "1.0" are readable, "1.0.1"
    // is not.
    return mine.size() >= version.size();
}

bool QVPrjType::Open(const char* path) {
    return ReadXml(path, true);
}

bool QVPrjType::ReadXml(const char* source, bool fromFile) {
    vXMLParser parser;
    if (fromFile) {
        if (!parser.ParseFile(source)) {
            // A parser error code means the text was read but is malformed; a failure without one
            // is reported as a read error.
            error = parser.ErrorCode() != 0 ? QVPrjTypeDamaged : QVPrjTypeReadError;
            return false;
        }
    } else if (!parser.ParseText(source)) {
        error = QVPrjTypeDamaged;
        return false;
    }
    vXMLNode* root = parser.RootNode();
    if (!root) {
        error = QVPrjTypeDamaged;
        return false;
    }
    // Filled in before the version check, so a template refused for its version still has its
    // name, type, description, icon and extension set.
    name = Attribute(root, "name");
    type = Attribute(root, "type");
    desc = Attribute(root, "desc");
    icon = Attribute(root, "icon");
    ext = Attribute(root, "ext");
    if (!IsReadableProjectTypeVersion(Attribute(root, "version"))) {
        error = QVPrjTypeVersionError;
        return false;
    }
    // ReadTree only appends to the lists and clears nothing, which is why an object is read once.
    ReadTree(root);
    return true;
}

// Each of the three sections is optional; a missing one leaves its lists empty. Elements of
// unexpected names are skipped without an error.
void QVPrjType::ReadTree(vXMLNode* root) {
    if (vXMLNode* pagesNode = root->FindPath("/ProjectType/Pages"))
        for (vXMLNode* pageNode = pagesNode->child; pageNode; pageNode = pageNode->sibling) {
            if (pageNode->GetName() != "Page")
                continue;
            auto page = std::make_unique<QVPage>(Attribute(pageNode, "title"));
            for (vXMLNode* element = pageNode->child; element; element = element->sibling) {
                // Kinds with children get their own readers; the rest, unknown names included, go
                // to ReadControl, whose null is dropped below.
                const std::string& kind = element->GetName();
                std::unique_ptr<QVPrjCtrl> control = kind == "RadioGroup" ? ReadRadioGroup(element)
                                                     : kind == "Group"    ? ReadGroup(element)
                                                     : kind == "ListBox"  ? ReadListBox(element)
                                                     : kind == "ComboBox" ? ReadComboBox(element)
                                                                          : ReadControl(element);
                if (control)
                    page->AddControl(std::move(control));
            }
            pages.AddPage(std::move(page));
        }

    if (vXMLNode* outputsNode = root->FindPath("/ProjectType/Outputs"))
        for (vXMLNode* dirNode = outputsNode->child; dirNode; dirNode = dirNode->sibling) {
            if (dirNode->GetName() != "Directory")
                continue;
            auto directory = std::make_unique<QVDirectory>(Attribute(dirNode, "name"));
            for (vXMLNode* fileNode = dirNode->child; fileNode; fileNode = fileNode->sibling)
                if (fileNode->GetName() == "File")
                    directory->AddFile(std::make_unique<QVFile>(
                        Attribute(fileNode, "name"), fileNode->GetValue(), Attribute(fileNode, "folder"),
                        Attribute(fileNode, "enabled"), Attribute(fileNode, "external")));
            outputs.AddDirectory(std::move(directory));
        }

    if (vXMLNode* optionsNode = root->FindPath("/ProjectType/Options"))
        for (vXMLNode* option = optionsNode->child; option; option = option->sibling) {
            const std::string& tool = option->GetName();
            QVOptions* list = tool == "Compiler" ? &compilerOptions
                              : tool == "Linker" ? &linkerOptions
                              : tool == "Lib"    ? &libOptions
                                                 : nullptr;
            std::string bldr = Attribute(option, "bldr");
            // An option needs a known tool and a builder text. An empty text would be contained in
            // every configuration type, so such an option is left out.
            if (list && !bldr.empty())
                list->AddOption(std::make_unique<QVOption>(bldr, option->GetValue()));
        }
}

// Builds the control from the element's attributes alone; items and inner controls are added by
// the readers that call this.
std::unique_ptr<QVPrjCtrl> QVPrjType::ReadControl(vXMLNode* element) {
    std::string name = Attribute(element, "name");
    std::string title = Attribute(element, "title");
    // The element's text stands in for an empty title and, separately, for an empty value: a
    // CheckBox with the text "Debug" and value "1" gets the title "Debug" and keeps "1", and
    // without the value attribute both are "Debug".
    if (title.empty())
        title = element->GetValue();
    std::string value = Attribute(element, "value");
    if (value.empty())
        value = element->GetValue();
    std::string enabled = Attribute(element, "enabled");
    const int32_t width = AtolValue(Attribute(element, "width"));
    const int32_t height = AtolValue(Attribute(element, "height"));
    const std::string& kind = element->GetName();
    if (kind == "RadioBox")
        return std::make_unique<QVRadioBox>(name, value, title, width, height, enabled);
    if (kind == "Edit")
        return std::make_unique<QVEdit>(name, value, title, width, height, enabled);
    if (kind == "ComboBox")
        return std::make_unique<QVComboBox>(name, value, title, width, height, enabled);
    if (kind == "CheckBox")
        return std::make_unique<QVCheckBox>(name, value, title, width, height, enabled);
    if (kind == "RadioGroup")
        return std::make_unique<QVRadioGroup>(name, value, title, width, height, enabled);
    if (kind == "ListBox")
        return std::make_unique<QVListBox>(name, value, title, width, height, enabled);
    if (kind == "Group")
        return std::make_unique<QVGroup>(name, value, title, width, height, enabled);
    return nullptr;
}

std::unique_ptr<QVPrjCtrl> QVPrjType::ReadRadioGroup(vXMLNode* element) {
    return ReadItems<QVRadioGroup>(element);
}

std::unique_ptr<QVPrjCtrl> QVPrjType::ReadListBox(vXMLNode* element) {
    return ReadItems<QVListBox>(element);
}

std::unique_ptr<QVPrjCtrl> QVPrjType::ReadComboBox(vXMLNode* element) {
    return ReadItems<QVComboBox>(element);
}

std::unique_ptr<QVPrjCtrl> QVPrjType::ReadGroup(vXMLNode* element) {
    std::unique_ptr<QVPrjCtrl> control = ReadControl(element);
    // A borrowed view for adding children; control still owns the object and is what gets
    // returned.
    auto* group = dynamic_cast<QVGroup*>(control.get());
    if (!group)
        return control;
    for (vXMLNode* child = element->child; child; child = child->sibling) {
        const std::string& kind = child->GetName();
        // Groups and radio groups inside a group are left out, so nesting ends at one level and
        // this function never calls itself.
        if (kind == "RadioGroup" || kind == "Group")
            continue;
        std::unique_ptr<QVPrjCtrl> inner = kind == "ListBox"    ? ReadListBox(child)
                                           : kind == "ComboBox" ? ReadComboBox(child)
                                                                : ReadControl(child);
        if (inner)
            group->AddControl(std::move(inner));
    }
    return control;
}

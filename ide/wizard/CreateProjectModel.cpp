/*
 * Turns a template's controls into macro values and conditions, and keeps the wizard's step number
 * and configuration list. CtrlList is the shared base: CollectControls fills it, FindControl
 * searches it, GetMacroValue reads the control found, and EvalCondition and ExpandMacros go
 * through GetMacroValue, so both see the controls' current values. Caption and StepTitle derive
 * their texts from PageIndex. CtrlList points into PrjType, which must therefore outlive the
 * model.
 */
#include "CreateProjectModel.h"

#include "AsciiText.h"
#include "Helperfunctions.h"
#include "Language.h"
#include "Path.h"
#include "ProjectType.h"

std::string ProjectTypeItem(const std::string& text) {
    // The fallback is built once, at first use, and serves while CurrentLanguage is null.
    static const TLanguage english{std::string()};
    std::string out;
    (CurrentLanguage ? CurrentLanguage : &english)->GetProjectTypeItem(text, out);
    return out;
}

std::string FormatConversions(const std::string& format, const std::vector<std::string>& texts) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            // Both conversions take the next text as it stands, so numbers come in as strings:
            // "Step %d: %s" with "2" and "Files" gives "Step 2: Files".
            if ((c == 'd' || c == 's') && next < texts.size()) {
                out += texts[next++];
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

int ItemIndexOfValue(const std::string& value) {
    // Nine digits at most: 999999999 still fits an int, so std::stoi cannot overflow. "12" gives
    // 12, "-1" and "1a" give -1.
    if (value.empty() || value.size() > 9)
        return -1;
    for (char c : value)
        if (c < '0' || c > '9')
            return -1;
    return std::stoi(value);
}

TCreateProjectModel::TCreateProjectModel(QVPrjType& prjType, std::string rootDir, std::string templateFile)
    : PrjType(&prjType), RootDir(std::move(rootDir)), TemplateFile(std::move(templateFile)) {}

void TCreateProjectModel::CollectControls() {
    const QVPages& pages = PrjType->GetPages();
    for (int p = 0; p < pages.GetPageCount(); ++p) {
        const QVPage* page = pages.GetPage(p);
        for (int c = 0; c < page->GetControlCount(); ++c) {
            QVPrjCtrl* control = page->GetControl(c);
            // A group goes in before its children. FindControl returns the first match, so this
            // order settles which of two controls with the same name counts.
            CtrlList.push_back(control);
            if (auto* group = dynamic_cast<QVGroup*>(control))
                for (int g = 0; g < group->GetControlCount(); ++g)
                    CtrlList.push_back(group->GetControl(g));
        }
    }
}

void TCreateProjectModel::ScanConfigurations() {
    Configs.clear();
    for (const TConfigFileEntry& entry : ScanConfigEntries(JoinPath(RootDir, "config")))
        Configs.push_back({entry.Name, entry.Type, entry.Path, false});
    DefaultConfig = 0;
    if (!Configs.empty())
        Configs.front().Selected = true;
}

QVPrjCtrl* TCreateProjectModel::FindControl(const std::string& name) const {
    for (QVPrjCtrl* control : CtrlList)
        if (SameText(control->GetName(), name))
            return control;
    return nullptr;
}

std::string TCreateProjectModel::GetMacroValue(const std::string& name) const {
    if (name == "ProjectName")
        return ProjectName;
    const QVPrjCtrl* control = FindControl(name);
    return control ? control->GetValue() : std::string();
}

// Reads the terms strictly left to right, without precedence: "$(A)=1|$(B)=2&$(C)=3" means (A is 1
// or B is 2) and C is 3. Text that does not start with '$' is a constant, false for a leading '0'
// and true otherwise; an empty condition is false.
bool TCreateProjectModel::EvalCondition(const std::string& condition) const {
    if (condition.empty())
        return false;
    if (condition[0] != '$')
        return condition[0] != '0';
    bool result = false;
    char op = '|';
    size_t pos = 0;
    // Every step moves forward, and a term that is not "$(name)=value" ends the chain with what was read.
    while (pos < condition.size() && condition.compare(pos, 2, "$(") == 0) {
        const size_t close = condition.find(')', pos + 2);
        if (close == std::string::npos || close + 1 >= condition.size() || condition[close + 1] != '=')
            break;
        const std::string name = condition.substr(pos + 2, close - pos - 2);
        const size_t valueStart = close + 2;
        const size_t end = condition.find_first_of("&|", valueStart);
        const std::string value =
            condition.substr(valueStart, end == std::string::npos ? std::string::npos : end - valueStart);
        const bool term = GetMacroValue(name) == value;
        result = op == '&' ? (result && term) : (result || term);
        if (end == std::string::npos)
            break;
        op = condition[end];
        pos = end + 1;
    }
    return result;
}

void TCreateProjectModel::ExpandMacros(std::string& text) const {
    size_t pos = 0;
    while ((pos = text.find("$(", pos)) != std::string::npos) {
        const size_t close = text.find(')', pos + 2);
        if (close == std::string::npos)
            return; // an unterminated "$(" stays as written
        const std::string value = GetMacroValue(text.substr(pos + 2, close - pos - 2));
        // An unknown name and an empty value look the same here: the macro stays in the text. The
        // search must resume behind it, or it would find the same spot forever.
        if (value.empty()) {
            pos = close + 1;
            continue;
        }
        text.replace(pos, close + 1 - pos, value);
        // Skipping the inserted value keeps a "$(" inside it from being expanded in turn.
        pos += value.size();
    }
}

int TCreateProjectModel::StepCount() const {
    return PrjType->GetPages().GetPageCount() + 1;
}

std::string TCreateProjectModel::Caption() const {
    const std::string steps = LanguageText("form_createproject", 60001, "- Step %d of %d");
    // PageIndex counts from 0, so a template with three pages opens as "- Step 1 of 4".
    return ProjectTypeItem(PrjType->GetName()) + " " +
           FormatConversions(steps, {std::to_string(PageIndex + 1), std::to_string(StepCount())});
}

std::string TCreateProjectModel::StepTitle(const std::string& finalTitle) const {
    // On the last step PageIndex equals the page count; a null page selects finalTitle.
    const QVPage* page = PrjType->GetPages().GetPage(PageIndex);
    const std::string title = page ? page->GetTitle() : finalTitle;
    const std::string format = LanguageText("form_createproject", 60002, "Step %d: %s");
    return FormatConversions(format, {std::to_string(PageIndex + 1), ProjectTypeItem(title)});
}

void TCreateProjectModel::MakeDefault(int index) {
    if (index < 0 || index >= static_cast<int>(Configs.size()))
        return;
    // Other selections, that of the former default included, stay as they are.
    DefaultConfig = index;
    Configs[static_cast<size_t>(index)].Selected = true;
}

void TCreateProjectModel::ToggleSelected(int index) {
    if (index >= 0 && index < static_cast<int>(Configs.size()))
        Configs[static_cast<size_t>(index)].Selected = !Configs[static_cast<size_t>(index)].Selected;
}

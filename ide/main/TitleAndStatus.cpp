/*
 * Computes what the title bar and the status bar show, without touching a widget: the caption, the
 * designed panels, the width of the hint panel, the progress box and the panel texts. The
 * functions keep no state, so they may be called in any order.
 */
#include "TitleAndStatus.h"

#include <cstdio>

std::string MainCaption(const std::string& applicationTitle, bool hasProject, const std::string& projectName,
                        bool projectModified) {
    std::string caption = applicationTitle;
    if (hasProject) {
        caption += " : " + projectName;
        if (projectModified)
            caption += "*";
    }
    return caption;
}

std::vector<TPanelDesign> DesignedStatusPanels() {
    return {
        {"Line:Col", 84, TBevelKind::Lowered, true, false}, {"Modified", 84, TBevelKind::Lowered, false, false},
        {"Insert", 65, TBevelKind::Lowered, false, false},  {"Line", 50, TBevelKind::Lowered, false, false},
        {"", 96, TBevelKind::Lowered, false, false},        {"Ready", 200, TBevelKind::Lowered, false, false},
        {"", 52, TBevelKind::Lowered, false, true},         {"File Time:", 200, TBevelKind::Lowered, false, false},
        {"Size:", 100, TBevelKind::Lowered, false, false},  {"", 20, TBevelKind::None, false, false},
    };
}

int HintPanelWidth(int barWidth, const std::vector<int>& panelWidths) {
    int others = 0;
    // With the designed widths the other nine add up to 751, so a bar of 1000 leaves 249. A bar
    // narrower than their sum gives a negative width.
    for (size_t i = 0; i < panelWidths.size(); ++i)
        if (static_cast<int>(i) != HintPanel)
            others += panelWidths[i];
    return barWidth - others;
}

std::optional<TBox> ProgressBox(int done, int total, int panelLeft) {
    if (total == 0)
        return std::nullopt;
    // Multiplies before dividing, or the integer division would give 0 until the end. 50 of 200 at
    // panelLeft 283 gives a fill from 286 to 309.
    return TBox{panelLeft + 3, 3, panelLeft + 3 + done * 94 / total, 17};
}

std::string LongHint(const std::string& hint) {
    size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

std::string CaretText(int line, int column) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%6d :%3d", line, column);
    return buffer;
}

TStatusTexts StatusTextsFor(const std::optional<TEditorStatus>& editor, const std::string& modifiedText) {
    TStatusTexts t;
    if (!editor)
        return t;
    t.Caret = CaretText(editor->Line, editor->Column);
    t.Modified = editor->Modified ? modifiedText : "";
    t.InsertMode = editor->InsertModeText;
    t.InsertModeBevel = editor->InsertModeBevel;
    t.SelectionMode = editor->SelectionModeText;
    t.SelectionModeBevel = editor->SelectionModeBevel;
    // The size depends on the file time: without a time both panels stay empty.
    if (!editor->FileTimeText.empty()) {
        t.FileTime = editor->FileTimeText;
        t.Size = editor->SizeText;
    }
    return t;
}

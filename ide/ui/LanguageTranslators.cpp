/*
 * Puts a language's texts on Qt widgets and actions. Each translator reads the text its control
 * shows, passes it through Looked as the default and writes the answer back to the same property.
 * The numbered ones go through LookedNumbered, which also formats a number into the text. As the
 * shown text is overwritten, a second translation has the first one's result as its default.
 */
#include "LanguageTranslators.h"

#include "Language.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Converts the current text to std::string for ReadText, which writes its answer to an out
// parameter, and converts that back.
QString Looked(const TLanguage& language, const std::string& section, int id, const QString& current) {
    std::string text;
    language.ReadText(section, id, current.toStdString(), text);
    return QString::fromStdString(text);
}

// The current text serves as the default and as the measure for the entry's conversions, so it
// must still be the unformatted text: once the result is on the control, the conversion has been
// replaced by the number.
QString LookedNumbered(const TLanguage& language, const std::string& section, int id, const QString& current, int n) {
    std::string format;
    language.ReadText(section, id, current.toStdString(), format);
    // Formatting relies on the conversions of the program's own text, so a differing entry gives
    // way to that text before FormatWithNumber sees it.
    if (!SameConversions(format, current.toStdString()))
        format = current.toStdString();
    return QString::fromStdString(FormatWithNumber(format, n));
}

// The tab widget that shows page as one of its tabs, or null.
QTabWidget* TabWidgetOf(QWidget* page) {
    // A page's direct parent is the tab widget's inner stack, not the tab widget, hence the walk
    // upwards. It ends at the nearest tab widget: a control deeper inside a page has index -1
    // there and gives null, even when an outer tab widget exists. A null page gives null too.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

} // namespace

void TranslateLabel(const TLanguage& language, const std::string& section, int id, QLabel* label) {
    label->setText(Looked(language, section, id, label->text()));
}

void TranslateGroupBox(const TLanguage& language, const std::string& section, int id, QGroupBox* box) {
    box->setTitle(Looked(language, section, id, box->title()));
}

void TranslateCheckBox(const TLanguage& language, const std::string& section, int id, QCheckBox* box) {
    box->setText(Looked(language, section, id, box->text()));
}

void TranslateForm(const TLanguage& language, const std::string& section, int id, QWidget* form) {
    form->setWindowTitle(Looked(language, section, id, form->windowTitle()));
}

void TranslateButton(const TLanguage& language, const std::string& section, int id, QAbstractButton* button) {
    button->setText(Looked(language, section, id, button->text()));
}

void TranslateToolButton(const TLanguage& language, const std::string& section, int id, QToolButton* button) {
    button->setText(Looked(language, section, id, button->text()));
}

void TranslateRadioButton(const TLanguage& language, const std::string& section, int id, QRadioButton* button) {
    button->setText(Looked(language, section, id, button->text()));
}

void TranslateRadioGroup(const TLanguage& language, const std::string& section, int id, QGroupBox* group) {
    // Only the title changes; the radio buttons in the group each need their own
    // TranslateRadioButton.
    group->setTitle(Looked(language, section, id, group->title()));
}

void TranslateTabSheet(const TLanguage& language, const std::string& section, int id, QWidget* page) {
    if (QTabWidget* tabs = TabWidgetOf(page)) {
        // The index is valid here, as TabWidgetOf returns only a tab widget that has page as a
        // tab.
        int index = tabs->indexOf(page);
        tabs->setTabText(index, Looked(language, section, id, tabs->tabText(index)));
    }
}

void TranslateAction(const TLanguage& language, const std::string& section, int id, QAction* action) {
    action->setText(Looked(language, section, id, action->text()));
}

void TranslateActionHint(const TLanguage& language, const std::string& section, int id, QAction* action) {
    // An action without a tool tip of its own answers with one made from its text, so the default
    // can depend on whether TranslateAction ran before. A status tip that differed from the tool
    // tip is replaced.
    QString hint = Looked(language, section, id, action->toolTip());
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

void TranslateMenuItem(const TLanguage& language, const std::string& section, int id, QAction* item) {
    item->setText(Looked(language, section, id, item->text()));
}

void TranslateMenuHint(const TLanguage& language, const std::string& section, int id, QAction* item) {
    // Unlike TranslateActionHint, this reads and writes the status tip alone and leaves the tool
    // tip as it was.
    item->setStatusTip(Looked(language, section, id, item->statusTip()));
}

void TranslateHint(const TLanguage& language, const std::string& section, int id, QWidget* control) {
    control->setToolTip(Looked(language, section, id, control->toolTip()));
}

void TranslateActionNumbered(const TLanguage& language, const std::string& section, int id, QAction* action, int n) {
    action->setText(LookedNumbered(language, section, id, action->text(), n));
}

void TranslateMenuItemNumbered(const TLanguage& language, const std::string& section, int id, QAction* item, int n) {
    item->setText(LookedNumbered(language, section, id, item->text(), n));
}

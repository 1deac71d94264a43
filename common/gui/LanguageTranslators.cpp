// The language service's control translators over Qt widgets and actions.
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

// The text the control shows now goes along with the lookup and the answer replaces it, so a later
// call starts from the text an earlier one set. Qt strings pass through UTF-8 both ways.
QString Looked(const TLanguage& language, const std::string& section, int id, const QString& current) {
    std::string text;
    language.ReadText(section, id, current.toStdString(), text);
    return QString::fromStdString(text);
}

// Here the control's current text must still be the pattern with its conversion, as the looked-up
// text is compared with it. The result then overwrites that pattern on the control, so a caller
// that wants another number has to set the pattern again first.
QString LookedNumbered(const TLanguage& language, const std::string& section, int id, const QString& current, int n) {
    std::string format;
    language.ReadText(section, id, current.toStdString(), format);
    // Compared before formatting, so that a language text whose conversions differ from the
    // control's own is dropped for the control's text and never reaches FormatWithNumber.
    if (!SameConversions(format, current.toStdString()))
        format = current.toStdString();
    return QString::fromStdString(FormatWithNumber(format, n));
}

// The tab widget that shows page as one of its tabs, or null.
QTabWidget* TabWidgetOf(QWidget* page) {
    // Climbs, because QTabWidget keeps its pages in an inner stacked widget and is not their
    // direct parent. The nearest tab widget decides: for a widget nested deeper inside a page
    // indexOf gives -1 and the answer is null, without trying an outer tab widget. A null page
    // gives null too.
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

} // namespace

// The label must not be null; the same holds for the control of each translator here except the
// page of TranslateTabSheet.
void TLanguage::TranslateLabel(const std::string& section, int id, QLabel* label) const {
    label->setText(Looked(*this, section, id, label->text()));
}

void TLanguage::TranslateGroupBox(const std::string& section, int id, QGroupBox* box) const {
    box->setTitle(Looked(*this, section, id, box->title()));
}

void TLanguage::TranslateCheckBox(const std::string& section, int id, QCheckBox* box) const {
    box->setText(Looked(*this, section, id, box->text()));
}

void TLanguage::TranslateForm(const std::string& section, int id, QWidget* form) const {
    form->setWindowTitle(Looked(*this, section, id, form->windowTitle()));
}

void TLanguage::TranslateButton(const std::string& section, int id, QAbstractButton* button) const {
    button->setText(Looked(*this, section, id, button->text()));
}

void TLanguage::TranslateToolButton(const std::string& section, int id, QToolButton* button) const {
    button->setText(Looked(*this, section, id, button->text()));
}

void TLanguage::TranslateRadioButton(const std::string& section, int id, QRadioButton* button) const {
    button->setText(Looked(*this, section, id, button->text()));
}

// Only the title of the box changes; the radio buttons inside need their own TranslateRadioButton
// calls.
void TLanguage::TranslateRadioGroup(const std::string& section, int id, QGroupBox* group) const {
    group->setTitle(Looked(*this, section, id, group->title()));
}

// The caption belongs to the tab widget, not to the page, so it is read and set by index there. A
// page that is no tab is left as it is.
void TLanguage::TranslateTabSheet(const std::string& section, int id, QWidget* page) const {
    if (QTabWidget* tabs = TabWidgetOf(page)) {
        int index = tabs->indexOf(page);
        tabs->setTabText(index, Looked(*this, section, id, tabs->tabText(index)));
    }
}

// Menus and tool buttons that show the action follow its text by themselves.
void TLanguage::TranslateAction(const std::string& section, int id, QAction* action) const {
    action->setText(Looked(*this, section, id, action->text()));
}

// One lookup, keyed on the tool tip, fills both hints; whatever status tip the action had is
// overwritten. Without a tool tip of its own, an action reports one derived from its text.
void TLanguage::TranslateActionHint(const std::string& section, int id, QAction* action) const {
    QString hint = Looked(*this, section, id, action->toolTip());
    action->setToolTip(hint);
    action->setStatusTip(hint);
}

void TLanguage::TranslateMenuItem(const std::string& section, int id, QAction* item) const {
    item->setText(Looked(*this, section, id, item->text()));
}

// Unlike TranslateActionHint this starts from the status tip and leaves the tool tip alone.
void TLanguage::TranslateMenuHint(const std::string& section, int id, QAction* item) const {
    item->setStatusTip(Looked(*this, section, id, item->statusTip()));
}

void TLanguage::TranslateHint(const std::string& section, int id, QWidget* control) const {
    control->setToolTip(Looked(*this, section, id, control->toolTip()));
}

// The action's text has to be the unformatted pattern at each call, see LookedNumbered.
void TLanguage::TranslateActionNumbered(const std::string& section, int id, QAction* action, int n) const {
    action->setText(LookedNumbered(*this, section, id, action->text(), n));
}

void TLanguage::TranslateMenuItemNumbered(const std::string& section, int id, QAction* item, int n) const {
    item->setText(LookedNumbered(*this, section, id, item->text(), n));
}

#pragma once
// The language service's control translators over Qt widgets and actions: each looks up id in section of
// language with the control's current text as the default; a backslash-n stays as written.
#include <string>

class TLanguage;
class QAction;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QWidget;

void TranslateLabel(const TLanguage& language, const std::string& section, int id, QLabel* label);
void TranslateGroupBox(const TLanguage& language, const std::string& section, int id, QGroupBox* box);
void TranslateCheckBox(const TLanguage& language, const std::string& section, int id, QCheckBox* box);
void TranslateForm(const TLanguage& language, const std::string& section, int id, QWidget* form);
void TranslateButton(const TLanguage& language, const std::string& section, int id, QAbstractButton* button);
void TranslateToolButton(const TLanguage& language, const std::string& section, int id, QToolButton* button);
void TranslateRadioButton(const TLanguage& language, const std::string& section, int id, QRadioButton* button);
void TranslateRadioGroup(const TLanguage& language, const std::string& section, int id, QGroupBox* group);
// The text of the tab that shows page; nothing when page is no tab of a tab widget.
void TranslateTabSheet(const TLanguage& language, const std::string& section, int id, QWidget* page);
void TranslateAction(const TLanguage& language, const std::string& section, int id, QAction* action);
// Tool tip and status tip alike.
void TranslateActionHint(const TLanguage& language, const std::string& section, int id, QAction* action);
void TranslateMenuItem(const TLanguage& language, const std::string& section, int id, QAction* item);
void TranslateMenuHint(const TLanguage& language, const std::string& section, int id, QAction* item);
void TranslateHint(const TLanguage& language, const std::string& section, int id, QWidget* control);
// The entry formatted with n; an entry whose conversions differ from the current text's is not used.
void TranslateActionNumbered(const TLanguage& language, const std::string& section, int id, QAction* action, int n);
void TranslateMenuItemNumbered(const TLanguage& language, const std::string& section, int id, QAction* item, int n);

#pragma once
// What the configuration pages and dialogs share on the widget side: the page interface the hosts call, text
// conversion, translation while a language may be missing, the colours of enabled and disabled input boxes,
// the drawing of configuration entries, and the one way their modal dialogs are run (tests answer them).
#include <functional>
#include <initializer_list>
#include <string>

#include <QComboBox>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

#include "HelperfunctionsGui.h"

class QAbstractButton;
class QAction;
class QDialog;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The operations every option page offers its host.
class TConfigPage {
public:
    virtual ~TConfigPage() = default;
    virtual void ApplyLanguage() = 0;
    virtual void EnableControls(bool enable) = 0;
    virtual void ClearControls() = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
};

// An option page over its model, which keeps whether the page changed anything.
template <typename TModel> class TConfigModelPage : public QWidget, public TConfigPage {
public:
    using QWidget::QWidget;

    TModel Model;

    bool IsModified() const override { return Model.Modified; }
    void SetModified(bool modified) override { Model.Modified = modified; }
};

inline QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string S(const QString& s) {
    return s.toStdString();
}

// The control's text becomes the language's text of section and id (its current text the default).
void TrLabel(const char* section, int id, QLabel* label);
void TrButton(const char* section, int id, QAbstractButton* button);
void TrGroup(const char* section, int id, QGroupBox* box);
void TrForm(const char* section, int id, QWidget* form);
void TrTab(const char* section, int id, QWidget* page);
void TrMenu(const char* section, int id, QAction* item);
void TrOkCancel(QAbstractButton* ok, QAbstractButton* cancel);

// The window colour when enabled, the inactive-border colour when disabled; enables or disables the box.
void SetInputEnabled(QWidget* box, bool enabled);
void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled);
QPushButton* MakeButton(QWidget* owner, const char* name, const QString& text);
// A list's up or down button: an arrow.
QToolButton* MakeArrowButton(QWidget* owner, const char* name, Qt::ArrowType arrow);
// The ">" button of a page and its menu, Load Default and Save as Default, which the button pops up.
QToolButton* MakeDefaultsButton(QWidget* page, QMenu*& menu, QAction*& loadDefault, QAction*& saveAsDefault);
void TrDefaultsMenu(QAction* loadDefault, QAction* saveAsDefault);

// Runs a modal dialog of these pages: exec(), or the runner a test installs (which returns the result).
int RunConfigDialog(QDialog& dialog);
extern std::function<int(QDialog&)> ConfigDialogRunner;

// Draws "name(type)<--D" entries: name, type at a third of the width, the mode tag at the right.
class TConfigEntryDelegate : public QStyledItemDelegate {
public:
    // typeColumn: where the type starts, as a fraction of the width.
    explicit TConfigEntryDelegate(QObject* parent, double typeColumn = 1.0 / 3)
        : QStyledItemDelegate(parent), typeColumn(typeColumn) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    double typeColumn;
};

// A configuration box: its entries, the shown one included, drawn by TConfigEntryDelegate.
class TConfigEntryCombo : public QComboBox {
public:
    explicit TConfigEntryCombo(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

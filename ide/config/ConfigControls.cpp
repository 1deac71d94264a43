/*
 * Makes, translates, colours and draws the controls that the configuration pages and dialogs
 * share. The Tr functions hand a control's present text to LanguageText as the default and put the
 * result back into the control. TConfigEntryCombo paints its closed box through the same delegate
 * that paints its drop-down list, so an entry is laid out by one piece of code in both places.
 * RunConfigDialog calls ConfigDialogRunner in place of exec() when one is set.
 */
#include "ConfigControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolButton>

#include "ConfigNames.h"
#include "HelperfunctionsGui.h"
#include "Language.h"

std::function<int(QDialog&)> ConfigDialogRunner;

namespace {

QString Tr(const char* section, int id, const QString& current) {
    return Q(LanguageText(section, id, S(current)));
}

} // namespace

void TrLabel(const char* section, int id, QLabel* label) {
    label->setText(Tr(section, id, label->text()));
}

void TrButton(const char* section, int id, QAbstractButton* button) {
    button->setText(Tr(section, id, button->text()));
}

void TrGroup(const char* section, int id, QGroupBox* box) {
    box->setTitle(Tr(section, id, box->title()));
}

void TrForm(const char* section, int id, QWidget* form) {
    form->setWindowTitle(Tr(section, id, form->windowTitle()));
}

void TrTab(const char* section, int id, QWidget* page) {
    // QTabWidget keeps its pages in an inner stacked widget, so the tab control is not the page's
    // direct parent and has to be searched for upwards. The search ends at the nearest tab
    // control; if page is not itself one of its tabs, indexOf gives -1 and no text changes.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int index = tabs->indexOf(page);
            if (index >= 0)
                tabs->setTabText(index, Tr(section, id, tabs->tabText(index)));
            return;
        }
}

void TrMenu(const char* section, int id, QAction* item) {
    item->setText(Tr(section, id, item->text()));
}

void TrOkCancel(QAbstractButton* ok, QAbstractButton* cancel) {
    TrButton("cmd_general", 20101, ok);
    TrButton("cmd_general", 20102, cancel);
}

void SetInputEnabled(QWidget* box, bool enabled) {
    box->setEnabled(enabled);
    QPalette p = box->palette();
    // Both colours come from the style's standard palette rather than from the box, whose Base an
    // earlier call may have replaced; read from the box, the enabled colour could not be brought
    // back after a disable.
    p.setColor(QPalette::Base, enabled ? box->style()->standardPalette().color(QPalette::Base)
                                       : box->style()->standardPalette().color(QPalette::Window));
    box->setPalette(p);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

QPushButton* MakeButton(QWidget* owner, const char* name, const QString& text) {
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    return b;
}

QToolButton* MakeArrowButton(QWidget* owner, const char* name, Qt::ArrowType arrow) {
    auto* b = new QToolButton(owner);
    b->setObjectName(name);
    b->setArrowType(arrow);
    return b;
}

QToolButton* MakeDefaultsButton(QWidget* page, QMenu*& menu, QAction*& loadDefault, QAction*& saveAsDefault) {
    auto* button = new QToolButton(page);
    button->setObjectName("btn_Function");
    button->setText(">");
    // The page owns the menu and the menu owns its two actions, so the caller gets plain pointers
    // that it must not delete and that end with the page.
    menu = new QMenu(page);
    loadDefault = menu->addAction("Load Default");
    loadDefault->setObjectName("menu_LoadDefault");
    saveAsDefault = menu->addAction("Save as Default");
    saveAsDefault->setObjectName("menu_SaveasDefault");
    // With menu as the context object the connection ends when the menu is destroyed, so the
    // lambda cannot run on a freed menu.
    QObject::connect(button, &QToolButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    return button;
}

void TrDefaultsMenu(QAction* loadDefault, QAction* saveAsDefault) {
    TrMenu("form_compiler", 50003, loadDefault);
    TrMenu("form_compiler", 50004, saveAsDefault);
}

int RunConfigDialog(QDialog& dialog) {
    return ConfigDialogRunner ? ConfigDialogRunner(dialog) : dialog.exec();
}

void TConfigEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect r = option.rect;
    // The view uses one painter for many rows, so pen changes are undone by restore() at the end.
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    const std::string entry = S(index.data().toString());
    const TConfigEntryParts parts = SplitConfigEntry(entry);
    // An entry without a type (a bare name) is drawn as it stands.
    const QString name = entry.find('(') == std::string::npos ? Q(ConfigNameOfEntry(entry)) : Q(parts.Name);
    const QColor text = selected ? option.palette.highlightedText().color() : option.palette.text().color();
    painter->setPen(text);
    painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
    painter->setPen(selected ? text : QColor(128, 128, 128));
    // The type's offset is cut to whole pixels: with the default typeColumn of 1/3, a row 300 wide
    // starts its type 100 pixels from the left edge.
    painter->drawText(r.adjusted(static_cast<int>(r.width() * typeColumn), 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      Q(parts.Type));
    if (!parts.Tag.empty()) {
        const QString tag = Q(parts.Tag);
        // The tag starts 64 pixels before the right edge and its box is as wide as its text.
        // QRect::right() is left + width - 1, so in a row from 0 with width 300 the box begins at
        // 299 - 64 = 235.
        const QRect tagRect(r.right() - 64, r.top(), painter->fontMetrics().horizontalAdvance(tag), r.height());
        // The tag's colours swap with the selection, so that its box stands out from the highlight
        // as well as from the plain background.
        painter->fillRect(tagRect, selected ? QColor(Qt::white) : QColor(128, 128, 128));
        painter->setPen(selected ? option.palette.text().color() : QColor(Qt::white));
        painter->drawText(tagRect, Qt::AlignVCenter | Qt::AlignLeft, tag);
    }
    painter->restore();
}

TConfigEntryCombo::TConfigEntryCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new TConfigEntryDelegate(this));
    setMaxVisibleItems(24);
}

void TConfigEntryCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox frame;
    initStyleOption(&frame);
    // The style is to draw the frame and the arrow; the text is emptied because the delegate draws
    // the entry itself.
    frame.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, frame);
    if (currentIndex() < 0)
        return;
    QStyleOptionViewItem item;
    item.initFrom(this);
    // The entry is confined to the edit field, which leaves the arrow free; the type column is
    // therefore a fraction of this narrower width.
    item.rect = style()->subControlRect(QStyle::CC_ComboBox, &frame, QStyle::SC_ComboBoxEditField, this);
    // The closed box shows its entry in the normal colours, not as a highlighted row.
    item.state &= ~QStyle::State_Selected;
    itemDelegate()->paint(&painter, item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}

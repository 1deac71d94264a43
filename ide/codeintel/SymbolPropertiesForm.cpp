/*
 * Lets the user edit a copy of the symbol window's options: the types shown, the font, the colours
 * and the startup values. The constructor fills the form from the options, and from then on the
 * values live in the form; nothing here writes them back, which is left to OnApply and to whoever
 * opened the dialog. A tick goes from the tree's itemChanged signal through ToggleNode into mask,
 * and ShowStates draws the ticks from mask again, so mask and not the tree holds the truth.
 */
#include "SymbolPropertiesForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "EditorOptions.h"
#include "HelpButton.h"
#include "HelperfunctionsGui.h"
#include "Language.h"
#include "SymbolImages.h"
#include "SynColors.h"

TSymbolPropertiesForm* SymbolPropertiesForm = nullptr;
namespace {

QString L(const char* section, int id, const QString& english) {
    return QString::fromStdString(LanguageText(section, id, english.toStdString()));
}

// Red goes into the lowest byte and blue into the third: red 255, green 128, blue 0 gives 255 +
// 128 * 256 = 33023. The alpha value is dropped.
TColor ToTColor(const QColor& c) {
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace

TSymbolStartupForm::TSymbolStartupForm(QWidget* owner) : QDialog(owner) {
    setObjectName("SymbolStartupForm");
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
    setWindowTitle(L("form_symbolstartup", 64001, "Symbol Window Properties - Startup"));
    resize(303, 141);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(L("form_symbolstartup", 64002, "Options"), this);
    group->setObjectName("group_Options");
    auto* g = new QVBoxLayout(group);
    chk_Hide = new QCheckBox(L("form_symbolstartup", 64003, "&Hide Symbol Window at startup"), group);
    chk_Hide->setObjectName("chk_Hide");
    g->addWidget(chk_Hide);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(L("form_symbolstartup", 64004, "&Sort Symbols"), group);
    label->setObjectName("label_Sort");
    combox_Sort = new QComboBox(group);
    combox_Sort->setObjectName("combox_Sort");
    // The rows are not in the order of the sort numbers: row 0 is order 1, row 1 is order 2 and
    // row 2 is order 0. ShowStartup converts both ways, so a change of the rows has to be made
    // there too.
    combox_Sort->addItems({L("form_symbolstartup", 64005, "Alphabetically"), L("form_symbolstartup", 64006, "By Type"),
                           L("form_symbolstartup", 64007, "By Line Number")});
    label->setBuddy(combox_Sort);
    row->addWidget(label);
    row->addWidget(combox_Sort, 1);
    g->addLayout(row);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Ok = new QPushButton(L("cmd_general", 20101, "OK"), this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(L("cmd_general", 20102, "Cancel"), this);
    btn_Cancel->setObjectName("btn_Cancel");
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TSymbolPropertiesForm::TSymbolPropertiesForm(QWidget* owner, const TEditorOptions& o) : QDialog(owner) {
    setObjectName("SymbolPropertiesForm");
    SymbolPropertiesForm = this;
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
    setWindowTitle(L("form_symbol", 63001, "Symbol Window Properties"));
    resize(368, 309);
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(L("form_symbol", 63002, "Symbol &Types:"), this);
    label->setObjectName("Label1");
    left->addWidget(label);
    TreeView = new QTreeWidget(this);
    TreeView->setObjectName("TreeView");
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setIconSize(QSize(12, 12));
    TreeView->setItemsExpandable(false);
    TreeView->setRootIsDecorated(false);
    label->setBuddy(TreeView);
    left->addWidget(TreeView, 1);
    layout->addLayout(left, 1);
    // Filled in step with SymbolTypeRows, so items[n] belongs to row n. A parent is looked up
    // here, so it must stand before its children in the table.
    std::vector<QTreeWidgetItem*> items;
    for (size_t i = 0; i < SymbolTypeRows.size(); ++i) {
        const TSymbolTypeRow& row = SymbolTypeRows[i];
        QTreeWidgetItem* item = row.Parent < 0 ? new QTreeWidgetItem(TreeView)
                                               : new QTreeWidgetItem(items[static_cast<size_t>(row.Parent)]);
        // The text number follows from the row's place: row 2 reads 63011. A row put in between
        // shifts the numbers of those after it.
        item->setText(0, L("form_symbol", 63009 + static_cast<int>(i), row.Text));
        item->setIcon(0, QIcon(SymbolImage(row.Image)));
        // The row number travels with the item; the itemChanged handler and ShowStates use it to
        // find the node in mask.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items.push_back(item);
    }
    TreeView->expandAll();
    // Connected once the items are filled, so that building them does not come through here. The
    // signal reports any change of an item, not just its tick, hence the comparison: a toggle is
    // made only when the tick and mask differ.
    connect(TreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        const int node = item->data(0, Qt::UserRole).toInt();
        const bool ticked = item->checkState(0) == Qt::Checked;
        if (ticked != (mask.State(node) == 1))
            ToggleNode(node);
    });

    auto* right = new QVBoxLayout;
    auto button = [this, right](QPushButton*& target, const char* name, const QString& text) {
        target = new QPushButton(text, this);
        target->setObjectName(name);
        right->addWidget(target);
    };
    button(btn_All, "btn_All", L("form_symbol", 63003, "Select &All"));
    button(btn_None, "btn_None", L("form_symbol", 63004, "&None"));
    button(btn_Font, "btn_Font", L("form_symbol", 63005, "&Font..."));
    button(btn_FgColor, "btn_FgColor", L("form_symbol", 63006, "Text &Color..."));
    button(btn_BgColor, "btn_BgColor", L("form_symbol", 63007, "&Back Color..."));
    button(menu_Startup, "menu_Startup", L("form_symbol", 63008, "Startup..."));
    right->addStretch();
    button(btn_Ok, "btn_Ok", L("cmd_general", 20101, "OK"));
    button(btn_Cancel, "btn_Cancel", L("cmd_general", 20102, "Cancel"));
    button(btn_Apply, "btn_Apply", L("cmd_general", 20107, "&Apply"));
    btn_Ok->setDefault(true);
    HelpSpeedButton = MakeHelpButton(this, 63001);
    right->addWidget(HelpSpeedButton);
    layout->addLayout(right);

    connect(btn_All, &QPushButton::clicked, this, [this] { SetAllTypes(true); });
    connect(btn_None, &QPushButton::clicked, this, [this] { SetAllTypes(false); });
    connect(btn_Font, &QPushButton::clicked, this, [this] {
        // On Cancel ok stays false, and both the tree's font and FontName keep their values.
        bool ok = false;
        QFont chosen = QFontDialog::getFont(&ok, TreeView->font(), this);
        if (ok) {
            TreeView->setFont(chosen);
            FontName = chosen.family().toStdString();
        }
    });
    // Both handlers below keep a copy of this. The target is a member of the form, so the
    // reference is good whenever a button is clicked. A cancelled dialog gives an invalid colour
    // and changes nothing.
    auto pickColour = [this](TColor& target, QPalette::ColorRole role) {
        QColor chosen = QColorDialog::getColor(TColorToQColor(target), this, {}, QColorDialog::DontUseNativeDialog);
        if (!chosen.isValid())
            return;
        target = ToTColor(chosen);
        QPalette p = TreeView->palette();
        p.setColor(role, chosen);
        TreeView->setPalette(p);
    };
    connect(btn_FgColor, &QPushButton::clicked, this, [this, pickColour] { pickColour(FgColor, QPalette::Text); });
    connect(btn_BgColor, &QPushButton::clicked, this, [this, pickColour] { pickColour(BgColor, QPalette::Base); });
    connect(menu_Startup, &QPushButton::clicked, this, [this] { ShowStartup(); });
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Apply leaves the dialog open, and does nothing while no OnApply is set.
    connect(btn_Apply, &QPushButton::clicked, this, [this] {
        if (OnApply)
            OnApply();
    });

    // The tree shows the options: font, colours, mask; the startup values are kept here.
    FgColor = o.SymbolFg;
    // Keeps the name from the options even when that font is not installed and the tree below
    // shows the default one, so that merely opening the form does not change the name.
    FontName = o.SymbolFontName;
    BgColor = o.SymbolBg;
    QPalette p = TreeView->palette();
    p.setColor(QPalette::Text, TColorToQColor(o.SymbolFg, Qt::black));
    p.setColor(QPalette::Base, TColorToQColor(o.SymbolBg, Qt::white));
    TreeView->setPalette(p);
    // The same rules as in the panel's ApplySymbolWindowOptions, so that this tree looks like the
    // panel's; a change there belongs here too.
    QFont treeFont(QString::fromStdString(o.SymbolFontName));
    if (!QFontInfo(treeFont).exactMatch())
        treeFont = QFont();
    treeFont.setPointSize(o.SymbolFontSize > 0 ? o.SymbolFontSize : 9);
    treeFont.setBold(o.SymbolFontStyle & 1);
    treeFont.setItalic(o.SymbolFontStyle & 2);
    TreeView->setFont(treeFont);
    // Has to come after the items are made, because ShowStates walks over them to set their ticks.
    SetTypeMask(static_cast<uint32_t>(o.SymbolType));
    ShowAtStartup = o.ShowSymbol;
    StartupSort = o.SymbolSort;
}

TSymbolPropertiesForm::~TSymbolPropertiesForm() {
    // If a newer form has taken the pointer over, the end of the older one must leave it alone.
    if (SymbolPropertiesForm == this)
        SymbolPropertiesForm = nullptr;
}

void TSymbolPropertiesForm::SetTypeMask(uint32_t value) {
    mask.SetTypeMask(value);
    ShowStates();
}

void TSymbolPropertiesForm::SetAllTypes(bool ticked) {
    mask.SetAllTypes(ticked);
    ShowStates();
}

// All rows are drawn again, not just this one, so that whatever mask has changed in other rows
// shows as well.
void TSymbolPropertiesForm::ToggleNode(int node) {
    mask.Toggle(node);
    ShowStates();
}

void TSymbolPropertiesForm::ShowStates() {
    // setCheckState emits itemChanged; blocking it spares a call of the handler for every row
    // whose tick changes.
    const QSignalBlocker block(TreeView);
    QTreeWidgetItemIterator it(TreeView);
    for (; *it; ++it) {
        const int node = (*it)->data(0, Qt::UserRole).toInt();
        (*it)->setCheckState(0, mask.State(node) == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

// The dialog works on its own widgets, so Cancel leaves both startup values as they were. When
// StartupDialog is set it is called in place of exec, and has to return QDialog::Accepted for the
// values to be taken.
void TSymbolPropertiesForm::ShowStartup() {
    TSymbolStartupForm dialog(this);
    // The box says hide and the field says show, so the value is turned round here and again when
    // it is read back.
    dialog.chk_Hide->setChecked(!ShowAtStartup);
    dialog.combox_Sort->setCurrentIndex(StartupSort == 1 ? 0 : StartupSort == 2 ? 1 : 2);
    const int result = StartupDialog ? StartupDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    ShowAtStartup = !dialog.chk_Hide->isChecked();
    const int index = dialog.combox_Sort->currentIndex();
    // The reverse of the conversion above: row 0 becomes order 1, row 1 becomes 2, and the last
    // row 0.
    StartupSort = index == 0 ? 1 : index == 1 ? 2 : 0;
}

/*
 * Shows jump candidates as rows of symbol, file and place and hands back the one the user accepts.
 * The caller adds the rows, sets the title, runs the dialog and then asks for the selected result.
 * Rows carry the address of the caller's TFindResult, not a copy, so that storage has to stay in
 * place until the choice has been read. The dialog enters itself in the global FindResultForm at
 * the end of its construction.
 */
#include "FindResultForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Language.h"
#include "Path.h"
#include "SymbolImages.h"

TFindResultForm* FindResultForm = nullptr;
QDialog* AllSymbolsForm = nullptr;

namespace {

constexpr int ResultRole = Qt::UserRole + 1;

QString L(const char* section, int id, const char* english) {
    return QString::fromStdString(LanguageText(section, id, english));
}

} // namespace

TFindResultForm::TFindResultForm(QWidget* owner) : QDialog(owner) {
    setObjectName("FindResultForm");
    setWindowTitle("Find Result");
    QFont font = this->font();
    SetDefaultGuiFont(font);
    setFont(font);
    resize(489, 330);
    auto* layout = new QVBoxLayout(this);
    label_Text = new QLabel(this);
    label_Text->setObjectName("label_Text");
    layout->addWidget(label_Text);
    ListView = new QTreeWidget(this);
    ListView->setObjectName("ListView");
    ListView->setRootIsDecorated(false);
    ListView->setIconSize(QSize(12, 12));
    ListView->setColumnCount(3);
    ListView->setHeaderLabels({L("form_findresult", 65004, "Symbol"), L("form_findresult", 65005, "File"),
                               L("form_findresult", 65006, "(Ln,Col)")});
    ListView->setColumnWidth(0, 300);
    ListView->setColumnWidth(1, 100);
    ListView->setColumnWidth(2, 80);
    layout->addWidget(ListView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_OK = new QPushButton(L("form_findresult", 65007, "Select"), this);
    btn_OK->setObjectName("btn_OK");
    btn_OK->setDefault(true);
    btn_Cancel = new QPushButton(L("cmd_general", 20102, "Cancel"), this);
    btn_Cancel->setObjectName("btn_Cancel");
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    connect(btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    FindResultForm = this;
}

// The global is cleared only when it still names this dialog, so one that was made later keeps its
// own entry.
TFindResultForm::~TFindResultForm() {
    if (FindResultForm == this)
        FindResultForm = nullptr;
}

void TFindResultForm::AddResult(const std::string& text, int image, const std::string& file, int line, int column,
                                const TFindResult* result) {
    auto* item = new QTreeWidgetItem(ListView);
    item->setText(0, QString::fromStdString(text));
    // A negative image leaves the row without an icon.
    if (image >= 0)
        item->setIcon(0, QIcon(SymbolImage(image)));
    // The row shows the bare file name; the full path stays reachable through the stored result.
    item->setText(1, QString::fromStdString(ExtractFileName(file)));
    item->setText(2, QString("(%1,%2)").arg(line).arg(column));
    item->setData(0, ResultRole, QVariant::fromValue(reinterpret_cast<quintptr>(result)));
}

void TFindResultForm::SetTitle(int kind, const std::string& word, int count) {
    static const char* const titles[] = {"Find Definition", "Find Declaration", "Find Reference"};
    // A kind outside 0 to 2 falls back to Find Definition. The same index picks the English title
    // and the text id, so kind 2 gives id 65003 and "Find Reference".
    const int k = kind >= 0 && kind <= 2 ? kind : 0;
    setWindowTitle(L("form_findresult", 65001 + k, titles[k]));
    QString label = L("form_findresult", 65008, "%s - %d candidates.");
    label.replace("%s", QString::fromStdString(word));
    label.replace("%d", QString::number(count));
    label_Text->setText(label);
    if (ListView->topLevelItemCount() > 0)
        ListView->setCurrentItem(ListView->topLevelItem(0));
}

const TFindResult* TFindResultForm::GetSelectedResult() const {
    if (ListView->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* item = ListView->currentItem();
    if (!item)
        item = ListView->topLevelItem(0);
    return reinterpret_cast<const TFindResult*>(item->data(0, ResultRole).value<quintptr>());
}

// Selecting the first row at show time covers rows added after SetTitle, and the focus lets the
// arrow keys move through the list at once. It also replaces a selection made before the show.
void TFindResultForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ListView->setFocus();
    if (ListView->topLevelItemCount() > 0)
        ListView->setCurrentItem(ListView->topLevelItem(0));
}

/*
 * Shows a table of the 128 ASCII codes and inserts the chosen one as text. The constructor adds
 * one row per code in ascending order, so a row's index is its code, and the other methods rely on
 * that. A change of selection runs ListViewClick, which stores the code in selected and captions
 * the four buttons. ButtonClick makes the text anew from selected and hands it to the insert
 * callback. Sorting or skipping rows would break this link.
 */
#include "AscChart.h"

#include <fstream>
#include <sstream>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "HelpButton.h"
#include "Language.h"
#include "Path.h"

// Five fields such as "9 11 9 HT Tab" give 9, 11, 9 and "Tab"; the fourth is dropped, as the
// description comes from the last. Missing fields stay empty.
TAsciiRow ParseAsciiLine(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string f; in >> f;)
        fields.push_back(f);
    TAsciiRow row;
    if (fields.size() > 0)
        row.Decimal = fields[0];
    if (fields.size() > 1)
        row.Octal = fields[1];
    if (fields.size() > 2)
        row.Hex = fields[2];
    if (fields.size() > 3)
        row.Description = fields.back();
    return row;
}

// The order matches the button indexes: 65 gives "A", "65", "101" and "41". Code 0 gives an empty
// first text instead of a string holding a null character.
std::vector<std::string> AsciiButtonTexts(int code) {
    const unsigned char c = static_cast<unsigned char>(code);
    char octal[8], hex[8];
    std::snprintf(octal, sizeof octal, "%o", c);
    std::snprintf(hex, sizeof hex, "%X", c);
    return {c == 0 ? std::string() : std::string(1, static_cast<char>(c)), std::to_string(c), octal, hex};
}

// Inside the body, insert names the parameter, already moved from. The buttons go through
// ButtonClick, which uses the member.
TASCForm::TASCForm(QWidget* owner, const std::string& installDir, std::function<void(const std::string&)> insert)
    : QDialog(owner), insert(std::move(insert)) {
    setObjectName("ASCForm");
    setWindowTitle(QString::fromStdString(LanguageText("form_ascii", 42001, "ASCII Chart")));
    auto* layout = new QVBoxLayout(this);
    ListView = new QTreeWidget(this);
    ListView->setObjectName("ListView");
    ListView->setRootIsDecorated(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char* titles[] = {"Char", "Decimal", "Octal", "Hex", "Description"};
    const int widths[] = {41, 65, 65, 65, 179};
    QStringList header;
    // The column titles take the text numbers 42002 to 42006; 42007 is the Close button's.
    for (int i = 0; i < 5; ++i)
        header << QString::fromStdString(LanguageText("form_ascii", 42002 + i, titles[i]));
    ListView->setHeaderLabels(header);
    for (int i = 0; i < 5; ++i)
        ListView->setColumnWidth(i, widths[i]);
    layout->addWidget(ListView);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        Buttons[i] = new QPushButton(this);
        Buttons[i]->setObjectName(QString("Button%1").arg(i + 1));
        // Keeps Enter in the list from pressing an insert button.
        Buttons[i]->setAutoDefault(false);
        connect(Buttons[i], &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
        row->addWidget(Buttons[i]);
    }
    layout->addLayout(row);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setObjectName("btn_Close");
    close->button(QDialogButtonBox::Close)->setText(QString::fromStdString(LanguageText("form_ascii", 42007, "Close")));
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    HelpSpeedButton = MakeHelpButton(this, 42001);
    layout->addLayout(HelpButtonRow(HelpSpeedButton, close));
    resize(460, 420);

    // A missing file leaves the list empty.
    std::ifstream file(JoinPath(installDir, "ascii.dat"));
    if (file) {
        std::string line;
        // Always 128 rows, even from a shorter file. At the end of the file getline may leave the
        // previous line in place, so it is cleared; otherwise the last description would repeat.
        for (int k = 0; k < 128; ++k) {
            if (!std::getline(file, line))
                line.clear();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const TAsciiRow r = ParseAsciiLine(line);
            // Control characters show as nothing in the Char column.
            const QString shown = k < 32 || k == 127 ? QString() : QString(QChar(k));
            ListView->addTopLevelItem(
                new QTreeWidgetItem({shown, QString::fromStdString(r.Decimal), QString::fromStdString(r.Octal),
                                     QString::fromStdString(r.Hex), QString::fromStdString(r.Description)}));
        }
    }
    // Following the selection instead of clicks lets the arrow keys update the buttons too.
    connect(ListView, &QTreeWidget::itemSelectionChanged, this, &TASCForm::ListViewClick);
}

// The first showing selects code 0, a later one keeps the current row. The direct call sets up the
// buttons even when no selection signal comes, as with an empty list.
void TASCForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ListView->setFocus();
    if (ListView->topLevelItemCount() > 0 && !ListView->currentItem())
        ListView->setCurrentItem(ListView->topLevelItem(0));
    ListViewClick();
}

void TASCForm::ListViewClick() {
    QTreeWidgetItem* item = ListView->currentItem();
    // A row can be current without being selected, for instance after Ctrl+click; that counts as
    // no choice.
    selected = item && item->isSelected() ? ListView->indexOfTopLevelItem(item) : -1;
    // No row chosen: the buttons have nothing to insert.
    const std::vector<std::string> texts = selected >= 0 ? AsciiButtonTexts(selected) : std::vector<std::string>(4);
    for (int i = 0; i < 4; ++i) {
        Buttons[i]->setEnabled(selected >= 0);
        // "&" would be a hot key; the button shows it as it is.
        QString caption = QString::fromStdString(texts[static_cast<size_t>(i)]);
        caption.replace("&", "&&");
        Buttons[i]->setText(caption);
    }
}

// Works from the code, not the caption, whose ampersand is doubled: code 38 shows "&&" as its
// caption text but inserts a single "&". The number forms of 10 and 13 go in as digits.
void TASCForm::ButtonClick(int index) {
    if (selected < 0 || !insert)
        return;
    std::string text = AsciiButtonTexts(selected)[static_cast<size_t>(index)];
    // A line feed or carriage return goes in as a line break.
    if (index == 0 && (selected == 10 || selected == 13))
        text = "\r\n";
    insert(text);
}

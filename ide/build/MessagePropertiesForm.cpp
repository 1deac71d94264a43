/*
 * Lets the user edit a working copy of the message styles on two pages, build output and find
 * output, and shows the effect at once in a sample list. A button asks Record for the style it
 * acts on, EditFont or EditColor writes into that style, and FillSample rebuilds the list, which
 * TSampleDelegate draws straight from Styles. The constructor makes the widgets before it fills
 * the sample, because FillSample touches the pages, the list and the Apply button. Results leave
 * through the apply callback or by the caller reading Styles.
 */
#include "MessagePropertiesForm.h"

#include "HelpButton.h"
#include "Language.h"
#include "MessagePainting.h"
#include "SynColors.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QString T(int id, const char* english) {
    return QString::fromStdString(LanguageText("form_msgprop", id, english));
}

constexpr int TagRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// The sample list draws each line as the message window would, at the height its kind gives.
class TSampleDelegate : public QStyledItemDelegate {
public:
    explicit TSampleDelegate(TMessagePropertiesForm& form) : QStyledItemDelegate(&form), form(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        TMessageLine line{index.data(Qt::DisplayRole).toString().toStdString(), index.data(TagRole).toInt()};
        DrawMessageLine(*painter, form.Styles, form.PageControl->currentIndex() == 0, line, option.rect,
                        option.state & QStyle::State_Selected, 0, option.palette);
    }
    // Only the height stored by FillSample counts; the stored width is 0. A font edit therefore
    // changes the line heights through a refill, not through a mere repaint.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {option.rect.width(), index.data(Qt::SizeHintRole).toSize().height()};
    }

private:
    TMessagePropertiesForm& form;
};

} // namespace

TMessagePropertiesForm::TMessagePropertiesForm(QWidget* owner, const TMessageFormModel& model,
                                               std::function<void(const TMessageStyles&)> apply)
    : QDialog(owner), apply(std::move(apply)) {
    setObjectName("MessagePropertiesForm");
    setWindowTitle(T(70001, "Message Properties"));
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    layout->addWidget(PageControl);
    BuildPage(0);
    BuildPage(1);
    auto* sampleLabel = new QLabel(T(70019, "&Sample:"), this);
    layout->addWidget(sampleLabel);
    listbox_Sample = new QListWidget(this);
    listbox_Sample->setObjectName("listbox_Sample");
    listbox_Sample->setItemDelegate(new TSampleDelegate(*this));
    listbox_Sample->setMinimumSize(560, 150);
    sampleLabel->setBuddy(listbox_Sample);
    layout->addWidget(listbox_Sample);
    auto* buttons = new QHBoxLayout;
    btn_Ok = new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20101, "OK")), this);
    btn_Cancel = new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20102, "Cancel")), this);
    btn_Apply = new QPushButton(QString::fromStdString(LanguageText("cmd_general", 20107, "&Apply")), this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Cancel->setObjectName("btn_Cancel");
    btn_Apply->setObjectName("btn_Apply");
    btn_Ok->setDefault(true);
    HelpSpeedButton = MakeHelpButton(this, 70001);
    buttons->addWidget(HelpSpeedButton);
    buttons->addStretch();
    for (QPushButton* b : {btn_Ok, btn_Cancel, btn_Apply})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // this->apply is the member; the bare name would mean the constructor's parameter, which has
    // been moved from.
    connect(btn_Apply, &QPushButton::clicked, this, [this] { this->apply(Styles); });
    // Connected only after the pages are in: adding the first tab already emits currentChanged,
    // and FillSample would then use a list and an Apply button that do not exist yet.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { FillSample(); });
    connect(listbox_Sample, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { SampleClicked(listbox_Sample->row(item)); });

    // 1.-4. The copies, the sample, the radio buttons, the first type selected.
    Styles = model.Styles;
    FillSample();
    (Styles.RichText ? Pages[0].RichText : Pages[0].PlainText)->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to enable the right
    // controls. It also writes the button's state back into Styles, which is why the button is set
    // first.
    RadioClicked(0);
    (Styles.FIFRichText ? Pages[1].RichText : Pages[1].PlainText)->setChecked(true);
    RadioClicked(1);
    for (const TPage& page : Pages)
        page.Types->setCurrentRow(0);
}

// Builds either page from one layout. The handlers capture index by value, not the local page
// reference or the build flag, since they run long after this call has returned.
void TMessagePropertiesForm::BuildPage(int index) {
    TPage& page = Pages[index];
    const bool build = index == 0;
    page.Tab = new QWidget;
    page.Tab->setObjectName(build ? "tab_BuildOutput" : "tab_FindInFiles");
    PageControl->addTab(page.Tab, build ? T(70002, "Build Output") : T(70003, "Find In Files Output"));
    auto* grid = new QGridLayout(page.Tab);
    auto button = [&](const char* buildName, const char* findName, int id, const char* caption) {
        auto* b = new QPushButton(T(id, caption), page.Tab);
        b->setObjectName(build ? buildName : findName);
        return b;
    };
    page.PlainText = new QRadioButton(T(70004, "&Plain Text"), page.Tab);
    page.PlainText->setObjectName(build ? "rbtn_PlainText" : "rbtn_FIFPlainText");
    page.RichText = new QRadioButton(T(70008, "&Rich Text"), page.Tab);
    page.RichText->setObjectName(build ? "rbtn_RichText" : "rbtn_FIFRichText");
    page.Font = button("btn_Font", "btn_FIFFont", 70005, "&Font...");
    page.Fore = button("btn_Fore", "btn_FIFFore", 70006, "&Text Color...");
    page.Back = button("btn_Back", "btn_FIFBack", 70007, "&Back Color...");
    page.TypeLabel = new QLabel(T(70009, "&Message Type:"), page.Tab);
    page.Types = new QListWidget(page.Tab);
    page.Types->setObjectName(build ? "listbox_MsgTypes" : "listbox_FIFMsgTypes");
    page.TypeLabel->setBuddy(page.Types);
    page.RichFont = button("btn_RichFont", "btn_FIFRichFont", 70016, "F&ont");
    page.RichFore = button("btn_RichFore", "btn_FIFRichFore", 70017, "Text &Color...");
    page.RichBack = button("btn_RichBack", "btn_FIFRichBack", 70018, "Bac&k Color...");
    if (build) {
        const std::pair<int, const char*> items[] = {{70010, "Head"},    {70011, "Description"}, {70012, "Output"},
                                                     {70013, "Warning"}, {70014, "Error"},       {70015, "User"}};
        const TMessageKind kinds[] = {TMessageKind::Head,    TMessageKind::Desc,  TMessageKind::Output,
                                      TMessageKind::Warning, TMessageKind::Error, TMessageKind::User};
        for (size_t i = 0; i < 6; ++i) {
            auto* item = new QListWidgetItem(T(items[i].first, items[i].second), page.Types);
            // The row carries its kind as a number, so Record does not depend on the order of the
            // rows. SampleClicked does: its tables hold row numbers and must follow a change of
            // this order.
            item->setData(KindRole, static_cast<int>(kinds[i]));
        }
    } else {
        const std::pair<int, const char*> items[] = {{70020, "Outline"}, {70011, "Description"}, {70012, "Output"}};
        const TFindStyle kinds[] = {fsOutline, fsDesc, fsOutput};
        for (size_t i = 0; i < 3; ++i) {
            auto* item = new QListWidgetItem(T(items[i].first, items[i].second), page.Types);
            item->setData(KindRole, static_cast<int>(kinds[i]));
        }
    }
    grid->addWidget(page.PlainText, 0, 0);
    grid->addWidget(page.Font, 1, 0);
    grid->addWidget(page.Fore, 2, 0);
    grid->addWidget(page.Back, 3, 0);
    grid->addWidget(page.RichText, 0, 1);
    grid->addWidget(page.TypeLabel, 1, 1);
    grid->addWidget(page.Types, 2, 1, 3, 1);
    grid->addWidget(page.RichFont, 1, 2);
    grid->addWidget(page.RichFore, 2, 2);
    grid->addWidget(page.RichBack, 3, 2);

    connect(page.PlainText, &QRadioButton::clicked, this, [this, index] { RadioClicked(index); });
    connect(page.RichText, &QRadioButton::clicked, this, [this, index] { RadioClicked(index); });
    // Here what is 0 for the font, 1 for the text colour and 2 for the back colour. The style is
    // looked up at the click, so the rich-text buttons follow the type selected at that moment.
    auto edit = [this, index](QPushButton* b, bool rich, int what) {
        connect(b, &QPushButton::clicked, this, [this, index, rich, what] {
            TMessageStyle* record = Record(index, rich);
            if (!record)
                return;
            if (what == 0)
                EditFont(*record);
            else
                EditColor(what == 1 ? record->Fg : record->Bg);
        });
    };
    edit(page.Font, false, 0);
    edit(page.Fore, false, 1);
    edit(page.Back, false, 2);
    edit(page.RichFont, true, 0);
    edit(page.RichFore, true, 1);
    edit(page.RichBack, true, 2);
}

// Serves both radio buttons of a page: the mode is read from RichText, whichever was clicked, and
// stored in the page's own switch in Styles. The controls of the other mode are disabled, so an
// edit cannot go to a style the page is not using.
void TMessagePropertiesForm::RadioClicked(int index) {
    TPage& page = Pages[index];
    const bool rich = page.RichText->isChecked();
    (index == 0 ? Styles.RichText : Styles.FIFRichText) = rich;
    for (QWidget* w : std::initializer_list<QWidget*>{page.Font, page.Fore, page.Back})
        w->setEnabled(!rich);
    for (QWidget* w :
         std::initializer_list<QWidget*>{page.TypeLabel, page.Types, page.RichFont, page.RichFore, page.RichBack})
        w->setEnabled(rich);
    FillSample();
}

// Returns a pointer into Styles, so what the editors write through it is in the working copy at
// once. Only the rich-text case can give null.
TMessageStyle* TMessagePropertiesForm::Record(int index, bool rich) {
    if (!rich)
        return index == 0 ? &Styles.BuildStyle(TMessageKind::Default) : &Styles.Find[fsDefault];
    QListWidgetItem* item = Pages[index].Types->currentItem();
    if (!item)
        return nullptr;
    const int kind = item->data(KindRole).toInt();
    return index == 0 ? &Styles.BuildStyle(static_cast<TMessageKind>(kind)) : &Styles.Find[kind];
}

// Family, size and style are replaced together; a cancelled dialog leaves both the record and the
// sample as they were.
void TMessagePropertiesForm::EditFont(TMessageStyle& record) {
    const QFont initial = StyleFont(record);
    std::optional<QFont> chosen;
    if (FontDialog) {
        chosen = FontDialog(initial);
    } else {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, initial, this, QString(), QFontDialog::FontDialogOptions());
        if (ok)
            chosen = font;
    }
    if (!chosen)
        return;
    record.FontName = chosen->family().toStdString();
    // A font sized in pixels reports a point size of -1; the record's old size is kept then.
    record.FontSize = chosen->pointSize() > 0 ? chosen->pointSize() : record.FontSize;
    // Adds 1 for bold and 2 for italic, so bold italic gives 3; other attributes, such as
    // underline, are dropped.
    record.FontStyle = (chosen->bold() ? 1 : 0) | (chosen->italic() ? 2 : 0);
    FillSample();
}

void TMessagePropertiesForm::EditColor(TColor& color) {
    std::optional<TColor> chosen;
    if (ColorDialog) {
        chosen = ColorDialog(color);
    } else {
        const QColor picked = QColorDialog::getColor(TColorToQColor(color, Qt::white), this);
        if (picked.isValid())
            chosen = QColorToTColor(picked);
    }
    if (!chosen)
        return;
    color = *chosen;
    FillSample();
}

// Finds the style for SampleKind and measures that style's font, so SampleKind must be set before
// the call. With Styles.RichText off, the default style is measured whatever the kind.
int TMessagePropertiesForm::SampleHeight(const std::string& text) const {
    TMessageKind kind = TMessageKind::Default;
    if (Styles.RichText) {
        switch (SampleKind) {
        case 1:
            kind = TMessageKind::Head;
            break;
        case 2:
            kind = TMessageKind::Desc;
            break;
        case 3:
            // Output lines are told apart by the mark in their text: the sample's "[Error] ..."
            // line comes in as kind 3 and is measured with the Error style, an empty one with the
            // Output style.
            kind = text.find("[Warning]") != std::string::npos ? TMessageKind::Warning
                   : text.find("[Error]") != std::string::npos ? TMessageKind::Error
                                                               : TMessageKind::Output;
            break;
        case 4:
            kind = TMessageKind::User;
            break;
        default:
            break;
        }
    }
    // Measures a fixed text instead of the line's own, so an empty line is as high as a full one.
    // A box of 14 pixels gives a line of 17.
    return QFontMetrics(StyleFont(Styles.BuildStyle(kind))).boundingRect("fg").height() + 3;
}

// Rebuilds the current page's lines from scratch, because their stored heights depend on the
// styles. Clearing the list loses the current row, so that is saved first.
void TMessagePropertiesForm::FillSample() {
    const int selected = listbox_Sample->currentRow();
    listbox_Sample->setUpdatesEnabled(false);
    listbox_Sample->clear();
    // SampleKind is set first because SampleHeight reads it. The order of the calls is the order
    // of the lines, on which the tables in SampleClicked rely.
    auto add = [this](const std::string& text, int tag, int kind) {
        SampleKind = kind;
        auto* item = new QListWidgetItem(QString::fromStdString(text), listbox_Sample);
        item->setData(TagRole, tag);
        item->setData(Qt::SizeHintRole, QSize(0, SampleHeight(text)));
    };
    if (PageControl->currentIndex() == 0) {
        using K = TMessageKind;
        const std::pair<const char*, K> lines[] = {
            {"--------------------Configuration: mingw - CUI Debug, Buidler Type: MinGW--------------------", K::Head},
            {"", K::Head},
            {"Compiling C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled10.cpp...", K::Desc},
            {"Terminating...", K::User},
            {"[Error] C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled10.cpp:4: `main' must return `int'", K::Output},
            {"[Warning] C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled10.cpp:5: warning: initialization to `int' from "
             "`double'",
             K::Output},
            {"", K::Output},
            {"Complete Compile C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled10.cpp: 1 error(s), 1 warning(s)", K::Desc}};
        for (const auto& [text, kind] : lines)
            add(text, static_cast<int>(kind), static_cast<int>(kind));
    } else {
        const std::string match = "C:\\PROGRA~1\\QUARVE~1.5\\temp\\Untitled01.cpp:3:int main(int argc, char *argv[])";
        const int desc = static_cast<int>(TMessageKind::Desc), output = static_cast<int>(TMessageKind::Output);
        add("Searching for \"int\" in files...", 0, desc);
        add(match, 196653, output);
        add(match, 196662, output);
        add("Complete search 1 file(s), 2 occurrence(s) have been found.", 0, desc);
    }
    // The other page may have fewer lines: row 6 of the build sample has no counterpart among the
    // four find lines, so the current row becomes -1, none.
    listbox_Sample->setCurrentRow(selected < listbox_Sample->count() ? selected : -1);
    listbox_Sample->setUpdatesEnabled(true);
    // The edits and the mode changes all end in this method, so Apply is turned on here for them.
    btn_Apply->setEnabled(true);
}

void TMessagePropertiesForm::SampleClicked(int index) {
    static const int build[8] = {0, 0, 1, 5, 4, 3, 2, 1}; // rows of Head, Description, Output, Warning, Error, User
    static const int find[4] = {1, 0, 0, 1};              // rows of Outline, Description, Output
    const int page = PageControl->currentIndex();
    if (index < 0 || index >= (page == 0 ? 8 : 4))
        return;
    Pages[page].Types->setCurrentRow(page == 0 ? build[index] : find[index]);
}

// The constructor's own FillSample calls leave Apply enabled, so it is turned off at each show and
// waits for the next refill.
void TMessagePropertiesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    btn_Apply->setEnabled(false);
}

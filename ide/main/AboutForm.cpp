/*
 * Builds two fixed-size dialogs, one with program details and one crediting the authors, which
 * opens from inside the first. Plain labels send no click signal, so the constructor of TAboutForm
 * installs the form as event filter on its picture and its two link labels. eventFilter then turns
 * their mouse events into calls of the click handlers. The link handlers pass the label's text to
 * the desktop, while the picture's handler runs the author box in a nested modal loop.
 */
#include "AboutForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "HelperfunctionsGui.h"
#include "Pictures.h"

// Set by ImageDblClick while the author box is open, and null again once it has closed.
TAboutAuthorForm* AboutAuthorForm = nullptr;

namespace {

// Needs the dialog's final size, so both constructors call it last. An owner at 0,0 of 1000 by 800
// has its centre at 499,399; a dialog of 398 by 280 has its own at 198,139, so it moves to
// 301,260. Without an owner the position is left alone.
void CentreOn(QWidget* dialog, QWidget* owner) {
    QWidget* main = owner ? owner->window() : nullptr;
    if (main)
        dialog->move(main->geometry().center() - dialog->rect().center());
}

// Gives the look of a link and nothing more: the caller must install an event filter to make it
// react.
QLabel* LinkLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(pal);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

// A line of text that wraps rather than running into the border in a box of fixed size.
QLabel* TextLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TAboutAuthorForm::TAboutAuthorForm(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutAuthorForm");
    setWindowTitle("About Author");
    setFixedSize(302, 144);
    auto* grid = new QGridLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(AuthorPicture());
    grid->addWidget(picture, 0, 0, 2, 1);
    grid->addWidget(TextLine("Written by the Quarvel team.", this), 0, 1);
    grid->addWidget(TextLine("Thanks to everyone\nwho tried it out.", this), 1, 1);
    btn_Ok = new QPushButton("OK", this);
    btn_Ok->setObjectName("btn_Ok");
    btn_Ok->setDefault(true);
    grid->addWidget(btn_Ok, 2, 1, Qt::AlignRight);
    connect(btn_Ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->setColumnStretch(1, 1); // the text takes the room the picture leaves
    CentreOn(this, owner);
}

TAboutForm::TAboutForm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint) {
    setObjectName("AboutForm");
    setWindowTitle("About Quarvel");
    setFixedSize(398, 280);
    auto* grid = new QGridLayout(this);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    Image->setPixmap(CachedEmblemPicture(32));
    Image->installEventFilter(this);
    grid->addWidget(Image, 0, 0, Qt::AlignTop);
    auto* title = new QLabel("Quarvel", this);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    grid->addWidget(title, 0, 1);
    grid->addWidget(TextLine("An integrated development environment\nfor C and C++.", this), 1, 1);
    auto* version = new QLabel("Version 4.0", this);
    QFont vf = version->font();
    vf.setBold(true);
    version->setFont(vf);
    grid->addWidget(version, 2, 1);
    grid->addWidget(TextLine("Built with Qt for Linux.", this), 3, 1);
    grid->addWidget(TextLine("Free software: share it and improve it.", this), 4, 1);
    grid->addWidget(new QLabel("Support:", this), 5, 1);
    label_EMail = LinkLabel("support@quarvel.invalid", this);
    label_EMail->setObjectName("label_EMail");
    label_EMail->installEventFilter(this);
    grid->addWidget(label_EMail, 6, 1);
    label_Site = LinkLabel("https://quarvel.invalid/", this);
    label_Site->setObjectName("label_Site");
    label_Site->installEventFilter(this);
    grid->addWidget(label_Site, 7, 1);
    btn_Close = new QPushButton("OK", this);
    btn_Close->setObjectName("btn_Close");
    btn_Close->setDefault(true);
    grid->addWidget(btn_Close, 8, 1, Qt::AlignRight);
    connect(btn_Close, &QPushButton::clicked, this, &TAboutForm::btn_CloseClick);
    grid->setColumnStretch(1, 1);
    // Runs after the child widgets exist; the form's font passes down to them, except for what
    // they set themselves, such as the title's bold.
    FormCreate();
    CentreOn(this, owner);
}

void TAboutForm::FormCreate() {
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
}

// exec returns when the box closes. Deleting it here keeps repeated double clicks from piling up
// boxes, which as children would otherwise live as long as this form.
void TAboutForm::ImageDblClick() {
    AboutAuthorForm = new TAboutAuthorForm(this);
    AboutAuthorForm->exec();
    delete AboutAuthorForm;
    AboutAuthorForm = nullptr;
}

// The label's text doubles as the address, so changing what is shown changes where the mail goes.
void TAboutForm::label_EMailClick() {
    QDesktopServices::openUrl(QUrl("mailto:" + label_EMail->text()));
}

void TAboutForm::label_SiteClick() {
    QDesktopServices::openUrl(QUrl(label_Site->text()));
}

void TAboutForm::btn_CloseClick() {
    accept();
}

// True ends the handling of an event here; the rest goes on to QDialog. The releases that belong
// to a double click on the picture match neither link and pass through.
bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image && event->type() == QEvent::MouseButtonDblClick) {
        ImageDblClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == label_EMail) {
            label_EMailClick();
            return true;
        }
        if (watched == label_Site) {
            label_SiteClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

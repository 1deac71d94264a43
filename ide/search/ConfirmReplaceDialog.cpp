#include "ConfirmReplaceDialog.h"

#include <algorithm>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "Language.h"

QRect PlaceConfirmDialog(const QRect& editorRect, const QRect& screen, int x, int lineTop, int lineBottom,
                         const QSize& frame) {
    const int w = editorRect.width(), width = frame.width(), height = frame.height();
    int left = x;
    if (width >= w)
        left = editorRect.left() - (width - w) / 2;
    else if (editorRect.left() + w < x + width)
        left = editorRect.left() + w - width;
    const int lowerThird = editorRect.top() + static_cast<int>(static_cast<long long>(editorRect.height()) * 2 / 3);
    const int above = lineTop - height - 4, below = lineBottom + 4;
    const int roomAbove = above - screen.top(), roomBelow = screen.bottom() + 1 - (below + height);
    bool up = lineBottom > lowerThird;
    // A window that does not fit on the screen is pushed back onto it, over the line.
    if (up ? roomAbove < 0 : roomBelow < 0)
        up = roomAbove >= roomBelow;
    return QRect(left, up ? above : below, width, height);
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("ConfirmReplaceDialog");
    setWindowTitle(QString::fromStdString(LanguageText("form_confirm_replace", 33001, "Confirm replace")));
    resize(328, 98);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName("Image1");
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblConfirmation = new QLabel(this);
    lblConfirmation->setObjectName("lblConfirmation");
    lblConfirmation->setWordWrap(true);
    row->addWidget(image);
    row->addWidget(lblConfirmation, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    struct TButton {
        const char* name;
        int id;
        const char* caption;
        int result;
    };
    const TButton list[] = {{"btnReplace", 20103, "&Yes", 6},
                            {"btnSkip", 20104, "&No", 7},
                            {"btnCancel", 20102, "Cancel", 2},
                            {"btnReplaceAll", 20105, "Yes to &all", 10}};
    for (const TButton& b : list) {
        auto* button = new QPushButton(QString::fromStdString(LanguageText("cmd_general", b.id, b.caption)), this);
        button->setObjectName(b.name);
        button->setDefault(b.result == 6);
        buttons->addWidget(button);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    layout->addLayout(buttons);
}

void TConfirmReplaceDialog::PrepareShow(const QRect& editorRect, int x, int lineTop, int lineBottom,
                                        const std::string& prompt) {
    lblConfirmation->setText(QString::fromStdString(prompt));
    // The size the prompt needs: a long one wraps to more lines.
    const int w = std::max(width(), layout()->totalMinimumSize().width());
    const QSize client(w, std::max(height(), layout()->totalHeightForWidth(w)));
    // The frame's margins are known once the window has been shown; before, the title bar is estimated.
    QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (margins.isNull())
        margins.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QScreen* screen = QGuiApplication::screenAt(editorRect.center());
    const QRect frame = PlaceConfirmDialog(editorRect, (screen ? screen : this->screen())->availableGeometry(), x,
                                           lineTop, lineBottom, client.grownBy(margins));
    resize(client);
    // Below the line the frame's top is placed, above it the client's bottom, so that a title bar taller than the
    // estimate grows away from the line.
    if (frame.top() > lineBottom)
        move(frame.topLeft());
    else
        setGeometry(frame.marginsRemoved(margins));
}

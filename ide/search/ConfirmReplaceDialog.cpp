#include "ConfirmReplaceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Language.h"

QRect PlaceConfirmDialog(const QRect& editorRect, int x, int lineTop, int lineBottom, int width, int height) {
    const int w = editorRect.width();
    int left = x;
    if (width >= w)
        left = editorRect.left() - (width - w) / 2;
    else if (editorRect.left() + w < x + width)
        left = editorRect.left() + w - width;
    const int lowerThird = editorRect.top() + static_cast<int>(static_cast<long long>(editorRect.height()) * 2 / 3);
    const int top = lineBottom > lowerThird ? lineTop - height - 4 : lineBottom + 4;
    return QRect(left, top, width, height);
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
    setGeometry(PlaceConfirmDialog(editorRect, x, lineTop, lineBottom, width(), height()));
}

#pragma once
// The About box and the About Author box that a double click on its picture opens.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutAuthorForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutAuthorForm(QWidget* owner);
    QPushButton* btn_Ok = nullptr;
};

extern TAboutAuthorForm* AboutAuthorForm;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner);

    void ImageDblClick();
    void label_EMailClick();
    void label_SiteClick();
    void btn_CloseClick();

    QLabel* Image = nullptr;
    QLabel* label_EMail = nullptr;
    QLabel* label_Site = nullptr;
    QPushButton* btn_Close = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
};

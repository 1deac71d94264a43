#pragma once
// The "Add Library" dialog: a library name, or a library file chosen with "..." (kept as its full path, which
// the build passes to the linker as the file itself).
#include <string>

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAddLibararyForm : public QDialog {
    Q_OBJECT
public:
    // libraryFilter: the main window's library filter ("description|patterns|...").
    TAddLibararyForm(QWidget* owner, std::string libraryFilter);
    ~TAddLibararyForm() override;

    QLabel* label_LibName = nullptr;
    QLineEdit* edit_LibName = nullptr;
    QPushButton* btn_Browse = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_BrowseClick();

private:
    std::string libraryFilter;
};

extern TAddLibararyForm* AddLibararyForm;

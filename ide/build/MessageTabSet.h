#pragma once
// The message window's page tabs: flat tabs of 16 pixels, the current one on the base colour, the others on the
// button colour, each text centred between 8 pixels of padding. Drawn here rather than by a style sheet, which
// would put the bar under the style-sheet style and re-polish it for every tab added at the start.
#include <QTabBar>

#include <utility>
#include <vector>

class QToolButton;

class TMessageTabSet : public QTabBar {
    Q_OBJECT
public:
    static constexpr int TabHeight = 16;
    static constexpr int TextPadding = 8;

    explicit TMessageTabSet(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The measured text widths in the current font.
    mutable std::vector<std::pair<QString, int>> widths;

    int TextWidth(const QString& text) const;
    // The tab bar's own scroll button of that name while it is shown (the tabs do not fit), else null.
    const QToolButton* ShownScrollButton(const char* name) const;
    void DrawTab(QPainter& painter, int index) const;
    void DrawTears(QPainter& painter);
};

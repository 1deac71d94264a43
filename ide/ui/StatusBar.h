#pragma once
// A status bar of fixed panels in the manner of the class library's: each panel has a width, a text, a bevel
// and an alignment, or is drawn by its owner. A fill painted "directly" (a progress bar) is shown until the
// next repaint of the bar, which removes it.
#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

enum class TPanelBevel { Lowered, None, Raised };

struct TStatusPanel {
    QString Text;
    int Width = 50;
    TPanelBevel Bevel = TPanelBevel::Lowered;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool OwnerDraw = false;
};

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);

    void SetPanels(std::vector<TStatusPanel> panels);
    int PanelCount() const { return static_cast<int>(panels.size()); }
    TStatusPanel& Panel(int index) { return panels.at(index); }
    const TStatusPanel& Panel(int index) const { return panels.at(index); }
    void SetPanelText(int index, const QString& text);
    void SetPanelBevel(int index, TPanelBevel bevel);
    void SetPanelWidth(int index, int width);
    // The panel's rectangle in bar coordinates.
    QRect PanelRect(int index) const;
    // The width of a panel that shows text whole.
    int PanelWidthFor(const QString& text) const;

    // Paints a fill now; it lasts until the next repaint.
    void FillDirect(const QRect& rect, const QColor& color);
    std::optional<QRect> DirectFill() const { return directFill; }
    // Repaints the whole bar at once (which removes a direct fill), or one panel with the window's next paint.
    void RepaintAll();
    void RepaintPanel(int index);

    std::function<void(QPainter&, int, const QRect&)> OnDrawPanel;
    std::function<void(const QPoint&)> OnMouseMove;
    std::function<void(const QPoint&)> OnMouseUp;
    std::function<void()> OnResize;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<TStatusPanel> panels;
    std::optional<QRect> directFill;
    std::optional<QRect> pendingFill;
    QColor fillColor;
};

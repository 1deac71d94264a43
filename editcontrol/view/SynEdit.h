#pragma once
// The edit control's view: paints the text model with its highlighter, gutter, selection and caret, and turns
// keys and mouse into editor commands. It paints only the visible lines.
#include "SynEditModel.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;
class QTimer;
class TSynEdit;

// The margin left of the text: line numbers, bookmarks and what after-paint plug-ins draw there.
class TSynGutter {
public:
    explicit TSynGutter(TSynEdit* owner) : owner(owner) {}
    int Width() const { return width; }
    void SetWidth(int value);
    TColor Color() const { return color; }
    void SetColor(TColor value);
    const QFont& Font() const { return font; }
    void SetFont(const QFont& value);
    // The colour of the line numbers.
    TColor FontColor() const { return fontColor; }
    void SetFontColor(TColor value);
    bool ShowLineNumbers() const { return showLineNumbers; }
    void SetShowLineNumbers(bool value);
    // Numbering starts at 0 instead of 1.
    bool ZeroStart() const { return zeroStart; }
    void SetZeroStart(bool value);
    bool LeadingZeros() const { return leadingZeros; }
    void SetLeadingZeros(bool value);
    // Digits shown at least (more when the line count needs them).
    int DigitCount() const { return digitCount; }
    void SetDigitCount(int value);
    int LeftOffset() const { return leftOffset; }
    void SetLeftOffset(int value);
    int RightOffset() const { return rightOffset; }
    void SetRightOffset(int value);
    // With line numbers the width follows the digits; otherwise Width holds.
    bool AutoSize() const { return autoSize; }
    void SetAutoSize(bool value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    // The text of a line's number as the gutter shows it.
    std::string FormatLineNumber(int line, int lineCount) const;

private:
    void Changed();

    TSynEdit* owner;
    int width = 30;
    TColor color = clBtnFace;
    QFont font;
    TColor fontColor = clGray;
    bool showLineNumbers = false;
    bool zeroStart = false;
    bool leadingZeros = false;
    int digitCount = 4;
    int leftOffset = 16;
    int rightOffset = 2;
    bool autoSize = true;
    bool visible = true;
};

// Pictures of one size, drawn by index (the gutter glyphs of plug-ins).
class TImageList {
public:
    TImageList(int width = 16, int height = 16) : width(width), height(height) {}
    int Add(const QPixmap& picture);
    int Count() const { return static_cast<int>(pictures.size()); }
    int Width() const { return width; }
    int Height() const { return height; }
    // Draws picture index with its top left corner at (x, y); nothing for an index out of range.
    void Draw(QPainter& painter, int x, int y, int index) const;
    // Picture index; a null picture out of range.
    QPixmap Picture(int index) const {
        return index >= 0 && index < Count() ? pictures[static_cast<size_t>(index)] : QPixmap();
    }

private:
    int width;
    int height;
    std::vector<QPixmap> pictures;
};

// A plug-in of one control: it hears inserted and deleted lines and paints after the control painted.
class TSynEditPlugin : public TSynLinesHook {
public:
    explicit TSynEditPlugin(TSynEdit* owner);
    ~TSynEditPlugin() override;
    TSynEditPlugin(const TSynEditPlugin&) = delete;
    TSynEditPlugin& operator=(const TSynEditPlugin&) = delete;

    // clip is the repainted area of the control; first and last are the lines painted.
    virtual void AfterPaint(QPainter& /*canvas*/, const QRect& /*clip*/, int /*first*/, int /*last*/) {}
    void LinesInserted(int /*first*/, int /*count*/) override {}
    void LinesDeleted(int /*first*/, int /*count*/) override {}
    TSynEdit* Owner() const { return owner; }

private:
    friend class TSynEdit;
    TSynEdit* owner;
};

class TSynEdit : public QAbstractScrollArea, public TSynEditModel {
public:
    explicit TSynEdit(QWidget* parent = nullptr);
    ~TSynEdit() override;

    // --- Look ---
    void SetFont(const QFont& font);
    TColor Color() const { return color; }
    void SetColor(TColor value);
    TColor FontColor() const { return fontColor; }
    void SetFontColor(TColor value);
    TColor SelectedForeground() const { return selForeground; }
    TColor SelectedBackground() const { return selBackground; }
    void SetSelectedColor(TColor foreground, TColor background);
    TSynGutter& Gutter() { return gutter; }
    const TSynGutter& Gutter() const { return gutter; }
    // The gutter's width in pixels as painted (0 when hidden).
    int GutterWidth() const { return gutterWidth; }
    // Where bookmark pictures stand in the gutter.
    int BookmarkLeftMargin() const { return bookmarkLeftMargin; }
    void SetBookmarkLeftMargin(int value);
    // Without the focus the selection is not shown.
    bool HideSelection() const { return hideSelection; }
    void SetHideSelection(bool value);
    // The text beside the vertical scroll bar while it is dragged; %d is the top line.
    const std::string& ScrollHintFormat() const { return scrollHintFormat; }
    void SetScrollHintFormat(const std::string& value) { scrollHintFormat = value; }
    std::string ScrollHintText() const { return FormatScrollHint(TopLine()); }
    std::string FormatScrollHint(int topLine) const;

    // --- Geometry ---
    int CharWidth() const { return charWidth; }
    int LineHeight() const { return lineHeight; }
    // Client pixel position of the top left corner of a character cell (the gutter counts).
    QPoint RowColumnToPixels(TBufferCoord pos) const;
    // The client rectangle right of the gutter, where text is painted: what paints over the text keeps to it.
    QRect TextArea() const;
    // The character cell under a client pixel position, clamped to the text.
    TBufferCoord PixelsToRowColumn(int x, int y) const;
    void InvalidateLine(int line);
    void InvalidateGutterLine(int line);
    void InvalidateRect(const QRect& rect, bool erase = false);
    void Invalidate();

    // --- Plug-ins (several per control, painted in the order they were made) ---
    const std::vector<TSynEditPlugin*>& Plugins() const { return plugins; }

    // --- Events (the arguments follow the class library: key codes are virtual-key codes) ---
    std::function<void()> OnClick;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    // Setting key to 0 swallows it.
    std::function<void(int& key, TShiftState shift)> OnKeyDown;
    std::function<void(int& key, TShiftState shift)> OnKeyUp;
    // A typed character; setting it to 0 swallows it.
    std::function<void(char32_t& key)> OnKeyPress;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
    // After the control painted.
    std::function<void(QPainter& canvas)> OnPaint;
    // Colours of a whole line; clNone keeps the token's own colour.
    std::function<void(int line, bool& special, TColor& foreground, TColor& background)> OnSpecialLineColors;

    // Painting of one line into a painter at a row offset; used by paintEvent and by tests.
    void PaintLines(QPainter& painter, const QRect& clip);

    // Dragged and copied text: plain text, with a marker format when it is a column block.
    static QString ColumnMimeType();
    static QMimeData* MakeMimeData(const std::string& text, bool column);

protected:
    // Model notices.
    void DoInvalidateLines(int first, int last) override;
    void DoStatusChanged(TSynStatusChanges changes) override;
    void DoLinesCountChanged() override;
    void DoEndUpdate() override;

    // Qt events.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    // Runs the system's drag of the selection and returns what the target did; tests stand in for it.
    virtual Qt::DropAction ExecDrag(QMimeData* data, Qt::DropActions actions);

private:
    friend class TSynGutter;
    friend class TSynEditPlugin;

    void FontChanged();
    void LoadGlyphs();
    void GutterChanged();
    void UpdateWindowSize();
    void UpdateScrollBars();
    // The columns the horizontal scroll range gives the lines: past the widest one.
    int ScrollWidthOfLines() const;
    void PaintGutter(QPainter& painter, int firstLine, int lastLine, const QRect& clip);
    void PaintTextLine(QPainter& painter, int line, int y, std::vector<TSynToken>& tokens);
    // The display-column range [from, to) of the selection on a line; false when none.
    bool SelectionOnLine(int line, int& from, int& to) const;
    TShiftState MouseShift(const QMouseEvent* event) const;
    void StartDragOfSelection();
    TSynDropEffect DropEffectOf(const QDropEvent* event, TBufferCoord pos) const;
    // Scrolls towards the pointer when it is outside the window and extends the selection to it; false when
    // the pointer is inside.
    bool AutoScrollStep();

    TColor color = clWindow;
    TColor fontColor = clWindowText;
    TColor selForeground = clHighlightText;
    TColor selBackground = clHighlight;
    TSynGutter gutter{this};
    int gutterWidth = 0;
    int bookmarkLeftMargin = 2;
    bool hideSelection = false;
    std::string scrollHintFormat = "Top Line: %d";
    int charWidth = 8;
    int lineHeight = 16;
    int ascent = 12;
    std::vector<TSynEditPlugin*> plugins;
    std::vector<TSynToken> tokenBuffer;
    std::array<QFont, 16> styledFonts; // the font with each combination of the four style bits

    bool syncingScrollBars = false;
    // The widest lines' scroll width the horizontal scroll range was set for.
    int scrolledWidth = 0;
    bool paintSuspendedSkip = false;
    QTimer* caretTimer = nullptr;
    bool caretShown = true;
    bool mouseSelecting = false;
    QTimer* scrollTimer = nullptr;
    QPoint lastMousePos;
    bool droppedOnSelf = false;
    bool dragPending = false;
    QPoint dragStart;
    bool dropCaretShown = false;
    TBufferCoord dropCaret;
    TMouseButton pressedButton = TMouseButton::mbLeft;
    bool pressed = false;
};

// The plain variant without a gutter.
class TSynMemo : public TSynEdit {
public:
    explicit TSynMemo(QWidget* parent = nullptr);
};

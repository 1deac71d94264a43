#pragma once
// The parameter and hover hints without widgets: the scans that find a call's name and the argument the caret
// is in, the parameter lists of the parser's answer as painted, where the hints go, and which selections go to
// the debugger. Columns and lines are 1-based, in characters.
#include <functional>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

struct TFunctionName {
    QString Name;
    int Column = 0; // where the scan stopped: 0 when it ran off the line start
};

// Scans line leftwards from column: the name, skipping template arguments in angle brackets before the "(".
TFunctionName GetFunctionNameBefore(const QString& line, int column);

// The 0-based argument the caret (caretColumn, caretLine) is in for the call opened just before (x, y), or -1
// when a ")" closed it. lines[0] is line 1.
int CurrentArgumentIndex(const QStringList& lines, int x, int y, int caretColumn, int caretLine);

// Width of a text in regular or bold style.
using TTextWidth = std::function<int(const QString& text, bool bold)>;

struct TParameterLine {
    QString Text; // without the parentheses; "<none>" for "()"
    int RangeStart = 0;
    int RangeLength = 0; // the current argument with its ", "
    int Width = 0;
};

// One list as measured with argument k bold; Width 0 when the list has no argument k.
TParameterLine MeasureParameterRecord(const QString& list, int k, const TTextWidth& width);

// The lists of the parser's answer ("(...)$`" records) with argument k: lists without argument k, repeats and
// empty records dropped, at most 256; an unended tail is not read.
std::vector<TParameterLine> TakeParameterLists(std::string_view answer, int k, const TTextWidth& width);

// The line as the test driver prints it: the current argument between '*'.
QString MarkedParameterLine(const TParameterLine& line);

// The hint's top-left: above the caret, moved left when it would pass the control's right edge, below the caret
// line when there is no room above.
QPoint ParameterHintOrigin(int caretX, int caretY, int widest, int totalHeight, int controlWidth, int lineHeight);

// The hover hint's rectangle (without its shadow) for a text of textWidth x textHeight at the mouse.
QRect HoverHintRect(QPoint mouse, int textWidth, int textHeight, int controlWidth, int controlHeight, int lineHeight);

// A move from the last mouse position that restarts the hover wait: more than 5 pixels in x or in y.
bool HoverMoveRestarts(QPoint last, QPoint now);

// Only an identifier or member path on one line goes to the debugger: letters, digits, '_', '.', "->", "::".
bool IsEvaluableExpression(const QString& text);

// The text a hover hint is for. A selection is taken to lie on the caret line: from the caret on when the line
// holds it there, else ending at the caret; a mouse within that span on the caret line (ends included) hovers
// the selection, anywhere else the word at the mouse. Positions are (column, line).
QString HoverWord(const QString& caretLineText, QPoint caret, const QString& selection, QPoint mouse,
                  const QString& wordAtMouse);

// The hint of the parser's declaration text: empty when there is none or it only repeats the word from its
// third character on.
QString DeclarationHintText(const QString& word, const QString& declaration);
// The hint of the debugger's value ("= " and the value text): the word, " = " and the value text; empty when the
// value is the word itself.
QString ValueHintText(const QString& word, const QString& value);

// What a parameter hint asks the parser for the call whose "(" stands just before column x of line y: the name,
// and for a member call the host text (ended by ";") and where it starts. An empty name asks nothing; NameStop
// is where the name scan stopped.
struct TParameterQuery {
    QString Name;
    QString Host;
    int Line = 1;
    int Column = 1;
    int NameStop = 0;
};
TParameterQuery ParameterQueryAt(const QStringList& lines, int x, int y);

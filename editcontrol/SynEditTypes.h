#pragma once
// Small value types shared by the text model and its view: positions, option and status flags, colours.
#include "Colors.h"

#include <cstdint>

// A position in the text: Char is a 1-based character column, Line a 1-based line.
struct TBufferCoord {
    int Char = 1;
    int Line = 1;
    friend bool operator==(const TBufferCoord&, const TBufferCoord&) = default;
    friend bool operator<(const TBufferCoord& a, const TBufferCoord& b) {
        return a.Line != b.Line ? a.Line < b.Line : a.Char < b.Char;
    }
    friend bool operator<=(const TBufferCoord& a, const TBufferCoord& b) { return !(b < a); }
};

enum class TSynSelectionMode { smNormal, smColumn, smLine };

// Editing options (a set, combined with |).
enum TSynEditorOption : uint32_t {
    eoAutoIndent = 1u << 0,            // Enter copies the indentation of the line it breaks
    eoDragDropEditing = 1u << 1,       // the selection can be dragged to another place
    eoRightMouseMovesCursor = 1u << 2, // a right click outside the selection moves the caret
    eoScrollPastEof = 1u << 3,         // the last line may scroll up to the top of the window
    eoScrollPastEol = 1u << 4,         // the caret may stand beyond the end of a line
    eoShowScrollHint = 1u << 5,        // the top line is shown beside the scroll bar while it is dragged
    eoSmartTabDelete = 1u << 6,        // Backspace in the indentation goes back to the previous indentation level
    eoTabIndent = 1u << 7,             // Tab and Shift+Tab on a selection of lines indent and unindent it
    eoTabsToSpaces = 1u << 8,          // Tab inserts blanks up to the next tab stop
    eoGroupUndo = 1u << 9,             // one undo takes back a run of typed characters
};
using TSynEditorOptions = uint32_t;

// What changed, as told to OnStatusChange (a set).
enum TSynStatusChange : uint32_t {
    scAll = 1u << 0,
    scCaretX = 1u << 1,
    scCaretY = 1u << 2,
    scLeftChar = 1u << 3,
    scTopLine = 1u << 4,
    scInsertMode = 1u << 5,
    scModified = 1u << 6,
    scSelection = 1u << 7,
    scReadOnly = 1u << 8,
};
using TSynStatusChanges = uint32_t;

// Options of SearchReplace; the bit values are part of the interface.
enum TSynSearchOption : uint32_t {
    ssoMatchCase = 1,
    ssoWholeWord = 2,
    ssoBackwards = 4,
    ssoEntireScope = 8,
    ssoSelectedOnly = 16,
    ssoReplace = 32,
    ssoReplaceAll = 64,
    ssoPrompt = 128,
};
using TSynSearchOptions = uint32_t;

// The answer to a replace prompt.
enum TSynReplaceAction { raCancel = 0, raSkip = 1, raReplace = 2, raReplaceAll = 3 };

// Keyboard and mouse state of an event (a set).
enum TShiftStateFlag : uint32_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = uint32_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// What a drop does with the dragged text (a set where several are offered).
enum TSynDropEffect : uint32_t { deNone = 0, deCopy = 1, deMove = 2 };
using TSynDropEffects = uint32_t;

// Font style bits, as stored in highlighter definitions.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = int;

#pragma once
// What a symbol panel asks of the code-intelligence controller that owns it.
#include <string>

class TEditorForm;
class TSourceParser;

class TSymbolPanelOwner {
public:
    virtual ~TSymbolPanelOwner() = default;
    virtual TSourceParser& Parser() = 0;
    // The parser thread exists and is suspended (idle, or paused by the user).
    virtual bool IsParserIdle() const = 0;
    virtual void ResumeParserIfIdle() = 0;
    // A parse request of the editor; false when the queue refused it.
    virtual bool Queue(TEditorForm* editor, const std::string& fileName, bool onlyWhenIdle) = 0;
    virtual void ShowSymbolProperties() = 0;
    // The editor being painted, whose handle the highlighter's symbol lookup uses.
    virtual void SetPaintedHandle(int handle) = 0;
};

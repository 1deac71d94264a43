#pragma once
// The interface-language service: every text the user sees is looked up by section and numeric id in the
// language file, with the English text in the program as the default.
#include <memory>
#include <string>

class TIniFile;

class TLanguage {
public:
    explicit TLanguage(const std::string& iniPath);
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // A missing file gives an empty table; a file that exists but cannot be read leaves ok false.
    void Open(const std::string& iniPath);
    void Close();
    bool Ok() const { return ok; }

    // out := the entry of id in section, or deflt when there is none (an empty entry gives the empty text).
    void ReadText(const std::string& section, int id, const std::string& deflt, std::string& out) const;
    // text (in: the default) := the entry, with every backslash-n turned into a line feed.
    void GetString(const std::string& section, int id, std::string& text) const;
    // text (in: the default format) := the entry formatted printf-style with one argument. An entry whose
    // conversions differ from the default's is not used. A backslash-n of the argument stays as it is.
    void FormatString(const std::string& section, int id, std::string& text, const std::string& arg) const;
    void FormatNumber(const std::string& section, int id, std::string& text, int n) const;

    // A data-file text "Name#12345" becomes the entry of 12345 in section (or Name); other texts stay.
    void TranslateItem(const std::string& section, const std::string& text, std::string& out) const;
    void GetProjectTypeItem(const std::string& text, std::string& out) const;
    void GetHighlighterItem(const std::string& text, std::string& out) const;
    void GetUserToolItem(const std::string& text, std::string& out) const;
    void GetUserHelpItem(const std::string& text, std::string& out) const;
    void GetBuilderMsgItem(const std::string& text, std::string& out) const;

    // Message boxes of section "msg_info"; the result is the pressed button's id.
    int ShowMessage(std::string text, int id, int flags) const;
    int ShowMessageFmt(std::string text, int id, int flags, const std::string& arg) const;
    int ShowMessageFmtInt(std::string text, int id, int flags, int n) const;

private:
    std::unique_ptr<TIniFile> ini;
    bool ok = false;
};

// The one instance, created by the main window before any other window.
extern TLanguage* CurrentLanguage;

// The entry of id in section of CurrentLanguage with every backslash-n turned into a line feed (GetString);
// english, unchanged, while no language is loaded.
std::string LanguageText(const std::string& section, int id, const std::string& english);
// The same in a given language (null: english, unchanged), for a worker that must not read CurrentLanguage.
std::string LanguageText(const TLanguage* language, const std::string& section, int id, const std::string& english);
// The entry of id in section of CurrentLanguage as written, a backslash-n kept (ReadText); english while no language
// is loaded. For captions and control texts, which show no line breaks.
std::string LanguageControlText(const std::string& section, int id, const std::string& english);

// text with its first "%s" (or, when there is none, its first "%d") replaced by value. Unlike
// FormatWithString nothing else is read as a format: no width, no "%%", no other conversion.
std::string ReplacePlaceholder(const std::string& text, const std::string& value);

// printf-style formatting of a format with one argument, safe for any format text: the first conversion of
// the argument's kind takes it, any other conversion is copied as written. Used by the service above.
std::string FormatWithString(const std::string& format, const std::string& arg);
std::string FormatWithNumber(const std::string& format, int n);
// Whether two formats carry the same conversions in the same order.
bool SameConversions(const std::string& a, const std::string& b);

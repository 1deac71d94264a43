#pragma once
// The user's help entries and their file Helps.dat: Windows Help, compiled HTML help and web pages, each a
// command of the Help menu. The twin of the tool list.
#include "UserList.h"

#include <string>

class THelp {
public:
    THelp(std::string name, int type) : Name(std::move(name)), Type(type) {}

    enum { WindowsHelp = 0, HtmlHelp = 1, WebHelp = 2 };

    const std::string& GetName() const { return Name; }
    void SetName(const std::string& v) { Name = v; }
    const std::string& GetTargetFile() const { return TargetFile; }
    void SetTargetFile(const std::string& v) { TargetFile = v; }
    int GetShortcut() const { return Shortcut; }
    void SetShortcut(int v) { Shortcut = v; }
    int GetType() const { return Type; }

    std::string Name;
    std::string TargetFile;
    int Shortcut = 0;
    int Type = 0;
};

class THelps : public TUserList<THelp> {
public:
    explicit THelps(std::string path) : TUserList(std::move(path)) {}
    THelps(const THelps& other) = default;

    int LoadFromFile();
    bool SaveToFile(std::string* error = nullptr) const;
    std::vector<std::string> FileLines() const;

    THelp* AddHelp(const std::string& name, int type) { return Add(std::make_unique<THelp>(name, type)); }
    THelp* GetHelp(int index) const { return Get(index); }
    void DeleteHelp(int index) { Delete(index); }
};

#pragma once
// The user tools and their file Tools.dat (CR LF text, no XML declaration; version "1.0").
#include "Tool.h"
#include "UserList.h"

#include <string>

class TTools : public TUserList<TTool> {
public:
    explicit TTools(std::string path) : TUserList(std::move(path)) {}
    TTools(const TTools& other) = default;

    // 1: read (tools appended); 0: failed, GetErrorCode tells why (TUserListError).
    int LoadFromFile();
    // Writes the list to its path; false (error set) when the file could not be written.
    bool SaveToFile(std::string* error = nullptr) const;
    // The file's text as SaveToFile writes it, one entry per line.
    std::vector<std::string> FileLines() const;

    TTool* AddTool(const std::string& name) { return Add(std::make_unique<TTool>(name)); }
    TTool* GetTool(int index) const { return Get(index); }
    void DeleteTool(int index) { Delete(index); }
};

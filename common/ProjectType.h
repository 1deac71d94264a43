#pragma once
// A project-type template (".cpt"): the name, type and picture the New Project dialog shows, the wizard's pages
// with their controls, the folders and files a new project receives, and extra options per kind of build
// configuration. The IDE and the wizard library both read templates through QVPrjType.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class vXMLNode;

// The controls of a wizard page. The kind codes are stored in templates' readers and the wizard.
enum QVCtrlKind : uint8_t {
    QVKindNone = 0,
    QVKindRadioBox = 1,
    QVKindRadioGroup = 2,
    QVKindCheckBox = 3,
    QVKindGroup = 4,
    QVKindEdit = 5,
    QVKindListBox = 6,
    QVKindComboBox = 7,
};

class QVPrjCtrl {
public:
    QVPrjCtrl(std::string name, std::string value, std::string title, int32_t width, int32_t height,
              std::string enabled, uint8_t kind);
    virtual ~QVPrjCtrl() = default;
    QVPrjCtrl(const QVPrjCtrl&) = delete;
    QVPrjCtrl& operator=(const QVPrjCtrl&) = delete;

    const std::string& GetName() const { return name; }
    // The control's current value: the template's until the wizard changes it.
    const std::string& GetValue() const { return value; }
    const std::string& GetTitle() const { return title; }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    const std::string& GetEnabled() const { return enabled; }
    uint8_t GetKind() const { return kind; }
    void SetValue(const std::string& text) { value = text; }

private:
    std::string name, value, title;
    int32_t width, height;
    std::string enabled;
    uint8_t kind;
};

class QVRadioBox : public QVPrjCtrl {
public:
    QVRadioBox(std::string name, std::string value, std::string title, int32_t width, int32_t height,
               std::string enabled);
};
class QVCheckBox : public QVPrjCtrl {
public:
    QVCheckBox(std::string name, std::string value, std::string title, int32_t width, int32_t height,
               std::string enabled);
};
class QVEdit : public QVPrjCtrl {
public:
    QVEdit(std::string name, std::string value, std::string title, int32_t width, int32_t height, std::string enabled);
};

// A control with a list of item texts: RadioGroup, ListBox, ComboBox.
class QVItemCtrl : public QVPrjCtrl {
public:
    using QVPrjCtrl::QVPrjCtrl;
    void AddItem(const std::string& item) { items.push_back(item); }
    // A copy of item index; empty at or beyond the count.
    std::string GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(items.size()); }

private:
    std::vector<std::string> items;
};

class QVRadioGroup : public QVItemCtrl {
public:
    QVRadioGroup(std::string name, std::string value, std::string title, int32_t width, int32_t height,
                 std::string enabled);
};
class QVListBox : public QVItemCtrl {
public:
    QVListBox(std::string name, std::string value, std::string title, int32_t width, int32_t height,
              std::string enabled);
};
class QVComboBox : public QVItemCtrl {
public:
    QVComboBox(std::string name, std::string value, std::string title, int32_t width, int32_t height,
               std::string enabled);
};

class QVGroup : public QVPrjCtrl {
public:
    QVGroup(std::string name, std::string value, std::string title, int32_t width, int32_t height, std::string enabled);
    void AddControl(std::unique_ptr<QVPrjCtrl> control) { controls.push_back(std::move(control)); }
    QVPrjCtrl* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(controls.size()); }

private:
    std::vector<std::unique_ptr<QVPrjCtrl>> controls;
};

class QVPage {
public:
    explicit QVPage(std::string title) : title(std::move(title)) {}
    void AddControl(std::unique_ptr<QVPrjCtrl> control) { controls.push_back(std::move(control)); }
    QVPrjCtrl* GetControl(int index) const;
    int GetControlCount() const { return static_cast<int>(controls.size()); }
    const std::string& GetTitle() const { return title; }

private:
    std::vector<std::unique_ptr<QVPrjCtrl>> controls;
    std::string title;
};

class QVPages {
public:
    void AddPage(std::unique_ptr<QVPage> page) { pages.push_back(std::move(page)); }
    QVPage* GetPage(int index) const;
    int GetPageCount() const { return static_cast<int>(pages.size()); }

private:
    std::vector<std::unique_ptr<QVPage>> pages;
};

class QVFile {
public:
    QVFile(std::string name, std::string content, std::string folder, std::string enabled, std::string external)
        : name(std::move(name)), content(std::move(content)), folder(std::move(folder)), enabled(std::move(enabled)),
          external(std::move(external)) {}
    const std::string& GetName() const { return name; }
    const std::string& GetContent() const { return content; }
    const std::string& GetFolder() const { return folder; }
    const std::string& GetEnabled() const { return enabled; }
    const std::string& GetExternal() const { return external; }

private:
    std::string name, content, folder, enabled, external;
};

class QVDirectory {
public:
    explicit QVDirectory(std::string name) : name(std::move(name)) {}
    void AddFile(std::unique_ptr<QVFile> file) { files.push_back(std::move(file)); }
    QVFile* GetFile(int index) const;
    int GetFileCount() const { return static_cast<int>(files.size()); }
    const std::string& GetName() const { return name; }
    // The first file of that exact name, or null.
    QVFile* FindFile(const std::string& fileName) const;
    // Appends a file of that name (its other fields empty) unless one of that name is there.
    void AddFileName(const std::string& fileName);

private:
    std::string name;
    std::vector<std::unique_ptr<QVFile>> files;
};

class QVOutputs {
public:
    void AddDirectory(std::unique_ptr<QVDirectory> directory) { directories.push_back(std::move(directory)); }
    QVDirectory* GetDirectory(int index) const;
    int GetDirectoryCount() const { return static_cast<int>(directories.size()); }
    // The first directory of that exact name, or null.
    QVDirectory* FindDirectory(const std::string& name) const;
    // That directory, appended (empty) when there is none.
    QVDirectory* AddDirectoryName(const std::string& name);

private:
    std::vector<std::unique_ptr<QVDirectory>> directories;
};

class QVOption {
public:
    QVOption(std::string bldr, std::string text) : bldr(std::move(bldr)), text(std::move(text)) {}
    // The builder-type text: the option applies to every configuration whose type contains it.
    const std::string& GetBuilder() const { return bldr; }
    const std::string& GetText() const { return text; }

private:
    std::string bldr, text;
};

class QVOptions {
public:
    void AddOption(std::unique_ptr<QVOption> option) { options.push_back(std::move(option)); }
    QVOption* GetOption(int index) const;
    int GetOptionCount() const { return static_cast<int>(options.size()); }

private:
    std::vector<std::unique_ptr<QVOption>> options;
};

// Why a read failed (GetError).
constexpr int32_t QVPrjTypeVersionError = -1; // version missing, empty or newer than this build reads
constexpr int32_t QVPrjTypeReadError = -2;    // the file cannot be opened or read, is empty or too large
constexpr int32_t QVPrjTypeDamaged = -3;      // the XML cannot be parsed

class QVPrjType {
public:
    QVPrjType() = default;
    QVPrjType(const QVPrjType&) = delete;
    QVPrjType& operator=(const QVPrjType&) = delete;

    // Reads the template file; false with the reason in GetError.
    bool Open(const char* path);
    // With fromFile the source is a path, else the XML text itself. Once, on a fresh object.
    bool ReadXml(const char* source, bool fromFile);
    int32_t GetError() const { return error; }

    const std::string& GetVersion() const { return version; }
    const std::string& GetName() const { return name; }
    const std::string& GetType() const { return type; }
    const std::string& GetIcon() const { return icon; }
    const std::string& GetDesc() const { return desc; }
    const std::string& GetExt() const { return ext; }
    QVPages& GetPages() { return pages; }
    const QVPages& GetPages() const { return pages; }
    QVOutputs& GetOutputs() { return outputs; }
    const QVOutputs& GetOutputs() const { return outputs; }
    const QVOptions& GetCompilerOptions() const { return compilerOptions; }
    const QVOptions& GetLinkerOptions() const { return linkerOptions; }
    const QVOptions& GetLibOptions() const { return libOptions; }

    // The reader's steps: one control element (null for an element of no control kind) and the kinds with
    // children.
    static std::unique_ptr<QVPrjCtrl> ReadControl(vXMLNode* element);
    static std::unique_ptr<QVPrjCtrl> ReadRadioGroup(vXMLNode* element);
    static std::unique_ptr<QVPrjCtrl> ReadListBox(vXMLNode* element);
    static std::unique_ptr<QVPrjCtrl> ReadComboBox(vXMLNode* element);
    static std::unique_ptr<QVPrjCtrl> ReadGroup(vXMLNode* element);

private:
    std::string version = "1.0";
    std::string name, type, icon, desc, ext;
    QVPages pages;
    QVOutputs outputs;
    QVOptions compilerOptions, linkerOptions, libOptions;
    int32_t error = 0;

    void ReadTree(vXMLNode* root);
};

// Whether a template of version text can be read by this build ("1.0" and lower, compared as texts: bytes
// over the shorter length, the shorter text smaller on a tie). Empty: no.
bool IsReadableProjectTypeVersion(const std::string& version);

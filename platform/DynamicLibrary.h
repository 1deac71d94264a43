#pragma once
// A shared library loaded at run time (the plug-ins, the highlighter and parser libraries).
// Loaded with RTLD_NOW | RTLD_LOCAL: a missing symbol fails the load at once, and the library's symbols never
// satisfy another library's, so that each one unloads and reloads cleanly.
#include <string>
#include <string_view>

class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    explicit TDynamicLibrary(const std::string& fileName) { Load(fileName); }
    ~TDynamicLibrary() { Free(); }
    TDynamicLibrary(TDynamicLibrary&& other) noexcept;
    TDynamicLibrary& operator=(TDynamicLibrary&& other) noexcept;
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;

    // Loads the file (a library loaded before by this object is freed first). A name without '/' is searched
    // for by the system's rules (LD_LIBRARY_PATH, the system folders), not in the program's folder: callers
    // pass full paths for our own libraries. False with Error() set when it cannot be loaded.
    bool Load(const std::string& fileName);
    // The address of an exported symbol, or nullptr (Error() then says why).
    void* Symbol(const std::string& name);
    // Symbol cast to a function pointer type, e.g. Function<int (*)(const char*)>("Open").
    template <typename F> F Function(const std::string& name) { return reinterpret_cast<F>(Symbol(name)); }
    // Unloads the library; false when the system refused (Error() says why). Symbols taken before are invalid.
    bool Free();
    bool Loaded() const { return handle != nullptr; }
    const std::string& FileName() const { return fileName; }
    // The system's text for the last failure of this object, empty after a success.
    const std::string& Error() const { return error; }

private:
    void* handle = nullptr;
    std::string fileName;
    std::string error;
};

// The name under which a library named "X.dll" (any case) is found on this platform: "X.so". Other names are
// returned unchanged.
std::string PlatformLibraryName(std::string_view name);

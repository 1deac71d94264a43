/*
 * Owns at most one dlopen handle and closes it before taking another. Each dl call is preceded by
 * a dlerror call that drops any older message, so the text read afterwards belongs to that call.
 */
#include "DynamicLibrary.h"

#include "AsciiText.h"

#include <utility>

#include <dlfcn.h>

namespace {

// Reading dlerror also clears it, so this works once per failure, and the text is copied before
// another dl call can replace it.
std::string LastDlError(const std::string& fallback) {
    const char* text = ::dlerror();
    return text ? std::string(text) : fallback;
}

} // namespace

// The source is left with a null handle, so its destructor does not close the library a second
// time.
TDynamicLibrary::TDynamicLibrary(TDynamicLibrary&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), fileName(std::move(other.fileName)), error(std::move(other.error)) {
}

TDynamicLibrary& TDynamicLibrary::operator=(TDynamicLibrary&& other) noexcept {
    if (this != &other) {
        Free();
        handle = std::exchange(other.handle, nullptr);
        fileName = std::move(other.fileName);
        error = std::move(other.error);
    }
    return *this;
}

bool TDynamicLibrary::Load(const std::string& name) {
    Free();
    fileName = name;
    error.clear();
    ::dlerror();
    handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = LastDlError("cannot load " + name);
        return false;
    }
    return true;
}

void* TDynamicLibrary::Symbol(const std::string& name) {
    if (!handle) {
        error = "no library loaded";
        return nullptr;
    }
    // A symbol may legitimately have the address 0; only dlerror tells a failure apart.
    ::dlerror();
    void* address = ::dlsym(handle, name.c_str());
    const char* failure = ::dlerror();
    if (failure) {
        error = failure;
        return nullptr;
    }
    error.clear();
    return address;
}

bool TDynamicLibrary::Free() {
    if (!handle)
        return true;
    ::dlerror();
    bool freed = ::dlclose(handle) == 0;
    // The handle is dropped even when dlclose fails, so a second Free does nothing and returns
    // true.
    handle = nullptr;
    error = freed ? std::string() : LastDlError("cannot unload " + fileName);
    return freed;
}

std::string PlatformLibraryName(std::string_view name) {
    if (EndsWithText(name, ".dll"))
        return std::string(name.substr(0, name.size() - 4)) + ".so";
    return std::string(name);
}

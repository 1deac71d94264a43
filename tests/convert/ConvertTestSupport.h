#pragma once
// Calls a converter plug-in the way the IDE does: the .cnvt file loaded for one call of Convert with a
// 260-byte buffer, and unloaded again.
#include "DynamicLibrary.h"

#include <cstring>
#include <string>

struct TConvertRun {
    int Result = 0;
    std::string Output; // the buffer's text after the call
    bool Loaded = false;
};

inline std::string ConverterPath(const std::string& name) {
    return std::string(QV_CONVERTER_DIR) + "/" + name + ".cnvt";
}

inline TConvertRun RunConverter(const std::string& name, const std::string& source,
                                const std::string& builder = QV_GCC_TEMPLATE) {
    TConvertRun run;
    TDynamicLibrary plugin(ConverterPath(name));
    auto convert = plugin.Function<int (*)(const char*, char*, const char*)>("Convert");
    if (!convert)
        return run;
    run.Loaded = true;
    char output[260];
    std::memset(output, 'x', sizeof output); // the caller does not clear it
    output[259] = '\0';
    run.Result = convert(source.c_str(), output, builder.c_str());
    run.Output = output;
    return run;
}

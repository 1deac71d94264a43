// A recording stand-in for the help library: appends "command|file|data" per call to $QUARVEL_HELPLINK_RECORD
// (data as text for command 2, as a number otherwise) and answers 1, or 0 for a file whose name holds "fail".
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" __attribute__((visibility("default"))) uintptr_t HtmlHelpLink(void*, const char* file, uint32_t command,
                                                                         uintptr_t data) {
    const std::string name = file ? file : "";
    if (const char* record = std::getenv("QUARVEL_HELPLINK_RECORD")) {
        std::ofstream out(record, std::ios::app);
        out << command << "|" << name << "|"
            << (command == 2 && data ? std::string(reinterpret_cast<const char*>(data)) : std::to_string(data)) << "\n";
    }
    return name.find("fail") == std::string::npos ? 1 : 0;
}

// Bramble with links that append every path it is asked to open to the file $QV_OPEN_LOG, one a line, and
// report success. The two-process tests run it where the real program's open is not built yet.
#include <cstdlib>
#include <fstream>
#include <memory>

#include "Bramble.h"
#include "SubsystemLinks.h"

namespace {

class TLoggingLinks : public TSubsystemLinks {
public:
    bool OpenFile(const std::string& path) override { return Log("file", path); }
    bool OpenProjectInGroup(const std::string& path, bool) override { return Log("project", path); }
    bool OpenProjectGroup(const std::string& path) override { return Log("group", path); }

private:
    static bool Log(const char* kind, const std::string& path) {
        if (const char* log = std::getenv("QV_OPEN_LOG")) {
            std::ofstream out(log, std::ios::app);
            out << kind << ' ' << path << '\n';
        }
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    return BrambleMain(argc, argv, [] { return std::make_unique<TLoggingLinks>(); });
}

/*
 * Runs programs and waits for them, with their output captured, directly, or inside a terminal
 * window. The Execute functions prepare a command and its options, and RunUnderSlot does the
 * start, the wait and the clean-up. A TChildProcess passed along lets another thread stop the run;
 * its mutex guards the pointer to the running process. GetExeSubsystem reads a program's ELF
 * tables to decide whether it needs a terminal. The last console title and the helper paths are
 * shared by the whole process, each under its own mutex.
 */
#include "ProcessExecution.h"

#include "AsciiText.h"
#include "CapturedOutput.h"
#include "CommandLine.h"
#include "Path.h"
#include "Process.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex titleMutex;
std::string lastConsoleTitle;

std::mutex helperMutex;
// Callers hold helperMutex for as long as they use the returned map.
std::map<std::string, std::string>& HelperOverrides() {
    static std::map<std::string, std::string> overrides;
    return overrides;
}

void SetLastConsoleTitle(const std::string& title) {
    std::lock_guard<std::mutex> lock(titleMutex);
    lastConsoleTitle = title;
}

// Starts the process under the stop slot and runs it to its end; its exit code, or ExecuteFailed.
int RunUnderSlot(TProcess& process, const std::vector<std::string>& argv, const std::string& workDir,
                 const TProcessOptions& options, TChildProcess* child, std::string* error,
                 const std::string& title = {}) {
    // Armed before the start, so a Stop that arrives while the process is starting finds the slot
    // in use; Attach then carries out the request.
    if (child)
        child->Arm();
    if (argv.empty() || !process.Start(argv, workDir, options)) {
        if (child)
            child->Detach();
        if (error)
            *error = argv.empty() ? std::string("no program") : process.Error();
        return ExecuteFailed;
    }
    if (!title.empty())
        SetLastConsoleTitle(title);
    if (child)
        child->Attach(&process);
    process.Wait();
    // The process object belongs to the caller and ends soon after this return, so the slot must
    // drop its pointer first.
    if (child)
        child->Detach();
    return process.ExitCode();
}

} // namespace

std::string ExecutableFolder() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return ExtractFileDir(std::string(buffer, static_cast<size_t>(n)));
}

namespace {

bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    for (const std::string& dir : SplitText(path, ':'))
        if (!dir.empty() && access(JoinPath(dir, name).c_str(), X_OK) == 0)
            return true;
    return false;
}

// The read-only mapping of a whole file, released on every path.
class TMappedFile {
public:
    explicit TMappedFile(const std::string& file) {
        struct stat st {};
        const int fd = OpenRegularFile(file, &st);
        if (fd < 0)
            return;
        // mmap refuses a length of 0, so an empty file leaves data null, like one that cannot be
        // opened.
        if (st.st_size > 0) {
            void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                data = static_cast<const unsigned char*>(p);
                size = static_cast<size_t>(st.st_size);
            }
        }
        close(fd);
    }
    ~TMappedFile() {
        if (data)
            munmap(const_cast<unsigned char*>(data), size);
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Matches by prefix to ignore the version: "libX11." accepts libX11.so.6, while its dot keeps out
// libX11-xcb.so.1.
bool IsGuiLibrary(std::string_view name) {
    static constexpr std::string_view prefixes[] = {"libX11.",    "libxcb.",   "libxcb-",        "libwayland-client.",
                                                    "libgtk-",    "libgtk.",   "libgdk-",        "libQt5Gui.",
                                                    "libQt6Gui.", "libQtGui.", "libQt5Widgets.", "libQt6Widgets."};
    for (std::string_view prefix : prefixes)
        if (name.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

// The DT_NEEDED names of an ELF image of one class; false when the headers do not hold together.
template <typename Ehdr, typename Shdr, typename Dyn>
bool NeededLibraries(const unsigned char* data, size_t size, std::vector<std::string_view>& needed) {
    if (size < sizeof(Ehdr))
        return false;
    // Headers and entries are copied out because their offsets in the file need not be aligned for
    // the structures.
    Ehdr eh;
    std::memcpy(&eh, data, sizeof eh);
    if (eh.e_shoff == 0 || eh.e_shnum == 0)
        return true; // no section table (stripped hard, or static): nothing needed that we can see
    // Dividing the remaining bytes avoids a product that could overflow. With 64-byte section
    // headers, 1000 bytes and a table at 872, 128 bytes remain, room for 2 headers; an e_shnum of
    // 3 is refused.
    if (eh.e_shentsize != sizeof(Shdr) || eh.e_shoff > size || (size - eh.e_shoff) / sizeof(Shdr) < eh.e_shnum)
        return false;
    auto section = [&](size_t index) {
        Shdr sh;
        std::memcpy(&sh, data + eh.e_shoff + index * sizeof(Shdr), sizeof sh);
        return sh;
    };
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Shdr dyn = section(i);
        if (dyn.sh_type != SHT_DYNAMIC || dyn.sh_link >= eh.e_shnum)
            continue;
        Shdr strings = section(dyn.sh_link);
        // Each offset is compared with size first, so the subtraction after it cannot wrap around.
        if (dyn.sh_offset > size || dyn.sh_size > size - dyn.sh_offset || strings.sh_offset > size ||
            strings.sh_size > size - strings.sh_offset)
            return false;
        const char* table = reinterpret_cast<const char*>(data + strings.sh_offset);
        for (size_t off = 0; off + sizeof(Dyn) <= dyn.sh_size; off += sizeof(Dyn)) {
            Dyn entry;
            std::memcpy(&entry, data + dyn.sh_offset + off, sizeof entry);
            if (entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= strings.sh_size)
                continue;
            size_t start = entry.d_un.d_val;
            // The search ends with the string table, so a name without a closing zero is skipped
            // instead of being read past the table.
            const char* end = static_cast<const char*>(std::memchr(table + start, 0, strings.sh_size - start));
            if (end)
                needed.emplace_back(table + start, static_cast<size_t>(end - (table + start)));
        }
    }
    return true;
}

// Builds, for example, xterm -T title -e conhold program args. The program's words come last
// because xterm takes all that follows -e as the command. The process waited for is the terminal,
// so the exit code and a Stop concern it and not the program directly.
int RunInTerminal(const std::vector<std::string>& argv, const std::string& title, const std::string& workDir,
                  TChildProcess* child, std::string* error) {
    std::vector<std::string> command = TerminalCommand();
    command.push_back("-T");
    command.push_back(title);
    command.push_back("-e");
    std::string conhold = HelperProgramPath("conhold");
    // Without conhold the program still runs; its window just closes when it ends.
    if (FileExists(conhold))
        command.push_back(conhold);
    command.insert(command.end(), argv.begin(), argv.end());

    TProcess process;
    TProcessOptions options;
    options.output = TProcessOutput::Inherit;
    return RunUnderSlot(process, command, workDir, options, child, error, title);
}

} // namespace

// Kill runs under the lock, so Detach cannot let the process go in the middle of it. The result
// tells whether a run was in progress. Arm and Detach leave stopRequested set, so a later process
// attached to the slot is killed as well.
bool TChildProcess::Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    if (current)
        current->Kill();
    return armed;
}

bool TChildProcess::StopRequested() const {
    std::lock_guard<std::mutex> lock(mutex);
    return stopRequested;
}

bool TChildProcess::Running() const {
    std::lock_guard<std::mutex> lock(mutex);
    return armed;
}

void TChildProcess::Arm() {
    std::lock_guard<std::mutex> lock(mutex);
    armed = true;
}

void TChildProcess::Attach(TProcess* process) {
    std::lock_guard<std::mutex> lock(mutex);
    current = process;
    if (stopRequested)
        current->Kill();
}

void TChildProcess::Detach() {
    std::lock_guard<std::mutex> lock(mutex);
    current = nullptr;
    armed = false;
}

int ExecuteCaptured(const std::vector<std::string>& argv, const std::string& workDir, TCapturedOutput& output,
                    TChildProcess* child, std::string* error) {
    // Cleared before the start, so a command that fails to start does not leave an earlier run's
    // output behind.
    output.Clear();
    TProcess process;
    TProcessOptions options;
    options.collectLimit = 0;
    // The command is waited for at once: this thread reads its output (in the process's Wait).
    options.readInWait = true;
    options.onOutput = [&output](std::string_view piece) { output.Append(piece); };
    return RunUnderSlot(process, argv, workDir, options, child, error);
}

int ExecuteProgram(const std::vector<std::string>& argv, const std::string& programFile, const std::string& workDir,
                   TChildProcess* child, std::string* error) {
    if (argv.empty())
        return ExecuteFailed;
    std::string title = JoinCommandLine(argv);
    // Only a recognised image without a GUI library gets a terminal. A script, which yields -1,
    // and a GUI program, which yields 1, are started directly.
    if (GetExeSubsystem(programFile) == 0)
        return RunInTerminal(argv, title, workDir, child, error);
    TProcess process;
    TProcessOptions options;
    options.output = TProcessOutput::Inherit;
    return RunUnderSlot(process, argv, workDir, options, child, error, title);
}

int ExecuteInConsole(const std::vector<std::string>& argv, const std::string& title, const std::string& workDir,
                     TChildProcess* child, std::string* error) {
    // Checked here because RunInTerminal puts the terminal's own words in front, so RunUnderSlot
    // would no longer see an empty command.
    if (argv.empty())
        return ExecuteFailed;
    return RunInTerminal(argv, title, workDir, child, error);
}

// Gives 1 for a program that names a GUI library, 0 for one that names none, and -1 for a file
// that is not a readable little-endian ELF image. Only direct dependencies count: a toolkit
// reached through another library still gives 0. The names in needed point into image, which must
// outlive them.
int GetExeSubsystem(const std::string& file) {
    TMappedFile image(file);
    if (!image.data || image.size < EI_NIDENT || std::memcmp(image.data, ELFMAG, SELFMAG) != 0)
        return -1;
    if (image.data[EI_DATA] != ELFDATA2LSB) // a foreign byte order is no program of this machine
        return -1;
    std::vector<std::string_view> needed;
    bool ok = false;
    if (image.data[EI_CLASS] == ELFCLASS64)
        ok = NeededLibraries<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(image.data, image.size, needed);
    else if (image.data[EI_CLASS] == ELFCLASS32)
        ok = NeededLibraries<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(image.data, image.size, needed);
    if (!ok)
        return -1;
    return std::any_of(needed.begin(), needed.end(), IsGuiLibrary) ? 1 : 0;
}

std::string LastConsoleTitle() {
    std::lock_guard<std::mutex> lock(titleMutex);
    return lastConsoleTitle;
}

std::vector<std::string> TerminalCommand() {
    const char* custom = std::getenv("QUARVEL_TERMINAL");
    if (custom && *custom) {
        // The variable may hold options too: "xterm -hold" becomes two words. A value that splits
        // into no words falls through to the defaults.
        std::vector<std::string> command = SplitCommandLine(custom);
        if (!command.empty())
            return command;
    }
    if (OnPath("x-terminal-emulator"))
        return {"x-terminal-emulator"};
    return {"xterm"};
}

std::string HelperProgramPath(const std::string& name) {
    {
        // The inner block releases the lock before the executable's folder is looked up.
        std::lock_guard<std::mutex> lock(helperMutex);
        auto it = HelperOverrides().find(name);
        if (it != HelperOverrides().end())
            return it->second;
    }
    return JoinPath(ExecutableFolder(), name);
}

void SetHelperProgramPath(const std::string& name, const std::string& path) {
    std::lock_guard<std::mutex> lock(helperMutex);
    HelperOverrides()[name] = path;
}

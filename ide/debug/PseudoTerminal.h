#pragma once
// The debugged program's own terminal: gdb starts the program on its slave side ("set inferior-tty"), so the
// program never shares gdb's input and output. What it prints arrives through a reader thread; lines typed for
// it are written to the master side.
#include <functional>
#include <string>
#include <string_view>
#include <thread>

class TPseudoTerminal {
public:
    using TOutput = std::function<void(std::string_view)>;

    TPseudoTerminal() = default;
    ~TPseudoTerminal();
    TPseudoTerminal(const TPseudoTerminal&) = delete;
    TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

    // Opens the pair without echo and without output translation, and starts reading; false on failure.
    bool Open(TOutput output);
    // The slave's name, for "set inferior-tty".
    const std::string& SlaveName() const { return slaveName; }
    // Writes bytes for the program to read; false when they could not all be written.
    bool Write(std::string_view bytes);
    // Stops the reader and closes both sides.
    void Close();

private:
    void ReadLoop();

    int master = -1;
    int slave = -1; // held open so that the master never reads end of file between two runs
    int wakeRead = -1, wakeWrite = -1;
    std::string slaveName;
    TOutput output;
    std::thread reader;
};

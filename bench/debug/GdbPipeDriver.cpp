// gdb_pipe_driver PROGRAM SCRIPT: the least a front end that waits for each reply can do, for debug_bench to show
// beside the real one. gdb runs over two plain pipes; each line of SCRIPT (gdb's own commands) is written and its
// reply read up to the prompt on this one thread, with no parsing and no other thread. Exit 0 when every line was
// answered.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string Prompt = "\x1f(gdb) ";
int toGdb = -1, fromGdb = -1;

bool Write(const std::string& text) {
    return ::write(toGdb, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// Reads up to the session's prompt; false when gdb's output ended first.
bool Reply() {
    std::string text;
    char buffer[65536];
    while (text.size() < Prompt.size() || text.compare(text.size() - Prompt.size(), Prompt.size(), Prompt) != 0) {
        const ssize_t n = ::read(fromGdb, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gdb_pipe_driver PROGRAM SCRIPT\n");
        return 64;
    }
    std::ifstream script(argv[2]);
    int in[2], out[2];
    if (!script || ::pipe(in) != 0 || ::pipe(out) != 0)
        return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1]})
            ::close(fd);
        ::execlp("gdb", "gdb", "-q", "-nx", argv[1], static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    toGdb = in[1];
    fromGdb = out[0];
    // The greeting ends at gdb's own prompt, the reply to "set prompt" at the new one.
    bool ok = Write("set prompt \\037(gdb) \n") && Reply();
    for (const char* setup : {"set width 0", "set height 0", "set confirm off", "set filename-display absolute"})
        ok = ok && Write(std::string(setup) + "\n") && Reply();
    std::string line;
    while (ok && std::getline(script, line))
        ok = Write(line + "\n") && Reply();
    Write("quit\n");
    ::close(toGdb);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ok ? 0 : 1;
}

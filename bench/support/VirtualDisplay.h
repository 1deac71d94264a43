#pragma once
// A private X server (Xvfb) for the benchmarks that start whole programs, so that every side of a comparison
// runs on the same display and nothing else draws on it. The screen has the size of the run command's.
#include <string>

#include <sys/types.h>

class TVirtualDisplay {
public:
    TVirtualDisplay();
    // Ends the server.
    ~TVirtualDisplay();
    TVirtualDisplay(const TVirtualDisplay&) = delete;
    TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

    // ":N", or empty when the server did not start (Error says why).
    const std::string& Name() const { return name; }
    const std::string& Error() const { return error; }

private:
    pid_t pid = -1;
    std::string name;
    std::string error;
};

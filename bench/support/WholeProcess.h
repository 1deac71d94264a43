#pragma once
// One run of a whole program for a benchmark: started through peak_of (so that its peak memory is its own), its
// input and output on /dev/null (or its output into a file), timed from its start to its end, so that both sides of
// a comparison are started and measured alike.
#include <string>
#include <vector>

struct TWholeProcessRun {
    double Seconds = 0;
    long PeakKiB = 0;
    bool Ok = false; // started and ended with exit code 0
    int ExitCode = -1;
};

// output: the file that receives the program's standard output (made anew), instead of /dev/null: a program may do
// less for /dev/null (grep stops reading a file at its first match there).
TWholeProcessRun RunWholeProcess(const std::vector<std::string>& argv, const std::string& output = {});

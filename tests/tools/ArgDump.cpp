// argdump CODE [ARGS...]: prints each argument after CODE in brackets, one per line, and exits with CODE.
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    for (int i = 2; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    std::fflush(stdout);
    return argc > 1 ? std::atoi(argv[1]) : 0;
}

// Bramble, the Quarvel IDE program.
#include <malloc.h>

#include "Bramble.h"
#include "Wiring.h"

int main(int argc, char** argv) {
    // Blocks of 256 KB and more are mapped and given back when freed. The allocator would otherwise raise that
    // bound to the largest block freed so far (up to 32 MB), after which a large file's passing copies (the text
    // handed to the parser, its tokens) land in the heap, whose freed room the process keeps: after a Replace All
    // in a 9 MB file that kept 27 MB and raised the peak by 15 MB.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return BrambleMain(argc, argv, WireSubsystems);
}

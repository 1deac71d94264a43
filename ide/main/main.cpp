// Bramble, the Quarvel IDE program.
#include "Bramble.h"
#include "Wiring.h"

int main(int argc, char** argv) {
    return BrambleMain(argc, argv, WireSubsystems);
}

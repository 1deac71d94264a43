// Bramble, the Quarvel IDE program.
#include <memory>

#include "Bramble.h"
#include "ProjectLinks.h"

int main(int argc, char** argv) {
    return BrambleMain(argc, argv, [] { return std::make_unique<TProjectLinks>(); });
}

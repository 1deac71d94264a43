/*
 * Implements the bounds-checked reads and the reordering of the folder, pattern and registry
 * lists. Reads go through At, which answers an empty string for a bad index, while removing and
 * moving ignore one.
 */
#include "BuilderPaths.h"

#include <utility>

namespace {

std::string At(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        return std::string();
    return list[static_cast<size_t>(index)];
}

} // namespace

std::string TBuilderPaths::GetPath(int index) const {
    return At(paths, index);
}

void TBuilderPaths::RemovePath(int index) {
    // The test also keeps erase from being given an iterator outside the vector.
    if (index >= 0 && index < GetPathCount())
        paths.erase(paths.begin() + index);
}

void TBuilderPaths::MovePathUp(int index) {
    if (index >= 1 && index < GetPathCount())
        std::swap(paths[static_cast<size_t>(index) - 1], paths[static_cast<size_t>(index)]);
}

void TBuilderPaths::MovePathDown(int index) {
    // Comparing index + 1 leaves the last entry in place: with 3 paths, index 2 does nothing.
    if (index >= 0 && index + 1 < GetPathCount())
        std::swap(paths[static_cast<size_t>(index)], paths[static_cast<size_t>(index) + 1]);
}

std::string TBuilderPaths::GetPattern(int index) const {
    return At(patterns, index);
}

std::string TBuilderAutoDetect::GetPath(int index) const {
    return At(paths, index);
}

std::string TBuilderAutoDetect::GetReg(int index) const {
    return At(regs, index);
}

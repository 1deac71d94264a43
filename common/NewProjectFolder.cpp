/*
 * Turns a location text into a project folder that ends in one '/', placed under the documents
 * folder when relative.
 */
#include "NewProjectFolder.h"

#include "Path.h"

std::string WithoutTrailingSeparators(const std::string& text) {
    std::string out = text;
    while (!out.empty() && (out.back() == '/' || out.back() == '\\'))
        out.pop_back();
    return out;
}

std::string NewProjectFolder(const std::string& location, const std::string& documentsFolder) {
    // A root "/" is cut to nothing and gets its separator back here.
    std::string folder = WithoutTrailingSeparators(location) + '/';
    if (!IsAbsolutePath(folder) && !documentsFolder.empty())
        folder = IncludeTrailingPathDelimiter(documentsFolder) + folder;
    return folder;
}

/*
 * Decides which parser queries a jump asks and what their answer leads to, leaving the asking and
 * the file check to callbacks. RunJumpQueries fills the buffer, and ResolveJumpAnswer reads that
 * buffer together with the returned number.
 */
#include "JumpModel.h"

namespace {

constexpr int FileAnswer = 65535;
constexpr int BufferSize = 10240;

} // namespace

int RunJumpQueries(int kind, const std::function<int(int which, std::vector<char>& buffer)>& query,
                   std::vector<char>& buffer) {
    buffer.assign(BufferSize, '\0');
    if (kind == JumpReference)
        return query(JumpReference, buffer);
    const int first = kind == JumpDeclaration ? JumpDeclaration : JumpDefinition;
    const int r = query(first, buffer);
    if (r != 0)
        return r;
    // Cleared again so that nothing the first query wrote can be read as the second one's answer.
    buffer.assign(BufferSize, '\0');
    return query(first == JumpDefinition ? JumpDeclaration : JumpDefinition, buffer);
}

TJumpResolution ResolveJumpAnswer(int result, const char* buffer, const std::string& activeFile,
                                  const std::function<bool(const std::string&)>& fileExists) {
    TJumpResolution resolution;
    if (result == -1 || result == 0) {
        resolution.Action = TJumpAction::NotFound;
    } else if (result == FileAnswer) {
        // This value must be tested before the general positive case, which would parse the file
        // name as a list of places.
        resolution.File = buffer ? buffer : "";
        resolution.Action = fileExists(resolution.File) ? TJumpAction::OpenFile : TJumpAction::MissingFile;
    } else if (result > 0) {
        ParseFindResultText(buffer ? buffer : "", resolution.Places, activeFile);
        if (resolution.Places.size() == 1)
            resolution.Action = resolution.Places[0].Line >= 0 ? TJumpAction::OpenPlace : TJumpAction::None;
        else
            resolution.Action = TJumpAction::Choose;
    }
    return resolution;
}

int RowAfterDown(int row, int count) {
    // With no rows the answer stays -1, since even row 0 is past the end.
    const int next = row + 1;
    return next >= count ? -1 : next;
}

int RowAfterUp(int row) {
    // From none (-1) this gives row 0 as well.
    return row - 1 < 0 ? 0 : row - 1;
}

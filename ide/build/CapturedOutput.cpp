/*
 * Keeps the output of a command in an unnamed temp file and reads it back piecewise. Open gets the
 * file, Append writes at the offset held in size, and Rewind puts the reader back at the start.
 * NextChunk and NextPiece both draw from pending, which Fill tops up from the file, so they share
 * one reading position and bytes taken by one are gone for the other. Tail reads at offsets of its
 * own and leaves that position alone. After a failed write, error stays set and further output is
 * ignored until Clear.
 */
#include "CapturedOutput.h"

#include "TempFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

constexpr size_t ReadBlock = 65536;

// A cut at length that does not split a UTF-8 sequence.
size_t Utf8Boundary(std::string_view text, size_t length) {
    // A byte of the form 10xxxxxx continues a character, so a cut in front of it would split that
    // character. For the bytes 61 C3 A9 and length 2, the byte at 2 is A9, so the cut moves back
    // to 1 and the whole two-byte character is left out.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

TCapturedOutput::~TCapturedOutput() {
    if (fd >= 0)
        ::close(fd);
}

bool TCapturedOutput::Open(const std::string& folder, std::string* why) {
    if (fd >= 0)
        ::close(fd);
    fd = OpenUnnamedTempFile(folder, why);
    Clear();
    return fd >= 0;
}

void TCapturedOutput::Clear() {
    size = 0;
    error.clear();
    // A file that cannot be emptied sets error, which makes Append refuse new bytes rather than
    // mix them with the old ones.
    if (fd >= 0 && ::ftruncate(fd, 0) != 0)
        error = std::string("cannot reuse the output file: ") + std::strerror(errno);
    Rewind();
}

// Splits the bytes at each NUL and writes the pieces back to back. For "ab", NUL, "cd" it writes
// "ab" at size and "cd" at size + 2, so size grows by 4.
void TCapturedOutput::Append(std::string_view bytes) {
    while (!bytes.empty() && fd >= 0 && error.empty()) {
        size_t nul = bytes.find('\0');
        std::string_view piece = bytes.substr(0, nul);
        while (!piece.empty()) {
            ssize_t n = ::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(size));
            if (n < 0 && errno == EINTR)
                continue;
            // A write that stores nothing without reporting an error is treated as a full disk;
            // otherwise the loop would repeat it forever.
            if (n <= 0) {
                error = std::string("output lost: ") + std::strerror(n < 0 ? errno : ENOSPC);
                return;
            }
            size += static_cast<uint64_t>(n);
            piece.remove_prefix(static_cast<size_t>(n));
        }
        bytes.remove_prefix(nul == std::string_view::npos ? bytes.size() : nul + 1);
    }
}

void TCapturedOutput::Rewind() {
    readOffset = 0;
    pending.clear();
    skippingLine = false;
}

// Reads blocks until pending holds wanted bytes or the file is used up. True means that there is
// something to hand out, which near the end can be less than wanted.
bool TCapturedOutput::Fill(size_t wanted) {
    while (pending.size() < wanted && readOffset < size) {
        size_t old = pending.size();
        size_t block = static_cast<size_t>(std::min<uint64_t>(ReadBlock, size - readOffset));
        pending.resize(old + block);
        ssize_t n = ::pread(fd, pending.data() + old, block, static_cast<off_t>(readOffset));
        if (n < 0 && errno == EINTR) {
            // The resize must be undone before the retry, or the unread block would count as
            // output.
            pending.resize(old);
            continue;
        }
        if (n <= 0) {
            pending.resize(old);
            readOffset = size; // unreadable: what was read is all there is
            break;
        }
        pending.resize(old + static_cast<size_t>(n));
        readOffset += static_cast<uint64_t>(n);
    }
    return !pending.empty();
}

bool TCapturedOutput::NextChunk(std::string& chunk, size_t limit) {
    // A cut line needs room for at least one byte and its LF.
    limit = std::max<size_t>(limit, 2);
    for (;;) {
        // The byte beyond the limit shows whether the rest fits into one chunk, and makes
        // pending[cut + 1] readable for a line end at the very limit.
        if (!Fill(limit + 1))
            return false;
        if (!skippingLine)
            break;
        // Drops what is left of an overlong line, block by block, until its LF turns up.
        size_t lf = pending.find('\n');
        pending.erase(0, lf == std::string::npos ? pending.size() : lf + 1);
        skippingLine = lf == std::string::npos;
    }
    // Fill could not get more than limit bytes, so this is the end of the output; the last chunk
    // may lack a LF.
    if (pending.size() <= limit) {
        chunk.swap(pending);
        pending.clear();
        return true;
    }
    // The last line end that keeps the chunk within the limit; before an indented line only when no other
    // line end will do.
    size_t last = pending.rfind('\n', limit - 1);
    size_t cut = last;
    // Steps back over line ends that are followed by a space. With limit 10 and "aaa\nbbb\n
    // ccc\n", the last LF within the limit is at 7, but an indented line follows it; the one at 3
    // is taken, and "bbb" stays together with its continuation.
    while (cut != std::string::npos && cut > 0 && pending[cut + 1] == ' ')
        cut = pending.rfind('\n', cut - 1);
    if (cut == std::string::npos || (cut == 0 && pending[1] == ' '))
        cut = last;
    if (cut != std::string::npos) {
        chunk.assign(pending, 0, cut + 1);
        pending.erase(0, cut + 1);
        return true;
    }
    // One line longer than a chunk: its start, and nothing more of it.
    size_t keep = Utf8Boundary(pending, limit - 1);
    chunk.assign(pending, 0, keep);
    chunk += '\n';
    size_t lf = pending.find('\n', keep);
    pending.erase(0, lf == std::string::npos ? pending.size() : lf + 1);
    // When the line's end has not been read yet, the next call goes on dropping it.
    skippingLine = lf == std::string::npos;
    return true;
}

bool TCapturedOutput::NextPiece(std::string& piece) {
    if (!Fill(1))
        return false;
    piece.swap(pending);
    pending.clear();
    return true;
}

std::string TCapturedOutput::Tail(size_t limit, uint64_t& skipped) const {
    uint64_t start = size > limit ? size - limit : 0;
    std::string tail(static_cast<size_t>(size - start), '\0');
    size_t got = 0;
    while (fd >= 0 && got < tail.size()) {
        ssize_t n = ::pread(fd, tail.data() + got, tail.size() - got, static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    tail.resize(got);
    size_t cut = 0;
    if (start > 0) {
        const size_t lf = tail.find('\n');
        // A LF that is the last byte read is not used, since cutting after it would leave nothing.
        // For 100 bytes and limit 30, reading starts at 70; a LF at index 4 gives cut 5 and
        // skipped 75.
        if (lf != std::string::npos && lf + 1 < tail.size())
            cut = lf + 1;
        else
            while (cut < tail.size() && (static_cast<unsigned char>(tail[cut]) & 0xC0) == 0x80)
                ++cut;
    }
    tail.erase(0, cut);
    skipped = start + cut;
    return tail;
}

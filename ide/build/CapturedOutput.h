#pragma once
// The whole output of one captured command, however long. It goes into a file without a name in the IDE's
// temp folder while the command runs, so that its size costs no memory, and is read back in chunks that end
// at line ends: each chunk fits the message handler's buffer, and every line reaches the handler whole.
#include <cstdint>
#include <string>
#include <string_view>

class TCapturedOutput {
public:
    TCapturedOutput() = default;
    ~TCapturedOutput();
    TCapturedOutput(const TCapturedOutput&) = delete;
    TCapturedOutput& operator=(const TCapturedOutput&) = delete;

    // Starts an empty output in folder. False with the reason in error when its file cannot be made.
    bool Open(const std::string& folder, std::string* error = nullptr);
    // Drops what was captured (the file stays open for the next command).
    void Clear();

    // Adds bytes at the end; NUL bytes are dropped (the handler takes a NUL-terminated text). Called by one
    // thread at a time.
    void Append(std::string_view bytes);
    uint64_t Size() const { return size; }
    bool Empty() const { return size == 0; }
    // Empty when everything was kept, else why some of the output was lost (a full disk).
    const std::string& Error() const { return error; }

    // Reading back, from the start after Rewind: the next chunk of at most limit bytes (limit > 1). A chunk
    // ends at a line end (LF) when the output has one within the limit, and preferably not just before an
    // indented line, which continues the one above it. A line longer than a chunk is cut to fit, its end
    // marked with a LF, and the rest of that line is dropped, so that it still counts as one line. False when
    // nothing is left.
    void Rewind();
    bool NextChunk(std::string& chunk, size_t limit);
    // The same bytes in pieces of any size, as stored (for the build log).
    bool NextPiece(std::string& piece);
    // The end of the output, at most limit bytes, from the start of a line when a line starts within them (else
    // from a whole UTF-8 character); skipped receives how many bytes come before it. Leaves the reading
    // position alone.
    std::string Tail(size_t limit, uint64_t& skipped) const;

private:
    bool Fill(size_t wanted);

    int fd = -1;
    uint64_t size = 0;
    std::string error;
    // Reading back: the file offset read up to, and what was read but not handed out yet.
    uint64_t readOffset = 0;
    std::string pending;
    bool skippingLine = false; // dropping the rest of a line that was too long
};

#pragma once
// The texts of parsed files, kept packed: a tree of headers is a hundred megabytes of text that only position
// queries read again. A fast LZ77 form (byte-aligned literal runs and copies from up to 64 KiB back) packs
// source text to about a third and unpacks at memory speed.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

class TPackedText {
public:
    TPackedText() = default;
    explicit TPackedText(std::string_view text);

    size_t Size() const { return size; }
    // The text as it was given.
    std::string Unpack() const;

private:
    struct TFree {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, TFree> packed;
    size_t packedSize = 0;
    size_t size = 0;
};

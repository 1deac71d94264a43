#pragma once
// Character positions in UTF-8 line texts. Columns count characters (code points); the text is always valid
// UTF-8 because loading decodes every file to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace SynUtf8 {

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Number of characters.
size_t CharCount(std::string_view s);
// Byte offset of the character with 0-based index; s.size() when the index is at or past the end.
size_t CharToByte(std::string_view s, size_t charIndex);
// Bytes that CharCount and CharToByte have looked at in this process: tests bound the work that finding positions
// in a line costs with it.
uint64_t BytesLookedAt();
// Character index of a byte offset (a continuation byte counts with its character).
size_t ByteToChar(std::string_view s, size_t byteOffset);
// The character starting at byte offset pos, and its length in bytes (1 for a stray byte).
char32_t Decode(std::string_view s, size_t pos, size_t* length = nullptr);
void Append(std::string& out, char32_t c);
// True when the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF); characters, when
// given, then receives their number.
bool IsValid(std::string_view s, size_t* characters = nullptr);
// Latin-1 bytes to UTF-8, and back; FromUtf8ToLatin1 fails (false) on a character above U+00FF.
std::string Latin1ToUtf8(std::string_view s);
bool Utf8ToLatin1(std::string_view s, std::string& out);

} // namespace SynUtf8

#include "FileUnit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

constexpr size_t LargestBlock = 64 * 1024;

} // namespace

char* TTextArena::Allocate(size_t size) {
    if (size > room) {
        // A text larger than half a block gets a block of its own; the current one stays in use.
        if (size > nextBlock / 2) {
            blocks.emplace_back(new char[size]);
            return blocks.back().get();
        }
        blocks.emplace_back(new char[nextBlock]);
        free = blocks.back().get();
        room = nextBlock;
        nextBlock = std::min(nextBlock * 2, LargestBlock);
    }
    char* at = free;
    free += size;
    room -= size;
    return at;
}

std::string_view TTextArena::Keep(std::string_view text) {
    if (text.empty())
        return {};
    char* at = Allocate(text.size());
    std::memcpy(at, text.data(), text.size());
    return std::string_view(at, text.size());
}

std::string TEntry::QualifiedName() const {
    std::string_view host = Host();
    std::string qualified(host);
    if (!host.empty())
        qualified += "::";
    qualified += Name();
    return qualified;
}

void TEntry::SetTexts(TTextArena& arena, const TEntryTexts& t) {
    const std::string* pieces[] = {&t.name, &t.host, &t.type, &t.args, &t.text, &t.label};
    size_t total = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
        total += pieces[k]->size();
        ends[k] = static_cast<uint32_t>(total);
    }
    if (total == 0) {
        texts = "";
        return;
    }
    char* at = arena.Allocate(total);
    texts = at;
    for (const std::string* piece : pieces) {
        std::memcpy(at, piece->data(), piece->size());
        at += piece->size();
    }
}

TEntryTexts TEntry::Texts() const {
    return {std::string(Name()), std::string(Host()), std::string(Type()),
            std::string(Args()), std::string(Text()), std::string(Label())};
}

void TEntryList::push_back(const TEntry& entry) {
    static_assert(std::is_trivially_destructible_v<TEntry>, "blocks are freed without destroying their entries");
    size_t capacity = FirstBlock * ((size_t{1} << blocks.size()) - 1);
    if (count == capacity)
        blocks.emplace_back(static_cast<TEntry*>(::operator new((FirstBlock << blocks.size()) * sizeof(TEntry))));
    new (&At(count)) TEntry(entry);
    ++count;
}

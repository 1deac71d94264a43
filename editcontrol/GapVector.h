#pragma once

#include <algorithm>
#include <compare>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

// A sequence with std::vector's interface that keeps its free room where the last insert or erase was: an insert or
// erase first moves that gap to its position, so that edits one after another at the same or neighbouring positions
// (a line table where lines are joined one at a time, each to the next) cost what they touch, not the whole tail.
// Elements lie in two runs, those before the gap and those after it; iterators are indexes and stay valid as long as
// the element count is unchanged.
template <typename T> class TGapVector {
    template <bool Const> class TIterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;
        using Owner = std::conditional_t<Const, const TGapVector, TGapVector>;

        TIterator() = default;
        TIterator(Owner* owner, size_t index) : owner(owner), index(index) {}
        // A mutable iterator converts to a const one.
        operator TIterator<true>() const requires(!Const) { return {owner, index}; }

        reference operator*() const { return (*owner)[index]; }
        pointer operator->() const { return &(*owner)[index]; }
        reference operator[](difference_type n) const { return (*owner)[index + static_cast<size_t>(n)]; }
        TIterator& operator++() {
            ++index;
            return *this;
        }
        TIterator operator++(int) {
            TIterator was = *this;
            ++index;
            return was;
        }
        TIterator& operator--() {
            --index;
            return *this;
        }
        TIterator operator--(int) {
            TIterator was = *this;
            --index;
            return was;
        }
        TIterator& operator+=(difference_type n) {
            index += static_cast<size_t>(n);
            return *this;
        }
        TIterator& operator-=(difference_type n) {
            index -= static_cast<size_t>(n);
            return *this;
        }
        friend TIterator operator+(TIterator it, difference_type n) { return it += n; }
        friend TIterator operator+(difference_type n, TIterator it) { return it += n; }
        friend TIterator operator-(TIterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const TIterator& a, const TIterator& b) {
            return static_cast<difference_type>(a.index) - static_cast<difference_type>(b.index);
        }
        friend bool operator==(const TIterator& a, const TIterator& b) { return a.index == b.index; }
        friend auto operator<=>(const TIterator& a, const TIterator& b) { return a.index <=> b.index; }
        size_t Index() const { return index; }

    private:
        Owner* owner = nullptr;
        size_t index = 0;
    };

public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = TIterator<false>;
    using const_iterator = TIterator<true>;

    TGapVector() = default;
    TGapVector(TGapVector&& other) noexcept { swap(other); }
    TGapVector& operator=(TGapVector&& other) noexcept {
        TGapVector gone(std::move(other));
        swap(gone);
        return *this;
    }
    TGapVector(const TGapVector&) = delete;
    TGapVector& operator=(const TGapVector&) = delete;
    ~TGapVector() {
        clear();
        Deallocate(store, room);
    }

    void swap(TGapVector& other) noexcept {
        std::swap(store, other.store);
        std::swap(room, other.room);
        std::swap(gapStart, other.gapStart);
        std::swap(gapSize, other.gapSize);
        std::swap(moved, other.moved);
    }

    size_t size() const { return room - gapSize; }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return room; }
    // The storage, for advice to the memory system only: the elements do not lie in it in order.
    void* Storage() { return store; }
    // Elements moved to move the gap, since the sequence was made: a measure of the work edits did.
    size_t Moved() const { return moved; }

    T& operator[](size_t i) { return store[i < gapStart ? i : i + gapSize]; }
    const T& operator[](size_t i) const { return store[i < gapStart ? i : i + gapSize]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void reserve(size_t count) {
        if (count > room)
            Reallocate(count);
    }

    void clear() {
        for (size_t i = 0; i < gapStart; ++i)
            std::destroy_at(store + i);
        for (size_t i = gapStart + gapSize; i < room; ++i)
            std::destroy_at(store + i);
        gapStart = 0;
        gapSize = room;
    }

    template <typename... Args> T& emplace_back(Args&&... args) {
        // Appending with the gap at the end, as a load does line after line, moves nothing.
        if (gapSize > 0 && gapStart + gapSize == room) {
            Append(std::forward<Args>(args)...);
            return store[gapStart - 1];
        }
        return *emplace(end(), std::forward<Args>(args)...);
    }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void push_back(const T& value) { emplace_back(value); }
    void pop_back() { erase(end() - 1); }

    template <typename... Args> iterator emplace(const_iterator at, Args&&... args) {
        const size_t index = at.Index();
        MakeRoom(index, 1);
        std::construct_at(store + index, std::forward<Args>(args)...);
        ++gapStart;
        --gapSize;
        return {this, index};
    }
    iterator insert(const_iterator at, T&& value) { return emplace(at, std::move(value)); }
    iterator insert(const_iterator at, const T& value) { return emplace(at, value); }
    iterator insert(const_iterator at, size_t count, const T& value) {
        const size_t index = at.Index();
        MakeRoom(index, count);
        for (size_t i = 0; i < count; ++i)
            Append(value);
        return {this, index};
    }
    // From a range that can be walked twice (a std::move_iterator's C++20 concept is only input, its category is
    // the underlying one's); not from this sequence itself.
    template <std::input_iterator It>
    requires std::derived_from<typename std::iterator_traits<It>::iterator_category, std::forward_iterator_tag>
        iterator insert(const_iterator at, It first, It last) {
        const size_t index = at.Index();
        MakeRoom(index, static_cast<size_t>(std::distance(first, last)));
        for (; first != last; ++first)
            Append(*first);
        return {this, index};
    }

    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const size_t index = first.Index();
        const size_t count = last.Index() - index;
        if (count == 0)
            return {this, index};
        // The gap goes to the nearer end of the erased elements unless it lies among them; they then join it.
        if (gapStart < index)
            MoveGap(index);
        else if (gapStart > last.Index())
            MoveGap(last.Index());
        for (size_t i = index; i < gapStart; ++i)
            std::destroy_at(store + i);
        for (size_t i = gapStart; i < last.Index(); ++i)
            std::destroy_at(store + i + gapSize);
        gapStart = index;
        gapSize += count;
        return {this, index};
    }

    void resize(size_t count) {
        while (size() > count)
            pop_back();
        if (count > size()) {
            MakeRoom(size(), count - size());
            while (size() < count)
                Append();
        }
    }

private:
    // Constructs an element at the gap's front; there is room.
    template <typename... Args> void Append(Args&&... args) {
        std::construct_at(store + gapStart, std::forward<Args>(args)...);
        ++gapStart;
        --gapSize;
    }

    // Puts the gap at index with room for count elements at least.
    void MakeRoom(size_t index, size_t count) {
        if (gapSize < count) {
            // The elements go into the new storage with the gap already at index.
            Reallocate(std::max(size() + count, room * 2), index);
            return;
        }
        MoveGap(index);
    }

    void MoveGap(size_t index) {
        if (gapSize == 0) {
            gapStart = index;
            return;
        }
        if (index < gapStart) {
            // The elements from index to the gap go to its end, the last first.
            for (size_t i = gapStart; i-- > index;)
                Relocate(store + i, store + i + gapSize);
            moved += gapStart - index;
        } else if (index > gapStart) {
            for (size_t i = gapStart; i < index; ++i)
                Relocate(store + i + gapSize, store + i);
            moved += index - gapStart;
        }
        gapStart = index;
    }

    void Reallocate(size_t newRoom) { Reallocate(newRoom, gapStart); }
    void Reallocate(size_t newRoom, size_t newGapStart) {
        T* fresh = Allocate(newRoom);
        const size_t count = size();
        const size_t newGapSize = newRoom - count;
        for (size_t i = 0; i < count; ++i)
            Relocate(&(*this)[i], fresh + (i < newGapStart ? i : i + newGapSize));
        Deallocate(store, room);
        store = fresh;
        room = newRoom;
        gapStart = newGapStart;
        gapSize = newGapSize;
    }

    static void Relocate(T* from, T* to) {
        std::construct_at(to, std::move(*from));
        std::destroy_at(from);
    }
    static T* Allocate(size_t count) { return std::allocator<T>().allocate(count); }
    static void Deallocate(T* data, size_t count) {
        if (data)
            std::allocator<T>().deallocate(data, count);
    }

    T* store = nullptr;
    size_t room = 0;     // elements the storage holds
    size_t gapStart = 0; // index of the first free slot
    size_t gapSize = 0;  // free slots; the elements after the gap lie from gapStart + gapSize to room
    size_t moved = 0;
};

#pragma once

#include <cstddef>
#include <string_view>

#include "platform/text/short_copy.h"

namespace tarvo {

// Code units (UTF-16, or UTF-8 bytes) in one block that grows with realloc: the system
// grows a large block in place or moves its pages without copying them, so a text of
// hundreds of millions of units is neither copied nor held twice while it is gathered.
// Raises std::bad_alloc when memory runs out.
template <typename Unit>
class BasicUnitBuffer {
public:
    BasicUnitBuffer() = default;
    BasicUnitBuffer(const BasicUnitBuffer& other);
    BasicUnitBuffer(BasicUnitBuffer&& other) noexcept;
    BasicUnitBuffer& operator=(const BasicUnitBuffer& other);
    BasicUnitBuffer& operator=(BasicUnitBuffer&& other) noexcept;
    BasicUnitBuffer& operator=(std::basic_string_view<Unit> text);
    ~BasicUnitBuffer();

    std::basic_string_view<Unit> view() const { return {data_, size_}; }
    const Unit* data() const { return data_; }
    Unit* data() { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Empties the buffer and keeps its room.
    void clear() { size_ = 0; }
    void assign(const Unit* units, std::size_t count);
    void append(const Unit* units, std::size_t count) {
        Unit* const end = room(count);
        copyUnits(end, units, count);
        size_ += count;
    }
    void append(std::basic_string_view<Unit> text) { append(text.data(), text.size()); }
    BasicUnitBuffer& operator+=(Unit unit) {
        if (size_ == capacity_) {
            grow(1);
        }
        data_[size_++] = unit;
        return *this;
    }

    // Room for at most `count` more units after the size, left as it is: write them, then
    // set the size with resize.
    Unit* room(std::size_t count) {
        if (capacity_ - size_ < count) {
            grow(count);
        }
        return data_ + size_;
    }
    // Sets the size, no more than what the units and the room given out hold.
    void resize(std::size_t size) { size_ = size; }
    // Drops the first `count` units, moving the rest to the front.
    void eraseFront(std::size_t count);

private:
    static void copyUnits(Unit* to, const Unit* from, std::size_t count) {
        copyShort(to, from, count * sizeof(Unit));
    }

    // Makes room for `more` units beyond the size, at least doubling the room.
    void grow(std::size_t more);

    Unit* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

extern template class BasicUnitBuffer<char16_t>;
extern template class BasicUnitBuffer<char8_t>;

using UnitBuffer = BasicUnitBuffer<char16_t>;
using ByteBuffer = BasicUnitBuffer<char8_t>;  // UTF-8

}  // namespace tarvo

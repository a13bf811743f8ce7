#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace tarvo {

// UTF-16 units in one block that grows with realloc: the system grows a large block in
// place or moves its pages without copying them, so a text of hundreds of millions of
// units is neither copied nor held twice while it is gathered. Raises std::bad_alloc when
// memory runs out.
class UnitBuffer {
public:
    UnitBuffer() = default;
    UnitBuffer(const UnitBuffer& other);
    UnitBuffer(UnitBuffer&& other) noexcept;
    UnitBuffer& operator=(const UnitBuffer& other);
    UnitBuffer& operator=(UnitBuffer&& other) noexcept;
    UnitBuffer& operator=(std::u16string_view text);
    ~UnitBuffer();

    std::u16string_view view() const { return {data_, size_}; }
    const char16_t* data() const { return data_; }
    char16_t* data() { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Empties the buffer and keeps its room.
    void clear() { size_ = 0; }
    void assign(const char16_t* units, std::size_t count);
    void append(const char16_t* units, std::size_t count) {
        char16_t* const end = room(count);
        copyUnits(end, units, count);
        size_ += count;
    }
    void append(std::u16string_view text) { append(text.data(), text.size()); }
    UnitBuffer& operator+=(char16_t unit) {
        if (size_ == capacity_) {
            grow(1);
        }
        data_[size_++] = unit;
        return *this;
    }

    // Room for at most `count` more units after the size, left as it is: write them, then
    // set the size with resize.
    char16_t* room(std::size_t count) {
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
    // Most texts appended are names and values of a few units: they are copied in two
    // overlapping moves of a fixed size, which need no library call.
    static void copyUnits(char16_t* to, const char16_t* from, std::size_t count) {
        if (count >= 4 && count <= 8) {
            std::memcpy(to, from, 8);
            std::memcpy(to + count - 4, from + count - 4, 8);
        } else if (count > 8 && count <= 16) {
            std::memcpy(to, from, 16);
            std::memcpy(to + count - 8, from + count - 8, 16);
        } else if (count < 4) {
            for (std::size_t i = 0; i < count; ++i) {
                to[i] = from[i];
            }
        } else {
            std::memcpy(to, from, count * sizeof(char16_t));
        }
    }

    // Makes room for `more` units beyond the size, at least doubling the room.
    void grow(std::size_t more);

    char16_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tarvo

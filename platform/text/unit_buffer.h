#pragma once

#include <cstddef>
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
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Empties the buffer and keeps its room.
    void clear() { size_ = 0; }
    void assign(const char16_t* units, std::size_t count);
    void append(const char16_t* units, std::size_t count);
    UnitBuffer& operator+=(char16_t unit) {
        if (size_ == capacity_) {
            grow(1);
        }
        data_[size_++] = unit;
        return *this;
    }

private:
    // Makes room for `more` units beyond the size, at least doubling the room.
    void grow(std::size_t more);

    char16_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tarvo

/*
 * Defines the buffer's out-of-line members: every copy goes through assign, which resets the size
 * and appends, so it reuses room already held; moves hand over the block and leave the source
 * empty.
 */
#include "platform/text/unit_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tarvo {

template <typename Unit>
BasicUnitBuffer<Unit>::BasicUnitBuffer(const BasicUnitBuffer& other) {
    assign(other.data_, other.size_);
}

template <typename Unit>
BasicUnitBuffer<Unit>::BasicUnitBuffer(BasicUnitBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

template <typename Unit>
BasicUnitBuffer<Unit>& BasicUnitBuffer<Unit>::operator=(const BasicUnitBuffer& other) {
    if (this != &other) {
        assign(other.data_, other.size_);
    }
    return *this;
}

template <typename Unit>
BasicUnitBuffer<Unit>& BasicUnitBuffer<Unit>::operator=(BasicUnitBuffer&& other) noexcept {
    if (this != &other) {
        // The old block is freed before the other's is taken, so nothing leaks; the emptied
        // source's later free(nullptr) does nothing.
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

template <typename Unit>
BasicUnitBuffer<Unit>& BasicUnitBuffer<Unit>::operator=(std::basic_string_view<Unit> text) {
    assign(text.data(), text.size());
    return *this;
}

template <typename Unit>
BasicUnitBuffer<Unit>::~BasicUnitBuffer() {
    std::free(data_);
}

template <typename Unit>
void BasicUnitBuffer<Unit>::assign(const Unit* units, std::size_t count) {
    size_ = 0;
    append(units, count);
}

template <typename Unit>
void BasicUnitBuffer<Unit>::eraseFront(std::size_t count) {
    if (count != 0) {
        // `count` must not exceed the size; memmove is needed because the kept units overlap their
        // new place.
        size_ -= count;
        std::memmove(data_, data_ + count, size_ * sizeof(Unit));
    }
}

template <typename Unit>
void BasicUnitBuffer<Unit>::grow(std::size_t more) {
    // Example: size 16 and room 16, one more wanted, gives max(17, 32, 16) = 32 units.
    const std::size_t capacity = std::max({size_ + more, 2 * capacity_, std::size_t{16}});
    void* const data = std::realloc(data_, capacity * sizeof(Unit));
    // On failure realloc leaves the old block as it was, so the buffer keeps its contents.
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<Unit*>(data);
    capacity_ = capacity;
}

template class BasicUnitBuffer<char16_t>;
template class BasicUnitBuffer<char8_t>;

}  // namespace tarvo

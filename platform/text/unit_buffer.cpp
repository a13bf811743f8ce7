#include "platform/text/unit_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tarvo {

UnitBuffer::UnitBuffer(const UnitBuffer& other) {
    assign(other.data_, other.size_);
}

UnitBuffer::UnitBuffer(UnitBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

UnitBuffer& UnitBuffer::operator=(const UnitBuffer& other) {
    if (this != &other) {
        assign(other.data_, other.size_);
    }
    return *this;
}

UnitBuffer& UnitBuffer::operator=(UnitBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

UnitBuffer& UnitBuffer::operator=(std::u16string_view text) {
    assign(text.data(), text.size());
    return *this;
}

UnitBuffer::~UnitBuffer() {
    std::free(data_);
}

void UnitBuffer::assign(const char16_t* units, std::size_t count) {
    size_ = 0;
    append(units, count);
}

void UnitBuffer::eraseFront(std::size_t count) {
    if (count != 0) {
        size_ -= count;
        std::memmove(data_, data_ + count, size_ * sizeof(char16_t));
    }
}

void UnitBuffer::grow(std::size_t more) {
    const std::size_t capacity = std::max({size_ + more, 2 * capacity_, std::size_t{16}});
    void* const data = std::realloc(data_, capacity * sizeof(char16_t));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    data_ = static_cast<char16_t*>(data);
    capacity_ = capacity;
}

}  // namespace tarvo

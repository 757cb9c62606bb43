#pragma once
// Growing blocks for a load's text and cells. They grow with realloc, which
// for a large block has the system move its pages instead of copying them,
// take huge pages where the system has them, and clear() keeps the block
// for the next load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/large_buffer.hpp"

namespace vantrel {

// Elements that are plain bytes (no constructor or destructor to run).
template <class T>
class GrowingBlock {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingBlock() = default;
    ~GrowingBlock() { std::free(data_); }
    GrowingBlock(const GrowingBlock&) = delete;
    GrowingBlock& operator=(const GrowingBlock&) = delete;
    GrowingBlock(GrowingBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    GrowingBlock& operator=(GrowingBlock&&) = delete;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Drops everything from `size` on.
    void truncate(std::size_t size) { size_ = size; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    void pop_back() { --size_; }

    void push_back(const T& value) {
        if (size_ == capacity_) reserve(size_ + 1);
        data_[size_++] = value;
    }
    // Room for `count` more at the end, uninitialized; answers where it starts.
    T* extend(std::size_t count) {
        reserve(size_ + count);
        T* start = data_ + size_;
        size_ += count;
        return start;
    }
    void reserve(std::size_t wanted) {
        if (wanted <= capacity_) return;
        std::size_t grown = capacity_ < first_capacity ? first_capacity : capacity_ * 2;
        if (grown < wanted) grown = wanted;
        void* moved = std::realloc(data_, grown * sizeof(T));
        if (moved == nullptr) throw std::bad_alloc();
        data_ = static_cast<T*>(moved);
        capacity_ = grown;
        platform::advise_large_buffer(data_, capacity_ * sizeof(T));
    }

private:
    static constexpr std::size_t first_capacity = 65536 / sizeof(T) > 0 ? 65536 / sizeof(T) : 1;
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// A text in the arena; `plain` when its bytes go into JSON unchanged.
struct TextRef {
    std::uint32_t offset = 0;
    std::uint32_t length : 31 = 0;
    std::uint32_t plain : 1 = 1;
};

// One load's texts, pointed into by offset (so at most 4 GiB of them).
class TextArena {
public:
    static constexpr std::size_t max_size = std::uint32_t(-1);
    static constexpr std::size_t max_text = (std::size_t{1} << 31) - 1;

    std::size_t size() const { return bytes_.size(); }
    std::size_t capacity() const { return bytes_.capacity(); }
    void clear() { bytes_.clear(); }
    void truncate(std::size_t size) { bytes_.truncate(size); }

    // Copies `text` in; false when the arena would pass its 4 GiB of offsets.
    bool append(std::string_view text, std::uint32_t& offset) {
        if (text.size() > max_text || bytes_.size() + text.size() > max_size) return false;
        offset = static_cast<std::uint32_t>(bytes_.size());
        if (!text.empty()) std::memcpy(bytes_.extend(text.size()), text.data(), text.size());
        return true;
    }
    std::string_view view(TextRef ref) const { return {bytes_.data() + ref.offset, ref.length}; }

private:
    GrowingBlock<char> bytes_;
};

}  // namespace vantrel

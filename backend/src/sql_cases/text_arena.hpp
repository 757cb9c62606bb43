#pragma once
// One growing block of text that cells point into by offset. It grows with
// realloc, which for a large block moves pages instead of copying them, and
// clear() keeps the block for the next load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace vantrel {

// A text in the arena; `plain` when its bytes go into JSON unchanged.
struct TextRef {
    std::uint32_t offset = 0;
    std::uint32_t length : 31 = 0;
    std::uint32_t plain : 1 = 1;
};

class TextArena {
public:
    TextArena() = default;
    ~TextArena() { std::free(data_); }
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    TextArena(TextArena&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    TextArena& operator=(TextArena&&) = delete;

    static constexpr std::size_t max_size = std::uint32_t(-1);
    static constexpr std::size_t max_text = (std::size_t{1} << 31) - 1;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    // Drops everything from `size` on (a row taken back).
    void truncate(std::size_t size) { size_ = size; }

    // Copies `text` in; false when the arena would pass its 4 GiB of offsets.
    bool append(std::string_view text, std::uint32_t& offset) {
        if (text.size() > max_text || size_ + text.size() > max_size) return false;
        reserve(size_ + text.size());
        offset = static_cast<std::uint32_t>(size_);
        if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
        size_ += text.size();
        return true;
    }
    std::string_view view(TextRef ref) const { return {data_ + ref.offset, ref.length}; }

    void reserve(std::size_t wanted) {
        if (wanted <= capacity_) return;
        std::size_t grown = capacity_ < 65536 ? 65536 : capacity_ * 2;
        if (grown < wanted) grown = wanted;
        if (grown > max_size) grown = max_size;
        void* moved = std::realloc(data_, grown);
        if (moved == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
        capacity_ = grown;
    }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vantrel

/*
 * Keeps a result set's values in large shared blocks of raw memory. begin_row makes sure the
 * current ValueBlock has room for the whole row, and add constructs each value in place. end_row
 * then records a SqlRow that points into the block and holds a shared_ptr to it, so a block lives
 * as long as any of its rows. Block sizes double from 16 KiB up to 8 MiB, and once they reach that
 * size next_memory prepares the next block on another thread. Rows are gathered in chunks that
 * grow up to 8192 rows and are merged into one vector by take_rows.
 */
#include "platform/tds/row_store.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vantrel::platform::tds {

constexpr std::size_t first_block_bytes = 16 * 1024;
constexpr std::size_t largest_block_bytes = 8 * 1024 * 1024;
constexpr std::size_t huge_page_bytes = 2 * 1024 * 1024;
constexpr std::size_t first_chunk_rows = 64;
constexpr std::size_t largest_chunk_rows = 8192;

constexpr std::size_t page_bytes = 4096;

// Raw memory for a block. Large blocks are their own mapping, aligned and
// marked for huge pages where the system has them, so that making their
// pages (see RowStore::next_memory) takes few faults.
class BlockMemory {
public:
    // Requests of 2 MiB or more are rounded up to whole 4 KiB pages and mapped with 2 MiB of
    // slack, so a 2 MiB-aligned start with room for the block lies inside the mapping. Example:
    // for 8 MiB, 10 MiB is mapped. If it starts 4 KiB past a 2 MiB boundary, the first 2 MiB minus
    // 4 KiB and the last 4 KiB are unmapped again.
    explicit BlockMemory(std::size_t bytes) : bytes_(bytes) {
#if defined(__linux__)
        if (bytes >= huge_page_bytes) {
            bytes = bytes_ = (bytes + page_bytes - 1) / page_bytes * page_bytes;
            const std::size_t mapped = bytes + huge_page_bytes;
            void* base = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base == MAP_FAILED) throw std::bad_alloc();
            auto* start = static_cast<char*>(base);
            auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + huge_page_bytes - 1) &
                                                    ~(std::uintptr_t{huge_page_bytes} - 1));
            if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
            const std::size_t tail = mapped - static_cast<std::size_t>(aligned - start) - bytes;
            if (tail > 0) ::munmap(aligned + bytes, tail);
            ::madvise(aligned, bytes, MADV_HUGEPAGE);  // advice only: fine if refused
            data_ = aligned;
            mapped_ = true;
            return;
        }
#endif
        // Smaller blocks, and every block on other systems, come from aligned operator new. The
        // destructor must free them with the same alignment.
        data_ = ::operator new(bytes, std::align_val_t{alignof(SqlValue)});
    }
    ~BlockMemory() {
#if defined(__linux__)
        if (mapped_) {
            ::munmap(data_, bytes_);
            return;
        }
#endif
        ::operator delete(data_, std::align_val_t{alignof(SqlValue)});
    }
    BlockMemory(const BlockMemory&) = delete;
    BlockMemory& operator=(const BlockMemory&) = delete;
    void* data() const { return data_; }
    std::size_t size() const { return bytes_; }
    // Has the system back every page now rather than on first use.
    void touch() {
        // The volatile stores cannot be dropped by the compiler, and one write per 4 KiB page is
        // enough to have each page backed.
        auto* bytes = static_cast<volatile char*>(data_);
        for (std::size_t at = 0; at < bytes_; at += page_bytes) bytes[at] = 0;
    }

private:
    void* data_ = nullptr;
    std::size_t bytes_;
    bool mapped_ = false;
};

class ValueBlock {
public:
    explicit ValueBlock(std::unique_ptr<BlockMemory> memory)
        : memory_(std::move(memory)),
          values_(static_cast<SqlValue*>(memory_->data())),
          capacity_(memory_->size() / sizeof(SqlValue)) {}
    // Only the first used_ slots hold constructed values. The rest is raw memory and must not be
    // destroyed.
    ~ValueBlock() {
        for (std::size_t i = 0; i < used_; ++i) values_[i].~SqlValue();
    }
    ValueBlock(const ValueBlock&) = delete;
    ValueBlock& operator=(const ValueBlock&) = delete;

    std::size_t room() const { return capacity_ - used_; }
    const SqlValue* end() const { return values_ + used_; }
    void push(SqlValue&& value) {
        // begin_row reserves room only for its count, so add calls past that count on a full block
        // end up here.
        if (used_ == capacity_) throw std::logic_error("a row got more values than it was begun with");
        new (values_ + used_) SqlValue(std::move(value));
        ++used_;
    }

private:
    std::unique_ptr<BlockMemory> memory_;
    SqlValue* values_;
    std::size_t capacity_;
    std::size_t used_ = 0;
};

RowStore::RowStore(SqlColumns columns) : columns_(std::move(columns)), next_block_bytes_(first_block_bytes) {}
RowStore::~RowStore() = default;  // waits for a block still being prepared

std::unique_ptr<BlockMemory> RowStore::next_memory(std::size_t bytes) {
    std::unique_ptr<BlockMemory> memory;
    // get() waits for the worker thread and leaves prepared_ invalid, so at most one block is
    // being prepared at a time. A prepared block smaller than the request is freed.
    if (prepared_.valid()) {
        memory = prepared_.get();
        if (memory->size() < bytes) memory.reset();
    }
    if (!memory) memory = std::make_unique<BlockMemory>(bytes);
    // A result this large likely goes on: have the next block's pages made
    // on another thread while this one fills, instead of one fault at a time here.
    if (bytes >= largest_block_bytes) {
        // Once blocks reach the largest size, every new block starts the preparation of the next
        // one. std::async with launch::async throws system_error when no thread can be started,
        // and then prepared_ stays empty.
        try {
            prepared_ = std::async(std::launch::async, [bytes] {
                auto next = std::make_unique<BlockMemory>(bytes);
                next->touch();
                return next;
            });
        } catch (const std::system_error&) {
            // No thread to spare: the next block is made when needed.
        }
    }
    return memory;
}

void RowStore::begin_row(std::size_t count) {
    // A row's values must be contiguous, so a row that does not fit starts a new block. The old
    // block lives on through the rows that share it, and its unused tail is simply left empty.
    if (!block_ || block_->room() < count) {
        // A row bigger than the next block size gets a block of exactly its size; e.g. 2000 values
        // at 32 bytes each need 64000 bytes, above 16 KiB.
        const std::size_t bytes = std::max(next_block_bytes_, count * sizeof(SqlValue));
        block_ = std::make_shared<ValueBlock>(next_memory(bytes));
        // Sizes grow 16 KiB, 32 KiB and so on up to 8 MiB, one step per new block, however many
        // rows each block held.
        next_block_bytes_ = std::min(next_block_bytes_ * 2, largest_block_bytes);
    }
    row_start_ = block_->end();
    row_size_ = count;
}

void RowStore::add(SqlValue value) { block_->push(std::move(value)); }

void RowStore::end_row() {
    // Chunk n (counting from 0) reserves 64 << n rows, capped at 8192 from the eighth chunk on. A
    // chunk is therefore filled to its reserved capacity and never reallocated.
    if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
        const std::size_t rows = std::min(first_chunk_rows << std::min<std::size_t>(chunks_.size(), 16),
                                          largest_chunk_rows);
        chunks_.emplace_back().reserve(rows);
    }
    // Each row holds block_ by shared_ptr, so the block outlives the store while any of its rows
    // are kept.
    chunks_.back().emplace_back(columns_, block_, row_start_, row_size_);
    ++row_count_;
}

std::vector<SqlRow> RowStore::take_rows() {
    std::vector<SqlRow> rows;
    // With a single chunk its vector is moved whole. Otherwise the rows move into one vector sized
    // by row_count_, and each chunk's memory is freed as soon as it is emptied.
    if (chunks_.size() == 1) {
        rows = std::move(chunks_.front());
    } else {
        rows.reserve(row_count_);
        for (auto& chunk : chunks_) {
            std::move(chunk.begin(), chunk.end(), std::back_inserter(rows));
            std::vector<SqlRow>().swap(chunk);
        }
    }
    // The current block and the block size are kept, so rows added after this continue in the same
    // block.
    chunks_.clear();
    row_count_ = 0;
    return rows;
}

}  // namespace vantrel::platform::tds

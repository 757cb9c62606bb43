#pragma once
// The rows of one result set as they are read. Their values go into a few
// large blocks shared by the rows, not a vector per row: a long export has
// millions of values, and one allocation (with its fresh pages) per row cost
// more than decoding them.
#include <cstddef>
#include <future>
#include <memory>
#include <vector>

#include "platform/tds/sql_value.hpp"

namespace vantrel::platform::tds {

class BlockMemory;
class ValueBlock;

class RowStore {
public:
    explicit RowStore(SqlColumns columns);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // A row is begin_row(count), exactly `count` add() calls, end_row().
    void begin_row(std::size_t count);
    void add(SqlValue value);
    void end_row();

    // Every finished row, in order; the store is empty afterwards.
    std::vector<SqlRow> take_rows();

private:
    std::unique_ptr<BlockMemory> next_memory(std::size_t bytes);

    SqlColumns columns_;
    std::future<std::unique_ptr<BlockMemory>> prepared_;
    std::shared_ptr<ValueBlock> block_;
    std::size_t next_block_bytes_;
    const SqlValue* row_start_ = nullptr;
    std::size_t row_size_ = 0;
    // Rows in chunks, moved once into an exact vector at the end, so growing
    // never copies (and faults in) the whole list again.
    std::vector<std::vector<SqlRow>> chunks_;
    std::size_t row_count_ = 0;
};

}  // namespace vantrel::platform::tds

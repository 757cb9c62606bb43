// Rows kept in shared value blocks: every value where it was put, across
// block and chunk boundaries, and rows that outlive the store and the list.
#include <gtest/gtest.h>

#include "platform/tds/row_store.hpp"

namespace vantrel::platform::tds {
namespace {

// Columns are named c0, c1, and so on, each with the same type byte, in a shared vector.
SqlColumns make_columns(std::size_t count) {
    auto columns = std::make_shared<std::vector<SqlColumn>>();
    for (std::size_t i = 0; i < count; ++i) columns->push_back({"c" + std::to_string(i), 0xE7});
    return columns;
}

// Cell (row, column): NULL, a long text (heap-held), or an other value.
SqlValue cell(std::size_t row, std::size_t column) {
    // The kind shifts by one per row and per column, so each column holds every kind. For example,
    // (0,0) is NULL, (0,1) is text and (1,1) is other.
    switch ((row + column) % 3) {
        case 0: return SqlValue::null();
        case 1: return SqlValue::text("text value of row " + std::to_string(row) + " column " + std::to_string(column));
        default: return SqlValue::other(std::to_string(row * 100 + column));
    }
}

void expect_cell(const SqlRow& row, std::size_t r, std::size_t c) {
    // The expected value is rebuilt from (r, c), so the test keeps no copy of its input.
    const SqlValue expected = cell(r, c);
    const SqlValue& got = row.value(c);
    ASSERT_EQ(got.kind(), expected.kind()) << "row " << r << " column " << c;
    ASSERT_EQ(got.display(), expected.display()) << "row " << r << " column " << c;
}

struct Shape {
    const char* label;
    std::size_t rows;
    std::size_t columns;
};

class RowStoreShapes : public ::testing::TestWithParam<Shape> {};

// Rows are taken inside the scope, so they are checked after the store is destroyed. A second
// take_rows must come back empty.
TEST_P(RowStoreShapes, KeepsEveryValueInOrder) {
    const Shape& shape = GetParam();
    std::vector<SqlRow> rows;
    {
        RowStore store(make_columns(shape.columns));
        for (std::size_t r = 0; r < shape.rows; ++r) {
            store.begin_row(shape.columns);
            for (std::size_t c = 0; c < shape.columns; ++c) store.add(cell(r, c));
            store.end_row();
        }
        rows = store.take_rows();
        EXPECT_TRUE(store.take_rows().empty());
    }
    ASSERT_EQ(rows.size(), shape.rows);
    for (std::size_t r = 0; r < shape.rows; ++r) {
        ASSERT_EQ(rows[r].size(), shape.columns);
        for (std::size_t c = 0; c < shape.columns; ++c) expect_cell(rows[r], r, c);
    }
}

// The sizes reach chunk and block boundaries as the labels say. no_columns still expects five rows
// of width zero.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RowStoreShapes,
    ::testing::Values(Shape{"no_rows", 0, 3}, Shape{"one_row", 1, 3}, Shape{"no_columns", 5, 0},
                      Shape{"past_the_first_chunks", 20000, 3},
                      Shape{"rows_wider_than_a_block", 40, 1000},
                      Shape{"into_the_largest_blocks", 120000, 3}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RowStore, ARowCopyOutlivesTheListAndTheStore) {
    std::optional<SqlRow> kept;
    {
        RowStore store(make_columns(4));
        for (std::size_t r = 0; r < 1000; ++r) {
            store.begin_row(4);
            for (std::size_t c = 0; c < 4; ++c) store.add(cell(r, c));
            store.end_row();
        }
        std::vector<SqlRow> rows = store.take_rows();
        // One row is copied out, and then both the list and the store end at the closing brace.
        kept = rows[777];
    }
    for (std::size_t c = 0; c < 4; ++c) expect_cell(*kept, 777, c);
    // get by name must return the address of the same value that value(1) returns.
    EXPECT_EQ(kept->get("c1"), &kept->value(1));
    EXPECT_EQ(kept->name(3), "c3");
}

TEST(RowStore, AnUnfinishedRowIsNotListed) {
    RowStore store(make_columns(2));
    store.begin_row(2);
    store.add(cell(0, 0));
    store.add(cell(0, 1));
    store.end_row();
    store.begin_row(2);  // cut off after one value, as when the connection fails
    store.add(cell(1, 0));
    const std::vector<SqlRow> rows = store.take_rows();
    ASSERT_EQ(rows.size(), 1u);
    // Only the row closed by end_row is listed; the half-filled second row is dropped.
    expect_cell(rows[0], 0, 1);
}

}  // namespace
}  // namespace vantrel::platform::tds

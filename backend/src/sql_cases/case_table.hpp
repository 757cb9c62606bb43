#pragma once
// The export's rows as cells in one text arena: per row the fields it has
// (a bit each) and their texts by offset, no string per cell. Cases are
// built from row indices into this table, and the JSON writer reads it.
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/error.hpp"
#include "sql_cases/case_row.hpp"
#include "sql_cases/text_arena.hpp"

namespace vantrel {

class CaseTable {
public:
    using RowIndex = std::uint32_t;

    // Empties the table and keeps its memory for the next load.
    void clear();
    std::size_t rows() const { return rows_.size(); }

    // A row is begin_row(), set() for some fields (each at most once),
    // end_row(). set() answers false when the text no longer fits.
    void begin_row();
    bool set(std::size_t field, std::string_view text);
    // Applies the full-name fallback: "first last" when full_name is empty.
    bool end_row_with_full_name_fallback();
    void end_row();
    // Takes the last row back, its text included.
    void drop_last_row();

    bool has(RowIndex row, std::size_t field) const { return (rows_[row].fields >> field) & 1u; }
    TextRef ref(RowIndex row, std::size_t field) const {
        const Row& r = rows_[row];
        if (!((r.fields >> field) & 1u)) return {};
        return cells_[r.first_cell + std::popcount(r.fields & ((1u << field) - 1u))];
    }
    std::string_view text(RowIndex row, std::size_t field) const { return arena_.view(ref(row, field)); }
    // each(field, cell): every field of the row in order, cell null when absent.
    template <class Each>
    void for_each_field(RowIndex row, Each&& each) const {
        const Row& r = rows_[row];
        const TextRef* cell = cells_.data() + r.first_cell;
        for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
            each(field, ((r.fields >> field) & 1u) ? cell++ : nullptr);
        }
    }
    std::string_view text(TextRef ref) const { return arena_.view(ref); }
    // Bytes of the row's JSON object.
    std::size_t json_size(RowIndex row) const { return rows_[row].json_size; }

    // Points the row's milestones at `ref` (a text added with add_text).
    void replace_milestones(RowIndex row, TextRef ref);
    // Bytes of a text's escaped JSON body, without quotes.
    std::size_t json_body_size(TextRef ref) const;
    // Adds a text that belongs to no row (a milestones text, a derived value).
    std::optional<TextRef> add_text(std::string_view text);
    // The part `inside` of the text `ref` (a view of it), its plain mark checked again.
    TextRef sub(TextRef ref, std::string_view inside) const;

    // Bytes held, for the memory bound of the row path.
    std::size_t bytes_held() const;

private:
    struct Row {
        std::uint32_t first_cell;
        std::uint32_t fields;     // bit per CaseField present
        std::uint32_t json_size;  // its JSON object's bytes
    };
    bool store(std::size_t field, std::string_view text);

    TextArena arena_;
    GrowingBlock<TextRef> cells_;
    GrowingBlock<Row> rows_;
    // The row being read: its cells by field until end_row orders them.
    std::array<TextRef, CASE_ROW_FIELD_COUNT> pending_{};
    std::array<std::uint32_t, CASE_ROW_FIELD_COUNT> pending_json_{};
    std::uint32_t pending_fields_ = 0;
    std::size_t row_text_start_ = 0;
};

// What comes before each field's value in a row object: "{" or "," and the key.
const std::array<std::string_view, CASE_ROW_FIELD_COUNT>& case_row_json_prefixes();

}  // namespace vantrel

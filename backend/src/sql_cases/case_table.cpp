/*
 * Stores case rows compactly: each cell's text goes into one arena, and a row keeps only the cells
 * it was given, packed in field order behind a bit mask, along with the exact byte size of its
 * JSON object. A row is built with begin_row, then set for each field into pending arrays, then
 * end_row or end_row_with_full_name_fallback packs it; drop_last_row undoes the last row's cells
 * and text. The milestones cell is always stored, so replace_milestones can swap it later and
 * adjust the size. Each TextRef carries a plain flag from scan_json_text, which lets sizing skip a
 * rescan.
 */
#include "sql_cases/case_table.hpp"

#include <string>

#include "sql_cases/json_escape.hpp"

namespace vantrel {
namespace {

// Fields are bits of an unsigned mask, which holds all 28 fields.
constexpr std::uint32_t milestones_bit = 1u << f_milestones;

std::array<std::string, CASE_ROW_FIELD_COUNT> make_prefixes() {
    std::array<std::string, CASE_ROW_FIELD_COUNT> prefixes;
    for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) {
        // Field 0 opens the object with {"caseNumber":, then comes ,"fileId": and so on.
        prefixes[i] = std::string(i == 0 ? "{\"" : ",\"") + std::string(CASE_ROW_JSON_KEYS[i]) + "\":";
    }
    return prefixes;
}

// Every row writes every key, so the keys and both braces are a fixed cost per row.
std::size_t frame_size() {
    std::size_t size = 1;  // the closing brace
    for (auto prefix : case_row_json_prefixes()) size += prefix.size();
    return size;
}

// The JSON bytes of one field's value: "" or null when absent.
std::size_t absent_value_size(std::size_t field) { return is_contact(field) ? 4 : 2; }

}  // namespace

const std::array<std::string_view, CASE_ROW_FIELD_COUNT>& case_row_json_prefixes() {
    // Built once on the first call; the views point into texts, which lives as long as the
    // program.
    static const std::array<std::string, CASE_ROW_FIELD_COUNT> texts = make_prefixes();
    static const std::array<std::string_view, CASE_ROW_FIELD_COUNT> views = [] {
        std::array<std::string_view, CASE_ROW_FIELD_COUNT> out;
        for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) out[i] = texts[i];
        return out;
    }();
    return views;
}

void CaseTable::clear() {
    arena_.clear();
    cells_.clear();
    rows_.clear();
    pending_fields_ = 0;
}

void CaseTable::begin_row() {
    pending_fields_ = 0;
    row_text_start_ = arena_.size();
}

bool CaseTable::store(std::size_t field, std::string_view text) {
    TextRef ref;
    std::uint32_t offset = 0;
    // Returns false when the arena does not take the text; the pending row is then unchanged.
    if (!arena_.append(text, offset)) return false;
    ref.offset = offset;
    ref.length = static_cast<std::uint32_t>(text.size());
    const JsonTextScan scan = scan_json_text(text);
    ref.plain = scan.plain ? 1 : 0;
    pending_[field] = ref;
    // The scanned length plus the two quotes. Setting a field twice keeps the last text, while the
    // earlier text stays in the arena.
    pending_json_[field] = static_cast<std::uint32_t>(scan.length + 2);
    pending_fields_ |= 1u << field;
    return true;
}

bool CaseTable::set(std::size_t field, std::string_view text) { return store(field, text); }

bool CaseTable::end_row_with_full_name_fallback() {
    // A full name set to an empty string counts as missing.
    const bool has_full = (pending_fields_ >> f_full_name) & 1u && pending_[f_full_name].length > 0;
    const auto part = [&](std::size_t field) -> std::string_view {
        if (!((pending_fields_ >> field) & 1u)) return {};
        return arena_.view(pending_[field]);
    };
    const std::string_view first = part(f_first_name), last = part(f_last_name);
    if (!has_full && (!first.empty() || !last.empty())) {
        std::string joined(first);
        if (!first.empty() && !last.empty()) joined += ' ';
        joined += last;
        // On failure the row is not ended, and its pending cells stay.
        if (!store(f_full_name, joined)) return false;
    }
    end_row();
    return true;
}

void CaseTable::end_row() {
    // The milestones cell always has a place, so the milestones table can
    // fill it in later without moving the row's other cells.
    if (!(pending_fields_ & milestones_bit)) {
        pending_[f_milestones] = TextRef{};
        pending_json_[f_milestones] = 2;
        pending_fields_ |= milestones_bit;
    }
    static const std::size_t frame = frame_size();
    Row row{static_cast<std::uint32_t>(cells_.size()), pending_fields_, 0};
    // Only present fields get a cell; row.first_cell finds them again.
    TextRef* cell = cells_.extend(static_cast<std::size_t>(std::popcount(pending_fields_)));
    std::size_t json = frame;
    for (std::size_t field = 0; field < CASE_ROW_FIELD_COUNT; ++field) {
        if ((pending_fields_ >> field) & 1u) {
            *cell++ = pending_[field];
            json += pending_json_[field];
        } else {
            // An absent contact field writes null (4 bytes); any other absent field writes "" (2
            // bytes).
            json += absent_value_size(field);
        }
    }
    row.json_size = static_cast<std::uint32_t>(json);
    rows_.push_back(row);
    pending_fields_ = 0;
}

void CaseTable::drop_last_row() {
    // Must follow the begin_row of the row being dropped, since the arena is cut back to that
    // row's row_text_start_.
    const Row& row = rows_.back();
    cells_.truncate(row.first_cell);
    rows_.pop_back();
    arena_.truncate(row_text_start_);
}

std::size_t CaseTable::json_body_size(TextRef ref) const {
    if (ref.plain) return ref.length;
    return scan_json_text(arena_.view(ref)).length;
}

void CaseTable::replace_milestones(RowIndex index, TextRef ref) {
    Row& row = rows_[index];
    // The cell's place is the count of present fields below milestones: with only case_number and
    // file_id set below it, it is first_cell + 2. end_row always stores milestones, so the cell
    // exists.
    TextRef& cell = cells_[row.first_cell + std::popcount(row.fields & (milestones_bit - 1u))];
    // Only the bodies differ; the quotes stay the same.
    row.json_size = static_cast<std::uint32_t>(row.json_size - json_body_size(cell) + json_body_size(ref));
    cell = ref;
}

// Adds text not tied to a row, such as a later milestones value; returns nullopt when the arena
// refuses it.
std::optional<TextRef> CaseTable::add_text(std::string_view text) {
    std::uint32_t offset = 0;
    if (!arena_.append(text, offset)) return std::nullopt;
    TextRef ref;
    ref.offset = offset;
    ref.length = static_cast<std::uint32_t>(text.size());
    ref.plain = scan_json_text(text).plain ? 1 : 0;
    return ref;
}

TextRef CaseTable::sub(TextRef ref, std::string_view inside) const {
    if (inside.empty()) return TextRef{};
    TextRef cut = ref;
    // inside must view ref's own text; its offset is found by pointer difference.
    cut.offset = static_cast<std::uint32_t>(ref.offset + (inside.data() - arena_.view(ref).data()));
    cut.length = static_cast<std::uint32_t>(inside.size());
    if (cut.length == ref.length) return cut;
    // Part of a plain text is plain too, so only a non-plain parent needs a rescan.
    if (!ref.plain) cut.plain = scan_json_text(arena_.view(cut)).plain ? 1 : 0;
    return cut;
}

std::size_t CaseTable::bytes_held() const {
    // Counts reserved capacity, not the bytes in use.
    return arena_.capacity() + cells_.capacity() * sizeof(TextRef) + rows_.capacity() * sizeof(Row);
}

}  // namespace vantrel

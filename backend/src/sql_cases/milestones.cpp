/*
 * Turns a milestones text into one item per line and lays those texts over the case table.
 * Normalizing strips surrounding quotes and brackets and turns escaped and real line breaks into
 * line feeds. It then splits at line feeds, " | " and "; ", cleans each piece and joins the
 * non-empty ones with line feeds. Merging per file id and writing into the arena follow.
 */
#include "sql_cases/milestones.hpp"

#include <unordered_map>
#include <utility>

namespace vantrel {
namespace {

// Replaces each non-overlapping match, left to right. Example: "ab" in "xabyab" copies "x", `to`,
// "y", `to`, then the empty tail.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(text, start, at - start).append(to);
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

// Strips any run of the listed characters from each end, not a matched pair: "[a]" wrapped in
// quotes, stripped with quote and brackets, gives a.
std::string_view strip_ends(std::string_view text, std::string_view characters) {
    while (!text.empty() && characters.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && characters.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

// Appends instead of replacing, so pieces from many lines gather in one vector. An empty text or a
// trailing separator still adds an empty piece, which clean_milestone_item drops.
void split_into(std::vector<std::string_view>& out, std::string_view text, std::string_view separator) {
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size()) {
        out.push_back(text.substr(start, at - start));
    }
    out.push_back(text.substr(start));
}

}  // namespace

// The views point into `text`, which must outlive them.
std::vector<std::string_view> milestone_items(std::string_view text) {
    std::vector<std::string_view> lines, pieces, items;
    split_into(lines, text, "\n");
    for (std::string_view line : lines) split_into(pieces, line, " | ");
    for (std::string_view piece : pieces) split_into(items, piece, "; ");
    return items;
}

// Example: a piece of two spaces, an asterisk, a space and a quoted Hearing gives Hearing.
std::optional<std::string> clean_milestone_item(std::string_view piece) {
    std::string_view item = trim_view(piece);
    while (!item.empty() && (item.front() == ' ' || item.front() == '*' || item.front() == '-')) {
        item.remove_prefix(1);
    }
    item = strip_ends(trim_view(item), "\"");
    if (item.empty()) return std::nullopt;
    std::string cleaned(item);
    replace_all(cleaned, "\\\"", "\"");
    return cleaned;
}

// Escaped \r\n is replaced before a lone \n, which would otherwise leave a literal \r before the
// line feed. Likewise a real CRLF is replaced before a lone CR.
std::string normalize_milestones(std::string_view text) {
    std::string working(strip_ends(trim_view(text), "\"[]"));
    replace_all(working, "\\r\\n", "\n");
    replace_all(working, "\\n", "\n");
    replace_all(working, "\r\n", "\n");
    replace_all(working, "\r", "\n");

    std::string normalized;
    for (std::string_view piece : milestone_items(working)) {
        auto item = clean_milestone_item(piece);
        if (!item) continue;
        if (!normalized.empty()) normalized.push_back('\n');
        normalized.append(*item);
    }
    return normalized;
}

// A substring test, not a line match: an addition already inside a longer stored text is skipped.
void merge_milestone_text(std::string& stored, std::string_view addition) {
    if (stored.find(addition) != std::string::npos) return;
    stored.push_back('\n');
    stored.append(addition);
}

void add_milestone_row(MilestoneMap& map, std::string file_id, std::string normalized) {
    if (file_id.empty() || normalized.empty()) return;
    // try_emplace copies `normalized`, so it is still there to merge when the id already exists.
    auto [entry, inserted] = map.try_emplace(std::move(file_id), normalized);
    if (!inserted) merge_milestone_text(entry->second, normalized);
}

// Rows are matched by trimmed file id. `added` is keyed by the address of the map's text, which
// stays stable because the map is const. When add_text fails, rows replaced before then keep their
// new milestones.
bool apply_milestones(CaseTable& table, const MilestoneMap& milestones) {
    if (milestones.empty()) return true;
    // Each map text goes into the arena once, however many rows share it.
    std::unordered_map<const std::string*, TextRef> added;
    for (CaseTable::RowIndex row = 0; row < table.rows(); ++row) {
        const auto found = milestones.find(trim_view(table.text(row, f_file_id)));
        if (found == milestones.end()) continue;
        auto [slot, inserted] = added.try_emplace(&found->second);
        if (inserted) {
            const auto ref = table.add_text(found->second);
            if (!ref) return false;
            slot->second = *ref;
        }
        table.replace_milestones(row, slot->second);
    }
    return true;
}

}  // namespace vantrel

#include "sql_cases/json_text.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/large_buffer.hpp"
#include "sql_cases/json_escape.hpp"
#include "text/trim.hpp"

namespace vantrel {
namespace {

using namespace std::string_view_literals;

// The case list's JSON, once to measure it and once to write it: both walk
// the same steps, so the size measured is the size written.
template <class Out>
void emit_case(Out& out, const CaseTable& table, const CaseFold& fold, const FoldedCase& c) {
    out.raw("{\"caseNumber\":"sv); out.text(c.case_number);
    out.raw(",\"mainFileId\":"sv); out.text(table.ref(c.main_row, f_file_id));
    out.raw(",\"reportNumber\":"sv); out.text(table.ref(c.main_row, f_report_number));
    out.raw(",\"assignee\":"sv); out.text(c.first<f_assignee>());
    out.raw(",\"status\":"sv); out.text(c.first<f_status>());
    out.raw(",\"type\":"sv); out.text(c.first<f_type>());
    out.raw(",\"createdDate\":"sv); out.text(c.first<f_created_date>());
    out.raw(",\"mainPerson\":"sv); out.person(c.main_row);
    out.raw(",\"attachedPeopleCount\":"sv); out.number(c.people_end - c.people_begin);
    out.raw(",\"hasMissing01Main\":"sv); out.raw(c.has_missing_01_main ? "true"sv : "false"sv);
    out.raw(",\"tags\":"sv); out.text(c.first<f_tags>());
    out.raw(",\"milestones\":"sv); out.text(c.first<f_milestones>());
    out.raw(",\"deadline\":"sv); out.text(c.first<f_deadline>());
    out.raw(",\"location\":"sv); out.text(c.first<f_incident_location>());
    out.raw(",\"locationSpecific\":"sv); out.text(c.first<f_incident_location_specific>());
    out.raw(",\"referredBy\":"sv); out.text(c.first<f_referred_by>());
    out.raw(",\"reportedDate\":"sv); out.text(c.first<f_reported_date>());
    out.raw(",\"attachedPeople\":["sv);
    for (std::uint32_t i = c.people_begin; i < c.people_end; ++i) {
        if (i != c.people_begin) out.raw(","sv);
        out.person(fold.attached[i]);
    }
    out.raw("],\"sourceRows\":["sv);
    for (std::uint32_t i = c.rows_begin; i < c.rows_end; ++i) {
        if (i != c.rows_begin) out.raw(","sv);
        out.source_row(fold.case_rows[i]);
    }
    out.raw("],\"importedHistoryNotes\":["sv);
    for (std::uint32_t i = c.notes_begin; i < c.notes_end; ++i) {
        if (i != c.notes_begin) out.raw(","sv);
        const std::uint32_t row = fold.note_rows[i];
        const TextRef notes = table.ref(row, f_notes_file_history);
        const TextRef note = table.sub(notes, trim_view(table.text(notes)));
        const TextRef category = table.sub(note, note_category_of(table.text(note)));
        out.raw("{\"fileId\":"sv); out.text(table.ref(row, f_file_id));
        out.raw(",\"personName\":"sv); out.text(table.ref(row, f_full_name));
        out.raw(",\"note\":"sv); out.text(note);
        out.raw(",\"authorName\":"sv); out.text(table.ref(row, f_note_author_name));
        out.raw(",\"subject\":"sv); out.text(table.ref(row, f_note_subject));
        out.raw(",\"category\":"sv);
        if (category.length > 0) out.text(category);
        else out.raw("null"sv);
        out.raw(",\"noteStatus\":"sv); out.text(table.ref(row, f_note_status));
        out.raw(",\"dateCreatedUtc\":"sv); out.text(table.ref(row, f_note_date_created_utc));
        out.raw(",\"lastEditedUtc\":"sv); out.text(table.ref(row, f_note_last_edited_utc));
        out.raw(",\"msgId\":"sv); out.text(table.ref(row, f_note_msg_id));
        out.raw("}"sv);
    }
    out.raw("]}"sv);
}

std::size_t digits(std::size_t value) {
    std::size_t count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

struct Measure {
    const CaseTable& table;
    std::size_t size = 0;
    void raw(std::string_view text) { size += text.size(); }
    void text(TextRef ref) { size += table.json_body_size(ref) + 2; }
    void number(std::size_t value) { size += digits(value); }
    void person(std::uint32_t row) { size += table.json_size(row); }
    void source_row(std::uint32_t row) { size += table.json_size(row); }
};

// How a case's mainPerson and attachedPeople are written: as row objects, or
// as their positions in the case's sourceRows (each is one of them), for a
// reader that puts the rows back.
enum class People { whole, positions };

class Write {
public:
    Write(const CaseTable& table, std::string& out, std::vector<std::size_t>& written_at,
          People people = People::whole)
        : table_(table), out_(out), written_at_(written_at), people_(people) {}

    // The case about to be written, and the one just written.
    void enter(const CaseFold& fold, const FoldedCase& c) {
        if (people_ != People::positions) return;
        for (std::uint32_t i = c.rows_begin; i < c.rows_end; ++i) written_at_[fold.case_rows[i]] = i - c.rows_begin + 1;
    }
    void leave(const CaseFold& fold, const FoldedCase& c) {
        if (people_ != People::positions) return;
        for (std::uint32_t i = c.rows_begin; i < c.rows_end; ++i) written_at_[fold.case_rows[i]] = 0;
    }

    void raw(std::string_view text) { out_.append(text); }
    void text(TextRef ref) {
        out_.push_back('"');
        if (ref.plain) out_.append(table_.text(ref));
        else append_json_text(out_, table_.text(ref));
        out_.push_back('"');
    }
    void number(std::size_t value) {
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        out_.append(buffer, static_cast<std::size_t>(end - buffer));
    }
    // A person's object is the same as its source row's: written once per
    // case, copied the second time; or only its position is written. A person
    // that is none of the case's rows is written whole either way.
    void person(std::uint32_t row) {
        if (people_ == People::positions) {
            if (const std::size_t position = written_at_[row]) number(position - 1);
            else write_row(row);
            return;
        }
        written_at_[row] = base_ + out_.size() + 1;
        write_row(row);
    }
    void source_row(std::uint32_t row) {
        if (people_ == People::positions) return write_row(row);
        const std::size_t at = written_at_[row];
        written_at_[row] = 0;
        // Only from the text still at hand: an earlier run has been handed over.
        if (at > base_) {
            out_.append(out_.data() + (at - 1 - base_), table_.json_size(row));
            return;
        }
        write_row(row);
    }
    // The text written so far, `size` bytes, is handed over; a new one follows.
    void handed_over(std::size_t size) { base_ += size; }

private:
    void write_row(std::uint32_t row) {
        const auto& prefixes = case_row_json_prefixes();
        table_.for_each_field(row, [&](std::size_t field, const TextRef* cell) {
            out_.append(prefixes[field]);
            if (cell) text(*cell);
            else out_.append(is_contact(field) ? "null"sv : "\"\""sv);
        });
        out_.push_back('}');
    }

    const CaseTable& table_;
    std::string& out_;
    // Per row: where its object was written in the current case, plus one;
    // with people as positions, its position in the case's source rows, plus one.
    std::vector<std::size_t>& written_at_;
    People people_;
    std::size_t base_ = 0;  // where out_ starts in all that was written
};

}  // namespace

std::size_t case_list_json_size(const CaseTable& table, const CaseFold& fold) {
    Measure measure{table};
    for (const auto& c : fold.cases) emit_case(measure, table, fold, c);
    const std::size_t commas = fold.cases.empty() ? 0 : fold.cases.size() - 1;
    return measure.size + commas + 2;
}

void CaseListWriter::write(const CaseTable& table, const CaseFold& fold, std::string& json,
                           std::vector<CaseSpan>* spans) {
    json.clear();
    const std::size_t size = case_list_json_size(table, fold);
    std::optional<platform::PagesMadeAhead> pages;
    if (size > json.capacity()) {
        json.reserve(size);
        platform::advise_large_buffer(json.data(), json.capacity());
        pages.emplace(json.data(), size);
    }
    if (spans) {
        spans->clear();
        spans->reserve(fold.cases.size());
    }
    written_at_.assign(table.rows(), 0);
    Write write(table, json, written_at_);
    json.push_back('[');
    for (const auto& c : fold.cases) {
        if (&c != fold.cases.data()) json.push_back(',');
        const std::size_t begin = json.size();
        emit_case(write, table, fold, c);
        if (spans) spans->push_back(CaseSpan{begin, json.size()});
    }
    json.push_back(']');
}

std::string CaseListWriter::write_runs(const CaseTable& table, const CaseFold& fold, std::size_t run_bytes,
                                       const std::function<void(std::string run)>& hand_over) {
    std::string run;
    run.reserve(run_bytes + run_bytes / 4);
    written_at_.assign(table.rows(), 0);
    Write out(table, run, written_at_, People::positions);
    bool handed_over = false;
    run.push_back('[');
    for (const auto& c : fold.cases) {
        if (run.size() > 1) run.push_back(',');
        out.enter(fold, c);
        emit_case(out, table, fold, c);
        out.leave(fold, c);
        if (run.size() + 1 >= run_bytes && &c != &fold.cases.back()) {
            run.push_back(']');
            out.handed_over(run.size());
            // The writer goes on in the same string, with fresh room.
            std::string full;
            full.reserve(run_bytes + run_bytes / 4);
            full.swap(run);
            hand_over(std::move(full));
            handed_over = true;
            run.push_back('[');
        }
    }
    // One run is the whole answer, and that is answered in its own form.
    if (!handed_over) {
        write(table, fold, run);
        return run;
    }
    run.push_back(']');
    return run;
}

}  // namespace vantrel

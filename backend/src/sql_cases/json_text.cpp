#include "sql_cases/json_text.hpp"

#include <string_view>

#include "sql_cases/case_row.hpp"
#include "text_trim.hpp"

namespace vantrel {
namespace {

// Measures what a Writer would write, so the text can be allocated once:
// growing a string of this size step by step copies it and touches every
// page twice.
struct CountingSink {
    std::size_t size = 0;
    void push_back(char) { ++size; }
    void append(const char*, std::size_t length) { size += length; }
    void append(std::string_view text) { size += text.size(); }
    CountingSink& operator+=(std::string_view text) {
        size += text.size();
        return *this;
    }
};

template <class Sink>
class Writer {
public:
    explicit Writer(Sink& out) : out_(out) {}

    void text(std::string_view value) {
        if (!is_valid_utf8(value)) {
            // Same as the tree's dump with replacement: never an exception.
            out_ += Json(std::string(value)).dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
        }
        out_.push_back('"');
        std::size_t plain = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(value[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            out_.append(value.data() + plain, i - plain);
            plain = i + 1;
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default: {
                    static constexpr char hex[] = "0123456789abcdef";
                    out_ += "\\u00";
                    out_.push_back(hex[c >> 4]);
                    out_.push_back(hex[c & 0xF]);
                }
            }
        }
        out_.append(value.data() + plain, value.size() - plain);
        out_.push_back('"');
    }
    void optional_text(const std::optional<std::string>& value) {
        if (value) text(*value);
        else out_ += "null";
    }
    void key(std::string_view name) {
        if (need_comma_) out_.push_back(',');
        out_.push_back('"');
        out_.append(name);
        out_ += "\":";
        need_comma_ = false;
    }
    void open(char bracket) {
        out_.push_back(bracket);
        need_comma_ = false;
    }
    void close(char bracket) {
        out_.push_back(bracket);
        need_comma_ = true;
    }
    void element() {
        if (need_comma_) out_.push_back(',');
        need_comma_ = false;
    }
    void done() { need_comma_ = true; }
    Sink& out() { return out_; }

private:
    Sink& out_;
    bool need_comma_ = false;
};

template <class Sink>
void write_row(Writer<Sink>& w, const CaseRow& row) {
    const auto& k = CASE_ROW_JSON_KEYS;
    const std::string* texts[] = {&row.case_number, &row.file_id, &row.report_number, &row.assignee,
                                  &row.first_name, &row.last_name, &row.full_name};
    w.open('{');
    for (std::size_t i = 0; i < 7; ++i) {
        w.key(k[i]);
        w.text(*texts[i]);
        w.done();
    }
    w.key(k[7]); w.optional_text(row.email); w.done();
    w.key(k[8]); w.optional_text(row.phone); w.done();
    w.key(k[9]); w.optional_text(row.mobile_phone); w.done();
    const std::string* rest[] = {&row.person_role, &row.status, &row.type, &row.created_date,
                                 &row.notes_file_history, &row.note_author_name, &row.note_subject,
                                 &row.note_status, &row.note_date_created_utc, &row.note_last_edited_utc,
                                 &row.note_msg_id, &row.tags, &row.milestones, &row.deadline,
                                 &row.incident_location, &row.incident_location_specific, &row.referred_by,
                                 &row.reported_date};
    for (std::size_t i = 0; i < 18; ++i) {
        w.key(k[10 + i]);
        w.text(*rest[i]);
        w.done();
    }
    w.close('}');
}

template <class Sink>
void write_rows(Writer<Sink>& w, std::string_view name, const std::vector<CaseRow>& rows) {
    w.key(name);
    w.open('[');
    for (const auto& row : rows) {
        w.element();
        write_row(w, row);
    }
    w.close(']');
}

template <class Sink>
void write_note(Writer<Sink>& w, const HistoryNote& note) {
    w.open('{');
    w.key("fileId"); w.text(note.file_id); w.done();
    w.key("personName"); w.text(note.person_name); w.done();
    w.key("note"); w.text(note.note); w.done();
    w.key("authorName"); w.text(note.author_name); w.done();
    w.key("subject"); w.text(note.subject); w.done();
    w.key("category"); w.optional_text(note.category); w.done();
    w.key("noteStatus"); w.text(note.note_status); w.done();
    w.key("dateCreatedUtc"); w.text(note.date_created_utc); w.done();
    w.key("lastEditedUtc"); w.text(note.last_edited_utc); w.done();
    w.key("msgId"); w.text(note.msg_id); w.done();
    w.close('}');
}

template <class Sink>
void write_summary(Writer<Sink>& w, const CaseSummary& s) {
    auto field = [&](std::string_view name, const std::string& value) {
        w.key(name);
        w.text(value);
        w.done();
    };
    w.open('{');
    field("caseNumber", s.case_number);
    field("mainFileId", s.main_file_id);
    field("reportNumber", s.report_number);
    field("assignee", s.assignee);
    field("status", s.status);
    field("type", s.type);
    field("createdDate", s.created_date);
    w.key("mainPerson");
    write_row(w, s.main_person);
    w.key("attachedPeopleCount");
    w.out() += std::to_string(s.attached_people_count);
    w.done();
    w.key("hasMissing01Main");
    w.out() += s.has_missing_01_main ? "true" : "false";
    w.done();
    field("tags", s.tags);
    field("milestones", s.milestones);
    field("deadline", s.deadline);
    field("location", s.location);
    field("locationSpecific", s.location_specific);
    field("referredBy", s.referred_by);
    field("reportedDate", s.reported_date);
    write_rows(w, "attachedPeople", s.attached_people);
    write_rows(w, "sourceRows", s.source_rows);
    w.key("importedHistoryNotes");
    w.open('[');
    for (const auto& note : s.imported_history_notes) {
        w.element();
        write_note(w, note);
    }
    w.close(']');
    w.close('}');
}

template <class Sink>
void write_cases(Sink& sink, const std::vector<CaseSummary>& cases) {
    Writer<Sink> w(sink);
    w.open('[');
    for (const auto& summary : cases) {
        w.element();
        write_summary(w, summary);
    }
    w.close(']');
}

}  // namespace

std::string cases_to_json_text(const std::vector<CaseSummary>& cases) {
    CountingSink measured;
    write_cases(measured, cases);
    std::string out;
    out.reserve(measured.size);
    write_cases(out, cases);
    return out;
}

}  // namespace vantrel

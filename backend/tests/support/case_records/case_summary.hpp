#pragma once
// A case as the front end receives it, as a record: the reference the tests
// hold the one-pass writer's JSON against.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case_rows/case_row.hpp"
#include "core/json.hpp"

namespace vantrel {

struct HistoryNote {
    std::string file_id;
    std::string person_name;
    std::string note;
    std::string author_name;
    std::string subject;
    std::optional<std::string> category;
    std::string note_status;
    std::string date_created_utc;
    std::string last_edited_utc;
    std::string msg_id;

    bool operator==(const HistoryNote&) const = default;
};

struct CaseSummary {
    std::string case_number;
    std::string main_file_id;
    std::string report_number;
    std::string assignee;
    std::string status;
    std::string type;
    std::string created_date;
    CaseRow main_person;
    std::uint64_t attached_people_count = 0;
    bool has_missing_01_main = true;
    std::string tags;
    std::string milestones;
    std::string deadline;
    std::string location;
    std::string location_specific;
    std::string referred_by;
    std::string reported_date;
    std::vector<CaseRow> attached_people;
    std::vector<CaseRow> source_rows;
    std::vector<HistoryNote> imported_history_notes;
};

Json serialize_case_row(const CaseRow& row);
Json serialize_history_note(const HistoryNote& note);
Json serialize_case_summary(const CaseSummary& summary);
// The answer of load_cases: a JSON array in case order.
Json cases_to_json(const std::vector<CaseSummary>& cases);
// A run of the case list with each person given as a position in its case's
// sourceRows replaced by that row, as the page's interface reads runs.
Json with_people_put_back(Json run);

}  // namespace vantrel

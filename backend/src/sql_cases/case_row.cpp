#include "sql_cases/case_row.hpp"

#include <utility>

#include "sql_cases/json_object.hpp"

namespace vantrel {
namespace {

std::optional<std::string> contact(std::string&& text) {
    if (text.empty()) return std::nullopt;
    return std::move(text);
}

Json optional_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

}  // namespace

CaseRow case_row_from_cells(std::array<std::string, CASE_ROW_FIELD_COUNT>&& c) {
    CaseRow row;
    row.case_number = std::move(c[0]);
    row.file_id = std::move(c[1]);
    row.report_number = std::move(c[2]);
    row.assignee = std::move(c[3]);
    row.first_name = std::move(c[4]);
    row.last_name = std::move(c[5]);
    row.full_name = std::move(c[6]);
    row.email = contact(std::move(c[7]));
    row.phone = contact(std::move(c[8]));
    row.mobile_phone = contact(std::move(c[9]));
    row.person_role = std::move(c[10]);
    row.status = std::move(c[11]);
    row.type = std::move(c[12]);
    row.created_date = std::move(c[13]);
    row.notes_file_history = std::move(c[14]);
    row.note_author_name = std::move(c[15]);
    row.note_subject = std::move(c[16]);
    row.note_status = std::move(c[17]);
    row.note_date_created_utc = std::move(c[18]);
    row.note_last_edited_utc = std::move(c[19]);
    row.note_msg_id = std::move(c[20]);
    row.tags = std::move(c[21]);
    row.milestones = std::move(c[22]);
    row.deadline = std::move(c[23]);
    row.incident_location = std::move(c[24]);
    row.incident_location_specific = std::move(c[25]);
    row.referred_by = std::move(c[26]);
    row.reported_date = std::move(c[27]);

    if (row.full_name.empty()) {
        row.full_name = row.first_name;
        if (!row.last_name.empty()) {
            if (!row.full_name.empty()) row.full_name += ' ';
            row.full_name += row.last_name;
        }
    }
    return row;
}

Json serialize_case_row(const CaseRow& row) {
    Json json;
    auto& map = json_object::begin(json, CASE_ROW_FIELD_COUNT);
    const auto& k = CASE_ROW_JSON_KEYS;
    json_object::append(map, k[0], row.case_number);
    json_object::append(map, k[1], row.file_id);
    json_object::append(map, k[2], row.report_number);
    json_object::append(map, k[3], row.assignee);
    json_object::append(map, k[4], row.first_name);
    json_object::append(map, k[5], row.last_name);
    json_object::append(map, k[6], row.full_name);
    json_object::append(map, k[7], optional_text(row.email));
    json_object::append(map, k[8], optional_text(row.phone));
    json_object::append(map, k[9], optional_text(row.mobile_phone));
    json_object::append(map, k[10], row.person_role);
    json_object::append(map, k[11], row.status);
    json_object::append(map, k[12], row.type);
    json_object::append(map, k[13], row.created_date);
    json_object::append(map, k[14], row.notes_file_history);
    json_object::append(map, k[15], row.note_author_name);
    json_object::append(map, k[16], row.note_subject);
    json_object::append(map, k[17], row.note_status);
    json_object::append(map, k[18], row.note_date_created_utc);
    json_object::append(map, k[19], row.note_last_edited_utc);
    json_object::append(map, k[20], row.note_msg_id);
    json_object::append(map, k[21], row.tags);
    json_object::append(map, k[22], row.milestones);
    json_object::append(map, k[23], row.deadline);
    json_object::append(map, k[24], row.incident_location);
    json_object::append(map, k[25], row.incident_location_specific);
    json_object::append(map, k[26], row.referred_by);
    json_object::append(map, k[27], row.reported_date);
    return json;
}

}  // namespace vantrel

#pragma once
// Bodies of the four notes commands: the router takes the arguments, these
// hand them to the store unchanged, and the router writes the answer.
#include <cstdint>
#include <string>
#include <vector>

#include "notes/note_store.hpp"

namespace vantrel {

inline Result<std::vector<Note>> list_notes(NoteStore& store, const std::string& case_number) {
    return store.list_for_case(case_number);
}
inline Result<std::vector<Note>> list_all_notes(NoteStore& store) { return store.list_all(); }
inline Result<Note> add_note(NoteStore& store, const std::string& case_number, const std::string& body) {
    return store.add(case_number, body);
}
inline Result<void> delete_note(NoteStore& store, std::int64_t note_id) { return store.remove(note_id); }

}  // namespace vantrel

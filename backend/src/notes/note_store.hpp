#pragma once
// The user's private case notes, kept in notes.sqlite3 in the application's
// data folder. Every operation opens its own connection under the store's
// lock, so one process never has two connections to the file at once.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_handle.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "core/sync.hpp"

namespace vantrel {

struct Note {
    std::int64_t id = 0;
    std::string case_number;
    std::string note_body;
    std::string created_at;

    bool operator==(const Note&) const = default;
};

// {"id", "caseNumber", "noteBody", "createdAt"} in this order.
Json note_to_json(const Note& note);
Json notes_to_json(const std::vector<Note>& notes);

// The schema text run at every start: one table and its index.
extern const std::string_view kNotesSchema;

class NoteStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Resolves the data folder through the shell, then as open_in_folder.
    static Result<std::unique_ptr<NoteStore>> open(const AppHandle& app);
    // Creates the folder (and its parents), the file and the schema.
    static Result<std::unique_ptr<NoteStore>> open_in_folder(const std::filesystem::path& folder,
                                                             Clock clock = std::chrono::system_clock::now);

    const std::filesystem::path& db_path() const { return db_path_; }

    Result<std::vector<Note>> list_for_case(std::string_view case_number);
    Result<std::vector<Note>> list_all();
    Result<Note> add(std::string_view case_number, std::string_view body);
    // Succeeds also when no note has the id.
    Result<void> remove(std::int64_t id);

    // Marks the lock as left by a failed task (tests and fatal paths).
    void poison_lock() { lock_.poison(); }

private:
    NoteStore(std::filesystem::path db_path, Clock clock);

    Result<void> init_schema();
    Result<std::vector<Note>> list(std::string_view sql, const std::string* case_number);

    std::filesystem::path db_path_;
    Clock clock_;
    PoisonableMutex lock_{"note store lock poisoned"};
};

}  // namespace vantrel

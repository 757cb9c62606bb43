#pragma once
// CSV export of all notes: our own small writer and the export command's body.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.hpp"
#include "notes/note_store.hpp"

namespace vantrel {

// Writes records of text fields to a file: comma separated, LF ended, a field
// quoted only when it holds a comma, a double quote, CR or LF, quotes doubled
// inside. Goes through an 8192-byte buffer; errors carry the system's text.
class CsvWriter {
public:
    static constexpr std::size_t kBufferSize = 8192;

    // Creates or truncates the file. An existing file keeps its content on failure.
    static Result<CsvWriter> create(const std::filesystem::path& path);
    // Writes into an open descriptor that the writer then owns.
    explicit CsvWriter(int fd);
    CsvWriter(CsvWriter&& other) noexcept;
    CsvWriter& operator=(CsvWriter&&) = delete;
    // Writes out what the buffer still holds as far as possible, then closes.
    ~CsvWriter();

    Result<void> write_record(const std::array<std::string_view, 4>& fields);
    Result<void> flush();
    // Flushes and closes; a network or quota file system may report a failed
    // write only here. The descriptor is released either way.
    Result<void> close();

private:
    Result<void> put(std::string_view bytes);
    Result<void> write_field(std::string_view field);

    int fd_;
    std::array<char, kBufferSize> buffer_{};
    std::size_t used_ = 0;
};

// The system's text for an errno value ("Permission denied").
std::string system_error_text(int error_number);

// A save dialog as the export uses it: the chosen path, nothing on cancel, or
// an error when it cannot be shown.
using SaveDialogFn = std::function<Result<std::optional<std::filesystem::path>>()>;

// Asks for the file first, then reads the notes and writes them. Answers the
// path as text, or nothing when no file was chosen.
Result<std::optional<std::string>> export_all_notes_csv(NoteStore& store, const SaveDialogFn& choose_file);

}  // namespace vantrel

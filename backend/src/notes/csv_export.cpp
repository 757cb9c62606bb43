/*
 * Writes every stored note as CSV to a file the user picks, through CsvWriter, a buffered writer
 * over a raw file descriptor. put fills a fixed buffer and flushes it when full. write_field
 * quotes a field only when it holds a comma, quote, CR or LF, and write_record joins four fields
 * with commas and ends with LF. export_all_notes_csv flushes and closes explicitly, so write and
 * close errors reach the caller instead of being dropped by the destructor.
 */
#include "notes/csv_export.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

#include "text/utf8.hpp"

namespace vantrel {

std::string system_error_text(int error_number) { return std::system_category().message(error_number); }

Result<CsvWriter> CsvWriter::create(const std::filesystem::path& path) {
    // O_TRUNC replaces an existing file, the 0666 mode is reduced by the umask, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return Error(system_error_text(errno));
    return CsvWriter(fd);
}

CsvWriter::CsvWriter(int fd) : fd_(fd) {}

// The moved-from writer gets fd -1 and used_ 0, so its destructor neither writes the copied bytes
// again nor closes the shared descriptor.
CsvWriter::CsvWriter(CsvWriter&& other) noexcept : fd_(other.fd_), buffer_(other.buffer_), used_(other.used_) {
    other.fd_ = -1;
    other.used_ = 0;
}

CsvWriter::~CsvWriter() { (void)close(); }

Result<void> CsvWriter::close() {
    if (fd_ < 0) return success();
    Result<void> flushed = flush();
    const int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close fails, so it is never retried.
    if (::close(fd) != 0 && flushed) return Error(system_error_text(errno));
    return flushed;
}

Result<void> CsvWriter::flush() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int failure = errno;
            // Keep what was not written, so a later flush may retry it.
            std::memmove(buffer_.data(), buffer_.data() + done, used_ - done);
            used_ -= done;
            return Error(system_error_text(failure));
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return success();
}

Result<void> CsvWriter::put(std::string_view bytes) {
    while (!bytes.empty()) {
        // The buffer is flushed only when full, so small puts are plain copies.
        if (used_ == buffer_.size())
            if (auto flushed = flush(); !flushed) return flushed;
        const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
    return success();
}

Result<void> CsvWriter::write_field(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return put(field);
    if (auto r = put("\""); !r) return r;
    // Example: the field a"b is written as an opening quote, then a", an extra quote, then b and a
    // closing quote, giving "a""b".
    for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
        if (auto r = put(field.substr(0, quote + 1)); !r) return r;
        if (auto r = put("\""); !r) return r;
        field.remove_prefix(quote + 1);
    }
    if (auto r = put(field); !r) return r;
    return put("\"");
}

Result<void> CsvWriter::write_record(const std::array<std::string_view, 4>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            if (auto r = put(","); !r) return r;
        if (auto r = write_field(fields[i]); !r) return r;
    }
    return put("\n");
}

Result<std::optional<std::string>> export_all_notes_csv(NoteStore& store, const SaveDialogFn& choose_file) {
    auto chosen = choose_file();
    if (!chosen) return std::move(chosen).error();
    // A cancelled dialog answers an empty optional. No notes are read and no file is created.
    if (!chosen.value()) return std::optional<std::string>();
    const std::filesystem::path& path = *chosen.value();

    // Notes are read before the file is opened, so a read failure leaves any existing file
    // untouched.
    auto notes = store.list_all();
    if (!notes) return std::move(notes).error();

    auto writer = CsvWriter::create(path);
    if (!writer) return std::move(writer).error();
    if (auto r = writer->write_record({"id", "case_number", "note_body", "created_at"}); !r) return std::move(r).error();
    for (const Note& note : notes.value()) {
        char id[24];
        // to_chars writes no terminator, so the field's view is sized by the returned end pointer.
        const auto end = std::to_chars(id, id + sizeof id, note.id).ptr;
        const std::array<std::string_view, 4> fields{std::string_view(id, static_cast<std::size_t>(end - id)),
                                                     note.case_number, note.note_body, note.created_at};
        if (auto r = writer->write_record(fields); !r) return std::move(r).error();
    }
    // This flush surfaces a write error that close would otherwise report only through its
    // combined result.
    if (auto r = writer->flush(); !r) return std::move(r).error();
    if (auto r = writer->close(); !r) return std::move(r).error();
    // The path text goes through utf8::to_valid_lossy before being handed back as the answer.
    return std::optional<std::string>(utf8::to_valid_lossy(path.string()));
}

}  // namespace vantrel

/*
 * Tests NoteStore against SQLite file locking and concurrent use. LockingProcess forks a child
 * that opens an exclusive transaction on the same file, reports over one pipe whether it got the
 * lock, and holds it until the parent closes a second pipe or a time limit runs out. A lock held
 * longer than the store will wait ends in "database is locked" after at least 4.5 seconds; a short
 * one lets two waiting adds both succeed. Eight threads adding and removing at once must get
 * distinct ids and listings that match what each thread kept.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "notes/note_store.hpp"
#include "temp_folder.hpp"

namespace vantrel {
namespace {

using namespace std::chrono_literals;

// A second process that holds an exclusive lock on the file until told to
// let go (or for at most hold_for), so the store meets SQLite's file locking.
class LockingProcess {
public:
    // The constructor blocks until the child answers, so when it returns the lock is held or
    // locked() is false. If pipe fails, no child is started and locked_ stays false.
    LockingProcess(const std::filesystem::path& db_path, std::chrono::milliseconds hold_for) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Each side closes the pipe ends it does not use. Otherwise the parent's close of
            // release[1] would not give the child end-of-file, and select would never wake early.
            close(ready[0]);
            close(release[1]);
            sqlite3* db = nullptr;
            sqlite3_open(db_path.c_str(), &db);
            const bool locked = sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'y' : 'n';
            (void)!write(ready[1], &answer, 1);
            const auto deadline = std::chrono::steady_clock::now() + hold_for;
            // Waits for the parent to close its end, or for the time to pass.
            fd_set fds;
            while (std::chrono::steady_clock::now() < deadline) {
                FD_ZERO(&fds);
                FD_SET(release[0], &fds);
                timeval tick{0, 20000};
                // select polls in 20 ms ticks and reports the release end readable once the parent
                // closes it; the deadline bounds the hold even if the parent never does.
                if (select(release[0] + 1, &fds, nullptr, nullptr, &tick) > 0) break;
            }
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            // _exit ends the child without running the forked test process's exit handlers or
            // static destructors.
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_fd_ = release[1];
        char answer = 'n';
        locked_ = read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    // The release end is closed first to wake the child, then the child is reaped; in the other
    // order waitpid would wait out the whole hold time.
    ~LockingProcess() {
        if (release_fd_ >= 0) close(release_fd_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_fd_ = -1;
    bool locked_ = false;
};

TEST(NoteStoreLocking, FileLockedByAnotherProcessGivesDatabaseIsLockedAfterTheTimeOut) {
    TempFolder folder;
    auto store = NoteStore::open_in_folder(folder.path()).value();
    // The 30-second hold is far longer than the store waits, so add must give up; the at least
    // 4500 ms wait shows it retried for a while before failing instead of failing at once.
    LockingProcess other(store->db_path(), 30s);
    ASSERT_TRUE(other.locked());
    const auto start = std::chrono::steady_clock::now();
    auto added = store->add("A", "waits");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().outermost(), "database is locked");
    EXPECT_GE(waited, 4500ms);
}

TEST(NoteStoreLocking, OperationsWaitingForTheFileAndForTheLockBothSucceed) {
    TempFolder folder;
    auto store = NoteStore::open_in_folder(folder.path()).value();
    LockingProcess other(store->db_path(), 700ms);
    ASSERT_TRUE(other.locked());
    // Both results start as an error, so a thread that never assigned its result fails the test.
    Result<Note> first = Error("not run"), second = Error("not run");
    std::thread a([&] { first = store->add("A", "first"); });
    std::thread b([&] { second = store->add("A", "second"); });
    a.join();
    b.join();
    EXPECT_TRUE(first) << first.error().outermost();
    EXPECT_TRUE(second) << second.error().outermost();
    EXPECT_EQ(store->list_all().value().size(), 2u);
}

TEST(NoteStoreLocking, EightThreadsAddingAndDeletingLoseAndDuplicateNothing) {
    TempFolder folder;
    auto store = NoteStore::open_in_folder(folder.path()).value();
    // 8 threads times 20 adds gives 160 ids. i = 0, 3, ..., 18 are removed at once, 7 per thread,
    // so each thread keeps 13 notes and 104 remain in all.
    constexpr int kThreads = 8, kNotesEach = 20;
    std::vector<std::vector<Note>> kept(kThreads);
    std::vector<std::int64_t> all_ids[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNotesEach; ++i) {
                auto note = store->add("case-" + std::to_string(t), "note " + std::to_string(i)).value();
                all_ids[t].push_back(note.id);
                // Every third note goes again at once, the rest stay.
                if (i % 3 == 0) ASSERT_TRUE(store->remove(note.id));
                else kept[t].push_back(note);
            }
        });
    }
    for (auto& thread : threads) thread.join();

    std::set<std::int64_t> given;
    for (const auto& list : all_ids) given.insert(list.begin(), list.end());
    // All 160 ids must differ, removed notes included, so an id is never handed out twice during
    // the run.
    EXPECT_EQ(given.size(), std::size_t{kThreads * kNotesEach});

    std::size_t expected_total = 0;
    for (int t = 0; t < kThreads; ++t) {
        auto listed = store->list_for_case("case-" + std::to_string(t)).value();
        // list_for_case returns newest first, so the list is reversed to match kept, which is in
        // insertion order.
        std::reverse(listed.begin(), listed.end());  // oldest first, like kept
        EXPECT_EQ(listed, kept[t]);
        expected_total += kept[t].size();
    }
    EXPECT_EQ(store->list_all().value().size(), expected_total);
}

}  // namespace
}  // namespace vantrel

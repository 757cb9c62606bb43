// Prints figures for the case load: end to end against the TDS double, the
// fold plus JSON alone, and FreeTDS tsql reading the same projected query
// from the same double as the floor. Not a test: nothing here fails on time.
// Every figure comes from a fresh process of its own (this program run
// again), so the bench's generated cells and its JSON tree are in no figure
// and no peak.
//
// bench_load_cases [--rows N] [--no-tsql]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "sql_cases/case_load_memory.hpp"
#include "sql_cases/grouping.hpp"
#include "sql_cases/load.hpp"

extern char** environ;

namespace {

using namespace vantrel;
using Clock = std::chrono::steady_clock;
using Cells = std::array<std::optional<std::string>, CASE_ROW_FIELD_COUNT>;

// The double's fixture, the connection string and the tsql arguments all use this one password, so
// all three agree.
constexpr const char* PASSWORD = "bench-password-1";

// A small deterministic generator (no std:: distributions: their output differs between libraries).
struct Lcg {
    // Seeded with 42 in `make_export_rows`, so every process that builds rows for the same count
    // builds the same rows.
    std::uint64_t state;
    std::uint32_t next() {
        // A 64-bit linear congruential step. Unsigned overflow wraps modulo 2^64, which the step
        // relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps bits 33 to 63, so the result is always below 2^31.
        return static_cast<std::uint32_t>(state >> 33);
    }
    // Reduces by modulo, so below(4) gives 0 to 3. `n` must not be zero.
    std::size_t below(std::size_t n) { return next() % n; }
};

// Builds `count` rows grouped as cases. Case number c gets 1 to 4 people, and each person 1 to 3
// note rows, so one case spans 1 to 12 consecutive rows. Generation stops mid-case once `count` is
// reached, so the last case may be short, and a count of 0 returns an empty vector. The draws
// happen in a fixed order, so moving or adding a draw changes every later row.
std::vector<Cells> make_export_rows(std::size_t count) {
    static const char* first[] = {"Ansel", "Brisa", "Calder", "Dahlia", "Emeric", "Fenna", "Galen", "Hollis"};
    static const char* last[] = {"Ashgrove", "Brightwater", "Carrow", "Dunmore", "Ellery", "Fairhollow"};
    static const char* statuses[] = {"Open", "Closed", "Pending", "Reopened"};
    Lcg rng{42};
    std::vector<Cells> rows;
    rows.reserve(count);
    // Stops on the number of rows, not cases; `c` only numbers the cases.
    for (std::size_t c = 0; rows.size() < count; ++c) {
        // Zero-padded to six digits, so c = 12 gives "2024-000012".
        const std::string case_number = fmt::format("2024-{:06d}", c);
        const std::string base = fmt::format("F{:07d}", c);
        const std::size_t people = 1 + rng.below(4);
        for (std::size_t p = 0; p < people && rows.size() < count; ++p) {
            const std::size_t notes = 1 + rng.below(3);
            for (std::size_t n = 0; n < notes && rows.size() < count; ++n) {
                Cells cells;
                // Drawn for each row, so one person's note rows can carry different names.
                const std::string f = first[rng.below(8)], l = last[rng.below(6)];
                cells[0] = case_number;
                // The person id is the case base plus a two-digit index. For c = 3 and p = 0 that
                // gives "F000000301"; all of a person's rows share it.
                cells[1] = fmt::format("{}{:02d}", base, p + 1);
                cells[2] = fmt::format("R-{}", c);
                cells[3] = "Marguerite Holloway";
                cells[4] = f;
                cells[5] = l;
                // About one row in four leaves this cell absent. Absent cells become JSON null in
                // the fixture and are skipped by `fill_table`. Cell 9 is never set.
                if (rng.below(4) != 0) cells[6] = f + " " + l;
                cells[7] = fmt::format("{}.{}@students.norvale.example", f, l);
                if (rng.below(2) != 0) cells[8] = "(555) 301-2233";
                cells[10] = p == 0 ? "Complainant" : "Witness";
                cells[11] = statuses[rng.below(4)];
                cells[12] = "QVRA - Investigations";
                cells[13] = "2024-05-17";
                // Every note carries a CR LF pair, so line breaks travel through the table, the
                // fold and the JSON text in every figure.
                cells[14] = fmt::format("Meeting\r\nDiscussed the reporting options and resources, item {}.", n);
                cells[15] = "Desmond Achterberg";
                cells[16] = "Meeting - " + l;
                cells[17] = "Final";
                cells[18] = "2024-05-20 10:14:00";
                cells[19] = "2024-05-21 09:00:00";
                // Distinct for each row, from the case, person and note indexes.
                cells[20] = fmt::format("MSG{}-{}-{}", c, p, n);
                cells[21] = "Athletics, Priority";
                cells[22] = "[Intake complete; Hearing set 2025-07-14]";
                cells[23] = "2025-08-01";
                cells[24] = "North Campus";
                cells[25] = "Brackenridge Hall";
                cells[26] = "Dean of Students";
                cells[27] = "2024-05-16";
                rows.push_back(std::move(cells));
            }
        }
    }
    return rows;
}

// The rows straight into a load's table, as the reading fills it.
void fill_table(CaseTable& table, const std::vector<Cells>& rows) {
    // Cleared first, so `fold_child`'s second round starts from an empty table rather than twice
    // the rows.
    table.clear();
    for (const auto& cells : rows) {
        table.begin_row();
        for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) {
            // Absent and empty cells are both left unset, and the result of `set` is discarded.
            if (cells[i] && !cells[i]->empty()) (void)table.set(i, *cells[i]);
        }
        (void)table.end_row_with_full_name_fallback();
    }
}

// Writes the JSON fixture the TDS double serves: database, user, password and two tables in schema
// "raw". The summary table has one array per row in `CASE_ROW_COLUMNS` order, with null for absent
// cells. The milestone table has one row for every fourth export row.
void write_fixture(const std::vector<Cells>& rows, const std::string& path) {
    Json columns = Json::array();
    for (auto name : CASE_ROW_COLUMNS) columns.push_back(std::string(name));
    Json data = Json::array();
    Json milestones = Json::array();
    for (const auto& cells : rows) {
        Json row = Json::array();
        for (const auto& cell : cells) row.push_back(cell ? Json(*cell) : Json(nullptr));
        data.push_back(std::move(row));
    }
    // A person has at most three consecutive rows, so rows four apart always belong to different
    // people. With 10 rows, rows 0, 4 and 8 each give one milestone keyed by its person id.
    for (std::size_t i = 0; i < rows.size(); i += 4) {
        milestones.push_back(Json::array({*rows[i][1], "Notice sent | Interviews scheduled; Evidence review"}));
    }
    Json fixture = {{"database", "Halvex"},
                    {"user", "maxient_reader"},
                    {"password", PASSWORD},
                    {"tables",
                     Json::array({{{"schema", "raw"}, {"name", "maxient_allcasesummary"}, {"columns", columns},
                                   {"rows", std::move(data)}},
                                  {{"schema", "raw"}, {"name", "maxient_milestones"},
                                   {"columns", Json::array({"file_id", "milestones"})},
                                   {"rows", std::move(milestones)}}})}};
    // Written as one line. The temporary stream flushes and closes at the end of this statement,
    // before the double is spawned to read the file.
    std::ofstream(path) << fixture.dump();
}

// Uses the steady clock, so a wall-clock change during a run does not bend a figure.
double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Figures a child process hands back: "name value" lines in a file.
using Figures = std::map<std::string, double>;

void write_figures(const std::string& path, const Figures& figures) {
    std::ofstream out(path);
    // One "name value" pair per line, in the map's sorted key order. Names must hold no
    // whitespace, since `read_figures` splits on it. Values use the stream's default six
    // significant digits.
    for (const auto& [name, value] : figures) out << name << ' ' << value << '\n';
}

// Reads pairs up to the first that fails to parse, and a later duplicate name wins. A missing file
// gives an empty map, which callers treat as a failed child by checking for their expected key.
Figures read_figures(const std::string& path) {
    Figures figures;
    std::ifstream in(path);
    std::string name;
    double value;
    while (in >> name >> value) figures[name] = value;
    return figures;
}

struct Spawned {
    // -1 means the spawn failed.
    pid_t pid = -1;
};

// Starts a program looked up on PATH, with stdin read from one file and stdout written to another,
// created 0600 and truncated, while stderr is discarded. It does not wait for the child.
Spawned spawn(const std::vector<std::string>& args, const std::string& stdin_path, const std::string& stdout_path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    Spawned spawned;
    // Callers test pid < 0, so a failed spawn is marked -1 rather than left unset.
    if (posix_spawnp(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) spawned.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

// Rereads the whole log every 100 ms, up to 600 times (about a minute), and answers the port from
// the first line that starts with the prefix. The double is started with port 0 and reports the
// port it took there.
std::optional<std::uint16_t> wait_for_port(const std::string& log_path) {
    for (int attempt = 0; attempt < 600; ++attempt) {  // up to a minute for a large fixture
        std::ifstream log(log_path);
        std::string line;
        while (std::getline(log, line)) {
            const std::string prefix = "listening on 127.0.0.1:";
            // `rfind(prefix, 0) == 0` is a starts-with test. `stoi` reads the leading digits after
            // the prefix.
            if (line.rfind(prefix, 0) == 0) return static_cast<std::uint16_t>(std::stoi(line.substr(prefix.size())));
        }
        ::usleep(100'000);
    }
    return std::nullopt;
}


// The process's own peak resident size in MiB. Not the waiting parent's
// rusage: a spawned child counts the parent's pages until it runs its program.
double own_peak_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // /proc reports kB, so "VmHWM:   204800 kB" gives 200.0. `stod` skips the spaces and stops
        // at " kB". Answers 0 when the line is absent.
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// A fresh process of this program: `args` after the program name; answers
// its figures, among them its peak resident size in MiB ("peak").
Figures run_child(const std::filesystem::path& dir, std::vector<std::string> args) {
    // All children share this one file. It is removed first, so a child that dies before writing
    // leaves an empty map rather than an earlier child's figures.
    const std::string figures = (dir / "figures.txt").string();
    std::filesystem::remove(figures);
    // The kernel resolves /proc/self/exe at spawn time to this same program. The figures path goes
    // last, matching `argv[4]` or `argv[3]` in `main`'s dispatch.
    args.insert(args.begin(), "/proc/self/exe");
    args.push_back(figures);
    // The child inherits stdout, so lines this process has buffered are printed before the child's
    // lines.
    std::fflush(stdout);
    pid_t pid = -1;
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The child inherits the environment, so `main`'s `setenv` of the connection string before a
    // `run_child` call reaches that child.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return read_figures(figures);
}

// Child: fold plus JSON alone, on rows put in the table first (not timed),
// twice in one process: the second round reuses the first one's memory.
int fold_child(std::size_t row_count, const std::string& figures_path) {
    // `main` passes "-" as `argv[3]`, which is not read here.
    const std::vector<Cells> cells = make_export_rows(row_count);
    CaseLoadMemory memory;
    Figures figures;
    for (int round = 1; round <= 2; ++round) {
        // Refilling is outside the timed span, so each figure covers only the fold and the JSON
        // writer.
        fill_table(memory.table, cells);
        const auto start = Clock::now();
        memory.fold.fold_all(memory.table);
        const double fold = seconds_since(start);
        memory.writer.write(memory.table, memory.fold, memory.json, &memory.spans);
        const double total = seconds_since(start);
        fmt::print("  round {}: fold {:.3f} s, JSON text {:.3f} s ({} cases, {:.1f} MiB)\n", round, fold,
                   total - fold, memory.fold.cases.size(), memory.json.size() / 1048576.0);
        // The stored figure is fold plus JSON text; the split between them is only printed.
        figures[fmt::format("round{}", round)] = total;
    }
    write_figures(figures_path, figures);
    return 0;
}

// Child: the JSON tree of the same cases, for comparison only.
int tree_child(std::size_t row_count, const std::string& figures_path) {
    CaseLoadMemory memory;
    fill_table(memory.table, make_export_rows(row_count));
    memory.fold.fold_all(memory.table);
    // Summaries are built before the timer starts, so only `cases_to_json` is timed.
    const auto cases = case_summaries(memory.table, memory.fold);
    const auto start = Clock::now();
    const Json tree = cases_to_json(cases);
    write_figures(figures_path, {{"tree", seconds_since(start)}});
    return 0;
}

// The process's resident size now, in MiB.
double own_resident_mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// Child: the load end to end (server to JSON text) as the command runs it,
// twice in one process.
int load_child(const std::string& log_path, const std::string& figures_path) {
    // Diagnostic lines written to stderr land in this log, not on the terminal; `main` names
    // load.log when a load fails.
    const int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log_fd, STDERR_FILENO);
    Figures figures;
    for (int round = 1; round <= 2; ++round) {
        const auto start = Clock::now();
        // Reads the connection string from the environment `main` set before spawning this child.
        auto answer = load_case_answer();
        if (!answer) return 1;
        figures[fmt::format("load{}", round)] = seconds_since(start);
        // Overwritten each round, so the second load's size is the one that remains.
        figures["json_mib"] = answer.value().size() / 1048576.0;
    }
    // Taken after both rounds, so the peak covers both loads.
    figures["peak"] = own_peak_mib();
    write_figures(figures_path, figures);
    return 0;
}

// Child: two loads, their answers dropped as the page takes them, then the
// resident size at rest. "released": as the command runs a load;
// "kept": one load memory kept for the next load, as loads once did;
// "unreachable": one load that finds no server, for the floor.
int rest_child(const std::string& mode, const std::string& log_path, const std::string& figures_path) {
    const int log_fd = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log_fd, STDERR_FILENO);
    // Port 1 on loopback is meant to find no server. A load that answers returns 1 instead, so no
    // "rest" figure is written and `main` leaves out the rest-size line.
    if (mode == "unreachable") {
        ::setenv("MAXIENT_SQLSERVER_CONNECTION_STRING",
                 "Server=127.0.0.1,1;User Id=maxient_reader;Password=x;TrustServerCertificate=true", 1);
        if (load_case_answer()) return 1;
    } else if (mode == "kept") {
        // Declared outside the loop, so the second load reuses the first one's memory. Each answer
        // is moved out and dropped at the end of its round, as the page takes it.
        CaseLoadMemory kept;
        for (int round = 1; round <= 2; ++round) {
            if (!load_case_list(kept)) return 1;
            std::string answer = std::move(kept.json);
        }
        // Measured while `kept` is still alive, so its memory counts.
        write_figures(figures_path, {{"rest", own_resident_mib()}});
        return 0;
    } else {
        // Each answer is dropped at the end of its own statement.
        for (int round = 1; round <= 2; ++round) {
            if (!load_case_answer()) return 1;
        }
    }
    write_figures(figures_path, {{"rest", own_resident_mib()}});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Child dispatch comes before option parsing. Each count is what `run_child` builds: program,
    // flag, the given arguments and the figures path.
    if (argc == 5 && std::string(argv[1]) == "--fold-child") return fold_child(std::stoul(argv[2]), argv[4]);
    if (argc == 5 && std::string(argv[1]) == "--tree-child") return tree_child(std::stoul(argv[2]), argv[4]);
    if (argc == 4 && std::string(argv[1]) == "--load-child") return load_child(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--rest-child") return rest_child(argv[2], argv[3], argv[4]);

    std::size_t row_count = 100'000;
    bool run_tsql = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // "--rows" with no value after it falls through to the usage message.
        if (arg == "--rows" && i + 1 < argc) row_count = std::stoul(argv[++i]);
        else if (arg == "--no-tsql") run_tsql = false;
        else {
            std::fprintf(stderr, "usage: bench_load_cases [--rows N] [--no-tsql]\n");
            return 2;
        }
    }
    // One directory per parent process. Every child's files and the double's fixture and log live
    // in it.
    const auto dir = std::filesystem::temp_directory_path() / fmt::format("vantrel-bench-{}", ::getpid());
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);  // no .env of the work tree takes part
    fmt::print("export rows: {}\n", row_count);

    // Fold plus JSON alone, in a fresh process.
    Figures fold = run_child(dir, {"--fold-child", std::to_string(row_count), "-"});
    // Without round2 the fold child did not finish both rounds, and nothing else is run.
    if (fold.count("round2") == 0) {
        std::fprintf(stderr, "the fold round failed\n");
        return 1;
    }
    fmt::print("fold+JSON text: first load {:.3f} s, second load {:.3f} s, {:.0f} rows/s (first)\n", fold["round1"],
               fold["round2"], row_count / fold["round1"]);
    Figures tree = run_child(dir, {"--tree-child", std::to_string(row_count), "-"});
    // The tree figure is optional; its absence does not stop the bench.
    if (tree.count("tree")) {
        fmt::print("  for comparison, the JSON tree (cases_to_json) of the same cases: {:.3f} s\n", tree["tree"]);
    }

    {
        // The rows live only inside this block. Built from the same seed, the fixture holds the
        // same rows the fold children used.
        const std::vector<Cells> cells = make_export_rows(row_count);
        write_fixture(cells, (dir / "fixture.json").string());
    }
    const std::string fixture = (dir / "fixture.json").string();
    const std::string log = (dir / "double.log").string();
    // Port 0 lets the double choose a free port. Its stdout goes to the log `wait_for_port` reads.
    const Spawned server = spawn({VANTREL_TDS_DOUBLE_PATH, "--fixture", fixture, "--port", "0", "--tls"}, "/dev/null", log);
    const auto port = wait_for_port(log);
    if (server.pid < 0 || !port) {
        std::fprintf(stderr, "the TDS double did not start\n");
        return 1;
    }
    // `Encrypt=true` matches the double's `--tls`. Unsetting the separate password variable leaves
    // this string as the only source of the password.
    const std::string connection_string = fmt::format(
        "Server=127.0.0.1,{};Database=Halvex;User Id=maxient_reader;Password={};Encrypt=true;"
        "TrustServerCertificate=true",
        *port, PASSWORD);
    ::setenv("MAXIENT_SQLSERVER_CONNECTION_STRING", connection_string.c_str(), 1);
    ::unsetenv("MAXIENT_SQLSERVER_PASSWORD");

    // End to end in a fresh process; the diagnostic lines go to a file.
    Figures load = run_child(dir, {"--load-child", (dir / "load.log").string()});
    // `loaded` alone decides the exit code.
    const bool loaded = load.count("load2") != 0;
    if (!loaded) {
        std::fprintf(stderr, "the load failed; see %s\n", (dir / "load.log").c_str());
    } else {
        fmt::print("load_cases (server to JSON text) end to end: first {:.3f} s, second {:.3f} s, {:.0f} rows/s\n",
                   load["load1"], load["load2"], row_count / load["load1"]);
        fmt::print("peak resident {:.1f} MiB for {:.1f} MiB of JSON: {:.2f}x the JSON\n", load["peak"],
                   load["json_mib"], load["peak"] / load["json_mib"]);
    }

    // What stays resident once two loads have answered.
    std::map<std::string, double> rest;
    // The three children run in turn, each overwriting rest.log and figures.txt.
    for (const char* mode : {"released", "kept", "unreachable"}) {
        Figures at_rest = run_child(dir, {"--rest-child", mode, (dir / "rest.log").string()});
        if (at_rest.count("rest")) rest[mode] = at_rest["rest"];
    }
    // Printed only when all three modes succeeded. The unreachable load is the floor both
    // differences are measured from.
    if (rest.size() == 3) {
        fmt::print("resident at rest after two loads: {:.1f} MiB ({:.1f} MiB above a load that found no server); "
                   "keeping the last load's memory: {:.1f} MiB ({:.1f} MiB above)\n",
                   rest["released"], rest["released"] - rest["unreachable"], rest["kept"],
                   rest["kept"] - rest["unreachable"]);
    }

    if (run_tsql) {
        // The same projected query, as the load builds it.
        std::string sql = "SELECT ";
        // One TRY_CONVERT to nvarchar(max) for each column, in `CASE_ROW_COLUMNS` order, as the
        // load's projected query is described above.
        for (std::size_t i = 0; i < CASE_ROW_FIELD_COUNT; ++i) {
            if (i) sql += ", ";
            sql += fmt::format("TRY_CONVERT(nvarchar(max), [{0}]) AS [{0}]", CASE_ROW_COLUMNS[i]);
        }
        sql += std::string(" FROM ") + CASE_SUMMARY_TABLE;
        const auto conf = dir / "freetds.conf";
        // A FreeTDS configuration naming the double, with encryption required and the largest text
        // size, so long values are read whole.
        std::ofstream(conf) << fmt::format(
            "[double]\n\thost = 127.0.0.1\n\tport = {}\n\ttds version = 7.4\n\tencryption = require\n"
            "\tclient charset = UTF-8\n\ttext size = 2147483647\n",
            *port);
        const auto input = dir / "tsql.in";
        // tsql runs the batch at "go" and quits at "exit".
        std::ofstream(input) << sql << "\ngo\nexit\n";
        ::setenv("FREETDSCONF", conf.c_str(), 1);
        // The timer includes tsql's own start-up and connection.
        const auto start = Clock::now();
        const Spawned tsql = spawn({"tsql", "-S", "double", "-U", "maxient_reader", "-P", PASSWORD, "-D", "Halvex"},
                                   input.string(), (dir / "tsql.out").string());
        int status = 0;
        struct rusage usage {};
        // Reaps tsql so its exit status can be checked.
        if (tsql.pid > 0) ::wait4(tsql.pid, &status, 0, &usage);
        const double tsql_seconds = seconds_since(start);
        if (tsql.pid < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fmt::print("tsql floor: tsql failed (status {})\n", status);
        } else {
            fmt::print("tsql floor (same query, output to a file): {:.3f} s, {:.0f} rows/s\n", tsql_seconds,
                       row_count / tsql_seconds);
            if (loaded) {
                fmt::print("end to end / floor: first load {:.2f}x, second load {:.2f}x\n", load["load1"] / tsql_seconds,
                           load["load2"] / tsql_seconds);
            }
        }
    }

    ::kill(server.pid, SIGTERM);
    ::waitpid(server.pid, nullptr, 0);
    // Leaves the directory before removing it; errors from the removal are ignored.
    std::filesystem::current_path("/");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return loaded ? 0 : 1;
}

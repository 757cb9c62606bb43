// Third-party TDS clients (FreeTDS's tsql and node's tedious) against the
// double, with and without TLS: proof that the double speaks real TDS.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "double_helpers.hpp"

namespace vantrel::tds_test {
namespace {

using ::testing::HasSubstr;

// The exit code and the merged output of a shell command. status stays -1 if the pipe never
// opened.
struct CommandOutput {
    int status = -1;
    std::string text;
};

CommandOutput run(const std::string& command) {
    CommandOutput out;
    // '2>&1' folds stderr into the text, so a client's error messages show in assertion output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.text.append(buffer, n);
    const int status = pclose(pipe);
    // A command ended by a signal gets -1 instead of an exit code.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// 'command -v' exits 0 only when the name resolves, which lets the tests skip rather than fail
// when a tool is missing.
bool have_command(const std::string& name) { return run("command -v " + name + " >/dev/null").status == 0; }

// Table raw.people holds name and city as text and age as an int. The second row has NULL city and
// age, so clients must print NULLs. The password contains a semicolon, so each command line passes
// it single-quoted.
tds_double::Fixture fixture() {
    tds_double::Fixture f;
    f.user = "reader";
    f.password = "p4ss;w0rd";
    auto& people = f.add_table("raw", "people", {"name", "city"});
    people.columns.push_back({"age", tds_double::ColumnType::int32});
    people.add_row({"Ann Lee", "Zürich", "31"});
    people.add_row({"Bo", std::nullopt, std::nullopt});
    return f;
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Instantiated with false and true, named plain and tls.
class Interop : public ::testing::TestWithParam<bool> {};  // param: TLS

TEST_P(Interop, FreeTdsReadsAFixtureTable) {
    if (!have_command("tsql")) GTEST_SKIP() << "tsql (freetds-bin) is not installed";
    const bool tls = GetParam();
    auto server = start_double(fixture(), tls ? tls_options() : tds_double::DoubleOptions{});
    const tds_double::OwnedFolder folder("freetds");
    const std::string& dir = folder.path();
    // tsql reads a private freetds.conf written in the owned folder. With TLS it requires
    // encryption and checks the double's certificate and host name against the shared CA file.
    std::string conf = "[global]\n\ttds version = 7.4\n";
    conf += tls ? "\tencryption = require\n\tca file = " + certificates().ca_file + "\n\tcheck certificate hostname = yes\n"
                : "\tencryption = off\n";
    write_file(dir + "/freetds.conf", conf);
    // The query selects name, age, city, while the table stores name, city, age. The expected line
    // 'Ann Lee\t31\tZürich' therefore shows that the double follows the select list.
    write_file(dir + "/input.sql", "SELECT TRY_CONVERT(nvarchar(max), [name]) AS [name], [age], [city] FROM [Halvex].[raw].[people]\ngo\nexit\n");
    // 'timeout 20' keeps a hung client from stalling the suite, and stdin feeds the batch, 'go'
    // and 'exit'.
    const auto out = run("FREETDSCONF=" + dir + "/freetds.conf TDSVER=7.4 timeout 20 tsql -H localhost -p " +
                         std::to_string(server->port()) + " -U reader -P 'p4ss;w0rd' -D Halvex < " + dir + "/input.sql");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_THAT(out.text, HasSubstr("name\tage\tcity"));
    EXPECT_THAT(out.text, HasSubstr("Ann Lee\t31\tZürich"));
    EXPECT_THAT(out.text, HasSubstr("Bo\tNULL\tNULL"));
    EXPECT_THAT(out.text, HasSubstr("(2 rows affected)"));
    EXPECT_EQ(server->successful_logins(), 1u);
}

TEST_P(Interop, FreeTdsIsRefusedWithAWrongPassword) {
    if (!have_command("tsql")) GTEST_SKIP() << "tsql (freetds-bin) is not installed";
    auto server = start_double(fixture(), GetParam() ? tls_options() : tds_double::DoubleOptions{});
    const tds_double::OwnedFolder folder("freetds");
    const std::string& dir = folder.path();
    write_file(dir + "/freetds.conf", std::string("[global]\n\ttds version = 7.4\n\tencryption = ") +
                                          (GetParam() ? "require" : "off") + "\n");
    const auto out = run("FREETDSCONF=" + dir + "/freetds.conf TDSVER=7.4 timeout 20 tsql -H 127.0.0.1 -p " +
                         std::to_string(server->port()) + " -U reader -P wrong -D Halvex < /dev/null");
    EXPECT_THAT(out.text, HasSubstr("Login failed for user 'reader'"));
    EXPECT_EQ(server->successful_logins(), 0u);
}

TEST_P(Interop, TediousReadsAFixtureTable) {
    // The folder must hold read_table.js and an installed tedious package, or the test is skipped.
    const std::string project = VANTREL_TEDIOUS_DIR;
    if (!have_command("node")) GTEST_SKIP() << "node is not installed";
    if (!std::ifstream(project + "/node_modules/tedious/package.json"))
        GTEST_SKIP() << "tedious is not installed (npm ci in " << project << ")";
    const bool tls = GetParam();
    auto server = start_double(fixture(), tls ? tls_options() : tds_double::DoubleOptions{});
    const std::string query = "SELECT name, age, city FROM raw.people";
    // The CA file is appended only for TLS. The expected output is JSON with age as a number and
    // NULLs as null.
    const auto out = run("timeout 30 node " + project + "/read_table.js " + std::to_string(server->port()) +
                         " reader 'p4ss;w0rd' Halvex '" + query + "' " + (tls ? certificates().ca_file : ""));
    ASSERT_EQ(out.status, 0) << out.text;
    EXPECT_THAT(out.text,
                HasSubstr(R"([{"name":"Ann Lee","age":31,"city":"Zürich"},{"name":"Bo","age":null,"city":null}])"));
    // Exactly one login must reach the double.
    EXPECT_EQ(server->successful_logins(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Encryption, Interop, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("tls") : std::string("plain"); });

}  // namespace
}  // namespace vantrel::tds_test

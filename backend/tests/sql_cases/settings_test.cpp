/*
 * Tests resolve_sql_server_settings end to end. Each test sets variables inside an
 * IsolatedEnvironment, captures standard error while resolving, and compares the exact diagnostic
 * lines plus either the settings or the outermost error. The cases cover split mode, chosen by
 * MAXIENT_SQLSERVER_PASSWORD, and connection-string mode. They also cover the three .env files
 * read in order, port parsing, connection_string_value lookups, and a check that no diagnostic
 * line shows a password. Expected lines are written without the shared tag, and with_prefix adds
 * it after the leading file lines.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "isolated_env.hpp"
#include "sql_cases/settings.hpp"
#include "stderr_capture.hpp"

namespace vantrel {
namespace {

using testing_support::IsolatedEnvironment;
using testing_support::StderrCapture;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// Resolution first reports the three .env locations in this order. In an isolated environment none
// exist, so these lines lead every expected list unless a test writes a file.
const Lines NO_ENV_FILES = {
    "[maxient-sql] no env loaded from .env: No such file or directory",
    "[maxient-sql] no env loaded from ../.env: No such file or directory",
    "[maxient-sql] no env loaded from backend/.env: No such file or directory",
};

// Tests that write .env files pass their own leading lines as front.
Lines with_prefix(const Lines& texts, const Lines& front = NO_ENV_FILES) {
    Lines lines = front;
    for (const auto& text : texts) lines.push_back("[maxient-sql] " + text);
    return lines;
}

struct Outcome {
    Lines lines;
    std::optional<SqlServerSettings> settings;
    std::optional<Error> error;
};

// Variables are set before the capture starts, so only resolution's own output is recorded, and
// lines() ends the capture before the result is unpacked. The environment parameter is unnamed and
// unused, but a caller must hold one to call this.
Outcome resolve(const IsolatedEnvironment&, const Pairs& vars, const SettingsOptions& options = {}) {
    for (const auto& [name, value] : vars) EXPECT_TRUE(set_env_var(name, value).ok());
    StderrCapture capture;
    auto result = resolve_sql_server_settings(options);
    Outcome outcome;
    outcome.lines = capture.lines();
    if (result) outcome.settings = std::move(result).value();
    else outcome.error = std::move(result).error();
    return outcome;
}

struct SettingsCase {
    const char* name;
    Pairs vars;
    Lines expected;  // after the three "no env loaded" lines
    std::optional<std::string> error;
};
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

Lines split_lines(const std::string& host, const std::string& port, const std::string& database,
                  const std::string& user, std::size_t length) {
    // Split mode prints a header and then one line per setting. The password line shows only its
    // length in characters, never the value.
    return {"using split SQL Server env vars",
            "connection MAXIENT_SQLSERVER_HOST=" + host,
            "connection MAXIENT_SQLSERVER_PORT=" + port,
            "connection MAXIENT_SQLSERVER_DATABASE=" + database,
            "connection MAXIENT_SQLSERVER_USER=" + user,
            "connection MAXIENT_SQLSERVER_PASSWORD=<set, length=" + std::to_string(length) + " chars>"};
}

class ResolveSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ResolveSettingsTest, LinesAndOutcome) {
    IsolatedEnvironment env;
    SettingsOptions options;
    options.default_host = "sql.norvale.test";
    // With default_host set, an unset or blank host falls back to sql.norvale.test, which is what
    // the split_lines expectations below use.
    const Outcome outcome = resolve(env, GetParam().vars, options);
    EXPECT_EQ(outcome.lines, with_prefix(GetParam().expected));
    if (GetParam().error) {
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->outermost(), *GetParam().error);
    } else {
        // When settings are missing, the full error chain goes into the failure message, so an
        // unexpected error shows its causes.
        ASSERT_TRUE(outcome.settings.has_value()) << outcome.error->chain_text();
    }
}

const std::string CS = "MAXIENT_SQLSERVER_CONNECTION_STRING";
const std::string PW = "MAXIENT_SQLSERVER_PASSWORD";
const std::string PORT = "MAXIENT_SQLSERVER_PORT";
// This message is reported even when the password is empty and the user variable is unreadable, as
// first_faulty_variable_reported expects.
const char* BAD_PORT = "MAXIENT_SQLSERVER_PORT must be a number.";

// A readable password selects split mode even when it is empty or a connection string is also set,
// and an empty or blank one fails before any connection line. An unreadable password or connection
// string counts as unset. Lengths count characters after trimming: quoted_database has 59
// characters with two outer blanks, giving 57, and 'Server=d' plus one two-byte character gives 9.
// Keys print lowercased in a fixed order whatever their order in the string, and the password
// shows only set or missing.
INSTANTIATE_TEST_SUITE_P(
    Modes, ResolveSettingsTest,
    ::testing::Values(
        SettingsCase{"only_password_gives_defaults", {{PW, "pw"}},
                     split_lines("sql.norvale.test", "1433", "Halvex", "maxient_reader", 2)},
        SettingsCase{"all_split_variables",
                     {{PW, "pw"}, {"MAXIENT_SQLSERVER_HOST", " db.local "}, {PORT, "1500"},
                      {"MAXIENT_SQLSERVER_DATABASE", "Other"}, {"MAXIENT_SQLSERVER_USER", "reader2"}},
                     split_lines("db.local", "1500", "Other", "reader2", 2)},
        SettingsCase{"blank_variables_take_defaults",
                     {{PW, "pw"}, {"MAXIENT_SQLSERVER_HOST", " "}, {"MAXIENT_SQLSERVER_USER", "\xC2\xA0"}},
                     split_lines("sql.norvale.test", "1433", "Halvex", "maxient_reader", 2)},
        SettingsCase{"empty_password_is_split_mode_error", {{PW, ""}, {CS, "Server=x"}}, {},
                     "MAXIENT_SQLSERVER_PASSWORD is empty."},
        SettingsCase{"blank_password", {{PW, " \t "}}, {}, "MAXIENT_SQLSERVER_PASSWORD is empty."},
        SettingsCase{"password_wins_over_connection_string", {{PW, "pw"}, {CS, "Server=elsewhere"}},
                     split_lines("sql.norvale.test", "1433", "Halvex", "maxient_reader", 2)},
        SettingsCase{"password_trimmed_before_length", {{PW, "  secret\xE3\x80\x80"}},
                     split_lines("sql.norvale.test", "1433", "Halvex", "maxient_reader", 6)},
        SettingsCase{"non_ascii_password_length", {{PW, "\xC3\xA9\xC3\xB8\xC3\xBC"}},
                     split_lines("sql.norvale.test", "1433", "Halvex", "maxient_reader", 3)},
        SettingsCase{"host_not_unicode", {{PW, "pw"}, {"MAXIENT_SQLSERVER_HOST", "\xFF"}}, {},
                     "Unable to read MAXIENT_SQLSERVER_HOST."},
        SettingsCase{"first_faulty_variable_reported",
                     {{PW, ""}, {PORT, "x"}, {"MAXIENT_SQLSERVER_USER", "\xFF"}}, {}, BAD_PORT},
        SettingsCase{"nothing_set", {}, {}, "Set MAXIENT_SQLSERVER_CONNECTION_STRING before loading cases."},
        SettingsCase{"password_not_unicode_falls_to_connection_string", {{PW, "\xFF"}}, {},
                     "Set MAXIENT_SQLSERVER_CONNECTION_STRING before loading cases."},
        SettingsCase{"connection_string_not_unicode", {{CS, "Server=\xFF"}}, {},
                     "Set MAXIENT_SQLSERVER_CONNECTION_STRING before loading cases."},
        SettingsCase{"connection_string_blank", {{CS, "  \n "}}, {}, "MAXIENT_SQLSERVER_CONNECTION_STRING is empty."},
        SettingsCase{"server_and_empty_pwd", {{CS, "SERVER=db1;Pwd="}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=15 chars", "connection server=db1",
                      "connection password=<set>", "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"no_password_key", {{CS, "Server=db1"}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=10 chars", "connection server=db1",
                      "connection password=<missing>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"quoted_database_and_spaced_key",
                     {{CS, " Data Source = db2 ;Database=\"Halvex\";User Id=u;Password=p "}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=57 chars", "connection data source=db2",
                      "connection database=Halvex", "connection user id=u", "connection password=<set>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"keys_in_listed_order",
                     {{CS, "TrustServerCertificate=yes;Encrypt=true;uid=u;Initial Catalog=c;Data Source=b;Server=a"}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=86 chars", "connection server=a",
                      "connection data source=b", "connection initial catalog=c", "connection uid=u",
                      "connection encrypt=true", "connection trustservercertificate=yes",
                      "connection password=<missing>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"non_ascii_counted_once", {{CS, "Server=d\xC3\xA9"}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=9 chars", "connection server=d\xC3\xA9",
                      "connection password=<missing>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"quoted_password_hides_fake_uid", {{CS, "Server=db;Password=\"a;uid=x\""}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=28 chars", "connection server=db",
                      "connection password=<set>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"}},
        SettingsCase{"parser_rejects",
                     {{CS, "Server=db;Password=\"open"}},
                     {"found MAXIENT_SQLSERVER_CONNECTION_STRING; length=24 chars", "connection server=db",
                      "connection password=<set>",
                      "parsing connection string from MAXIENT_SQLSERVER_CONNECTION_STRING"},
                     "MAXIENT_SQLSERVER_CONNECTION_STRING is not a valid SQL Server connection string."}),
    [](const auto& info) { return std::string(info.param.name); });

struct PortCase {
    const char* name;
    std::string value;
    std::optional<std::uint16_t> port;  // none: the error
};
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class PortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PortTest, DecimalSixteenBit) {
    IsolatedEnvironment env;
    const Outcome outcome = resolve(env, {{PW, "pw"}, {PORT, GetParam().value}});
    if (GetParam().port) {
        ASSERT_TRUE(outcome.settings.has_value());
        // A password is always given here, so success means split mode and the form holds
        // SplitSqlServerSettings.
        EXPECT_EQ(std::get<SplitSqlServerSettings>(outcome.settings->form).port, *GetParam().port);
    } else {
        ASSERT_TRUE(outcome.error.has_value());
        EXPECT_EQ(outcome.error->outermost(), BAD_PORT);
        EXPECT_EQ(outcome.error->chain().size(), 2u);  // the parser's reason below
    }
}

// Port text is trimmed, may carry a leading plus, and must be decimal from 0 to 65535; blank text
// keeps the default 1433. Everything else fails with BAD_PORT over one parser reason, including
// 65536, -1, a lone plus, an inner blank, hex and a twenty-digit number.
INSTANTIATE_TEST_SUITE_P(
    Table, PortTest,
    ::testing::Values(PortCase{"blanks_around", " 1433 ", 1433}, PortCase{"plus", "+1434", 1434},
                      PortCase{"zero", "0", 0}, PortCase{"max", "65535", 65535},
                      PortCase{"blanks_only", "   ", 1433}, PortCase{"too_large", "65536", std::nullopt},
                      PortCase{"negative", "-1", std::nullopt}, PortCase{"lone_plus", "+", std::nullopt},
                      PortCase{"inner_blank", "14 33", std::nullopt}, PortCase{"hex", "0x59a", std::nullopt},
                      PortCase{"huge", "99999999999999999999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyValueCase {
    const char* name;
    std::string text;
    std::string key;
    std::optional<std::string> value;
};
void PrintTo(const KeyValueCase& c, std::ostream* os) { *os << c.name; }

class ConnectionStringValueTest : public ::testing::TestWithParam<KeyValueCase> {};

TEST_P(ConnectionStringValueTest, AsTheKeyLinesShowIt) {
    EXPECT_EQ(connection_string_value(GetParam().text, GetParam().key), GetParam().value);
}

// Keys compare case-insensitively but must match the whole trimmed name, and blanks, including
// non-ASCII white space, are trimmed on both sides. Quotes of either kind are removed, a doubled
// quote inside stands for one, and stray trailing quotes are stripped. A semicolon inside quotes
// does not end the pair, even when the closing quote is missing. Parts without '=' are skipped, an
// empty value is still a value, and the first matching key wins.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionStringValueTest,
    ::testing::Values(
        KeyValueCase{"key_in_any_case", "SERVER=db1", "server", "db1"},
        KeyValueCase{"empty_value_is_a_value", "Server=db1;Pwd=", "pwd", ""},
        KeyValueCase{"absent", "Server=db1", "database", std::nullopt},
        KeyValueCase{"blanks_around_both_sides", " Data Source = db2 ", "data source", "db2"},
        KeyValueCase{"white_space_beyond_ascii", "\xE3\x80\x80Server\xC2\xA0=\xC2\xA0" "db3\xE2\x80\xA9", "server",
                     "db3"},
        KeyValueCase{"double_quotes_stripped", "Database=\"Halvex\"", "database", "Halvex"},
        KeyValueCase{"stray_trailing_quotes_stripped", "Database=Halvex\"\"", "database", "Halvex"},
        KeyValueCase{"doubled_quote_inside", "Database=\"Hal\"\"vex\"", "database", "Hal\"vex"},
        KeyValueCase{"single_quoted", "Database='Hal''vex'", "database", "Hal'vex"},
        KeyValueCase{"quoted_semicolon_does_not_split", "Pwd=\"a;uid=x\";Server=s", "uid", std::nullopt},
        KeyValueCase{"pair_after_quoted_value", "Pwd='a;uid=x';Server=s", "server", "s"},
        KeyValueCase{"unterminated_quote_runs_to_the_end", "Pwd=\"a;uid=x", "uid", std::nullopt},
        KeyValueCase{"part_without_equals_skipped", "junk;;Server=a", "server", "a"},
        KeyValueCase{"first_match_wins", "Server=a;server=b", "server", "a"},
        KeyValueCase{"name_must_match_whole", "Server Name=a", "server", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Each existing .env file is loaded with override in order, so ../.env replaces both the .env host
// and the process's own value. The password comes only from .env.
TEST(EnvFiles, LaterFileWinsOverEarlierAndTheStartingEnvironment) {
    IsolatedEnvironment env;
    env.write_file(".env", "MAXIENT_SQLSERVER_HOST=from-dot-env\nMAXIENT_SQLSERVER_PASSWORD=pw\n");
    env.write_file("../.env", "MAXIENT_SQLSERVER_HOST=from-parent\n");
    const Outcome outcome = resolve(env, {{"MAXIENT_SQLSERVER_HOST", "from-process"}});
    const Lines front = {"[maxient-sql] loaded env from .env with override",
                         "[maxient-sql] loaded env from ../.env with override",
                         "[maxient-sql] no env loaded from backend/.env: No such file or directory"};
    EXPECT_EQ(outcome.lines, with_prefix(split_lines("from-parent", "1433", "Halvex", "maxient_reader", 2), front));
}

// The file's second line fails to parse, so the loader reports that file. The password from its
// first line is kept, the third line is never applied, and the user falls back to its default.
// That gives nine lines: three file lines and six split-mode lines. After the file is removed,
// resolution still succeeds because the loaded values remain in the process environment.
TEST(EnvFiles, BadLineKeepsEarlierPairsAndVariablesOutliveTheFile) {
    IsolatedEnvironment env;
    env.write_file("backend/.env", "MAXIENT_SQLSERVER_PASSWORD=pw\nnot a pair\nMAXIENT_SQLSERVER_USER=never\n");
    Outcome outcome = resolve(env, {});
    ASSERT_EQ(outcome.lines.size(), 9u);
    EXPECT_EQ(outcome.lines[2], "[maxient-sql] no env loaded from backend/.env: line 2: expected KEY=VALUE");
    EXPECT_EQ(outcome.lines[7], "[maxient-sql] connection MAXIENT_SQLSERVER_USER=maxient_reader");

    env.remove_file("backend/.env");
    outcome = resolve(env, {});
    EXPECT_TRUE(outcome.settings.has_value());
}

// The password is trimmed before use. Here the split settings yield mandatory encryption, and
// certificate trust comes from the options.
TEST(SplitSettings, ConfiguresTheClientForFullEncryption) {
    IsolatedEnvironment env;
    SettingsOptions options;
    options.default_host = "db.example";
    options.trust_server_certificate = true;
    const Outcome outcome = resolve(env, {{PW, " pw "}}, options);
    ASSERT_TRUE(outcome.settings.has_value());
    const auto config = outcome.settings->client_config();
    EXPECT_EQ(config.host, "db.example");
    EXPECT_EQ(config.password, "pw");
    EXPECT_EQ(config.user, "maxient_reader");
    EXPECT_EQ(config.database, "Halvex");
    EXPECT_TRUE(config.trust_server_certificate);
    EXPECT_EQ(config.encrypt, platform::EncryptMode::mandatory);
    EXPECT_EQ(platform::server_address(config), "db.example:1433");
}

// In connection-string mode, address, database and certificate trust come from the string:
// 'tcp:db9,1500' yields the address db9:1500.
TEST(ConnectionStringSettings, TheStringAloneDecides) {
    IsolatedEnvironment env;
    const Outcome outcome = resolve(env, {{CS, "Server=tcp:db9,1500;Database=D;User Id=u;Password=p;"
                                                "TrustServerCertificate=true"}});
    ASSERT_TRUE(outcome.settings.has_value()) << outcome.error->chain_text();
    const auto config = outcome.settings->client_config();
    EXPECT_EQ(platform::server_address(config), "db9:1500");
    EXPECT_EQ(config.database, "D");
    EXPECT_TRUE(config.trust_server_certificate);
}

// Three paths are checked for leaks: the secret as a split-mode password, as a quoted
// connection-string password that also hides a fake uid, and inside a malformed .env key.
// clear_maxient between runs removes the variables so each run resolves in its own mode.
TEST(Diagnostics, NeverShowAPassword) {
    IsolatedEnvironment env;
    const std::string secret = "Zq7-unlikely-secret";
    Outcome outcome = resolve(env, {{PW, secret}});
    IsolatedEnvironment::clear_maxient();
    Outcome from_string = resolve(env, {{CS, "Server=db;Password=\"" + secret + ";uid=" + secret + "\""}});
    IsolatedEnvironment::clear_maxient();
    // A mistyped .env line: the reader's error must not echo it.
    env.write_file(".env", "MAXIENT_SQLSERVER_PASSWORD " + secret + "=\n");
    Outcome mistyped = resolve(env, {{PW, "pw"}});
    EXPECT_EQ(mistyped.lines.front(), "[maxient-sql] no env loaded from .env: line 1: invalid key");
    for (const auto* lines : {&outcome.lines, &from_string.lines, &mistyped.lines}) {
        for (const auto& line : *lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace vantrel

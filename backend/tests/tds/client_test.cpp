// Our TDS client against the loopback double.
#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "double_helpers.hpp"
#include "hex.hpp"

namespace vantrel::tds_test {
namespace {

using platform::Connection;
using platform::EncryptMode;
using platform::SqlRow;
using platform::SqlValue;
using tds_double::Encryption;
using tds_double::Fixture;
using ::testing::HasSubstr;

// The password contains ';', '"', '\'' and '='. A successful login with it shows these characters
// reach the server unchanged.
const char* const password = "p;w\"d'=x";

// Three rows cover plain text, NULLs, an empty string and non-Latin text including an emoji. The
// appended age column is int32, so it reads back as a non-text value.
Fixture people_fixture() {
    Fixture fixture;
    fixture.user = "reader";
    fixture.password = password;
    auto& people = fixture.add_table("raw", "people", {"name", "city"});
    people.columns.push_back({"age", tds_double::ColumnType::int32});
    people.add_row({"Ann Lee", "Zürich", "31"});
    people.add_row({"Bo", std::nullopt, std::nullopt});
    people.add_row({"", "Łódź 😀", "7"});
    return fixture;
}

// The people fixture and a table big of one column v: "row 0", "row 1", ...
Fixture with_big_table(int rows) {
    // Column v holds "row 0" up to "row rows-1". For example, with 3000 rows the last value is
    // "row 2999".
    Fixture fixture = people_fixture();
    auto& big = fixture.add_table("raw", "big", {"v"});
    for (int i = 0; i < rows; ++i) big.add_row({"row " + std::to_string(i)});
    return fixture;
}

// Separates a missing column, SQL NULL, text and other kinds, so assertions can tell them apart.
// An int value 31 shows as "<other 31>".
std::string text_of(const SqlRow& row, const char* name) {
    const SqlValue* value = row.get(name);
    if (!value) return "<absent>";
    if (value->is_null()) return "<null>";
    return value->as_text() ? *value->as_text() : "<other " + value->display() + ">";
}

// Throws rather than returning a failure, so a login problem aborts the test with the server's
// diagnostic as the message.
Connection login_ok(const platform::ClientConfig& config) {
    auto login = connect_and_login(config);
    if (!login.ok()) throw std::runtime_error(login.failure().diagnostic());
    return login.take_connection();
}

TEST(TdsClient, ListsColumnsWithParametersAndReadsProjectedRows) {
    auto server = start_double(people_fixture(), tls_options());
    Connection connection = login_ok(config_for(*server, password));
    EXPECT_TRUE(connection.fully_encrypted());
    EXPECT_EQ(connection.database(), "Halvex");

    // The two values bind in order to @P1 and @P2.
    auto listing = connection.query(
        "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2",
        {"raw", "people"});
    ASSERT_TRUE(listing.ok()) << listing.error().chain_text();
    auto names = listing->read_all();
    ASSERT_TRUE(names.ok()) << names.error().chain_text();
    std::vector<std::string> listed;
    for (const auto& row : *names) listed.push_back(text_of(row, "COLUMN_NAME"));
    // Columns are listed in fixture order, including age, which was appended after add_table.
    EXPECT_EQ(listed, (std::vector<std::string>{"name", "city", "age"}));

    auto projected = connection.batch(
        "SELECT TRY_CONVERT(nvarchar(max), [name]) AS [name], TRY_CONVERT(nvarchar(max), [city]) AS [city], "
        "[age] FROM [Halvex].[raw].[people]");
    ASSERT_TRUE(projected.ok()) << projected.error().chain_text();
    ASSERT_EQ(projected->columns().size(), 3u);
    EXPECT_EQ(projected->columns()[1].name, "city");
    auto rows = projected->read_all();
    ASSERT_TRUE(rows.ok()) << rows.error().chain_text();
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(text_of((*rows)[0], "city"), "Zürich");
    // Because age is int32, it arrives as a non-text value shown through display().
    EXPECT_EQ(text_of((*rows)[0], "age"), "<other 31>");
    EXPECT_EQ(text_of((*rows)[1], "city"), "<null>");
    EXPECT_EQ(text_of((*rows)[1], "age"), "<null>");
    EXPECT_EQ(text_of((*rows)[2], "name"), "");
    EXPECT_EQ(text_of((*rows)[2], "city"), "Łódź 😀");
    // A column name the result lacks gives "<absent>", not NULL.
    EXPECT_EQ(text_of((*rows)[2], "missing"), "<absent>");
}

// Rows as a RowSink sees them: "kind:text" per value, one line per row.
struct RecordingSink : platform::RowSink {
    // Each finished row, in the order end_row was called.
    std::vector<std::string> rows;
    std::string current;
    void begin_row() override { current.clear(); }
    // Appends "column=kind:text;". The kinds table maps Kind values 0, 1 and 2 to names, so row 1
    // of people becomes "0=text:Bo;1=null:;2=null:;".
    void value(std::size_t column, SqlValue::Kind kind, std::string_view text) override {
        static const char* kinds[] = {"null", "text", "other"};
        current += std::to_string(column) + "=" + kinds[static_cast<int>(kind)] + ":" + std::string(text) + ";";
    }
    void end_row() override { rows.push_back(current); }
};

TEST(TdsClient, ARowSinkGetsEveryValueAsItArrives) {
    Fixture fixture = people_fixture();
    auto& chunked = fixture.add_table("raw", "long", {"v"});
    // 70000 ASCII characters plus é. With 1000-byte PLP chunks, the value arrives in many chunks
    // yet must reach the sink as one value.
    chunked.add_row({std::string(70000, 'x') + "\u00e9"});
    auto options = tls_options();
    options.plp_chunk = 1000;  // a value in many chunks
    auto server = start_double(fixture, options);
    Connection connection = login_ok(config_for(*server, password));

    auto projected = connection.batch(
        "SELECT TRY_CONVERT(nvarchar(max), [name]) AS [name], TRY_CONVERT(nvarchar(max), [city]) AS [city], "
        "[age] FROM [Halvex].[raw].[people]");
    ASSERT_TRUE(projected.ok()) << projected.error().chain_text();
    RecordingSink sink;
    auto read = projected->read_rows(sink);
    ASSERT_TRUE(read.ok()) << read.error().chain_text();
    EXPECT_EQ(sink.rows, (std::vector<std::string>{"0=text:Ann Lee;1=text:Zürich;2=other:31;",
                                                   "0=text:Bo;1=null:;2=null:;",
                                                   "0=text:;1=text:Łódź 😀;2=other:7;"}));

    auto long_value = connection.batch("SELECT TRY_CONVERT(nvarchar(max), [v]) AS [v] FROM [Halvex].[raw].[long]");
    ASSERT_TRUE(long_value.ok()) << long_value.error().chain_text();
    RecordingSink long_sink;
    ASSERT_TRUE(long_value->read_rows(long_sink).ok());
    ASSERT_EQ(long_sink.rows.size(), 1u);
    EXPECT_EQ(long_sink.rows[0], "0=text:" + std::string(70000, 'x') + "\u00e9;");
}

// A listing for an unknown table succeeds with zero rows rather than failing.
TEST(TdsClient, NoMatchingTableListsNoColumns) {
    auto server = start_double(people_fixture(), tls_options());
    Connection connection = login_ok(config_for(*server, password));
    auto listing = connection.query(
        "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2",
        {"raw", "no_such_table"});
    ASSERT_TRUE(listing.ok());
    auto rows = listing->read_all();
    ASSERT_TRUE(rows.ok());
    EXPECT_TRUE(rows->empty());
}

// One login scenario: the server's encryption, the client's settings, and the expected outcome.
struct LoginCase {
    const char* label;
    Encryption server_encryption;
    EncryptMode client_encrypt;
    const char* password;
    bool give_ca;
    bool trust;
    bool integrated;
    const char* database;
    // expectations
    bool ok;
    // Whether the whole connection, not just the login, is expected to be encrypted.
    bool fully_encrypted;
    // Substring expected in the failure diagnostic. It is unused when ok is true.
    const char* diagnostic_part;
};

class TdsLogin : public ::testing::TestWithParam<LoginCase> {};

TEST_P(TdsLogin, Outcome) {
    const LoginCase& c = GetParam();
    // Encryption::none uses default options, which name no certificate files. The other modes get
    // tls_options for that mode.
    auto server = start_double(people_fixture(), c.server_encryption == Encryption::none
                                                     ? tds_double::DoubleOptions{}
                                                     : tls_options(c.server_encryption));
    auto config = config_for(*server, c.password);
    config.encrypt = c.client_encrypt;
    config.trust_server_certificate = c.trust;
    config.integrated_security = c.integrated;
    config.database = c.database;
    // Without the extra CA, the server certificate can pass only when trust is set.
    if (!c.give_ca) config.extra_ca_file.clear();
    auto login = connect_and_login(config);
    ASSERT_EQ(login.ok(), c.ok) << (login.ok() ? "logged in" : login.failure().diagnostic());
    if (c.ok) {
        EXPECT_EQ(login.connection().fully_encrypted(), c.fully_encrypted);
        // A query after login shows the connection is usable, not just logged in.
        auto probe = login.connection().batch("SELECT [name] FROM raw.people");
        ASSERT_TRUE(probe.ok()) << probe.error().chain_text();
        auto rows = probe->read_all();
        ASSERT_TRUE(rows.ok()) << rows.error().chain_text();
        EXPECT_EQ(rows->size(), 3u);
    } else {
        // Each refusal must be immediate rather than a timeout, and the double must count no
        // successful login.
        EXPECT_FALSE(login.failure().timed_out);
        EXPECT_THAT(login.failure().diagnostic(), HasSubstr(c.diagnostic_part));
        EXPECT_EQ(server->successful_logins(), 0u);
    }
}

// Traced by the table: an optional client on a login_only server ends up encrypting only the
// login. A mandatory client on that server, or any client on a required server, gets full
// encryption. An optional client facing a server that answers without encryption is refused.
// Integrated security and strict mode are refused with diagnostics naming them.
INSTANTIATE_TEST_SUITE_P(
    Cases, TdsLogin,
    ::testing::Values(
        LoginCase{"full_tls", Encryption::required, EncryptMode::mandatory, password, true, false, false, "Halvex",
                  true, true, ""},
        LoginCase{"login_only", Encryption::login_only, EncryptMode::optional, password, true, false, false, "Halvex",
                  true, false, ""},
        LoginCase{"mandatory_on_login_only_server", Encryption::login_only, EncryptMode::mandatory, password, true,
                  false, false, "Halvex", true, true, ""},
        LoginCase{"optional_on_required_server", Encryption::required, EncryptMode::optional, password, true, false,
                  false, "Halvex", true, true, ""},
        LoginCase{"trust_without_ca", Encryption::required, EncryptMode::mandatory, password, false, true, false,
                  "Halvex", true, true, ""},
        LoginCase{"wrong_password", Encryption::required, EncryptMode::mandatory, "nope", true, false, false,
                  "Halvex", false, false, "Login failed for user 'reader'. (error 18456, state 1, class 14)"},
        LoginCase{"unknown_database", Encryption::required, EncryptMode::mandatory, password, true, false, false,
                  "Elsewhere", false, false, "error 4060"},
        LoginCase{"untrusted_certificate", Encryption::required, EncryptMode::mandatory, password, false, false,
                  false, "Halvex", false, false, "certificate"},
        LoginCase{"server_without_encryption", Encryption::none, EncryptMode::optional, password, true, false, false,
                  "Halvex", false, false, "does not support encryption"},
        LoginCase{"integrated_security", Encryption::required, EncryptMode::mandatory, password, true, false, true,
                  "Halvex", false, false, "Integrated Security"},
        LoginCase{"strict_encryption", Encryption::required, EncryptMode::strict, password, true, false, false,
                  "Halvex", false, false, "Strict"}),
    [](const auto& info) { return std::string(info.param.label); });

// The certificate names only db.elsewhere.example and no IP, so it cannot match the address the
// client dials. It is refused as a hostname mismatch even though its CA is given, and accepted
// once trust_server_certificate is set.
TEST(TdsClient, CertificateForAnotherHostIsRefusedUnlessTrusted) {
    const tds_double::OwnedFolder folder("tds-other-host");
    const std::string& dir = folder.path();
    auto other = tds_double::make_test_certificates(dir, {"db.elsewhere.example"}, {});
    ASSERT_TRUE(other.ok());
    auto options = tls_options();
    options.certificate_file = other->certificate_file;
    options.key_file = other->key_file;
    auto server = start_double(people_fixture(), options);
    auto config = config_for(*server, password);
    config.extra_ca_file = other->ca_file;
    auto refused = connect_and_login(config);
    ASSERT_FALSE(refused.ok());
    EXPECT_THAT(refused.failure().diagnostic(), HasSubstr("hostname mismatch"));
    config.trust_server_certificate = true;
    EXPECT_TRUE(connect_and_login(config).ok());
}

TEST(TdsClient, LoginTimesOutWhenTheServerNeverAnswers) {
    tds_double::DoubleOptions options;
    options.fault = tds_double::Fault::silent_after_accept;
    auto server = start_double(people_fixture(), options);
    // The TCP connect succeeds because the double accepts; only the login, with its 300 ms
    // deadline, waits for an answer that never comes.
    auto connected = platform::tcp_connect(server->address(), 2s);
    ASSERT_TRUE(connected.ok());
    const auto started = std::chrono::steady_clock::now();
    auto login = Connection::login(connected.take_stream(), config_for(*server, password), 300ms);
    ASSERT_FALSE(login.ok());
    EXPECT_TRUE(login.failure().timed_out);
    EXPECT_THAT(login.failure().diagnostic(), HasSubstr("deadline has elapsed"));
    // The 3 s bound shows the 300 ms deadline cut the wait short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

// With nothing accepting, the connect itself must fail, marked as a timeout, within its 300 ms
// limit.
TEST(TdsClient, ConnectTimesOutWhenNothingAccepts) {
    tds_double::DoubleOptions options;
    options.fault = tds_double::Fault::no_accept;
    auto server = start_double(people_fixture(), options);
    auto connected = platform::tcp_connect(server->address(), 300ms);
    ASSERT_FALSE(connected.ok());
    EXPECT_TRUE(connected.failure().timed_out);
}

TEST(TdsClient, ConnectToAClosedPortFailsWithoutTimingOut) {
    std::uint16_t port;
    {
        // The double stops when this block ends, leaving a port that was just in use but is now
        // closed.
        auto server = start_double(people_fixture(), {});
        port = server->port();
    }
    auto connected = platform::tcp_connect("127.0.0.1:" + std::to_string(port), 2s);
    ASSERT_FALSE(connected.ok());
    EXPECT_FALSE(connected.failure().timed_out);
    EXPECT_THAT(connected.failure().error.outermost(), HasSubstr("refused"));
    // A name under .invalid never resolves, and the failure must come from resolution rather than
    // a timeout.
    auto unresolved = platform::tcp_connect("no-such-host.invalid:1433", 5s);
    ASSERT_FALSE(unresolved.ok());
    EXPECT_FALSE(unresolved.failure().timed_out);
}

TEST(TdsClient, SetsNoDelay) {
    auto server = start_double(people_fixture(), {});
    auto connected = platform::tcp_connect(server->address(), 2s);
    ASSERT_TRUE(connected.ok());
    EXPECT_TRUE(platform::set_no_delay(connected.stream()).ok());
    // A default-constructed TcpStream holds no socket, so setting the option on it must fail.
    platform::TcpStream closed;
    EXPECT_FALSE(platform::set_no_delay(closed).ok());
}

// Long nvarchar(max) values cross many 512-byte packets, and PLP chunks of
// odd sizes split UTF-16 code units (and surrogate pairs) between chunks.
TEST(TdsClient, ReadsLongValuesAcrossPacketsAndChunks) {
    Fixture fixture = people_fixture();
    auto& notes = fixture.add_table("raw", "notes", {"id", "body"});
    std::string long_text;
    // Every seventh piece is "é😀" and the others are "ab". For example, i = 0 gives "é😀" and i = 1
    // through 6 give "ab", so surrogate pairs recur all through the value.
    for (int i = 0; i < 3000; ++i) long_text += (i % 7 == 0) ? "é😀" : "ab";
    notes.add_row({"1", long_text});
    notes.add_row({"2", std::string(9000, 'x')});
    auto options = tls_options();
    // The double overrides the size the client asks for, so the connection reports 512.
    options.packet_size = 512;
    // A 7-byte chunk is an odd length, so chunk boundaries fall inside UTF-16 code units.
    options.plp_chunk = 7;
    auto server = start_double(fixture, options);
    Connection connection = login_ok(config_for(*server, password));
    EXPECT_EQ(connection.packet_size(), 512u);
    auto query = connection.batch(
        "SELECT TRY_CONVERT(nvarchar(max), [id]) AS [id], TRY_CONVERT(nvarchar(max), [body]) AS [body] FROM "
        "[Halvex].[raw].[notes]");
    ASSERT_TRUE(query.ok()) << query.error().chain_text();
    auto rows = query->read_all();
    ASSERT_TRUE(rows.ok()) << rows.error().chain_text();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(text_of((*rows)[0], "body"), long_text);
    EXPECT_EQ(text_of((*rows)[1], "body"), std::string(9000, 'x'));
    // A long parameter goes out as nvarchar(max) and still matches.
    auto listing = connection.query(
        "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = @P1 AND TABLE_NAME = @P2",
        {"raw", std::string(5000, 'n')});
    ASSERT_TRUE(listing.ok()) << listing.error().chain_text();
    EXPECT_TRUE(listing->read_all()->empty());
}

TEST(TdsClient, InvalidUtf16BecomesReplacementCharacters) {
    Fixture fixture = people_fixture();
    auto& raw = fixture.add_table("raw", "broken", {"value"});
    raw.rows.push_back({tds_double::Cell::raw_utf16({0x00, 0xD8, 0x41, 0x00})});  // lone high surrogate, 'A'
    raw.rows.push_back({tds_double::Cell::raw_utf16({0x00, 0xDC})});              // lone low surrogate
    raw.rows.push_back({tds_double::Cell::raw_utf16({0x41, 0x00, 0x42})});        // odd byte count
    auto server = start_double(fixture, tls_options());
    Connection connection = login_ok(config_for(*server, password));
    auto query = connection.batch("SELECT TRY_CONVERT(nvarchar(max), [value]) AS [value] FROM [Halvex].[raw].[broken]");
    ASSERT_TRUE(query.ok());
    auto rows = query->read_all();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 3u);
    // U+FFFD, the replacement character, is the UTF-8 bytes EF BF BD. The lone surrogate becomes
    // one of these and is followed by the intact 'A'.
    EXPECT_EQ(text_of((*rows)[0], "value"), "\xEF\xBF\xBD" "A");
    EXPECT_EQ(text_of((*rows)[1], "value"), "\xEF\xBF\xBD");
    // The dangling odd byte becomes the replacement character after the complete 'A'.
    EXPECT_EQ(text_of((*rows)[2], "value"), "A\xEF\xBF\xBD");
}

TEST(TdsClient, QueryErrorsLeaveTheConnectionUsable) {
    auto options = tls_options();
    // Any select from people now answers with a server error, while other tables behave normally.
    options.query_error_table = "people";
    Fixture fixture = people_fixture();
    fixture.add_table("raw", "other", {"a"}).add_row({"fine"});
    auto server = start_double(fixture, options);
    Connection connection = login_ok(config_for(*server, password));

    auto failed = connection.batch("SELECT [name] FROM [Halvex].[raw].[people]");
    ASSERT_FALSE(failed.ok());
    EXPECT_THAT(failed.error().outermost(), HasSubstr("(error 50000, state 1, class 16)"));

    auto missing = connection.batch("SELECT TRY_CONVERT(nvarchar(max), [a]) AS [a] FROM [Halvex].[raw].[gone]");
    ASSERT_FALSE(missing.ok());
    EXPECT_THAT(missing.error().outermost(), HasSubstr("Invalid object name 'raw.gone'. (error 208"));

    // The parameterized path, here with no parameters, fails on the error table too.
    auto rpc_failed = connection.query("SELECT [name] FROM [Halvex].[raw].[people]", {});
    ASSERT_FALSE(rpc_failed.ok());

    // After three failed statements, a plain batch on the same connection still returns its row.
    auto fine = connection.batch("SELECT [a] FROM raw.other");
    ASSERT_TRUE(fine.ok()) << fine.error().chain_text();
    auto rows = fine->read_all();
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(text_of((*rows)[0], "a"), "fine");
}

TEST(TdsClient, ACutInTheMiddleOfRowsFailsTheReadNotTheQuery) {
    Fixture fixture = with_big_table(2000);
    auto options = tls_options();
    options.cut_table = "big";
    // The double cuts the connection after 1500 of the 2000 rows.
    options.cut_after_rows = 1500;
    auto server = start_double(fixture, options);
    Connection connection = login_ok(config_for(*server, password));
    auto query = connection.batch("SELECT TRY_CONVERT(nvarchar(max), [v]) AS [v] FROM [Halvex].[raw].[big]");
    // The batch call itself succeeds; the failure surfaces only when rows are read.
    ASSERT_TRUE(query.ok()) << query.error().chain_text();
    auto rows = query->read_all();
    ASSERT_FALSE(rows.ok());
    EXPECT_THAT(rows.error().outermost(), HasSubstr("connection"));
    // Once cut, the connection refuses further statements, with an error naming it broken.
    auto after = connection.batch("SELECT [name] FROM raw.people");
    ASSERT_FALSE(after.ok());
    EXPECT_THAT(after.error().outermost(), HasSubstr("broken"));
}

TEST(TdsClient, AnUnreadResponseIsDrainedBeforeTheNextRequest) {
    auto server = start_double(people_fixture(), tls_options());
    Connection connection = login_ok(config_for(*server, password));
    {
        auto first = connection.batch("SELECT [name] FROM raw.people");
        ASSERT_TRUE(first.ok());
    }
    auto second = connection.batch("SELECT [city] FROM raw.people");
    ASSERT_TRUE(second.ok()) << second.error().chain_text();
    auto rows = second->read_all();
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(text_of((*rows)[0], "city"), "Zürich");
}

TEST(TdsClient, TwoConnectionsAtOnce) {
    auto server = start_double(with_big_table(3000), tls_options());
    // Atomic, because both threads increment it.
    std::atomic<int> good{0};
    auto work = [&] {
        auto login = connect_and_login(config_for(*server, password));
        if (!login.ok()) return;
        auto query = login.connection().batch("SELECT TRY_CONVERT(nvarchar(max), [v]) AS [v] FROM [Halvex].[raw].[big]");
        if (!query.ok()) return;
        auto rows = query->read_all();
        // A thread counts only when it read all 3000 rows ending with "row 2999". Any failure just
        // leaves the count short, and the check below reports it.
        if (rows.ok() && rows->size() == 3000 && text_of(rows->back(), "v") == "row 2999") ++good;
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(good.load(), 2);
    EXPECT_EQ(server->successful_logins(), 2u);
}

// Whole answers of a broken or hostile server to one SELECT of a column v.
struct HostileCase {
    const char* label;
    const char* stream;  // hex token stream: COLMETADATA, ROW, DONE
    const char* error;   // part of the error; nullptr: the read succeeds
    const char* value;   // the value read, when it succeeds
};

// Appended to every case's stream, so each case supplies only the tokens before it.
constexpr const char* done_final = " fd 0000 0000 0000000000000000";

class HostileResults : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileResults, EndTheReadWithAProtocolErrorAndTheServerStaysUsable) {
    const HostileCase& c = GetParam();
    Fixture fixture = people_fixture();
    fixture.add_table("raw", "hostile", {"v"}).add_row({"fine"});
    auto options = tls_options();
    options.raw_table = "hostile";
    // Only one raw stream is given, so the first SELECT of hostile gets it and later ones read the
    // table's row "fine".
    options.raw_results = {platform::tds::from_hex(std::string(c.stream) + done_final)};
    auto server = start_double(fixture, options);
    const char* select = "SELECT TRY_CONVERT(nvarchar(max), [v]) AS [v] FROM [Halvex].[raw].[hostile]";
    // Logs in afresh on each call and returns either the error text or the display of the single
    // value read.
    auto read = [&]() -> std::pair<std::string, std::string> {
        Connection connection = login_ok(config_for(*server, password));
        auto query = connection.batch(select);
        if (!query.ok()) return {query.error().chain_text(), ""};
        auto rows = query->read_all();
        if (!rows.ok()) return {rows.error().chain_text(), ""};
        if (rows->size() != 1) return {"rows: " + std::to_string(rows->size()), ""};
        return {"", (*rows)[0].value(0).display()};
    };
    const auto [error, value] = read();
    if (c.error) {
        EXPECT_THAT(error, HasSubstr(std::string("protocol error: ") + c.error));
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(value, c.value);
    }
    // The next load reads the table's own rows.
    EXPECT_EQ(read(), std::make_pair(std::string(), std::string("fine")));
}

// Each stream is answered verbatim for one SELECT. The one case with a null error must read
// successfully and yield the given value.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileResults,
    ::testing::Values(
        HostileCase{"time_scale_64", "81 0100 00000000 0000 29 40 017600 d1 03 010203",
                    "column 1: time scale 64 is outside 0 to 7", nullptr},
        HostileCase{"datetime2_of_one_byte", "81 0100 00000000 0000 2a 07 017600 d1 01 00",
                    "column v: datetime2 value of 1 bytes", nullptr},
        HostileCase{"variant_float_of_no_bytes", "81 0100 00000000 0000 62 501f0000 017600 d1 02000000 3e00",
                    "column v: float value of 0 bytes", nullptr},
        HostileCase{"fltn_length_byte_of_two", "81 0100 00000000 0000 6d 08 017600 d1 02 0000",
                    "column v: float value of 2 bytes", nullptr},
        HostileCase{"decimal_magnitude_2_127",
                    "81 0100 00000000 0000 6a 11 26 00 017600 d1 11 01 000000000000000000000000000000 80", nullptr,
                    "170141183460469231731687303715884105728"},
        HostileCase{"plp_claiming_2_gib",
                    "81 0100 00000000 0000 e7 ffff 0904d00034 017600 d1 ffffff7f00000000 02000000 6100 00000000",
                    "column v: a value's chunks hold 2 of its stated 2147483647 bytes", nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TdsClient, AServerSilentMidResultTimesOutTheRead) {
    Fixture fixture = with_big_table(10);
    auto options = tls_options();
    options.stall_table = "big";
    // The double sends 3 rows of big and then goes silent without closing.
    options.cut_after_rows = 3;
    auto server = start_double(fixture, options);
    auto config = config_for(*server, password);
    // After 300 ms with nothing arriving, the read gives up. Without this limit, the read would
    // wait on the silent double.
    config.read_idle_limit = 300ms;
    Connection connection = login_ok(config);
    auto query = connection.batch("SELECT TRY_CONVERT(nvarchar(max), [v]) AS [v] FROM [Halvex].[raw].[big]");
    ASSERT_TRUE(query.ok()) << query.error().chain_text();
    const auto started = std::chrono::steady_clock::now();
    auto rows = query->read_all();
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().chain_text(), "Timed out reading from SQL Server.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// The client stops reading at its 4 MiB bound and reports a protocol error, not a timeout.
TEST(TdsClient, APreloginAnswerThatNeverEndsIsRefusedAtItsBound) {
    auto options = tls_options();
    options.fault = tds_double::Fault::endless_prelogin;
    auto server = start_double(people_fixture(), options);
    auto login = connect_and_login(config_for(*server, password));
    ASSERT_FALSE(login.ok());
    EXPECT_FALSE(login.failure().timed_out);
    EXPECT_EQ(login.failure().diagnostic(),
              "protocol error during the login: the server's message is larger than 4 MiB");
}

// The client does not follow the route. The login fails with a diagnostic naming the target host
// and port.
TEST(TdsClient, ARoutingLoginAnswerEndsTheLoginNamingItsTarget) {
    auto options = tls_options();
    options.fault = tds_double::Fault::routing_login;
    options.route_to_host = "db2.elsewhere.example";
    options.route_to_port = 11433;
    auto server = start_double(people_fixture(), options);
    auto login = connect_and_login(config_for(*server, password));
    ASSERT_FALSE(login.ok());
    EXPECT_EQ(login.failure().diagnostic(),
              "the server routed the connection to db2.elsewhere.example:11433, which this client does not follow");
}

TEST(TdsClient, ServerAddress) {
    platform::ClientConfig config;
    // An empty config gives localhost and port 1433.
    EXPECT_EQ(platform::server_address(config), "localhost:1433");
    config.host = ".";
    config.instance = "SQLEXPRESS";
    // Host "." means localhost, and a named instance gives port 1434.
    EXPECT_EQ(platform::server_address(config), "localhost:1434");
    config.host = "db.example";
    config.port = 2000;
    EXPECT_EQ(platform::server_address(config), "db.example:2000");
    config.host = "::1";
    // The port set for db.example still applies, and an IPv6 literal is bracketed before the port.
    EXPECT_EQ(platform::server_address(config), "[::1]:2000");
}

}  // namespace
}  // namespace vantrel::tds_test

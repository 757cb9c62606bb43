/*
 * Checks parse_connection_string against one table of strings it must accept and one it must
 * refuse. Each accepted case is parsed and its fields are compared one by one. It is then turned
 * into a client config with client_config_from_connection_string, so the test also checks the
 * address server_address gives. Refused cases compare only the outermost error message, so its
 * wording and index are part of what is tested. Every parameterised test takes its name from the
 * case label.
 */
#include <gtest/gtest.h>

#include "platform/tds/client.hpp"
#include "platform/tds/connection_string.hpp"

namespace vantrel::platform {
namespace {

// One accepted string with every field it should yield. An expected empty string means the parser
// leaves that field empty.
struct ParseCase {
    const char* label;
    const char* text;
    // expected, when ok
    const char* host;
    int port;  // -1: none
    const char* instance;
    const char* database;
    const char* user;
    const char* password;
    EncryptMode encrypt;
    bool trust;
    bool integrated;
    // Expected host:port from server_address for the derived config. For example, an instance with
    // no port expects db5:1434, and '.' or '(local)' expects localhost.
    const char* address;
};

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, Fields) {
    const ParseCase& c = GetParam();
    auto parsed = parse_connection_string(c.text);
    // Stops here so fields are never read from a failed result, and prints the whole error chain.
    ASSERT_TRUE(parsed.ok()) << parsed.error().chain_text();
    EXPECT_EQ(parsed->host, c.host);
    // The port is optional, and an absent port maps to -1 to match the table. For example,
    // 'tcp:db2,1500' gives 1500 and 'Server=db1' gives -1.
    EXPECT_EQ(parsed->port ? int(*parsed->port) : -1, c.port);
    EXPECT_EQ(parsed->instance, c.instance);
    EXPECT_EQ(parsed->database, c.database);
    EXPECT_EQ(parsed->user, c.user);
    EXPECT_EQ(parsed->password, c.password);
    EXPECT_EQ(parsed->encrypt, c.encrypt);
    EXPECT_EQ(parsed->trust_server_certificate, c.trust);
    EXPECT_EQ(parsed->integrated_security, c.integrated);
    // The address comes from the config, not the parsed struct, so the defaults are checked here.
    // 'Server=.' parses to an empty host yet dials localhost:1433.
    EXPECT_EQ(server_address(client_config_from_connection_string(*parsed)), c.address);
}

// One-letter aliases keep the case rows short; strict is tested on its own below.
constexpr auto M = EncryptMode::mandatory;
constexpr auto O = EncryptMode::optional;

// The cases cover synonyms in any case, the tcp: prefix, host\instance[,port], doubled quotes
// inside quoted values, '=' inside a value, last key wins over empty pairs, and keys that are
// accepted and ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringParse,
    ::testing::Values(
        ParseCase{"plain", "Server=db1;Database=Halvex;User Id=u;Password=p", "db1", -1, "", "Halvex", "u", "p", M,
                  false, false, "db1:1433"},
        ParseCase{"synonyms_any_case", "DATA SOURCE=tcp:db2,1500;initial catalog=X;UID=u;PWD=p;encrypt=no",
                  "db2", 1500, "", "X", "u", "p", O, false, false, "db2:1500"},
        ParseCase{"address_synonym", "Addr=db3;user=u", "db3", -1, "", "", "u", "", M, false, false, "db3:1433"},
        ParseCase{"network_address", "Network Address = db4 , 1600 ;Trust Server Certificate=yes", "db4", 1600, "",
                  "", "", "", M, true, false, "db4:1600"},
        ParseCase{"instance", "Server=db5\\SQLEXPRESS;TrustServerCertificate=True", "db5", -1, "SQLEXPRESS", "",
                  "", "", M, true, false, "db5:1434"},
        ParseCase{"instance_and_port", "Server=db5\\INST,2000", "db5", 2000, "INST", "", "", "", M, false, false,
                  "db5:2000"},
        ParseCase{"dot_is_local", "Server=.;Encrypt=optional", "", -1, "", "", "", "", O, false, false,
                  "localhost:1433"},
        ParseCase{"local_keyword", "Server=(local)\\SQL;Encrypt=Mandatory", "", -1, "SQL", "", "", "", M, false,
                  false, "localhost:1434"},
        ParseCase{"localhost", "Server=localhost,1433", "localhost", 1433, "", "", "", "", M, false, false,
                  "localhost:1433"},
        ParseCase{"quoted_semicolon", "Server=db;Password='a;b''c';User ID=\"x\"\"y\"", "db", -1, "", "", "x\"y",
                  "a;b'c", M, false, false, "db:1433"},
        ParseCase{"quote_inside_unquoted", "Server=db;Password=ab'c\"d", "db", -1, "", "", "", "ab'c\"d", M, false,
                  false, "db:1433"},
        ParseCase{"equals_in_key_and_value", "Server=db;Password=a=b==c", "db", -1, "", "", "", "a=b==c", M, false,
                  false, "db:1433"},
        ParseCase{"last_wins_empty_pairs", ";;Server=a;;Server=b;Database=;", "b", -1, "", "", "", "", M, false,
                  false, "b:1433"},
        ParseCase{"integrated_sspi", "Server=db;Integrated Security=SSPI", "db", -1, "", "", "", "", M, false, true,
                  "db:1433"},
        ParseCase{"trusted_connection", "Server=db;Trusted_Connection=yes;Encrypt=false", "db", -1, "", "", "", "",
                  O, false, true, "db:1433"},
        ParseCase{"ignored_keys", "Server=db;MultipleActiveResultSets=False;Persist Security Info=False;Pooling=true",
                  "db", -1, "", "", "", "", M, false, false, "db:1433"}),
    [](const auto& info) { return std::string(info.param.label); });

// Strict is kept out of the table, which only uses mandatory and optional.
TEST(ConnectionStringParse, StrictEncryptionIsRecognised) {
    auto parsed = parse_connection_string("Server=db;Encrypt=Strict");
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->encrypt, EncryptMode::strict);
}

// A string the parser must refuse and the exact outermost message it must give.
struct RejectCase {
    const char* label;
    const char* text;
    const char* error;
};

class ConnectionStringReject : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ConnectionStringReject, Error) {
    auto parsed = parse_connection_string(GetParam().text);
    ASSERT_FALSE(parsed.ok());
    // Inner causes in the chain are not compared. The index points at the start of the bad pair or
    // at an unclosed quote: 'junk' after 'Server=db;' starts at 10, and the opening quote of 'abc'
    // sits at 19.
    EXPECT_EQ(parsed.error().outermost(), GetParam().error);
}

// Port 70000 is past the 16-bit port range. bad_encrypt expects the key in lower case, while
// bad_trust expects it as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringReject,
    ::testing::Values(
        RejectCase{"no_equals", "Server=db;junk",
                   "Format of the initialization string does not conform to specification starting at index 10."},
        RejectCase{"unclosed_quote", "Server=db;Password='abc",
                   "Format of the initialization string does not conform to specification starting at index 19."},
        RejectCase{"text_after_quote", "Server=db;Password='abc'x",
                   "Format of the initialization string does not conform to specification starting at index 10."},
        RejectCase{"empty_key", "=x;Server=db",
                   "Format of the initialization string does not conform to specification starting at index 0."},
        RejectCase{"unknown_key", "Server=db;Colour=blue", "Keyword not supported: 'Colour'."},
        RejectCase{"bad_encrypt", "Server=db;Encrypt=maybe", "Invalid value for key 'encrypt'."},
        RejectCase{"bad_trust", "Server=db;TrustServerCertificate=1", "Invalid value for key 'TrustServerCertificate'."},
        RejectCase{"bad_port", "Server=db,70000", "Invalid port in the server name 'db,70000'."},
        RejectCase{"named_pipes", "Server=np:\\\\db\\pipe\\sql\\query",
                   "The protocol 'np:' in the server name is not supported; only TCP is."},
        RejectCase{"no_server", "Database=Halvex", "The connection string names no server (Server or Data Source)."}),
    [](const auto& info) { return std::string(info.param.label); });


}  // namespace
}  // namespace vantrel::platform

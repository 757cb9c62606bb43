/*
 * Tests the dotenv reader. parse_env_line turns one line into a key-value pair, into nothing for a
 * blank or comment line, or into an error. load_env_file applies each line's pair to the process
 * environment as it reads, and stops at the first bad line. read_env_var tells an unset variable
 * apart from one whose value is not valid UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "sql_cases/dotenv.hpp"
#include "sql_cases/env.hpp"

namespace vantrel {
namespace {

struct LineCase {
    const char* name;
    std::string line;
    std::optional<EnvPair> pair;  // none with ok: a blank or comment line
    bool ok = true;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ParseEnvLineTest : public ::testing::TestWithParam<LineCase> {};

// A failure prints the outermost error message. The pair is compared only when parsing succeeded.
TEST_P(ParseEnvLineTest, Table) {
    const auto parsed = parse_env_line(GetParam().line);
    ASSERT_EQ(parsed.ok(), GetParam().ok) << (parsed.ok() ? "" : parsed.error().outermost());
    if (parsed.ok()) EXPECT_EQ(parsed.value(), GetParam().pair);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseEnvLineTest,
    ::testing::Values(
        LineCase{"blank", "   ", std::nullopt},
        LineCase{"comment", "# MAXIENT_SQLSERVER_HOST=x", std::nullopt},
        LineCase{"plain", "KEY=value", EnvPair{"KEY", "value"}},
        LineCase{"blanks_around", "  KEY = value  \r", EnvPair{"KEY", "value"}},
        LineCase{"export", "export KEY=v", EnvPair{"KEY", "v"}},
        LineCase{"empty_value", "KEY=", EnvPair{"KEY", ""}},
        LineCase{"equals_in_value", "KEY=a=b", EnvPair{"KEY", "a=b"}},
        LineCase{"double_quoted", "KEY=\"a # b ; c\"", EnvPair{"KEY", "a # b ; c"}},
        LineCase{"double_quoted_escapes", "KEY=\"x\\\"y\\\\z\\n\"", EnvPair{"KEY", "x\"y\\z\n"}},
        LineCase{"single_quoted_literal", "KEY='a\\nb \"c\"'", EnvPair{"KEY", "a\\nb \"c\""}},
        LineCase{"comment_after_quote", "KEY='v' # note", EnvPair{"KEY", "v"}},
        LineCase{"inline_comment", "KEY=v # note", EnvPair{"KEY", "v"}},
        LineCase{"hash_inside_word", "KEY=pa#ss", EnvPair{"KEY", "pa#ss"}},
        LineCase{"missing_equals", "JUSTTEXT", std::nullopt, false},
        LineCase{"bad_key", "1KEY=v", std::nullopt, false},
        LineCase{"key_with_blank", "MY KEY=v", std::nullopt, false},
        LineCase{"unterminated_quote", "KEY=\"open", std::nullopt, false},
        LineCase{"text_after_quote", "KEY=\"a\"b", std::nullopt, false},
        LineCase{"not_utf8", "KEY=\xFF", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The directory name combines the process id and the test name, so separate runs and tests never
// share a file. Because loading sets process variables, TearDown unsets them.
class LoadEnvFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vantrel-dotenv-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        unset_env_var("VANTREL_DOTENV_A");
        unset_env_var("VANTREL_DOTENV_B");
    }
    std::string write(const std::string& text) {
        const auto path = dir_ / ".env";
        // Binary mode writes the newlines exactly as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(LoadEnvFileTest, OverridesAndKeepsPairsBeforeABadLine) {
    ASSERT_TRUE(set_env_var("VANTREL_DOTENV_A", "old").ok());
    const auto loaded = load_env_file(write("VANTREL_DOTENV_A=new\nbroken line\nVANTREL_DOTENV_B=never\n"));
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().outermost(), "line 2: expected KEY=VALUE");
    EXPECT_EQ(read_env_var("VANTREL_DOTENV_A").value(), std::optional<std::string>("new"));
    EXPECT_EQ(read_env_var("VANTREL_DOTENV_B").value(), std::nullopt);
}

// A missing file yields the system's error text, and a directory also fails to load.
TEST_F(LoadEnvFileTest, MissingFileAndDirectoryAreErrors) {
    EXPECT_EQ(load_env_file((dir_ / "absent").string()).error().outermost(), "No such file or directory");
    EXPECT_FALSE(load_env_file(dir_.string()).ok());
}

// The set value is a byte pair that is not valid UTF-8. Reading it must be an error rather than an
// unset result.
TEST(ReadEnvVar, TellsUnsetFromNotUnicode) {
    unset_env_var("VANTREL_ENV_PROBE");
    EXPECT_EQ(read_env_var("VANTREL_ENV_PROBE").value(), std::nullopt);
    ASSERT_TRUE(set_env_var("VANTREL_ENV_PROBE", "\xC3\x28").ok());
    const auto read = read_env_var("VANTREL_ENV_PROBE");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().outermost(), "not valid Unicode");
    unset_env_var("VANTREL_ENV_PROBE");
}

}  // namespace
}  // namespace vantrel

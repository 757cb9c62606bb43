/*
 * Checks how relaunch arguments are passed to an update program on Windows: quote_windows_argument
 * quotes them for the setup program's line after /ARGS, and escape_installer_property_argument
 * escapes them for the LAUNCHAPPARGS property of an msiexec line. Each table row is also sent
 * through setup_program_command and split back with split_windows_parameters, which must return it
 * unchanged. The two command builders are checked against whole lines. The splitter is checked on
 * its own table of command line rules.
 */
#include <gtest/gtest.h>

#include "platform/self_update/command_line.hpp"

namespace vantrel::platform::self_update {
namespace {

struct ArgumentCase {
    const char* name;
    std::string argument;
    std::string for_setup_program;   // as quoted after /ARGS
    std::string for_installer;       // as escaped inside LAUNCHAPPARGS
};

// Names the row in failure output instead of printing its strings.
void PrintTo(const ArgumentCase& value, std::ostream* out) { *out << value.name; }

// Built once on the first call and handed to ValuesIn below.
const std::vector<ArgumentCase>& argument_cases() {
    static const std::vector<ArgumentCase> cases = {
        {"Plain", "plain", "plain", "plain"},
        {"Space", "two words", R"("two words")", R"(""two words"")"},
        {"Quotes", R"(say "hi")", R"("say \"hi\"")", R"(""say """"hi"""""")"},
        {"QuoteWithoutSpace", R"(a"b)", R"(a\"b)", R"(""a""""b"")"},
        {"TrailingBackslash", R"(C:\dir\)", R"(C:\dir\)", R"(C:\dir\)"},
        {"TrailingBackslashWithSpace", R"(C:\Program Files\)", R"("C:\Program Files\\")", R"(""C:\Program Files\"")"},
        {"BackslashesBeforeQuote", R"(back\\"q)", R"(back\\\\\"q)", R"(""back\\""""q"")"},
        {"Empty", "", R"("")", R"("""")"},
        {"OptionWithSpace", "-x=1 2", R"("-x=1 2")", R"(-x=""1 2"")"},
        {"OptionWithoutSpace", "-x=1", "-x=1", "-x=1"},
        {"Slash", "/flag", R"("/flag")", "/flag"},
        {"Tab", "a\tb", "\"a\tb\"", "a\tb"},
    };
    return cases;
}

class PassedOnArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(PassedOnArgument, QuotedForBothCommandLines) {
    EXPECT_EQ(quote_windows_argument(GetParam().argument), GetParam().for_setup_program);
    EXPECT_EQ(escape_installer_property_argument(GetParam().argument), GetParam().for_installer);
}

// What a Windows program reads back from the setup program's line is the original argument.
TEST_P(PassedOnArgument, SetupProgramReadsTheArgumentBack) {
    // The first element stands for the program itself and is dropped, and the line starts with the
    // four fixed tokens /P /R /UPDATE /ARGS, so the argument must come back as the fifth piece,
    // index 4; the empty argument survives only because it is quoted as "".
    auto command = setup_program_command("setup.exe", {"vantrel", GetParam().argument});
    auto split = split_windows_parameters(command.parameters);
    ASSERT_EQ(split.size(), 5u) << command.parameters;
    EXPECT_EQ(split[4], GetParam().argument);
}

INSTANTIATE_TEST_SUITE_P(Table, PassedOnArgument, ::testing::ValuesIn(argument_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SetupProgramCommand, FixedParametersThenEveryArgumentButTheFirst) {
    auto command = setup_program_command(R"(C:\Temp\vantrel-update-1.exe)", {R"(C:\Apps\vantrel.exe)", "--a", "b c"});
    EXPECT_EQ(command.program, R"(C:\Temp\vantrel-update-1.exe)");
    // Only "b c" needs quotes, for its space, and the first element, the current executable's
    // path, does not appear at all.
    EXPECT_EQ(command.parameters, R"(/P /R /UPDATE /ARGS --a "b c")");
    // With no arguments after the first, the line ends at /ARGS with no trailing space.
    EXPECT_EQ(setup_program_command("s.exe", {"vantrel"}).parameters, "/P /R /UPDATE /ARGS");
}

TEST(InstallerPackageCommand, MsiexecWithPassiveInstallAndRelaunchArguments) {
    auto command = installer_package_command(R"(C:\Temp\my update.msi)", {"vantrel", "-x=1 2", "plain", ""},
                                             std::string(R"(C:\Windows)"));
    // The program path is the given system root joined with System32\msiexec.exe.
    EXPECT_EQ(command.program, R"(C:\Windows\System32\msiexec.exe)");
    // The package path is quoted for its space, and all relaunch arguments sit inside one quoted
    // LAUNCHAPPARGS value, each escaped as in the table, the empty one becoming """".
    EXPECT_EQ(command.parameters,
              R"(/i "C:\Temp\my update.msi" /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="-x=""1 2"" plain """"")");
}

TEST(InstallerPackageCommand, WithoutSystemRootOrArguments) {
    auto command = installer_package_command(R"(C:\Temp\u.msi)", {"vantrel"}, std::nullopt);
    // Without a system root the bare program name is used, and a package path with no space stays
    // unquoted.
    EXPECT_EQ(command.program, "msiexec.exe");
    EXPECT_EQ(command.parameters, R"(/i C:\Temp\u.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="")");
}

struct SplitCase {
    std::string parameters;
    std::vector<std::string> arguments;
};

class WindowsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WindowsSplit, FollowsTheCommandLineRules) {
    EXPECT_EQ(split_windows_parameters(GetParam().parameters), GetParam().arguments) << GetParam().parameters;
}

// Spaces and tabs separate arguments; backslashes are literal unless a quote follows, where an
// even run is halved and the quote keeps its role, and an odd run yields half the backslashes plus
// a literal quote; a doubled quote inside quotes gives one quote; adjoining parts join into one
// argument; an empty line gives none.
INSTANTIATE_TEST_SUITE_P(Table, WindowsSplit,
                         ::testing::Values(SplitCase{"  a \t b  ", {"a", "b"}}, SplitCase{R"("a b" c)", {"a b", "c"}},
                                           SplitCase{R"(a\\b)", {R"(a\\b)"}}, SplitCase{R"(a\"b)", {R"(a"b)"}},
                                           SplitCase{R"(a\\\"b)", {R"(a\"b)"}}, SplitCase{R"("a\\" b)", {R"(a\)", "b"}},
                                           SplitCase{R"("" x)", {"", "x"}}, SplitCase{R"("a""b")", {R"(a"b)"}},
                                           SplitCase{R"(pre"quoted part"post)", {"prequoted partpost"}},
                                           SplitCase{"", {}}));

}  // namespace
}  // namespace vantrel::platform::self_update

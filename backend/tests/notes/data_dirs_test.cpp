/*
 * Checks app_data_dir_from against a table of XDG_DATA_HOME and HOME values. A non-empty absolute
 * XDG value wins and gets the application id appended; otherwise HOME is used with .local/share.
 * Empty or relative values are ignored, and when no usable base remains the result is an error
 * reading "unknown path".
 */
#include <gtest/gtest.h>

#include "platform/data_dirs.hpp"

namespace vantrel::platform {
namespace {

struct DirCase {
    const char* name;
    const char* xdg_data_home;
    const char* home;
    const char* expected;  // nullptr: "unknown path"
};

class AppDataDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(AppDataDir, ResolvesLikeTheXdgRules) {
    // A nullptr stands for an unset variable and "" for one that is set but empty, and the two are
    // checked separately.
    auto dir = app_data_dir_from("com.pellom.vantrel", GetParam().xdg_data_home, GetParam().home);
    if (GetParam().expected == nullptr) {
        ASSERT_FALSE(dir);
        EXPECT_EQ(dir.error().outermost(), "unknown path");
    } else {
        ASSERT_TRUE(dir);
        EXPECT_EQ(dir.value(), std::filesystem::path(GetParam().expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppDataDir,
    ::testing::Values(DirCase{"XdgFirst", "/xdg/data", "/home/u", "/xdg/data/com.pellom.vantrel"},
                      DirCase{"HomeFallback", nullptr, "/home/u", "/home/u/.local/share/com.pellom.vantrel"},
                      DirCase{"EmptyXdgIgnored", "", "/home/u", "/home/u/.local/share/com.pellom.vantrel"},
                      DirCase{"RelativeXdgIgnored", "file:data", "/home/u", "/home/u/.local/share/com.pellom.vantrel"},
                      DirCase{"NeitherSet", nullptr, nullptr, nullptr},
                      DirCase{"BothEmpty", "", "", nullptr},
                      DirCase{"RelativeHome", nullptr, "home", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantrel::platform

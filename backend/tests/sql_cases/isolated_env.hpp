/*
 * Gives a test its own directory tree and an environment with no MAXIENT_ variables. The
 * constructor creates a unique root/work/backend tree, makes root/work the working directory, then
 * saves and unsets every MAXIENT_ variable. The destructor reverses this: it clears any MAXIENT_
 * variable the test set, restores the saved ones, returns to the old working directory and deletes
 * the tree. Copying is deleted, so each setup is undone exactly once.
 */
#pragma once
// A test's own working directory tree and a MAXIENT_-free environment,
// both put back when the test ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "sql_cases/env.hpp"

// This is the POSIX process environment array, walked here to find MAXIENT_ names.
extern char** environ;

namespace vantrel::testing_support {

class IsolatedEnvironment {
public:
    IsolatedEnvironment() {
        // The process id plus a per-process counter gives each instance a distinct root.
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("vantrel-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_ / "work" / "backend");
        old_cwd_ = std::filesystem::current_path();
        // Relative paths land inside the tree: "../.env" resolves to the root and "backend/.env"
        // to the made subfolder.
        std::filesystem::current_path(root_ / "work");
        // All pairs are saved before any variable is unset, so the walk never sees the array it is
        // changing.
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string pair = *entry;
            if (pair.rfind("MAXIENT_", 0) != 0) continue;
            const auto equals = pair.find('=');
            saved_.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        }
        for (const auto& [name, value] : saved_) unset_env_var(name);
    }
    ~IsolatedEnvironment() {
        clear_maxient();
        // Clearing first stops values set during the test from surviving. Restore failures are
        // ignored because a destructor cannot report them.
        for (const auto& [name, value] : saved_) (void)set_env_var(name, value);
        std::filesystem::current_path(old_cwd_);
        std::error_code ignored;
        // The error_code overload keeps removal failures from throwing out of the destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    IsolatedEnvironment(const IsolatedEnvironment&) = delete;
    IsolatedEnvironment& operator=(const IsolatedEnvironment&) = delete;

    // path relative to the working directory: ".env", "../.env", "backend/.env".
    void write_file(const std::string& path, const std::string& text) const {
        std::ofstream(root_ / "work" / path, std::ios::binary) << text;
    }
    void remove_file(const std::string& path) const { std::filesystem::remove(root_ / "work" / path); }

    // The names are collected before unsetting for the same reason as in the constructor.
    static void clear_maxient() {
        std::vector<std::string> names;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string pair = *entry;
            if (pair.rfind("MAXIENT_", 0) == 0) names.push_back(pair.substr(0, pair.find('=')));
        }
        for (const auto& name : names) unset_env_var(name);
    }

private:
    std::filesystem::path root_;
    std::filesystem::path old_cwd_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace vantrel::testing_support

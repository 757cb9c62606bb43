/*
 * Builds the two installer command lines that relaunch the application with this process's
 * arguments, and splits such a parameter text back into arguments. setup_program_command quotes
 * each argument with quote_windows_argument. installer_package_command escapes each argument with
 * escape_installer_property_argument and packs them, joined, into one quoted LAUNCHAPPARGS value.
 * split_windows_parameters reads whitespace, quotes, doubled quotes and backslash runs in the way
 * those builders write them.
 */
#include "platform/self_update/command_line.hpp"

namespace vantrel::platform::self_update {
namespace {

// Joins with single spaces and adds no quoting, so every part must already be quoted as needed.
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += ' ';
        text += part;
    }
    return text;
}

std::string replace_all(std::string_view text, char from, std::string_view to) {
    std::string out;
    for (char c : text) {
        if (c == from) {
            out += to;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string quote_windows_argument(std::string_view argument) {
    // Empty text needs quotes or it would vanish, and so does text with a space, tab or "/"; for
    // example, a/b becomes "a/b".
    bool enclose = argument.empty() || argument.find_first_of(" \t/") != std::string_view::npos;
    std::string out;
    if (enclose) out += '"';
    // Backslashes are counted rather than copied, because what they mean depends on the character
    // after them.
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Before a quote, each backslash is doubled and one more escapes the quote itself, so
            // a\"b becomes a\\\"b.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    if (enclose) {
        out.append(backslashes * 2, '\\');
        out += '"';
    } else {
        out.append(backslashes, '\\');
    }
    return out;
}

std::string escape_installer_property_argument(std::string_view argument) {
    // Four quotes read back, inside the quoted LAUNCHAPPARGS value, as an empty quoted argument.
    if (argument.empty()) return "\"\"\"\"";
    // An argument with neither a space nor a quote is passed unchanged.
    if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
    // Each quote becomes four, because each level of quoting halves a doubled quote once more.
    std::string escaped = replace_all(argument, '"', "\"\"\"\"");
    std::size_t equals = escaped.find('=');
    // An option of the form -name=value keeps the name bare and quotes only the value, so -n=a b
    // becomes -n=""a b"".
    if (escaped.front() == '-' && equals != std::string::npos) {
        return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
    }
    // Trace for a b: it becomes ""a b"", so LAUNCHAPPARGS="""a b""" splits back to
    // LAUNCHAPPARGS="a b".
    return "\"\"" + escaped + "\"\"";
}

InstallerCommand setup_program_command(const std::string& setup_program, const std::vector<std::string>& process_args) {
    // These four switches always come first; index 0 of process_args is the program path and is
    // skipped.
    std::vector<std::string> parameters = {"/P", "/R", "/UPDATE", "/ARGS"};
    for (std::size_t i = 1; i < process_args.size(); ++i) parameters.push_back(quote_windows_argument(process_args[i]));
    return {setup_program, join(parameters)};
}

InstallerCommand installer_package_command(const std::string& package_path, const std::vector<std::string>& process_args,
                                           const std::optional<std::string>& system_root) {
    // With SYSTEMROOT set, the installer is started by its full path; without it, only the bare
    // name is used.
    std::string program = system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
    // The package path is quoted only when it contains a space.
    std::string quoted_path =
        package_path.find(' ') == std::string::npos ? package_path : "\"" + package_path + "\"";
    std::vector<std::string> passed_on;
    for (std::size_t i = 1; i < process_args.size(); ++i) {
        passed_on.push_back(escape_installer_property_argument(process_args[i]));
    }
    std::vector<std::string> parameters = {"/i", quoted_path, "/passive", "/promptrestart", "AUTOLAUNCHAPP=True",
                                           "LAUNCHAPPARGS=\"" + join(passed_on) + "\""};
    return {program, join(parameters)};
}

std::vector<std::string> split_windows_parameters(std::string_view parameters) {
    std::vector<std::string> arguments;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    std::size_t i = 0;
    while (i < parameters.size()) {
        char c = parameters[i];
        // Outside quotes, a space or tab ends the current argument, and repeated blanks add no
        // empty arguments.
        if (!quoted && (c == ' ' || c == '\t')) {
            if (in_argument) arguments.push_back(std::move(current));
            current.clear();
            in_argument = false;
            ++i;
            continue;
        }
        // Any other character starts an argument, even a quote pair with nothing inside, so ""
        // yields one empty argument.
        in_argument = true;
        if (c == '\\') {
            std::size_t run = 0;
            while (i < parameters.size() && parameters[i] == '\\') {
                ++run;
                ++i;
            }
            if (i < parameters.size() && parameters[i] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            // Inside quotes, "" stands for one literal quote and the quotes go on.
            if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
                current += '"';
                i += 2;
                continue;
            }
            // A lone quote only toggles quoting and is not kept in the argument.
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // A final argument without whitespace after it, or with an unclosed quote, still counts.
    if (in_argument) arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace vantrel::platform::self_update

/*
 * Builds the application's single AppContext from values fixed at compile time, some supplied as
 * build macros, and attaches the embedded front-end files and the shell commands the page may
 * call. The version string is checked last. A malformed version throws std::runtime_error, so no
 * context is returned.
 */
#include "app/config.hpp"

#include <stdexcept>

#ifndef VANTREL_IDENTIFIER
#error "VANTREL_IDENTIFIER must be set by the build"
#endif

namespace vantrel {

namespace {

// "1.0.0" must read as a semantic version; the build would be broken otherwise.
void require_semantic_version(const std::string& version) {
    // Accepts exactly three non-empty digit groups joined by dots. For example, "1.0.0" passes and
    // "01.2.3" passes too. "1..0" fails at the second dot, "1.0" fails with one dot, and "1.0.0."
    // fails with three dots.
    int dots = 0;
    bool digit_seen = false;
    for (char c : version) {
        if (c == '.') {
            if (!digit_seen) throw std::runtime_error("invalid application version: " + version);
            ++dots;
            digit_seen = false;
        } else if (c >= '0' && c <= '9') {
            digit_seen = true;
        } else {
            throw std::runtime_error("invalid application version: " + version);
        }
    }
    // A trailing dot leaves digit_seen false, and an empty string leaves dots at zero. Both cases
    // end here.
    if (dots != 2 || !digit_seen) throw std::runtime_error("invalid application version: " + version);
}

}  // namespace

AppContext build_app_context(AssetTable assets) {
    AppConfig config;
    config.product_name = "Vantrel";
    config.version = "1.0.0";
    config.identifier = VANTREL_IDENTIFIER;
    config.package_name = "quillmere";
    config.authors = "Pellom";
    config.description = "Desktop dashboard for reviewing Halvex case data exports.";
    config.main_window = WindowConfig{"main", "index.html", "Vantrel", 1280, 840, 960, 640};
    // This is the only update endpoint: the build-defined host with a fixed path appended.
    config.updater.endpoints = {std::string("https://") + VANTREL_UPDATE_HOST +
                                "/latest/branches/sql-server-case-source/latest.json"};
    config.updater.pubkey = VANTREL_UPDATER_PUBKEY;
    config.vendor_origin = VANTREL_VENDOR_ORIGIN;
    config.default_sql_host = VANTREL_DEFAULT_SQL_HOST;
    config.dev_server_url = "http://localhost:5173/";
    // This runs after every field is set. If it throws, the context is never assembled or
    // returned.
    require_semantic_version(config.version);

    AppContext context;
    context.config = std::move(config);
    context.assets = std::move(assets);
    // Of the shell's own facilities the page needs only the event commands.
    context.granted_shell_commands = {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
                                      "plugin:event|emit_to", "plugin:app|version", "plugin:app|name"};
    return context;
}

}  // namespace vantrel

#pragma once
// The application configuration: fixed at build time, built once at start-up
// by build_app_context on the configuration thread, read-only afterwards.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vantrel {

struct WindowConfig {
    std::string label;
    std::string start_page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
};

struct UpdaterSettings {
    std::vector<std::string> endpoints;
    std::string pubkey;  // Base64 of a minisign public-key file
};

// One brotli-compressed file of the built front end, keyed by absolute path.
struct EmbeddedAsset {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};
using AssetTable = std::map<std::string, EmbeddedAsset>;

struct AppConfig {
    std::string product_name;
    std::string version;
    std::string identifier;   // names the data folder that holds notes.sqlite3
    std::string package_name;
    std::string authors;
    std::string description;
    WindowConfig main_window;
    UpdaterSettings updater;
    std::string vendor_origin;     // the vendor web application's origin
    std::string default_sql_host;  // used when no host is configured
    std::string dev_server_url;
};

struct AppContext {
    AppConfig config;
    AssetTable assets;
    // Shell commands the page of "main" may call (events listen/unlisten etc.).
    std::vector<std::string> granted_shell_commands;
};

AppContext build_app_context(AssetTable assets);

}  // namespace vantrel

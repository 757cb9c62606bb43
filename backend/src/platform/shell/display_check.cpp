/*
 * Checks before Qt starts that a window has somewhere to go. Having none of QT_QPA_PLATFORM,
 * DISPLAY or WAYLAND_DISPLAY fails at once. Only when xcb would be the sole platform does it open
 * an X connection to DISPLAY and close it again, turning a connection failure into a readable
 * message.
 */
#include "platform/shell/display_check.hpp"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vantrel::platform {
namespace {

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

const char* connection_error_text(int error) {
    switch (error) {
        case XCB_CONN_CLOSED_EXT_NOTSUPPORTED: return "the X server lacks an extension the connection needs";
        case XCB_CONN_CLOSED_MEM_INSUFFICIENT: return "out of memory";
        case XCB_CONN_CLOSED_PARSE_ERR: return "the display name cannot be read";
        case XCB_CONN_CLOSED_INVALID_SCREEN: return "the display has no such screen";
        // Covers the plain connection error and any code not listed above.
        default: return "no X server accepts the connection";
    }
}

}  // namespace

Result<void> check_display() {
    const std::string platform = env_text("QT_QPA_PLATFORM");
    const std::string display = env_text("DISPLAY");
    const bool wayland = !env_text("WAYLAND_DISPLAY").empty();
    if (platform.empty() && display.empty() && !wayland) {
        return Error("no display to open the window on (DISPLAY is not set)");
    }
    // Another platform (Wayland, offscreen), or a list that Qt falls back along, makes its own checks.
    const std::string first = platform.substr(0, platform.find_first_of(":;"));
    const bool xcb_only = platform.empty() ? !wayland : first == "xcb" && platform.find(';') == std::string::npos;
    if (!xcb_only) return success();
    // Reached when xcb is chosen explicitly but DISPLAY is empty.
    if (display.empty()) return Error("no display to open the window on (DISPLAY is not set)");

    int screen = 0;
    // xcb_connect with a null name uses DISPLAY; the deleter disconnects on every return path,
    // including after an error.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screen),
                                                                          &xcb_disconnect);
    if (const int error = xcb_connection_has_error(connection.get()); error != 0) {
        return Error("could not connect to display " + display + ": " + connection_error_text(error));
    }
    return success();
}

}  // namespace vantrel::platform

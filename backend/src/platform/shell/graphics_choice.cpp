/*
 * Decides from the OpenGL renderer name whether to force software rendering. Explicit backend
 * settings always win. A missing or empty name, or one containing a known software rasterizer's
 * name, chooses Software. Anything else keeps the default.
 */
#include "platform/shell/graphics_choice.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vantrel::platform {

namespace {

// Mesa's rasterizers, Windows' and macOS's: all draw on the processor.
constexpr std::array<std::string_view, 8> kSoftwareRenderers = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe",
    "microsoft basic render driver", "gdi generic", "apple software renderer",
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// The match is a case-insensitive substring test: "Mesa llvmpipe" lowercases, contains "llvmpipe",
// and counts as software.
bool is_software_renderer(const std::string& gl_renderer) {
    const std::string name = lower(gl_renderer);
    return std::any_of(kSoftwareRenderers.begin(), kSoftwareRenderers.end(),
                       [&](std::string_view known) { return name.find(known) != std::string::npos; });
}

// Either backend set, even only one of them, leaves the choice to settings.
bool settings_decide(const GraphicsSettings& settings) {
    return !settings.quick_backend.empty() || !settings.rhi_backend.empty();
}

GraphicsChoice choose_graphics(const std::optional<std::string>& gl_renderer, const GraphicsSettings& settings) {
    if (settings_decide(settings)) return GraphicsChoice::LeftToSettings;
    // A context without a renderer name is no more usable than none.
    if (!gl_renderer || gl_renderer->empty()) return GraphicsChoice::Software;
    return is_software_renderer(*gl_renderer) ? GraphicsChoice::Software : GraphicsChoice::KeepDefault;
}

}  // namespace vantrel::platform

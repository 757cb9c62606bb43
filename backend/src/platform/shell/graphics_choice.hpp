#pragma once
// How the window is drawn. Where OpenGL is emulated on the processor, Qt
// Quick's OpenGL path puts every frame of the web view through that emulation
// once more (as a fresh full-window texture when the engine composites in
// software), and such frames were seen to pile up by gigabytes during a long
// load; Qt Quick's software backend draws them directly.
#include <optional>
#include <string>

namespace vantrel::platform {

enum class GraphicsChoice {
    KeepDefault,     // a GPU: Qt's own choice
    Software,        // Qt Quick's software backend
    LeftToSettings,  // the user chose through Qt's own settings
};

// The settings of Qt's own that pick the drawing, as found in the environment
// (an empty value counts as unset, as Qt reads it).
struct GraphicsSettings {
    std::string quick_backend;  // QT_QUICK_BACKEND
    std::string rhi_backend;    // QSG_RHI_BACKEND
};

// Whether an OpenGL renderer name (GL_RENDERER) is a software rasterizer.
bool is_software_renderer(const std::string& gl_renderer);

// `gl_renderer` is nullopt when no OpenGL context could be made.
GraphicsChoice choose_graphics(const std::optional<std::string>& gl_renderer, const GraphicsSettings& settings);

// The choice needs no probe when the settings decide.
bool settings_decide(const GraphicsSettings& settings);

}  // namespace vantrel::platform

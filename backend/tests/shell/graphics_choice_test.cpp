// The window's drawing: software where OpenGL is drawn on the processor or
// missing, Qt's default on a GPU, and Qt's own settings always win.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/shell/graphics_choice.hpp"

namespace vantrel::platform {
namespace {

// One table row: what is the label printed beside a failed expectation, renderer is the OpenGL
// renderer name or none when there is no context, and settings are built from two strings, where a
// non-empty string in either place yields LeftToSettings in this table.
struct Case {
    const char* what;
    std::optional<std::string> renderer;
    GraphicsSettings settings;
    GraphicsChoice expected;
};

// Processor-drawn renderer names give Software in any letter case, and so do a missing or empty
// name. Other names keep Qt's default. For example, the AMD name contains "LLVM" but not
// "llvmpipe", so it counts as a GPU. Any non-empty setting gives LeftToSettings over every
// renderer, even when there is no OpenGL.
const Case kCases[] = {
    {"Mesa llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", {}, GraphicsChoice::Software},
    {"Mesa softpipe", "softpipe", {}, GraphicsChoice::Software},
    {"Mesa swrast", "Mesa DRI swrast", {}, GraphicsChoice::Software},
    {"classic software rasterizer", "Software Rasterizer", {}, GraphicsChoice::Software},
    {"Windows WARP", "Microsoft Basic Render Driver", {}, GraphicsChoice::Software},
    {"Windows' OpenGL 1.1", "GDI Generic", {}, GraphicsChoice::Software},
    {"case does not matter", "LLVMPIPE", {}, GraphicsChoice::Software},
    {"no OpenGL context", std::nullopt, {}, GraphicsChoice::Software},
    {"a context without a renderer name", "", {}, GraphicsChoice::Software},
    {"Intel GPU", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", {}, GraphicsChoice::KeepDefault},
    {"NVIDIA GPU", "NVIDIA GeForce RTX 3060/PCIe/SSE2", {}, GraphicsChoice::KeepDefault},
    {"AMD GPU", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", {}, GraphicsChoice::KeepDefault},
    {"virtual GPU", "virgl (Intel(R) UHD Graphics)", {}, GraphicsChoice::KeepDefault},
    {"user's Quick backend over llvmpipe", "llvmpipe", {"opengl", ""}, GraphicsChoice::LeftToSettings},
    {"user's RHI backend over llvmpipe", "llvmpipe", {"", "opengl"}, GraphicsChoice::LeftToSettings},
    {"user's software backend over a GPU", "NVIDIA GeForce RTX 3060/PCIe/SSE2", {"software", ""},
     GraphicsChoice::LeftToSettings},
    {"user's setting without OpenGL", std::nullopt, {"", "vulkan"}, GraphicsChoice::LeftToSettings},
};

// EXPECT rather than ASSERT lets every failing row be reported, each one tagged with its label.
TEST(GraphicsChoice, FollowsTheRendererUnlessTheUserChose) {
    for (const Case& c : kCases) {
        EXPECT_EQ(choose_graphics(c.renderer, c.settings), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace vantrel::platform

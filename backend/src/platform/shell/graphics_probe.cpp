/*
 * Decides at start-up whether Qt Quick draws in software. When QT_QUICK_BACKEND or QSG_RHI_BACKEND
 * already decide, nothing is probed and Qt's settings stand. Otherwise a throwaway OpenGL context
 * on an offscreen surface yields the renderer name that choose_graphics judges. Only a Software
 * verdict changes the graphics API, which must happen before the first Qt Quick window exists.
 */
#include "platform/shell/graphics_probe.hpp"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <optional>
#include <string>

#include "platform/shell/graphics_choice.hpp"

namespace vantrel::platform {

namespace {

// GL_RENDERER of a context like the one the window would get; nullopt when none can be made.
std::optional<std::string> probe_gl_renderer() {
    QOffscreenSurface surface;
    surface.create();
    if (!surface.isValid()) return std::nullopt;
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // A null renderer string gives an empty name rather than nullopt, so a context that was made
    // always counts as probed.
    std::string renderer = name ? name : "";
    context.doneCurrent();
    return renderer;
}

}  // namespace

void choose_window_graphics() {
    const GraphicsSettings settings{qEnvironmentVariable("QT_QUICK_BACKEND").toStdString(),
                                    qEnvironmentVariable("QSG_RHI_BACKEND").toStdString()};
    if (settings_decide(settings)) return;
    if (choose_graphics(probe_gl_renderer(), settings) == GraphicsChoice::Software) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

}  // namespace vantrel::platform

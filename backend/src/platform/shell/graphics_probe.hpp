#pragma once
// Picks how the window is drawn from the OpenGL this desktop offers. Needs the
// application object, and must run before any window or web view exists.

namespace vantrel::platform {

void choose_window_graphics();

}  // namespace vantrel::platform

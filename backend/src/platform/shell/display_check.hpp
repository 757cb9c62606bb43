#pragma once
// Qt ends the process from inside the application object when its X display
// cannot be opened; asking first lets start-up fail with its own message.
#include "core/error.hpp"

namespace vantrel::platform {

// Whether a window can be put on a display: with the xcb platform (Qt's
// default here), an X connection to DISPLAY is tried and dropped again.
Result<void> check_display();

}  // namespace vantrel::platform

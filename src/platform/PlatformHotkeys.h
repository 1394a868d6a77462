#pragma once

#include "platform/GlobalHotkeys.h"

#include <memory>

namespace platform
{

// The global keys of the system the program was built for: X11 (when an X display can be
// reached) or Windows. Nothing where there are none.
std::unique_ptr<GlobalHotkeys> createPlatformHotkeys();

} // namespace platform

#pragma once

#include "platform/GlobalHotkeys.h"

#include <memory>

class QDBusConnection;

namespace platform
{

// Global keys through the XDG desktop portal's GlobalShortcuts interface on the bus given
// (the session bus in the program): where a Wayland compositor keeps every key to itself,
// the desktop binds the keys and reports their presses and releases. The keys asked for are
// offered together, each with the name and description given to describe() and the key of
// the settings as its preferred trigger; the desktop may bind another key, or none, and says
// which (desktopKey). nullptr when no portal on the bus offers global shortcuts.
//
// The portal answers later, from the event loop: grab() says Taken for a key that is
// offered; what the desktop made of the keys comes through the retaken handler, with
// NoKeyFromDesktop for a key it gave no trigger, or RefusedByDesktop for every key when it
// turned the request down. releaseAll() closes the portal's session, so the next keys go to a
// new one.
std::unique_ptr<GlobalHotkeys> createPortalHotkeys(const QDBusConnection& bus);

} // namespace platform

#include "platform/GlobalHotkeys.h"

#include "platform/PlatformHotkeys.h"

namespace platform
{

namespace
{

// Where the platform has no global keys: nothing is taken, every grab says so.
class NoGlobalHotkeys : public GlobalHotkeys
{
public:
    Grab grab(int, QKeyCombination) override { return Grab::Unavailable; }
    void releaseAll() override {}
};

} // namespace

#if !defined(_WIN32) && !defined(TAVIK_HAVE_XCB)
std::unique_ptr<GlobalHotkeys> createPlatformHotkeys()
{
    return nullptr;
}
#endif

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    if (std::unique_ptr<GlobalHotkeys> keys = createPlatformHotkeys())
        return keys;
    return std::make_unique<NoGlobalHotkeys>();
}

} // namespace platform

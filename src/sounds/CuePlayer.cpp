#include "sounds/CuePlayer.h"

#include "sounds/SoundEffectPlayer.h"

namespace
{
CuePlayerFactory& factoryOverride()
{
    static CuePlayerFactory factory;
    return factory;
}
} // namespace

std::unique_ptr<CuePlayer> makeCuePlayer()
{
    if (factoryOverride())
        return factoryOverride()();
    return std::make_unique<SoundEffectPlayer>();
}

void overrideCuePlayer(CuePlayerFactory factory)
{
    factoryOverride() = std::move(factory);
}

/*
 * Returns a pointer into the list's own vector, so a drawn skin must not be used after its list is
 * gone.
 */
#include "skins/SkinsDropList.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

const SkinData* SkinsDropList::GetSkin() const {
    if (_skinDatas.empty()) {
        platform::Log::Warning("SkinsDropList has no skins to draw from");
        return nullptr;
    }
    const int i = platform::Random::Range(0, static_cast<int>(_skinDatas.size()));
    return &_skinDatas[static_cast<std::size_t>(i)];
}

#pragma once
// A configured list of skins from which a reward draws one at random.

#include <string>
#include <vector>

#include "skins/SkinModel.h"

struct SkinData {
    std::string Id;  // must equal skin.SkinId
    SkinModel skin;
};

class SkinsDropList {
public:
    // One entry, uniformly at random; nullptr (logged) for an empty list.
    const SkinData* GetSkin() const;

    std::vector<SkinData> _skinDatas;
};

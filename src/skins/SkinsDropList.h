#pragma once
// A configured list of skins from which a reward draws one at random.

#include <string>
#include <utility>
#include <vector>

#include "skins/SkinModel.h"

struct SkinData {
    std::string Id;  // must equal skin.SkinId
    SkinModel skin;
};

struct SkinsDropListDef {
    std::vector<SkinData> SkinDatas;  // the skins a reward may draw
};

class SkinsDropList {
public:
    explicit SkinsDropList(SkinsDropListDef def = {}) : _skinDatas(std::move(def.SkinDatas)) {}

    // One entry, uniformly at random; nullptr (logged) for an empty list.
    const SkinData* GetSkin() const;
    const std::vector<SkinData>& SkinDatas() const { return _skinDatas; }

private:
    std::vector<SkinData> _skinDatas;
};

#pragma once
// A skin as the catalogue holds it: its id and the template that builds its node tree. The
// template's root carries the CharacterSkin (with the same SkinId) and its animation player.

#include <string>

struct SkinModel {
    std::string SkinId;
    std::string Template;
};

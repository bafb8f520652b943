#pragma once
// What a skin stand needs of the skin catalogue (skins/, above this folder), which publishes
// itself as this contract while it lives.

#include <string_view>

class ISkinCatalogue {
public:
    virtual ~ISkinCatalogue() = default;
    virtual bool HasSkin(std::string_view id) const = 0;
    virtual bool IsSkinOpen(std::string_view id) const = 0;
    virtual void OpenSkinById(std::string_view id) = 0;
    // Puts the skin on the character; false when there is no such skin.
    virtual bool ApplySkinById(std::string_view id) = 0;
};

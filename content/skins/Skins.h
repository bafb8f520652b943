#pragma once
// The skin catalogue's content: six figures on the humanoid rig, each a template "Skin/<id>"
// whose root carries an AnimationPlayer and a CharacterSkin. The miner is worn by default.

#include <string_view>
#include <vector>

#include "skins/SkinModel.h"

namespace platform {
class Scene;
class SceneObject;
}  // namespace platform

class Character;
class SkinsMetaData;

namespace content {

inline constexpr std::string_view DefaultSkinId = "miner";

// The catalogue in shop order.
std::vector<SkinModel> SkinCatalogue();

// Builds the skin with this id under parent (the miner for an unknown id), facing +Z with its
// soles 1 m below its root.
platform::SceneObject& BuildSkin(platform::Scene& scene, platform::SceneObject* parent, std::string_view id);
// The same figure with only its AnimationPlayer: for whoever animates it on their own (the
// tutorial's guide), not as the character's skin.
platform::SceneObject& BuildFigure(platform::Scene& scene, platform::SceneObject* parent,
                                   std::string_view id);

void RegisterSkinTemplates();

// The scene's skin catalogue over skins, plugged into character when there is one.
SkinsMetaData& BuildSkinCatalogue(platform::Scene& scene, Character* character,
                                  std::vector<SkinModel> skins = SkinCatalogue());

}  // namespace content

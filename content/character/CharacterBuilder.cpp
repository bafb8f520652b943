#include "character/CharacterBuilder.h"

#include <utility>

#include "character/Character.h"
#include "character/CharacterAudio.h"
#include "character/CharacterContact.h"
#include "character/CharacterHealth.h"
#include "character/CharacterItems.h"
#include "common/Shapes.h"
#include "mining/ParticleEffect.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "skins/CharacterSkin.h"
#include "skins/Skins.h"

using platform::Scene;
using platform::SceneObject;
using platform::Vec3;

namespace content {
namespace {

SceneObject& CharacterTree(Scene& scene, SceneObject* parent, Vec3 position, CharacterDef def) {
    platform::SceneBatch batch(scene);
    auto& object = scene.CreateObject("Character", parent);
    object.SetTag("Player");
    object.Node().SetPosition(position);

    auto& body = object.AddComponent<platform::Rigidbody>();
    body.SetMass(1);
    body.SetFreezeRotation(true, true, true);
    // The capsule ends 0.5 m below the node, which rides 1 m above the ground: it floats.
    auto& capsule = object.AddComponent<platform::CapsuleCollider>();
    capsule.SetRadius(0.35f);
    capsule.SetHeight(1.4f);
    capsule.SetCenter(Vec3(0, 0.2f, 0));

    auto& items = object.AddComponent<CharacterItems>();
    auto& health = object.AddComponent<CharacterHealth>();

    auto& hit = scene.CreateObject("HitOverlap", &object);
    hit.Node().SetLocalPosition(Vec3(0, 0, 0.8f));
    hit.Node().SetLocalScale(Vec3(0.9f, 1, 1));
    // The skin the character starts in; the skin catalogue swaps it for the selected one.
    auto& skin = BuildSkin(scene, &object, DefaultSkinId);
    // Under the boots at the board's ride height; the character shows it only on the board.
    auto& board = scene.CreateObject("HoverBoard", &object);
    AddShape(scene, board, "Deck", "box", {0.15f, 0.75f, 0.85f, 1}, {0, -1.06f, 0.05f},
             {0.55f, 0.07f, 1.25f});
    AddShape(scene, board, "Stripe", "box", {1, 0.85f, 0.2f, 1}, {0, -1.02f, 0.05f}, {0.12f, 0.01f, 1.1f});
    for (float z : {-0.4f, 0.5f})
        AddShape(scene, board, "Glow", "cylinder", {0.5f, 1, 1, 1}, {0, -1.12f, z}, {0.3f, 0.02f, 0.3f});

    // A swing at nothing raises a little dust where it lands.
    auto& dust = scene.CreateObject("WhiffDust", &object);
    auto& puff = dust.AddComponent<ParticleEffect>(ParticleEffectDef{.Color = {0.8f, 0.72f, 0.58f, 1},
                                                                     .ShardCount = 7,
                                                                     .ShardSize = 0.12f,
                                                                     .Speed = 1.3f,
                                                                     .BurstDuration = 0.45f,
                                                                     .Gravity = 2,
                                                                     .KeepActive = true});
    if (!def.WhiffParticlesPlayer)
        def.WhiffParticlesPlayer = [&dust, &puff](const Vec3& at) {
            // Again from the start, also while the last puff still plays.
            dust.Node().SetPosition(at + Vec3(0, -0.7f, 0));
            puff.Play();
        };
    def.Rigidbody = &body;
    def.HitOverlap = &hit.Node();
    def.SkinT = &skin.Node();
    def.BoardHolder = &board;
    auto& character = object.AddComponent<Character>(std::move(def));
    skin.GetComponent<CharacterSkin>()->SetCharacter(&character);

    // The player's own sounds are heard the same wherever the camera is.
    auto& voice = object.AddComponent<platform::AudioSource>();
    voice.Channel = platform::AudioChannel::Effects;
    voice.Volume = 0.8f;
    object.AddComponent<CharacterAudio>(CharacterAudioDef{
        .Source = &voice,
        .StrikeClip = platform::Audio::Clip("strike"),
        .WhooshClip = platform::Audio::Clip("whoosh"),
        .JumpClip = platform::Audio::Clip("jump"),
    });

    object.AddComponent<CharacterContact>(&character, &health, &items);
    object.SetLayerRecursively(CharacterLayer);
    return object;
}

}  // namespace

CharacterDef CharacterTuning() {
    return CharacterDef{
        .Speed = 6,
        .ClimbSpeed = 3,
        .JumpPower = 6,
        .TurnSpeedDegPerSec = 720,
        .HoverHeight = 1,
        .HoverSpring = 200,
        .HoverDamper = 20,
        .HoverBoardSpeed = 10,
        .HoverBoardTurnSpeed = 360,
        .HoverBoardJumpPower = 4,
        .HoverBoardHeight = 1.2f,
        .HoverBoardSpring = 200,
        .HoverBoardDamper = 20,
        // Large errors turn faster, so a reversal does not crawl through the first half.
        .TurningMultiplier = platform::AnimationCurve({{0, 1, 0, 0}, {90, 1.5f, 0, 0}, {180, 2, 0, 0}},
                                                      platform::AnimationCurve::Interpolation::Linear),
    };
}

Character& BuildCharacter(Scene& scene, Vec3 position, CharacterDef def) {
    return *CharacterTree(scene, nullptr, position, std::move(def)).GetComponent<Character>();
}

void RegisterCharacterTemplate() {
    platform::Templates::Register("Character", [](Scene& scene, SceneObject* parent) -> SceneObject& {
        return CharacterTree(scene, parent, Vec3(0), CharacterTuning());
    });
}

}  // namespace content

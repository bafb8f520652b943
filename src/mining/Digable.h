#pragma once
// The look of a diggable beside its MineObject: each hit plays its feedback and particles and
// shows the health bar and the circle; the break plays the break particles and removes both.

#include <functional>

#include "platform/core/Component.h"

namespace platform {
class SceneNode;
}
class DigableCircle;
class DigableUI;
class DropUICanvas;
class MineObject;
class ParticleEffect;
class ParticleEffectPool;

struct DigableDef {
    ::MineObject* MineObject = nullptr;  // the health it shows
    ::DigableUI* DigableUI = nullptr;
    ::DigableCircle* DigableCircle = nullptr;
    // Effects of one hit (a punch of the model, a sound); unset: none.
    std::function<void()> FeedbackPlayer;
    ParticleEffectPool* DigEffectPool = nullptr;  // played on each hit
    ParticleEffect* DestroyParticle = nullptr;    // played once on the break
};

class Digable : public platform::Component {
public:
    explicit Digable(DigableDef def = {});

    virtual void Dig(int damage);
    virtual void DestroyVisual();

    void ShowUI();
    void HideUI();
    void ShowCircle();
    void DestroyParticle();

    MineObject* GetMineObject() const { return _mineObject; }
    float MaxHp() const { return _maxHp; }
    DigableUI* GetDigableUI() const { return _digableUI; }
    DigableCircle* GetDigableCircle() const { return _digableCircle; }
    ParticleEffectPool* GetDigEffectPool() const { return _digEffectPool; }
    ParticleEffect* GetDestroyParticle() const { return _destroyParticle; }

    void Enabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

protected:
    DropUICanvas* _dropUICanvas = nullptr;
    platform::SceneNode* _character = nullptr;
    float _maxHp = 0;

private:
    void HpSynced(float before);

    MineObject* _mineObject;
    DigableUI* _digableUI;
    DigableCircle* _digableCircle;
    std::function<void()> _feedbackPlayer;
    ParticleEffectPool* _digEffectPool;
    ParticleEffect* _destroyParticle;
};

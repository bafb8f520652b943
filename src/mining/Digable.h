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

class Digable : public platform::Component {
public:
    virtual void Dig(int damage);
    virtual void DestroyVisual();

    void ShowUI();
    void HideUI();
    void ShowCircle();
    void DestroyParticle();

    MineObject* GetMineObject() const { return _mineObject; }
    float MaxHp() const { return _maxHp; }

    void Enabled() override;
    void Disabled() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

    // Scene configuration.
    MineObject* _mineObject = nullptr;
    DigableUI* _digableUI = nullptr;
    DigableCircle* _digableCircle = nullptr;
    // Effects of one hit (a punch of the model, a sound); unset: none.
    std::function<void()> _feedbackPlayer;
    ParticleEffectPool* _digEffectPool = nullptr;
    ParticleEffect* _destroyParticle = nullptr;

protected:
    DropUICanvas* _dropUICanvas = nullptr;
    platform::SceneNode* _character = nullptr;
    float _maxHp = 0;

private:
    void HpSynced(float before);

    bool _subscribed = false;
};

#pragma once
// The animated chest: an idle clip while it waits, the open clip played fast when it is bought,
// then the same clip backwards to close. The price over it fades out while it opens and back in
// once it has closed. OnOpened is the moment the lid is up (the chest draws its reward then),
// OnClosed the moment it is ready for the next sale.
//
// The clips play on the animation player of the chest's root; the body and the lid are the rig's
// "Hips" and "Spine" nodes under it.

#include "platform/anim/ClipTransition.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {
class AnimationPlayer;
class AnimationState;
class CanvasGroup;
}  // namespace platform

struct ChestModelDef {
    platform::CanvasGroup* PriceCanvas = nullptr;  // the price display; unset: nothing fades
    platform::ClipPtr Idle = nullptr;              // looping
    platform::ClipPtr Open = nullptr;              // one shot, lid closed at 0 and open at its end
    platform::AnimationPlayer* Player = nullptr;   // unset: the one on this object
};

class ChestModel : public platform::Component {
public:
    static constexpr float OpenSpeed = 3;
    static constexpr float FadeSeconds = 0.2f;
    // Where the closing starts, as a fraction of the open clip.
    static constexpr float CloseFrom = 0.99f;

    explicit ChestModel(ChestModelDef def = {});

    bool IsReady() const { return _isReady; }
    bool IsClosing() const { return _closing != nullptr; }

    void OpenAnimation();
    void Opened();
    void CloseAnimation();
    void Closed();

    void Created() override;
    void FirstFrame() override;
    void Frame() override;
    void Describe(platform::Description& d) const override;

    platform::Event<> OnOpened;
    platform::Event<> OnClosed;

private:
    void FadePrice(float alpha);
    void PlayIdle();

    platform::CanvasGroup* _priceCanvas = nullptr;
    platform::ClipPtr _idle;
    platform::ClipPtr _open;
    platform::AnimationPlayer* _player = nullptr;
    platform::AnimationState* _closing = nullptr;  // the open clip running backwards, if closing
    bool _isReady = true;
    bool _opening = false;
};

#pragma once
// The humanoid rig every animated figure shares: a fixed set of bones, each a scene node found
// by name under the figure's root. Clips key these bones as rotations relative to the rest pose
// (and the hips' position as an offset from it), so one clip plays on any figure built on the rig.

#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>

namespace platform {

enum class HumanBone : std::size_t {
    Hips,
    Spine,
    Head,
    LeftUpperArm,
    LeftLowerArm,
    RightUpperArm,
    RightLowerArm,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

constexpr std::size_t HumanBoneCount = static_cast<std::size_t>(HumanBone::Count);

constexpr std::size_t Index(HumanBone bone) {
    return static_cast<std::size_t>(bone);
}

// Node names the rig looks up under the figure's root ("Hips", "LeftFoot", ...).
std::string_view HumanBoneName(HumanBone bone);

// Which bones a layer drives; the hips' position follows the Hips bit.
class BoneMask {
public:
    BoneMask() { _bits.set(); }
    static BoneMask FullBody() { return BoneMask(); }
    // Spine, head and arms: a swing that leaves the legs to the locomotion below it.
    static BoneMask TopBody();
    static BoneMask None() {
        BoneMask m;
        m._bits.reset();
        return m;
    }

    bool Has(HumanBone bone) const { return _bits.test(Index(bone)); }
    BoneMask& Set(HumanBone bone, bool on = true) {
        _bits.set(Index(bone), on);
        return *this;
    }
    std::size_t Count() const { return _bits.count(); }
    friend bool operator==(const BoneMask&, const BoneMask&) = default;

private:
    std::bitset<HumanBoneCount> _bits;
};

// IK goals of the humanoid rig.
enum class AvatarIKGoal { LeftFoot, RightFoot };

}  // namespace platform

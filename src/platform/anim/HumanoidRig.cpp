/*
 * Maps bones to node names through a table indexed by enum value, and builds the upper-body mask.
 */
#include "platform/anim/HumanoidRig.h"

namespace platform {

std::string_view HumanBoneName(HumanBone bone) {
    // Must keep the enum's order: Hips is 0, RightFoot 12; Count, 13, yields "?".
    static constexpr std::array<std::string_view, HumanBoneCount> names = {
        "Hips",          "Spine",         "Head",         "LeftUpperArm", "LeftLowerArm",
        "RightUpperArm", "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
        "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    const std::size_t i = Index(bone);
    return i < names.size() ? names[i] : std::string_view("?");
}

BoneMask BoneMask::TopBody() {
    // A default mask has every bit set, so start empty.
    BoneMask m = None();
    for (HumanBone b : {HumanBone::Spine, HumanBone::Head, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm,
                        HumanBone::RightUpperArm, HumanBone::RightLowerArm})
        m.Set(b);
    return m;
}

}  // namespace platform

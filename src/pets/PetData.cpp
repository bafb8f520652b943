#include "pets/PetData.h"

#include "platform/core/Log.h"
#include "values/FloatVariable.h"

float PetData::Scale() const {
    return _damageScale ? _damageScale->Value() : 1.0f;
}

int PetData::ScaledDamage() const {
    return static_cast<int>(Scale() * static_cast<float>(Damage.Value));
}

std::string PetData::DamageStr() const {
    const int bonus = static_cast<int>((Scale() - 1) * static_cast<float>(Damage.Value));
    return std::to_string(Damage.Value) + "<color=#00FF00FF>(+" + std::to_string(bonus) + ")";
}

void PetData::Sync() {
    platform::Log::Info("Pet sync");
    Damage.Sync();
}

void PetData::CopyFrom(const PetData& prototype) {
    type = prototype.type;
    Damage = prototype.Damage;
    _damageScale = prototype._damageScale;
    HitInterval = prototype.HitInterval;
    Template = prototype.Template;
}

void PetData::Describe(platform::Description& d) const {
    d.Set("type", static_cast<int>(type));
    d.Set("Damage", Damage.Value);
    d.Set("ScaledDamage", ScaledDamage());
    d.Set("HitInterval", HitInterval);
}

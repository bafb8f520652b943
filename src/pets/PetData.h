#pragma once
// The component on every pet model: its damage (synced from the balance tables), the scale on
// that damage, its hit interval and how it moves. The catalogue holds one detached prototype per
// pet kind; a follower instance copies the prototype's configuration when it is made.

#include <memory>
#include <string>

#include "pets/PlayerPet.h"
#include "platform/core/Component.h"
#include "values/ISyncable.h"
#include "values/SyncVariable.h"

class FloatVariable;

struct PetDataDef {
    PlayerPet::PetType Type = PlayerPet::PetType::onGround;
    std::string DamageSyncId;                    // the balance row of its damage
    int DamageIndex = 0;                         // the cell of that row
    int Damage = 0;                              // until the balance row replaces it
    std::shared_ptr<FloatVariable> DamageScale;  // shared by every pet; unset counts as 1
    float HitInterval = 1;                       // seconds between two hits while digging
    std::string Template;                        // the model template a follower is made from
};

class PetData : public platform::Component, public ISyncable {
public:
    // A damage cell must be a number from 0 to MaxDamage (a negative one would heal what the pet
    // digs); anything else is logged once and the damage it has stays.
    class DamageSync : public IntFromArraySync {
    public:
        static constexpr float MaxDamage = 1e9f;
        using IntFromArraySync::IntFromArraySync;
        void ApplySync() override;
    };

    explicit PetData(PetDataDef def = {});

    // Public, since Sync writes its value from the balance row while the game runs.
    DamageSync Damage;

    // _damageScale × Damage.Value as floats, truncated toward zero: the pet's power.
    int ScaledDamage() const;
    // "10<color=#00FF00FF>(+5)" for base 10 and scale 1.5; the colour tag is left open.
    std::string DamageStr() const;
    PlayerPet::PetType GetPetType() const { return _type; }
    // Seconds between two hits while digging.
    float HitInterval() const { return _hitInterval; }
    // The model template a follower is made from.
    const std::string& Template() const { return _template; }
    void Sync() override;

    // Takes the prototype's configuration (not its scene placement).
    void CopyFrom(const PetData& prototype);

    void Describe(platform::Description& d) const override;

private:
    float Scale() const;

    PlayerPet::PetType _type = PlayerPet::PetType::onGround;
    float _hitInterval = 1;
    std::string _template;
    std::shared_ptr<FloatVariable> _damageScale;  // unset counts as 1
};

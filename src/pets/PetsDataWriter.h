#pragma once
// Syncs the damage of the configured pet models before the first frame, in order, and then the
// scale on every pet's damage: the shared value their models read, taken from the balance row
// _damageScaleSync names when that row holds a positive number.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "values/SyncVariable.h"

class FloatVariable;
class PetData;

struct PetsDataWriterDef {
    std::vector<std::shared_ptr<PetData>> Pets;  // the models whose damage syncs, in order
    std::shared_ptr<FloatVariable> DamageScale;  // the models' shared scale; unset: left alone
    std::string DamageScaleSyncId;               // the balance row of that scale; empty: none
};

class PetsDataWriter : public platform::Component {
public:
    class ScaleSync : public FloatSync {
    public:
        explicit ScaleSync(PetsDataWriter& owner) : _owner(owner) {}
        void ApplySync() override;

    private:
        PetsDataWriter& _owner;
    };

    explicit PetsDataWriter(PetsDataWriterDef def = {});

    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    std::vector<std::shared_ptr<PetData>> _pets;
    std::shared_ptr<FloatVariable> _damageScale;
    ScaleSync _damageScaleSync{*this};
};

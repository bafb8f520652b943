#include "pets/PetsDataWriter.h"

#include "pets/PetData.h"

void PetsDataWriter::FirstFrame() {
    for (const auto& pet : _pets)
        if (pet) pet->Damage.Sync();
}

void PetsDataWriter::Describe(platform::Description& d) const {
    d.Set("pets", static_cast<int>(_pets.size()));
}

// The stored pet record: any text (its first byte picks the stored format version) reads without a
// crash into entries inside their ranges, and what it reads as is saved in a form that reads back
// exactly, with nothing to report.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "pets/PetInventorySystem.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    if (size == 0) return 0;
    const int version = static_cast<int>(data[0] % 4) - 1;  // absent, legacy, current, unknown
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto read = PetInventorySystem::ReadRecord(text, version);
    if (!read.Error.empty()) return 0;
    std::set<std::string> ids;
    for (const auto& e : read.Data.petsInInventory) {
        if (e.Count < 1 || e.Count > PetInventorySystem::MaxCount || e.Equiped < 0 || e.Equiped > e.Count)
            std::abort();
        if (!ids.insert(e.id).second) std::abort();
    }
    const auto again = PetInventorySystem::ReadRecord(PetInventorySystem::WriteRecord(read.Data), 1);
    if (!again.Error.empty() || again.ProblemCount != 0 || again.Legacy) std::abort();
    if (again.Data.openedEggs != read.Data.openedEggs ||
        again.Data.petsInInventory.size() != read.Data.petsInInventory.size())
        std::abort();
    for (std::size_t i = 0; i < read.Data.petsInInventory.size(); ++i) {
        const auto& a = read.Data.petsInInventory[i];
        const auto& b = again.Data.petsInInventory[i];
        if (a.id != b.id || a.Count != b.Count || a.Equiped != b.Equiped) std::abort();
    }
    return 0;
}

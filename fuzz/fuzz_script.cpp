// QA script reader: any bytes give commands or one error naming a line, and every number that comes
// out is finite and in range.
#include "platform/app/Script.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = platform::ParseScript(text, "fuzz.txt");
    if (!result.Error.empty() && result.Error.rfind("fuzz.txt:", 0) != 0) std::abort();
    for (const auto& c : result.Commands) {
        const bool finite = std::isfinite(c.Seconds) && std::isfinite(c.Value.x) &&
                            std::isfinite(c.Value.y) && std::isfinite(c.FloatValue);
        if (!finite || c.Frames < 0 || c.Seconds < 0 || c.TouchId < 0 || c.Line <= 0) std::abort();
    }
    return 0;
}

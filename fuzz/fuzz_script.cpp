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
    if (!result.error.empty() && result.error.rfind("fuzz.txt:", 0) != 0) std::abort();
    for (const auto& c : result.commands) {
        const bool finite = std::isfinite(c.seconds) && std::isfinite(c.value.x) &&
                            std::isfinite(c.value.y) && std::isfinite(c.floatValue);
        if (!finite || c.frames < 0 || c.seconds < 0 || c.touchId < 0 || c.line <= 0) std::abort();
    }
    return 0;
}

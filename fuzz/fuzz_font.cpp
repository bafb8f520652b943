// Font loader: any bytes are either baked or refused with a log line; nothing is read out of bounds.
#include "platform/core/Log.h"
#include "platform/render/Font.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    // A small bake size keeps each run fast; the reading is the same at any size.
    platform::Font font(std::span<const unsigned char>(data, size), "fuzz", 8);
    if (font.Loaded()) (void)font.MeasureWidth("Ab\xD0\x96?", 12);
    return 0;
}

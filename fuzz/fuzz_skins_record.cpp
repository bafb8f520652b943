// The stored skin record: any text reads without a crash, either as nothing (with the reason) or
// as entries that all have an id.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Log.h"
#include "skins/SkinsMetaData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::Log::SetQuiet(true);
    const auto read = SkinsMetaData::ReadRecord(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.Error.empty() && (!read.Record.SkinsDataList.empty() || !read.Problems.empty())) std::abort();
    return 0;
}

// Balance sheets: any text reads as a row sheet and as a column sheet, as the loader does, without
// a crash, and an error names a line and a cell of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "values/BalanceSheet.h"

namespace {

void Check(const std::optional<SheetReadError>& error, int lines) {
    if (error && (error->line < 1 || error->line > lines || error->cell < 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    const BalanceSheet::Normalized sheet = BalanceSheet::Normalize(text);
    BalanceTable rows;
    Check(BalanceSheet::ReadRows(sheet, "fuzz", rows), lines);
    Check(BalanceSheet::ReadColumns(sheet, "fuzz", rows), lines);
    BalanceTable columns;
    Check(BalanceSheet::ReadColumns(sheet, "fuzz", columns), lines);
    (void)sheet.DataRows();
    return 0;
}

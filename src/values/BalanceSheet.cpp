#include "values/BalanceSheet.h"

#include "platform/core/NumberFormat.h"

namespace {

using platform::NumberFormat::ParseFloat;
using platform::NumberFormat::ParseInt32;
using platform::NumberFormat::Trim;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty() || text.find(from) == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, at)) {
        out.append(text, at, hit - at);
        out.append(to);
        at = hit + from.size();
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

// The lines of the text with their numbers, empty ones left out.
struct Line {
    std::string_view text;
    int number;
};
std::vector<Line> Lines(const BalanceSheet::Normalized& sheet) {
    std::vector<Line> lines;
    std::string_view rest = sheet.text;
    int number = sheet.firstLine;
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) lines.push_back({line, number});
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
        ++number;
    }
    return lines;
}

// Trimmed cells of a line, reusing the vector's storage.
void Cells(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    while (true) {
        const std::size_t comma = line.find(',');
        out.push_back(Trim(line.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        line.remove_prefix(comma + 1);
    }
}

SheetReadError Error(std::string_view sheet, int line, int cell, std::string_view text, std::string reason) {
    return SheetReadError{std::string(sheet), line, cell, std::string(text), std::move(reason)};
}

}  // namespace

std::string SheetReadError::Describe() const {
    return "Balance sheet '" + sheet + "', line " + std::to_string(line) + ", cell " + std::to_string(cell) +
           " ('" + text + "'): " + reason;
}

BalanceSheet::Normalized BalanceSheet::Normalize(std::string_view source) {
    std::string text(source);
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\"\"", "[_quote_]");

    // Quoted cells, found left to right in the text as it is now; each one's every occurrence is
    // then replaced by its unquoted, escaped form.
    std::vector<std::string> quoted;
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
        const std::size_t close = open + 1 < text.size() ? text.find('"', open + 2) : std::string::npos;
        if (close == std::string::npos) break;
        quoted.emplace_back(text, open, close - open + 1);
        open = text.find('"', close + 1);
    }
    std::vector<std::string_view> done;
    for (const std::string& match : quoted) {
        bool seen = false;
        for (std::string_view d : done) seen = seen || d == match;
        if (seen) continue;
        done.push_back(match);
        std::string inner = match.substr(1, match.size() - 2);
        ReplaceAll(inner, ",", "[_comma_]");
        ReplaceAll(inner, "\n", "[_newline_]");
        ReplaceAll(text, match, inner);
    }

    ReplaceAll(text, "。", "。 ");
    ReplaceAll(text, "、", "、 ");
    ReplaceAll(text, "：", "： ");
    ReplaceAll(text, "！", "！ ");
    ReplaceAll(text, "（", " （");
    ReplaceAll(text, "）", "） ");

    Normalized out;
    const std::string_view trimmed = Trim(text);
    const std::size_t lead = static_cast<std::size_t>(trimmed.data() - text.data());
    for (std::size_t i = 0; i < lead; ++i) out.firstLine += text[i] == '\n' ? 1 : 0;
    out.text = std::string(trimmed);
    return out;
}

std::optional<SheetReadError> BalanceSheet::ReadRows(const Normalized& sheet, std::string_view name,
                                                     BalanceTable& table) {
    const std::vector<Line> lines = Lines(sheet);
    std::vector<std::string_view> cells;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Cells(lines[i].text, cells);
        if (table.find(cells[0]) != table.end()) continue;
        std::vector<float> numbers(cells.size() - 1, 0.0f);
        for (std::size_t c = 1; c < cells.size(); ++c) {
            if (cells[c].empty()) continue;
            const auto value = ParseFloat(cells[c]);
            if (!value)
                return Error(name, lines[i].number, static_cast<int>(c) + 1, cells[c], "not a number");
            numbers[c - 1] = *value;
        }
        table.emplace(std::string(cells[0]), std::move(numbers));
    }
    return std::nullopt;
}

std::optional<float> BalanceSheet::ParsePackedPrice(std::string_view cell) {
    const std::size_t sep = cell.find('_');
    if (sep == std::string_view::npos) return std::nullopt;
    const auto currency = ParseInt32(cell.substr(0, sep));
    std::string_view amountText = cell.substr(sep + 1);
    amountText = amountText.substr(0, amountText.find('_'));
    const auto amount = ParseFloat(amountText);
    if (!currency || !amount) return std::nullopt;
    return static_cast<float>(static_cast<double>(*currency) + static_cast<double>(*amount) * 10.0);
}

std::optional<SheetReadError> BalanceSheet::ReadColumns(const Normalized& sheet, std::string_view name,
                                                        BalanceTable& table) {
    const std::vector<Line> lines = Lines(sheet);
    if (lines.empty()) return std::nullopt;
    std::vector<std::string_view> header;
    Cells(lines[0].text, header);
    const std::size_t levels = lines.size() - 1;
    std::vector<std::vector<float>*> columns;
    columns.reserve(header.size());
    for (std::string_view key : header) {
        auto it = table.find(key);
        if (it == table.end()) it = table.emplace(std::string(key), std::vector<float>(levels, 0.0f)).first;
        columns.push_back(&it->second);
    }
    std::vector<std::string_view> cells;
    for (std::size_t r = 1; r < lines.size(); ++r) {
        Cells(lines[r].text, cells);
        // Cells past the header's width are ignored; a short row misses cells the header names.
        for (std::size_t c = 0; c < header.size(); ++c) {
            const int cellNumber = static_cast<int>(c) + 1;
            if (c >= cells.size())
                return Error(name, lines[r].number, cellNumber, "",
                             "missing (the row is shorter than the header)");
            const std::optional<float> value = c % 2 == 0 ? ParsePackedPrice(cells[c]) : ParseFloat(cells[c]);
            if (!value)
                return Error(name, lines[r].number, cellNumber, cells[c],
                             c % 2 == 0 ? "not a price written currency_amount" : "not a number");
            std::vector<float>& column = *columns[c];
            // A key that a row sheet already gave a shorter row keeps that row's length.
            if (r - 1 < column.size()) column[r - 1] = *value;
        }
    }
    return std::nullopt;
}

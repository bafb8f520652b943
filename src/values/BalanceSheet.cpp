#include "values/BalanceSheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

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

// The lines of the text with the sheet's line numbers, empty ones left out.
struct Line {
    std::string_view text;
    int number;
};
std::vector<Line> Lines(const BalanceSheet::Normalized& sheet) {
    std::vector<Line> lines;
    std::string_view rest = sheet.text;
    for (std::size_t index = 0;; ++index) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) lines.push_back({line, sheet.LineOfSheet(index)});
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// Keys end up in logs, dumps and texts, which all expect UTF-8.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < shortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// The cell as the error line shows it: bytes that are not text become '?'.
std::string Printable(std::string_view cell) {
    std::string out(cell);
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return out;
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

// A trimmed cell as ParseFloat reads it, without its trimming and sign checks when the cell
// starts as most numbers do.
std::optional<float> CellNumber(std::string_view cell) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (cell.empty() || !(digit(cell.front()) || cell.front() == '-' || cell.front() == '.') ||
        !(digit(cell.back()) || cell.back() == '.'))
        return ParseFloat(cell);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (ec != std::errc() || ptr != cell.data() + cell.size()) return std::nullopt;
    return value;
}

SheetReadError Error(std::string_view sheet, int line, int cell, std::string_view text, std::string reason) {
    return SheetReadError{std::string(sheet), line, cell, std::string(text), std::move(reason)};
}

}  // namespace

std::string SheetReadError::Describe() const {
    return "Balance sheet '" + sheet + "', line " + std::to_string(line) + ", cell " + std::to_string(cell) +
           " ('" + text + "'): " + reason;
}

int BalanceSheet::Normalized::LineOfSheet(std::size_t textLine) const {
    if (textLine < lineStarts.size()) return lineStarts[textLine];
    return firstLine + static_cast<int>(textLine);
}

std::size_t BalanceSheet::Normalized::DataRows() const {
    const std::size_t lines = Lines(*this).size();
    return lines > 0 ? lines - 1 : 0;
}

std::string_view BalanceSheet::StripByteOrderMark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (text.starts_with(mark)) text.remove_prefix(mark.size());
    return text;
}

namespace {
// The bytes that end a run of plain text: line ends and quotes, and inside quotes commas too.
constexpr std::array<bool, 256> Stops(bool quoted) {
    std::array<bool, 256> stop{};
    stop['\r'] = stop['\n'] = stop['"'] = true;
    stop[','] = quoted;
    return stop;
}
constexpr std::array<bool, 256> kStop = Stops(false);
constexpr std::array<bool, 256> kStopQuoted = Stops(true);
}  // namespace

BalanceSheet::Normalized BalanceSheet::Normalize(std::string_view source) {
    source = StripByteOrderMark(source);
    const std::size_t size = source.size();
    // Quotes that are not doubled pair up in order (opening, closing, ...); without a partner the
    // last one stays as it is.
    std::size_t single = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (source[i] != '"') continue;
        if (i + 1 < size && source[i + 1] == '"')
            ++i;
        else
            ++single;
    }
    const std::size_t paired = single - single % 2;

    std::string text;
    text.reserve(size + size / 8);
    std::vector<int> starts{1};
    int line = 1;
    std::size_t seen = 0;
    bool quoted = false;
    unsigned high = 0;  // the bits of every byte copied in runs; bit 7 set when any is not ASCII
    for (std::size_t i = 0; i < size; ++i) {
        // Plain bytes go over in runs: most of a sheet is numbers and commas outside quotes.
        const std::size_t run = i;
        const bool* stop = quoted ? kStopQuoted.data() : kStop.data();
        while (i < size) {
            const auto b = static_cast<unsigned char>(source[i]);
            if (stop[b]) break;
            high |= b;
            ++i;
        }
        text.append(source, run, i - run);
        if (i == size) break;
        char c = source[i];
        if (c == '\r' && i + 1 < size && source[i + 1] == '\n') c = source[++i];
        if (c == '\n') {
            ++line;
            if (quoted) {
                text += "[_newline_]";
            } else {
                text += '\n';
                starts.push_back(line);
            }
        } else if (c == '"' && i + 1 < size && source[i + 1] == '"') {
            text += "[_quote_]";
            ++i;
        } else if (c == '"' && seen < paired) {
            ++seen;
            quoted = !quoted;
        } else if (c == ',' && quoted) {
            text += "[_comma_]";
        } else {
            text += c;
        }
    }

    // The punctuation below is all outside ASCII: a sheet of plain ASCII needs no pass for it.
    if (high & 0x80u) {
        ReplaceAll(text, "。", "。 ");
        ReplaceAll(text, "、", "、 ");
        ReplaceAll(text, "：", "： ");
        ReplaceAll(text, "！", "！ ");
        ReplaceAll(text, "（", " （");
        ReplaceAll(text, "）", "） ");
    }

    Normalized out;
    const std::string_view trimmed = Trim(text);
    const auto lead = static_cast<std::size_t>(trimmed.data() - text.data());
    const auto leadLines = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lead), '\n');
    const auto lines = std::count(trimmed.begin(), trimmed.end(), '\n') + 1;
    // In place: the text of a large sheet is not copied again.
    starts.erase(starts.begin() + leadLines + lines, starts.end());
    starts.erase(starts.begin(), starts.begin() + leadLines);
    out.lineStarts = std::move(starts);
    out.firstLine = out.lineStarts.front();
    const std::size_t kept = trimmed.size();
    text.erase(lead + kept);
    text.erase(0, lead);
    out.text = std::move(text);
    return out;
}

std::optional<SheetReadError> BalanceSheet::ReadRows(const Normalized& sheet, std::string_view name,
                                                     BalanceTable& table) {
    const std::vector<Line> lines = Lines(sheet);
    table.reserve(table.size() + lines.size());
    std::vector<std::string_view> cells;
    // The keys' hashes first, so each row can ask for the slot of a row further on.
    constexpr std::size_t kAhead = 16;
    std::vector<std::uint64_t> hashes(lines.size(), 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i].text;
        hashes[i] = BalanceTable::Hash(Trim(line.substr(0, line.find(','))));
    }
    for (std::size_t i = 1; i < lines.size(); ++i) {
        Cells(lines[i].text, cells);
        if (!IsUtf8(cells[0])) return Error(name, lines[i].number, 1, Printable(cells[0]), "not UTF-8 text");
        if (i + kAhead < lines.size()) table.Prefetch(hashes[i + kAhead]);
        // One look-up per row: the row goes in first and is filled in place.
        const auto [row, added] = table.emplace(cells[0], hashes[i], {});
        if (!added) continue;
        std::vector<float>& numbers = row->second;
        numbers.assign(cells.size() - 1, 0.0f);
        for (std::size_t c = 1; c < cells.size(); ++c) {
            if (cells[c].empty()) continue;
            const auto value = CellNumber(cells[c]);
            if (!value) {
                table.RemoveNewest();
                return Error(name, lines[i].number, static_cast<int>(c) + 1, cells[c], "not a number");
            }
            numbers[c - 1] = *value;
        }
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
    const double packed = static_cast<double>(*currency) + static_cast<double>(*amount) * 10.0;
    // A finite amount whose packed number leaves the float range cannot be stored (the cast would
    // be undefined); nan and inf pass on to the rows' readers, which refuse them by name.
    if (std::isfinite(packed) && std::fabs(packed) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(packed);
}

std::optional<SheetReadError> BalanceSheet::ReadColumns(const Normalized& sheet, std::string_view name,
                                                        BalanceTable& table) {
    const std::vector<Line> lines = Lines(sheet);
    if (lines.empty()) return std::nullopt;
    std::vector<std::string_view> header;
    Cells(lines[0].text, header);
    for (std::size_t c = 0; c < header.size(); ++c)
        if (!IsUtf8(header[c]))
            return Error(name, lines[0].number, static_cast<int>(c) + 1, Printable(header[c]),
                         "not UTF-8 text");
    const std::size_t levels = lines.size() - 1;
    // By place in the table: adding a key may move the rows (never their numbers).
    std::vector<std::size_t> places;
    places.reserve(header.size());
    for (std::string_view key : header) {
        auto it = table.find(key);
        if (it == table.end()) it = table.emplace(key, std::vector<float>(levels, 0.0f)).first;
        places.push_back(static_cast<std::size_t>(it - table.begin()));
    }
    std::vector<std::vector<float>*> columns;
    columns.reserve(header.size());
    for (const std::size_t place : places) columns.push_back(&(table.begin() + place)->second);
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

// ---- BalanceTable ----

std::uint64_t BalanceTable::Hash(std::string_view key) {
    // FNV-1a over the bytes, then a full mix: FNV's low bits (the slot index) depend only on the
    // low bits of each byte, which clusters keys that differ in a trailing number.
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : key) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

std::size_t BalanceTable::Find(std::string_view key, std::uint64_t hash) const {
    if (_slots.empty()) return _entries.size();
    const std::size_t mask = _slots.size() - 1;
    const std::uint64_t tag = hash >> 32;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = _slots[i];
        if (slot == 0) return _entries.size();
        if ((slot >> 32) == tag) {
            const std::size_t index = (slot & 0xFFFFFFFFu) - 1;
            if (_entries[index].first == key) return index;
        }
    }
}

void BalanceTable::Grow(std::size_t slots) {
    std::size_t n = 16;
    while (n < slots) n *= 2;
    if (n <= _slots.size()) return;
    _slots.assign(n, 0);
    const std::size_t mask = n - 1;
    for (std::size_t index = 0; index < _entries.size(); ++index) {
        const std::uint64_t hash = Hash(_entries[index].first);
        std::size_t i = hash & mask;
        while (_slots[i] != 0) i = (i + 1) & mask;
        _slots[i] = (hash >> 32 << 32) | (index + 1);
    }
}

void BalanceTable::reserve(std::size_t n) {
    _entries.reserve(n);
    Grow(n + n / 2 + 1);  // at most two thirds full
}

std::vector<float>& BalanceTable::at(std::string_view key) {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("no balance row '" + std::string(key) + "'");
    return it->second;
}

const std::vector<float>& BalanceTable::at(std::string_view key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("no balance row '" + std::string(key) + "'");
    return it->second;
}

void BalanceTable::RemoveNewest() {
    if (_entries.empty()) return;
    // No probe runs through the newest key's slot: every key added before it found its place
    // while that slot was still free. So emptying the slot breaks no other key's run.
    const std::size_t mask = _slots.size() - 1;
    const std::uint64_t hash = Hash(_entries.back().first);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
        if ((_slots[i] & 0xFFFFFFFFu) == _entries.size()) {
            _slots[i] = 0;
            break;
        }
    _entries.pop_back();
}

std::pair<BalanceTable::iterator, bool> BalanceTable::emplace(std::string_view key, std::vector<float> row) {
    return emplace(key, Hash(key), std::move(row));
}

std::pair<BalanceTable::iterator, bool> BalanceTable::emplace(std::string_view key, std::uint64_t hash,
                                                              std::vector<float> row) {
    if (const std::size_t index = Find(key, hash); index != _entries.size()) return {begin() + index, false};
    if ((_entries.size() + 1) * 3 > _slots.size() * 2) Grow(_slots.size() * 2);
    const std::size_t mask = _slots.size() - 1;
    std::size_t i = hash & mask;
    while (_slots[i] != 0) i = (i + 1) & mask;
    _entries.emplace_back(std::string(key), std::move(row));
    _slots[i] = (hash >> 32 << 32) | _entries.size();
    return {begin() + (_entries.size() - 1), true};
}

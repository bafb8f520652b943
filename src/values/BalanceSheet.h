#pragma once
// Reading the balance sheets (CSV exports of the balance spreadsheet) into the balance table: a
// text key to an array of floats.
//
// Row sheets (purchases, parameters): a header line, then one key per line followed by its
// numbers ("coins.drop,5,,7" gives 5, 0, 7). Column sheets (stats): a header of keys, then one line
// per level; even columns hold packed prices "A_B" (currency A, amount B) stored as A + B * 10,
// odd columns plain numbers. The first row with a key wins, also across sheets.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Keys to rows of numbers. Open addressing over one array of slots, the rows side by side in the
// order read: a sheet of a hundred thousand keys costs a few large allocations and one per row,
// never a node per key. Rows keep their address until the next key is added; the numbers of a
// row keep theirs for the table's life.
class BalanceTable {
public:
    using value_type = std::pair<std::string, std::vector<float>>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    BalanceTable() = default;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void reserve(std::size_t n);

    iterator begin() { return _entries.data(); }
    iterator end() { return _entries.data() + _entries.size(); }
    const_iterator begin() const { return _entries.data(); }
    const_iterator end() const { return _entries.data() + _entries.size(); }

    iterator find(std::string_view key) { return begin() + Find(key, Hash(key)); }
    const_iterator find(std::string_view key) const { return begin() + Find(key, Hash(key)); }
    // The row of key; throws std::out_of_range when there is none.
    std::vector<float>& at(std::string_view key);
    const std::vector<float>& at(std::string_view key) const;
    // Adds the row unless the key has one; the row of the key either way.
    std::pair<iterator, bool> emplace(std::string_view key, std::vector<float> row);
    // Takes away the key added last (a row that turned out unreadable), as if never added.
    void RemoveNewest();

    // For readers of many keys: the key's hash, asked for ahead, lets the table fetch the key's
    // slot while the rows before it are read (a large table's slots are not in the cache), and
    // emplace then uses it instead of hashing again.
    static std::uint64_t Hash(std::string_view key);
    void Prefetch(std::uint64_t hash) const {
        if (!_slots.empty()) __builtin_prefetch(&_slots[hash & (_slots.size() - 1)]);
    }
    std::pair<iterator, bool> emplace(std::string_view key, std::uint64_t hash, std::vector<float> row);

private:
    // Index of the key's entry, or size() when absent.
    std::size_t Find(std::string_view key, std::uint64_t hash) const;
    void Grow(std::size_t slots);

    std::vector<value_type> _entries;
    // Per slot: the entry's index + 1 (0 = empty) in the low half, the key's hash in the high
    // half, so a probe compares strings only when the hashes match.
    std::vector<std::uint64_t> _slots;
};

struct SheetReadError {
    std::string sheet;
    int line = 0;  // 1-based, in the sheet's text
    int cell = 0;  // 1-based
    std::string text;
    std::string reason;
    std::string Describe() const;
};

class BalanceSheet {
public:
    struct Normalized {
        std::string text;
        int firstLine = 1;  // line of the sheet where the trimmed text starts
        // The line of the sheet each line of text starts on: a quoted cell spanning lines of the
        // sheet is one line of text, and error messages name the sheet's lines.
        std::vector<int> lineStarts;
        int LineOfSheet(std::size_t textLine) const;
        // Lines after the header that are not empty.
        std::size_t DataRows() const;
    };

    // A leading UTF-8 byte-order mark (spreadsheet programs write one) dropped; line endings to
    // "\n"; doubled quotes to "[_quote_]"; inside quoted cells "," to "[_comma_]" and line breaks
    // to "[_newline_]", quotes removed; space after CJK punctuation; trimmed. One pass over the
    // text whatever the number of quoted cells.
    static Normalized Normalize(std::string_view text);
    static std::string_view StripByteOrderMark(std::string_view text);

    // Both stop at the first cell that is not a number (nan and inf are numbers here: the readers
    // of a row check its range), or a key that is not UTF-8, and report it; keys read before it
    // stay.
    static std::optional<SheetReadError> ReadRows(const Normalized& sheet, std::string_view name,
                                                  BalanceTable& table);
    static std::optional<SheetReadError> ReadColumns(const Normalized& sheet, std::string_view name,
                                                     BalanceTable& table);

    // "A_B" as A + B * 10 (A a whole number, B up to a second "_"); nothing when malformed.
    static std::optional<float> ParsePackedPrice(std::string_view cell);
};

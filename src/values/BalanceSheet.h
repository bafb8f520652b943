#pragma once
// Reading the balance sheets (CSV exports of the balance spreadsheet) into the balance table: a
// text key to an array of floats.
//
// Row sheets (purchases, parameters): a header line, then one key per line followed by its
// numbers ("coins.drop,5,,7" gives 5, 0, 7). Column sheets (stats): a header of keys, then one line
// per level; even columns hold packed prices "A_B" (currency A, amount B) stored as A + B * 10,
// odd columns plain numbers. The first row with a key wins, also across sheets.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using BalanceTable = std::unordered_map<std::string, std::vector<float>, StringHash, std::equal_to<>>;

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

/*
 * Loads a CSV table with one column per language and serves texts from it by key, filling numbered
 * placeholders. Read checks a whole table before swapping it in, so a rejected one leaves the
 * current texts standing. ChooseLanguage and SetLanguage then pick the column that Find reads. The
 * static Text calls go through the current instance and give back the key when there is none. The
 * language code and its column index must change together, since lookups use only the index.
 */
#include "platform/text/Localization.h"

#include <cassert>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/store/Settings.h"

namespace platform {
namespace {

struct CsvRow {
    std::vector<std::string> Cells;
    // One-based line on which the row starts; quoted line breaks can make a row span several.
    int Line = 0;
};

// RFC 4180 as spreadsheet programs write it: quoted cells may hold separators, doubled quotes
// and line breaks. An unterminated quote is an error naming the line it opened on.
bool ParseCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
    // A UTF-8 byte order mark would otherwise stick to the first cell, and Read would not
    // recognise "key".
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvRow row;
    std::string cell;
    // cellStarted lets a quote open a quoted cell only at the cell's start: a"b keeps its quote as
    // text.
    bool quoted = false, cellStarted = false;
    int line = 1, quoteLine = 0;
    row.Line = 1;
    auto endCell = [&] {
        row.Cells.push_back(std::move(cell));
        cell.clear();
        cellStarted = false;
    };
    auto endRow = [&] {
        endCell();
        // A blank line ends as one empty cell and is dropped. Stored rows therefore have at least
        // one cell, which Read relies on when it looks at the first.
        const bool blank = row.Cells.size() == 1 && row.Cells[0].empty();
        if (!blank) rows.push_back(std::move(row));
        row = CsvRow{};
        row.Line = line;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                if (c != '\r') cell += c;
            }
            continue;
        }
        if (c == '"' && !cellStarted) {
            quoted = cellStarted = true;
            quoteLine = line;
        } else if (c == ',') {
            endCell();
        } else if (c == '\n') {
            // Counted before endRow, which stamps the next row with the current line.
            ++line;
            endRow();
        } else if (c != '\r') {
            cell += c;
            cellStarted = true;
        }
    }
    if (quoted) {
        error = "line " + std::to_string(quoteLine) + ": a quoted cell is never closed";
        return false;
    }
    // Ends a last row that has no line break. After a final line break both conditions are false,
    // so no extra row appears.
    if (cellStarted || !row.Cells.empty()) endRow();
    return true;
}

}  // namespace

Localization::Localization() = default;
Localization::~Localization() = default;

Localization* Localization::Current() {
    return CurrentInstance<Localization>::Get();
}

std::string Localization::Text(std::string_view key) {
    const Localization* table = Current();
    return table ? table->Find(key) : std::string(key);
}

std::string Localization::Text(std::string_view key, std::initializer_list<std::string_view> args) {
    return FormatText(Text(key), std::vector<std::string>(args.begin(), args.end()));
}

std::string Localization::Text(std::string_view key, const std::vector<std::string>& args) {
    return FormatText(Text(key), args);
}

// Makes a single pass, so braces inside an inserted argument are not expanded again. With the
// arguments 3 and 5, "{1} of {0}" gives "5 of 3", and "{{0}}" gives "{0}". A placeholder without a
// matching argument stays as written.
std::string Localization::FormatText(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            std::size_t j = i + 1;
            std::size_t n = 0;
            // Takes at most three digits, so n cannot overflow; "{1000}" stops before its last
            // digit, finds no closing brace and is copied as text.
            while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9')
                n = n * 10 + static_cast<std::size_t>(text[j++] - '0');
            if (j > i + 1 && j < text.size() && text[j] == '}' && n < args.size()) {
                out += args[n];
                i = j;
                continue;
            }
        }
        out += c;
    }
    return out;
}

Event<>& Localization::OnLanguageChanged() {
    Localization* table = Current();
    assert(table && "No localisation table: texts live in a Runtime (platform/app/Runtime.h)");
    if (!table) {
        static Event<> unraised;  // release builds outside a Runtime: a valid event nobody raises
        return unraised;
    }
    return table->_languageChanged;
}

bool Localization::Read(std::string_view csv, std::string_view source) {
    std::vector<CsvRow> rows;
    std::string error;
    if (!ParseCsv(csv, rows, error)) {
        Log::Error("Texts {}: {}; the texts stay as they were", source, error);
        return false;
    }
    // Requiring two cells guarantees at least one language, so the first column can serve as the
    // fallback below and in Find.
    if (rows.empty() || rows[0].Cells.size() < 2 || rows[0].Cells[0] != "key") {
        Log::Error(
            "Texts {}: the first row must be \"key\" followed by language codes (key,en,ru); "
            "the texts stay as they were",
            source);
        return false;
    }
    std::vector<std::string> languages(rows[0].Cells.begin() + 1, rows[0].Cells.end());
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (languages[i].empty()) {
            Log::Error("Texts {}: language column {} has no code; the texts stay as they were", source,
                       i + 2);
            return false;
        }
    std::map<std::string, std::vector<std::string>, std::less<>> table;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        auto& cells = rows[r].Cells;
        if (cells[0].empty() || cells[0].starts_with('#')) continue;  // a translator's note
        if (cells.size() > languages.size() + 1)
            Log::Warning("Texts {}: line {} ('{}') has {} cells for {} languages; the rest is ignored",
                         source, rows[r].Line, cells[0], cells.size() - 1, languages.size());
        // Gives each row exactly one text per language. Under key,en,ru the row "hi,Hello" gets an
        // empty second text, which Find replaces with the first.
        cells.resize(languages.size() + 1);
        if (table.contains(cells[0]))
            Log::Warning("Texts {}: line {} repeats the key '{}'; the later row wins", source, rows[r].Line,
                         cells[0]);
        std::string key = std::move(cells[0]);
        table[std::move(key)] = std::vector<std::string>(std::make_move_iterator(cells.begin() + 1),
                                                         std::make_move_iterator(cells.end()));
    }
    _languages = std::move(languages);
    _rows = std::move(table);
    // A key missing from the new table is reported again, once.
    _missingLogged.clear();
    // The same language may sit in another column now: moving from key,en,ru to key,ru,en takes
    // "ru" from 1 to 0. A language the new table lacks gives way to its first one.
    const std::size_t column = Column(_language);
    _column = column < _languages.size() ? column : 0;
    if (column >= _languages.size()) _language = _languages[0];
    Log::Info("Texts: {} keys in {} languages from {}", _rows.size(), _languages.size(), source);
    return true;
}

bool Localization::ReadShipped() {
    auto text = TextResources::Load(ResourcePath);
    if (!text) {
        Log::Error("Texts: the shipped table '{}' is missing; every text shows its key", ResourcePath);
        return false;
    }
    return Read(*text, ResourcePath);
}

// Returns the number of languages when the code is not found, so callers must compare before
// indexing.
std::size_t Localization::Column(std::string_view code) const {
    for (std::size_t i = 0; i < _languages.size(); ++i)
        if (_languages[i] == code) return i;
    return _languages.size();
}

std::string Localization::LanguageOfLocale(std::string_view locale) {
    return locale.starts_with("ru") ? "ru" : "en";
}

std::string Localization::SystemLanguage() {
    // The first non-empty variable decides alone: LC_ALL=C gives "en" even if LANG is ru_RU.UTF-8.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
    return DefaultLanguage;
}

// Tries the option, then the stored language, then the system's. An accepted option returns before
// anything is stored, so it lasts for this run only.
void Localization::ChooseLanguage(std::string_view option) {
    if (!option.empty()) {
        if (SetLanguage(option)) return;
        Log::Warning("Texts: --lang {} is not a language of the table; using the stored one", option);
    }
    const std::string stored = Settings::GetString(LanguageKey);
    if (!stored.empty()) {
        if (SetLanguage(stored)) return;
        Log::Warning("Texts: the stored language '{}' is not in the table; choosing again", stored);
    }
    const std::string system = SystemLanguage();
    // If the table has neither language, the one already set stays and is stored.
    if (!SetLanguage(system)) SetLanguage(DefaultLanguage);
    Settings::SetString(LanguageKey, _language);
}

bool Localization::SetLanguage(std::string_view code) {
    const std::size_t column = Column(code);
    if (column >= _languages.size()) {
        // Without a table every text is its key; remember the wish so a later table honours it.
        if (_languages.empty() && (code == "en" || code == "ru")) {
            _language = std::string(code);
            return true;
        }
        Log::Warning("Texts: no language '{}' in the table", code);
        return false;
    }
    const bool changed = _language != code;
    // Language and column are both set before the event is raised, so a handler that asks for
    // texts gets the new language. Choosing the current language again raises nothing.
    _language = std::string(code);
    _column = column;
    if (changed) _languageChanged.Raise();
    return true;
}

bool Localization::SetPlayerLanguage(std::string_view code) {
    if (!SetLanguage(code)) return false;
    // Stored only once accepted; ChooseLanguage reads it back on a later run.
    Settings::SetString(LanguageKey, _language);
    return true;
}

bool Localization::Has(std::string_view key) const {
    return _rows.find(key) != _rows.end();
}

std::string Localization::Find(std::string_view key) const {
    auto it = _rows.find(key);
    if (it == _rows.end()) {
        // insert reports true only the first time, so a text requested every frame logs one
        // warning.
        if (_missingLogged.insert(std::string(key)).second)
            Log::Warning("Texts: no text for the key '{}'; showing the key", key);
        return std::string(key);
    }
    const auto& texts = it->second;
    // An untranslated text falls back to the first language. If that is empty too, the result is
    // empty, not the key.
    if (_column < texts.size() && !texts[_column].empty()) return texts[_column];
    return texts.empty() ? std::string(key) : texts[0];
}

}  // namespace platform

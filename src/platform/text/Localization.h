#pragma once
// The localisation table: every text a player reads, by key, in each language the game ships.
//
// The table is one CSV file a translator edits in any spreadsheet program, shipped as the text
// resource "Texts/texts" (assets/resources/Texts/texts.csv): a header row "key,en,ru" naming the
// languages, then one row per text. Quoted cells may hold commas, quotes ("") and line breaks.
// A text takes arguments "{0}", "{1}", ... that Text(key, {args}) fills in; "{{" and "}}" stand
// for braces.
//
// A key the current language lacks shows its English text; a key the table lacks shows the key
// itself, and is logged once per run, so a missing text is seen and never blank.
//
// The language is stored in the settings store ("language": "en" or "ru"). At the first start it
// is chosen from the system locale (LC_ALL, LC_MESSAGES, LANG; "ru..." is Russian, anything else
// English); "--lang en|ru" overrides it for the run. SetLanguage switches every text live:
// LanguageChanged is raised and localised labels read their texts again.

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/CurrentInstance.h"
#include "platform/core/Event.h"

namespace platform {

class Localization {
public:
    static constexpr const char* ResourcePath = "Texts/texts";
    static constexpr const char* LanguageKey = "language";
    static constexpr const char* LanguageOption = "lang";
    static constexpr const char* DefaultLanguage = "en";

    Localization();
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The Runtime's table, or nullptr outside a Runtime.
    static Localization* Current();

    // The current table's text of key in the current language (see above); the key without a table.
    static std::string Text(std::string_view key);
    // The same with "{0}", "{1}", ... replaced by args in order; a number without an argument stays.
    static std::string Text(std::string_view key, std::initializer_list<std::string_view> args);
    static std::string Text(std::string_view key, const std::vector<std::string>& args);
    // Fills "{n}" of any text (a prompt built from two localised parts).
    static std::string FormatText(std::string_view text, const std::vector<std::string>& args);

    // Raised after the language has changed. The table must exist (a Runtime).
    static Event<>& OnLanguageChanged();

    // Replaces the table with the CSV text; false (logged with source, line and cause) when it does
    // not read, leaving the table as it was.
    bool Read(std::string_view csv, std::string_view source);
    // Reads the shipped table (ResourcePath); false when it is missing or does not read.
    bool ReadShipped();
    // Picks the language as a start does: the option, else the stored one, else the system
    // locale's (then stored). Unknown codes fall back to the next source, logged.
    void ChooseLanguage(std::string_view option);
    // Switches the texts; false (logged) for a language the table lacks. Raises LanguageChanged
    // when the language differs from the current one.
    bool SetLanguage(std::string_view code);
    // SetLanguage, and the choice is stored for the next starts (the pause menu's setting).
    bool SetPlayerLanguage(std::string_view code);

    const std::string& Language() const { return _language; }
    const std::vector<std::string>& Languages() const { return _languages; }
    bool Has(std::string_view key) const;
    // The text as Text(key) gives it.
    std::string Find(std::string_view key) const;
    std::size_t KeyCount() const { return _rows.size(); }
    // "ru" or "en" from a locale name such as "ru_RU.UTF-8", "C" or "".
    static std::string LanguageOfLocale(std::string_view locale);
    // The system locale's language, from the environment.
    static std::string SystemLanguage();

    Event<>& LanguageChanged() { return _languageChanged; }

private:
    std::size_t Column(std::string_view code) const;

    std::vector<std::string> _languages;                                 // header order
    std::map<std::string, std::vector<std::string>, std::less<>> _rows;  // key -> text per language
    std::string _language = DefaultLanguage;
    std::size_t _column = 0;
    mutable std::set<std::string, std::less<>> _missingLogged;
    Event<> _languageChanged;
    CurrentInstance<Localization> _current{*this};  // last, so it is undone first
};

}  // namespace platform

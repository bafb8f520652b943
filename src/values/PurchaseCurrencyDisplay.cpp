/*
 * Builds rich-text strings for currency amounts and keeps a label in step with the list of an
 * ICurrencies. The static functions compose one entry from colour, amount and icon, and the list
 * versions run them over either a list of pointers or a span of values. On enabling and on each
 * currency update, the virtual UpdateText asks ShownList for the list, which also shows or hides
 * the label, and then writes the text in the style of its class.
 */
#include "values/PurchaseCurrencyDisplay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Label.h"

namespace {

int SpriteOf(const Currency& c) {
    return c.Reference ? c.Reference->SpriteIndex : 0;
}

// Maps a channel from 0..1 to 0..255, cutting off the fraction: 0.5 gives 127.5, so 127. Values
// above 1 count as 1. The comparison is negated so that NaN, which fails every comparison, also
// ends at 0 and never reaches the cast.
unsigned ChannelByte(float channel) {
    if (!(channel > 0)) return 0;  // also NaN
    return static_cast<unsigned>(std::min(channel, 1.0f) * 255.0f);
}

// The two overloads hide the difference between the list types from Concat and JoinOneLine. This
// one skips null pointers; the span holds values, so it has none to skip.
template <class F>
void ForEach(const CurrencyList& list, F&& f) {
    for (const auto& entry : list)
        if (entry) f(*entry);
}
template <class F>
void ForEach(std::span<const Currency> list, F&& f) {
    for (const auto& entry : list) f(entry);
}

// Adds no separator of its own: the line breaks come from the function passed as one.
template <class List>
std::string Concat(const List& list, std::string (*one)(const Currency&)) {
    std::string out;
    ForEach(list, [&](const Currency& c) { out += one(c); });
    return out;
}

template <class List>
std::string JoinOneLine(const List& list) {
    std::string out;
    // A flag rather than an index decides on the separator, because null entries are skipped:
    // null, A, B must give "A, B" without a leading comma.
    bool first = true;
    ForEach(list, [&](const Currency& c) {
        if (!first) out += ", ";
        first = false;
        out += PurchaseCurrencyDisplay::CurrencyToStringOneLine(c);
    });
    return out;
}

}  // namespace

std::string PurchaseCurrencyDisplay::AmountText(const Currency& currency) {
    return platform::NumberFormat::FloatText(currency.Amount);
}

std::string PurchaseCurrencyDisplay::ColorHex(const Currency& currency) {
    // A currency without a Reference is written in opaque white, "#FFFFFFFF", and SpriteOf gives
    // it sprite 0.
    const platform::Color c = currency.Reference ? currency.Reference->Color : platform::Color{1, 1, 1, 1};
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "#";
    for (float channel : {c.R, c.G, c.B, c.A}) {
        const unsigned byte = ChannelByte(channel);
        // High four bits first, then the low four: 127 is 7 * 16 + 15, so "7F".
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

std::string PurchaseCurrencyDisplay::CurrencyToString(const Currency& currency) {
    return CurrencyToStringOneLine(currency) + "\n";
}

std::string PurchaseCurrencyDisplay::CurrencyToStringOneLine(const Currency& currency) {
    return "<color=" + ColorHex(currency) + ">" + AmountText(currency) + " " + GetCurrencyStringIco(currency);
}

std::string PurchaseCurrencyDisplay::CurrencyToStringNoColor(const Currency& currency) {
    return AmountText(currency) + " " + GetCurrencyStringIco(currency) + "\n";
}

std::string PurchaseCurrencyDisplay::GetCurrencyStringIco(const Currency& currency) {
    return "<sprite=" + std::to_string(SpriteOf(currency)) + ">";
}

std::string PurchaseCurrencyDisplay::CurrenciesToString(const CurrencyList& currencies) {
    return Concat(currencies, &CurrencyToString);
}
std::string PurchaseCurrencyDisplay::CurrenciesToString(std::span<const Currency> currencies) {
    return Concat(currencies, &CurrencyToString);
}
std::string PurchaseCurrencyDisplay::CurrenciesToStringNoColor(const CurrencyList& currencies) {
    return Concat(currencies, &CurrencyToStringNoColor);
}
std::string PurchaseCurrencyDisplay::CurrenciesToStringNoColor(std::span<const Currency> currencies) {
    return Concat(currencies, &CurrencyToStringNoColor);
}
std::string PurchaseCurrencyDisplay::CurrenciesToStringOneLine(const CurrencyList& currencies) {
    return JoinOneLine(currencies);
}
std::string PurchaseCurrencyDisplay::CurrenciesToStringOneLine(std::span<const Currency> currencies) {
    return JoinOneLine(currencies);
}

ICurrencies* PurchaseCurrencyDisplay::Purchaser() const {
    if (!_purchaser || _purchaser->IsDestroyed()) return nullptr;
    return _purchaser->GetComponent<ICurrencies>();
}

void PurchaseCurrencyDisplay::Enabled() {
    UpdateText();
    // The subscription names the base method, but UpdateText is virtual, so a derived display runs
    // its own version on each update.
    if (ICurrencies* purchaser = Purchaser())
        Subscribe(purchaser->OnCurrenciesUpdated(), this, &PurchaseCurrencyDisplay::UpdateText);
}

void PurchaseCurrencyDisplay::Show(bool shown) {
    if (_textField) _textField->SetEnabled(shown);
}

// Decides visibility and fetches the list in one step, so a caller that gets nullptr has nothing
// left to do: the label is already hidden. With emptyHides false an empty list is returned and the
// label stays shown.
const CurrencyList* PurchaseCurrencyDisplay::ShownList(bool emptyHides) {
    ICurrencies* purchaser = Purchaser();
    if (!purchaser) {
        Show(false);
        return nullptr;
    }
    const CurrencyList& list = purchaser->Currencies();
    if (emptyHides && list.empty()) {
        Show(false);
        return nullptr;
    }
    Show(true);
    return &list;
}

void PurchaseCurrencyDisplay::UpdateText() {
    if (const CurrencyList* list = ShownList(true); list && _textField)
        _textField->SetText(CurrenciesToString(*list));
}

void PurchaseCurrencyDisplayNoColor::UpdateText() {
    if (const CurrencyList* list = ShownList(true); list && _textField)
        _textField->SetText(CurrenciesToStringNoColor(*list));
}

void PurchaseCurrencyDisplayWithText::UpdateText() {
    const CurrencyList* list = ShownList(true);
    if (!list || !_textField) return;
    // Works on a copy, so the template keeps its "{0}" for the next update.
    std::string text = _text;
    const std::string amounts = CurrenciesToStringOneLine(*list);
    // The search resumes behind the inserted amounts, so inserted text is never searched again. In
    // "Get {0}!" the match is at 4; with amounts of 20 characters the next search starts at 24, on
    // the "!".
    for (std::size_t at = text.find("{0}"); at != std::string::npos;
         at = text.find("{0}", at + amounts.size()))
        text.replace(at, 3, amounts);
    _textField->SetText(std::move(text));
}

void PurchaseCurrencyDisplay::Describe(platform::Description& d) const {
    d.Set("purchaser", _purchaser ? _purchaser->Path() : std::string());
    d.Set("shown", _textField && _textField->IsEnabled());
    d.Set("text", _textField ? _textField->Text() : std::string());
}

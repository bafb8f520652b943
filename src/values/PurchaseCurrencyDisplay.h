#pragma once
// The amount texts shared by every price and reward label, and the label that shows the list of
// an ICurrencies. An amount text is a colour tag, the amount, and the currency's icon:
//   <color=#FFFF00FF>150 <sprite=2>
// The colour tag is never closed; each colour lasts until the next one.

#include <span>
#include <string>

#include "platform/core/Component.h"
#include "values/Currency.h"
#include "values/ICurrencies.h"

namespace platform {
class Label;
class SceneObject;
}  // namespace platform

struct PurchaseCurrencyDisplayDef {
    platform::Label* TextField = nullptr;
    platform::SceneObject* Purchaser = nullptr;  // carries a component implementing ICurrencies
};

class PurchaseCurrencyDisplay : public platform::Component {
public:
    explicit PurchaseCurrencyDisplay(PurchaseCurrencyDisplayDef def = {})
        : _textField(def.TextField), _purchaser(def.Purchaser) {}

    static std::string AmountText(const Currency& currency);
    static std::string ColorHex(const Currency& currency);  // "#RRGGBBAA"
    static std::string CurrencyToString(const Currency& currency);
    static std::string CurrencyToStringOneLine(const Currency& currency);
    static std::string CurrencyToStringNoColor(const Currency& currency);
    static std::string GetCurrencyStringIco(const Currency& currency);
    static std::string CurrenciesToString(const CurrencyList& currencies);
    static std::string CurrenciesToString(std::span<const Currency> currencies);
    static std::string CurrenciesToStringNoColor(const CurrencyList& currencies);
    static std::string CurrenciesToStringNoColor(std::span<const Currency> currencies);
    // Entries joined by ", " on one line.
    static std::string CurrenciesToStringOneLine(const CurrencyList& currencies);
    static std::string CurrenciesToStringOneLine(std::span<const Currency> currencies);

    ICurrencies* Purchaser() const;

    void Enabled() override;
    virtual void UpdateText();
    void Describe(platform::Description& d) const override;

protected:
    // Hides the label without a list to show; returns the list when there is one.
    const CurrencyList* ShownList(bool emptyHides);
    void Show(bool shown);

    platform::Label* _textField = nullptr;
    platform::SceneObject* _purchaser = nullptr;
};

class PurchaseCurrencyDisplayNoColor : public PurchaseCurrencyDisplay {
public:
    using PurchaseCurrencyDisplay::PurchaseCurrencyDisplay;
    void UpdateText() override;
};

struct PurchaseCurrencyDisplayWithTextDef {
    PurchaseCurrencyDisplayDef Display;
    std::string TextId;        // names the text
    std::string Text = "{0}";  // the template until a localisation table provides texts
};

// Shows a text with "{0}" standing for the amounts on one line.
class PurchaseCurrencyDisplayWithText : public PurchaseCurrencyDisplay {
public:
    explicit PurchaseCurrencyDisplayWithText(PurchaseCurrencyDisplayWithTextDef def = {})
        : PurchaseCurrencyDisplay(def.Display), _textId(std::move(def.TextId)), _text(std::move(def.Text)) {}

    void UpdateText() override;

private:
    std::string _textId;
    std::string _text = "{0}";
};

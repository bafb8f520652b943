#include "values/CurrencyScriptable.h"

#include "platform/store/Settings.h"

namespace {
constexpr void (CurrencyScriptable::*SaveValue)(float) = &CurrencyScriptable::Save;
}

CurrencyScriptable::CurrencyScriptable() : Amount(std::make_shared<FloatVariable>()) {}

CurrencyScriptable::~CurrencyScriptable() = default;

std::string CurrencyScriptable::SaveKey(int currencyIndex) {
    return "c_" + std::to_string(currencyIndex);
}

void CurrencyScriptable::Init() {
    if (!Amount) Amount = std::make_shared<FloatVariable>();
    // Once per run is the rule; a second call (a reloaded scene) must not save twice per change.
    _saving.Reset();
    _saveId = SaveKey(CurrencyIndex);
    Amount->SetValue(platform::Settings::GetFloat(_saveId, 0));
    _saving = Amount->OnValueChanged.Subscribe(this, SaveValue);
    _initialized = true;
}

void CurrencyScriptable::Save() {
    if (Amount) Save(Amount->Value());
}

void CurrencyScriptable::Save(float value) {
    if (_saveId.empty()) return;  // before Init nothing is stored
    platform::Settings::SetFloat(_saveId, value);
}

void CurrencyScriptable::Describe(platform::Description& d) const {
    d.Set("Name", Name);
    d.Set("CurrencyIndex", CurrencyIndex);
    d.Set("Amount", Amount ? Amount->Value() : 0.0f);
    d.Set("SaveId", _saveId);
}

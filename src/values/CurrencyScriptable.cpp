#include "values/CurrencyScriptable.h"

#include <cmath>
#include <limits>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/Settings.h"

namespace {
constexpr void (CurrencyScriptable::*SaveValue)(float) = &CurrencyScriptable::Save;

using platform::Settings;

// A key nobody holds yet: an earlier backup (a balance broken twice) is never replaced.
std::string FreeBackupKey(const std::string& key) {
    const std::string base = key + CurrencyScriptable::BackupSuffix;
    std::string backup = base;
    for (int n = 2; Settings::HasKey(backup); ++n) backup = base + "." + std::to_string(n);
    return backup;
}

// Copies the stored value of key, whatever its type, to backup; returns it as text for the log.
std::string CopyStored(const std::string& key, const std::string& backup) {
    for (const Settings::Entry& entry : Settings::All()) {
        if (entry.Key != key) continue;
        if (const auto* i = std::get_if<int>(&entry.Value)) Settings::SetInt(backup, *i);
        if (const auto* f = std::get_if<float>(&entry.Value)) Settings::SetFloat(backup, *f);
        if (const auto* t = std::get_if<std::string>(&entry.Value)) Settings::SetString(backup, *t);
        return entry.ValueText();
    }
    return {};
}

// The stored balance under key: 0 when absent. A value that is no balance (not a float, not
// finite, negative) is kept under a backup key, replaced by 0 in the store and logged, so that the
// first coin earned does not write over it and a NaN does not swallow every coin after it.
float ReadBalance(const std::string& key) {
    if (!Settings::HasKey(key)) return 0;
    // NaN stands for "not a float" as well: both are unreadable alike.
    const float stored = Settings::GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isfinite(stored) && stored >= 0) return stored;
    const std::string backup = FreeBackupKey(key);
    const std::string text = CopyStored(key, backup);
    Settings::SetFloat(key, 0);
    platform::Log::Error(
        "Stored balance '{}' holds '{}', which is no balance of 0 or more; kept under '{}' "
        "and reset to 0",
        key, text, backup);
    return 0;
}
}  // namespace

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
    Amount->SetValue(ReadBalance(_saveId));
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

#pragma once
// One currency of the player: its balance (a shared FloatVariable) and how amounts of it look.
// Init() restores the balance from the settings store and from then on writes every change back
// at once, under "c_" + CurrencyIndex. A stored value that is no balance is backed up, not lost.

#include <memory>
#include <string>

#include "platform/core/Description.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "values/Demo3d.h"
#include "values/FloatVariable.h"

class CurrencyScriptable {
public:
    CurrencyScriptable();
    virtual ~CurrencyScriptable();
    CurrencyScriptable(const CurrencyScriptable&) = delete;
    CurrencyScriptable& operator=(const CurrencyScriptable&) = delete;

    static std::string SaveKey(int currencyIndex);
    // A stored balance that is not a finite float of 0 or more is kept under SaveKey + this suffix
    // (then ".2", ".3", ...: a free key) before the balance is reset to 0.
    static constexpr const char* BackupSuffix = ".unreadable";

    void Init();
    void Save();
    void Save(float value);
    bool IsInitialized() const { return _initialized; }
    const std::string& SaveId() const { return _saveId; }

    virtual void Describe(platform::Description& d) const;

    // Authored.
    std::string Name;  // for dumps and the debug panel
    std::shared_ptr<FloatVariable> Amount;
    int CurrencyIndex = 0;
    int SpriteIndex = 0;
    platform::Color Color{1, 1, 1, 1};
    ::Demo3d Demo3d;

private:
    std::string _saveId;
    bool _initialized = false;
    platform::Subscription _saving;  // every change of Amount written back, from Init on
};

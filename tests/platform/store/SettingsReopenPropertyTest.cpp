// Whatever mix of writes and deletes a run makes, the next start reads back the last of each:
// floats to the bit, strings to the byte, deleted keys absent, a key holding only its last type.

#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "TempDir.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"

namespace {

using platform::Settings;
using platform::SettingValue;

// Few keys, so one key sees several writes, deletes and type changes in a sequence.
const std::vector<std::string> kKeys = {"coins", "", "it's \"q\"; --", "ключ 🐾", "PetSysV"};

struct Step {
    enum class Kind { SetInt, SetFloat, SetString, Delete, DeleteAll };
    Kind What;
    std::string Key;
    SettingValue Value;
};

rc::Gen<std::string> Bytes() {
    // Any bytes, NUL and invalid UTF-8 included: the store keeps text as it was given.
    return rc::gen::map(rc::gen::container<std::vector<std::uint8_t>>(rc::gen::arbitrary<std::uint8_t>()),
                        [](const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); });
}

rc::Gen<Step> AStep() {
    const auto key = rc::gen::elementOf(kKeys);
    return rc::gen::oneOf(
        rc::gen::map(rc::gen::pair(key, rc::gen::arbitrary<int>()),
                     [](std::pair<std::string, int> p) {
                         return Step{Step::Kind::SetInt, p.first, p.second};
                     }),
        // Every bit pattern, NaN payloads and -0 among them.
        rc::gen::map(rc::gen::pair(key, rc::gen::arbitrary<std::uint32_t>()),
                     [](std::pair<std::string, std::uint32_t> p) {
                         return Step{Step::Kind::SetFloat, p.first, std::bit_cast<float>(p.second)};
                     }),
        rc::gen::map(rc::gen::pair(key, Bytes()),
                     [](std::pair<std::string, std::string> p) {
                         return Step{Step::Kind::SetString, p.first, std::move(p.second)};
                     }),
        rc::gen::map(key,
                     [](std::string k) {
                         return Step{Step::Kind::Delete, std::move(k), 0};
                     }),
        rc::gen::map(rc::gen::inRange(0, 10), [](int) {
            return Step{Step::Kind::DeleteAll, "", 0};
        }));
}

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

RC_GTEST_PROP(SettingsReopenProperty, EveryKeyReadsBackItsLastWriteAfterReopening, ()) {
    platform::Log::SetQuiet(true);
    const auto steps = *rc::gen::resize(30, rc::gen::container<std::vector<Step>>(AStep()));
    tk_test::TempDir dir;
    const auto db = dir.Path() / "settings.db";
    Settings::Close();
    RC_ASSERT(Settings::Open(db));

    std::map<std::string, SettingValue> expected;
    for (const Step& s : steps) {
        switch (s.What) {
            case Step::Kind::SetInt:
                Settings::SetInt(s.Key, std::get<int>(s.Value));
                expected[s.Key] = s.Value;
                break;
            case Step::Kind::SetFloat:
                Settings::SetFloat(s.Key, std::get<float>(s.Value));
                expected[s.Key] = s.Value;
                break;
            case Step::Kind::SetString:
                Settings::SetString(s.Key, std::get<std::string>(s.Value));
                expected[s.Key] = s.Value;
                break;
            case Step::Kind::Delete:
                Settings::DeleteKey(s.Key);
                expected.erase(s.Key);
                break;
            case Step::Kind::DeleteAll:
                Settings::DeleteAll();
                expected.clear();
                break;
        }
    }
    Settings::Close();
    RC_ASSERT(Settings::Open(db));

    for (const std::string& key : kKeys) {
        const auto it = expected.find(key);
        RC_ASSERT(Settings::HasKey(key) == (it != expected.end()));
        if (it == expected.end()) continue;
        if (const int* i = std::get_if<int>(&it->second)) {
            RC_ASSERT(Settings::GetInt(key, ~*i) == *i);
            // The old type is gone: reading the key as another type gives the default.
            RC_ASSERT(Settings::GetString(key, "none") == "none");
        } else if (const float* f = std::get_if<float>(&it->second)) {
            RC_ASSERT(SameBits(Settings::GetFloat(key, 7.f), *f));
            RC_ASSERT(Settings::GetInt(key, 7) == 7);
        } else {
            const std::string& text = std::get<std::string>(it->second);
            RC_ASSERT(Settings::GetString(key, text + "x") == text);
            RC_ASSERT(Settings::GetInt(key, 7) == 7);
        }
    }
    const auto all = Settings::All();
    RC_ASSERT(all.size() == expected.size());
    Settings::Close();
}

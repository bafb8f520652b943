#pragma once
// A label that shows a text of the localisation table: the label on its own object takes the
// text of LocalizationKey, filled with the inserts ({0}, {1}, ...), at creation, before the first
// frame and again at every language change.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace platform {
class Label;
}

struct LocalizedTextExtDef {
    std::string LocalizationKey{};
    std::vector<std::string> Inserts{};  // format arguments, in order
};

class LocalizedTextExt : public platform::Component {
public:
    explicit LocalizedTextExt(LocalizedTextExtDef def = {})
        : _localizationKey(std::move(def.LocalizationKey)), _inserts(std::move(def.Inserts)) {}

    void Localize();
    void SetKey(std::string key, std::vector<std::string> inserts = {});
    void SetInserts(std::vector<std::string> inserts);
    const std::string& LocalizationKey() const { return _localizationKey; }

    void Created() override;
    void FirstFrame() override;
    void Describe(platform::Description& d) const override;

private:
    std::string _localizationKey;
    std::vector<std::string> _inserts;
    platform::Label* _label = nullptr;
};

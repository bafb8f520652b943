/*
 * Looks up the key's text with its inserts and writes it to the label found in Created. A change
 * of key, inserts or language ends in Localize. Before Created the label is null, so the setters
 * merely store their values for the call made there.
 */
#include "presentation/LocalizedTextExt.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Label.h"

void LocalizedTextExt::Created() {
    _label = Object().GetComponent<platform::Label>();
    if (!_label) platform::Log::Warning("LocalizedTextExt on '{}': no label to localise", Object().Name());
    // The subscription needs a current localisation at creation; the call after it runs either
    // way.
    if (platform::Localization::Current())
        SubscribeUntilDestroyed(platform::Localization::OnLanguageChanged(), [this] { Localize(); });
    Localize();
}

void LocalizedTextExt::FirstFrame() {
    Localize();
}

void LocalizedTextExt::Localize() {
    if (_label) _label->SetText(platform::Localization::Text(_localizationKey, _inserts));
}

void LocalizedTextExt::SetKey(std::string key, std::vector<std::string> inserts) {
    _localizationKey = std::move(key);
    _inserts = std::move(inserts);
    Localize();
}

void LocalizedTextExt::SetInserts(std::vector<std::string> inserts) {
    _inserts = std::move(inserts);
    Localize();
}

void LocalizedTextExt::Describe(platform::Description& d) const {
    d.Set("key", _localizationKey);
    if (_label) d.Set("text", _label->Text());
}

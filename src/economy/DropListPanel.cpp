/*
 * Builds a grid of reward cells from a chest's table and fills each one through its DropNote.
 * Created() either builds at once or waits for the chest's OnSynced, so the chest may read its
 * table before or after the panel starts. Build() instantiates the template under the panel, then
 * sets picture, percentage, position and, where the reward has an amount colour, the amount. The
 * panel keeps pointers to its cells so that a later build can destroy them first.
 */
#include "economy/DropListPanel.h"

#include <algorithm>
#include <cmath>

#include "economy/Chest.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {
// Returns a value within min..MaxOffset whatever the definition holds. Finite values go to the
// nearer limit, so 12000 becomes 10000 and a spacing of -5 becomes 0; NaN and infinity become 0,
// since clamping cannot repair NaN.
float CheckedOffset(float value, float min, const char* what) {
    if (std::isfinite(value) && value >= min && value <= DropListPanel::MaxOffset) return value;
    const float fallback = std::isfinite(value) ? std::clamp(value, min, DropListPanel::MaxOffset) : 0.0f;
    platform::Log::Error("A drop list {} of {} is not from {} to {}; {} is used", what, value, min,
                         DropListPanel::MaxOffset, fallback);
    return fallback;
}
}  // namespace

DropNote::DropNote(DropNoteDef def)
    : _itemImage(def.ItemImage), _textField(def.TextField), _countField(def.CountField) {}

std::string DropNote::PercentText(float chance, float sum) {
    double percent = 0;
    // A chance of 1 in a sum of 8 is 12.5 and gives "12%", while 3 in 8 is 37.5 and gives "38%".
    // Cells are rounded separately, so the shares need not add up to 100: three equal chances show
    // 33% each.
    if (sum > 0 && std::isfinite(sum) && std::isfinite(chance))
        percent = std::nearbyint(static_cast<double>(chance) * 100.0 / static_cast<double>(sum));
    return platform::Format("{}%", static_cast<long long>(percent));
}

void DropNote::Created() {
    // A cell filled in before its hooks ran (made inside a scene batch) keeps what it was given.
    if (_textField && !_textSet) _textField->SetEnabled(false);
    // The flag is set by SetCount(); without it this hook would hide an amount that was already
    // filled in.
    if (_countField && !_countSet) _countField->SetEnabled(false);
}

void DropNote::SetSprite(const SpriteRef& picture) {
    if (!_itemImage) return;
    picture.ApplyTo(*_itemImage);
    // No picture: an empty cell rather than a white square.
    if (picture.Sheet.empty()) _itemImage->Color = {0, 0, 0, 0};
}

void DropNote::SetText(const std::string& text) {
    if (!_textField) return;
    _textField->SetText(text);
    _textField->SetEnabled(true);
    _textSet = true;
}

void DropNote::SetCount(const std::string& text, platform::Color color) {
    if (!_countField) return;
    _countField->SetText(text);
    _countField->Color = color;
    _countField->SetEnabled(true);
    _countSet = true;
}

void DropNote::Describe(platform::Description& d) const {
    // A disabled label is reported as empty, so the dump holds what the cell shows and not
    // leftover text.
    d.Set("text", _textField && _textField->IsEnabled() ? _textField->Text() : std::string());
    d.Set("count", _countField && _countField->IsEnabled() ? _countField->Text() : std::string());
    if (_itemImage) d.Set("sprite", _itemImage->SpriteSheet);
    if (const auto* rect = GetComponent<platform::RectTransform>()) {
        const platform::UiRect r = rect->ScreenRect();
        d.Set("screenRect", std::vector<double>{r.X, r.Y, r.Width, r.Height});
    }
}

// With 7 entries, spacing 120 and no top offset there are 3 rows: entry 0 sits at (-120, 120),
// entry 4 at (0, 0) and entry 6 at (-120, -120). The divisions are on integers, and y falls as the
// row number rises.
platform::Vec2 DropListPanel::CellPosition(int index, int entries, float offset, float topOffset) {
    const int rows = Rows(entries);
    const int row = index / Columns;
    const int column = index % Columns;
    return {offset * static_cast<float>(column - 1), offset * static_cast<float>(rows / 2 - row) - topOffset};
}

DropListPanel::DropListPanel(DropListPanelDef def)
    : _dropNoteTemplate(std::move(def.DropNoteTemplate)),
      _chest(def.Chest),
      _offset(CheckedOffset(def.Offset, 0, "cell spacing")),
      _topOffset(CheckedOffset(def.TopOffset, -MaxOffset, "top offset")) {}

void DropListPanel::Created() {
    if (!_chest) {
        platform::Log::Error("Drop list '{}' has no chest", Object().Path());
        return;
    }
    // A chest that has already synced is read directly, so the panel does not depend on an event
    // raised before it subscribed.
    if (_chest->IsSynced())
        Build();
    else
        SubscribeUntilDestroyed(_chest->OnSynced, [this] { Build(); });
}

void DropListPanel::Build() {
    // Old cells go first, so another OnSynced replaces the grid and does not add a second one over
    // it.
    for (DropNote* note : _notes) Object().GetScene().Destroy(note->Object());
    _notes.clear();
    _built = true;
    const auto& rewards = _chest->Rewards();
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) {
        const RewardsManager::RewardData& entry = rewards[static_cast<std::size_t>(i)];
        platform::SceneObject* cell =
            platform::Templates::Instantiate(Object().GetScene(), _dropNoteTemplate, &Object());
        DropNote* note = cell ? cell->GetComponent<DropNote>() : nullptr;
        // This covers both a template that gave no object and one whose root lacks a DropNote; in
        // the second case the stray object is destroyed. The loop stops because the remaining
        // cells would use the same template.
        if (!note) {
            platform::Log::Error("Drop list '{}': the cell template \"{}\" has no DropNote", Object().Path(),
                                 _dropNoteTemplate);
            if (cell) Object().GetScene().Destroy(*cell);
            return;
        }
        _notes.push_back(note);
        cell->SetName(platform::Format("{}:{}", cell->Name(), i));  // a path names each cell
        const RewardsManager::Parameter parameter = RewardsManager::ParameterOf(entry.Parameter);
        // A table entry without a reward still gets its percentage and its place, so the cells
        // after it keep their positions.
        if (entry.Reward) note->SetSprite(entry.Reward->GetDemoSprite(parameter));
        note->SetText(DropNote::PercentText(entry.Chance, _chest->DropChancesSum()));
        if (auto* rect = cell->GetComponent<platform::RectTransform>())
            rect->AnchoredPosition = CellPosition(i, n, _offset, _topOffset);
        if (entry.Reward)
            if (const auto color = entry.Reward->AmountColor())
                note->SetCount(platform::NumberFormat::FloatText(entry.Parameter), *color);
    }
}

void DropListPanel::Describe(platform::Description& d) const {
    d.Set("built", _built);
    d.Set("cells", static_cast<int>(_notes.size()));
    d.Set("rows", Rows(static_cast<int>(_notes.size())));
    d.Set("offset", _offset);
    d.Set("topOffset", _topOffset);
}

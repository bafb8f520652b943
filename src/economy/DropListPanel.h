#pragma once
// A chest's drop table as a grid of cells, three to a row in table order: each cell shows the
// reward's picture, its share of the table in whole percent (halves to the even neighbour) and,
// for an amount of a currency, the amount in the currency's colour. Built once the chest has
// read its table.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "values/SpriteRef.h"

namespace platform {
class Image;
class Label;
class SceneObject;
}  // namespace platform
class Chest;

struct DropNoteDef {
    platform::Image* ItemImage = nullptr;
    platform::Label* TextField = nullptr;   // the percentage
    platform::Label* CountField = nullptr;  // an amount
};

// One cell of a drop list. Both labels start disabled and show once set.
class DropNote : public platform::Component {
public:
    explicit DropNote(DropNoteDef def = {});

    // chance × 100 / sum, rounded to the nearest whole number (halves to even), then "%";
    // "0%" when the sum is 0 (or not a number).
    static std::string PercentText(float chance, float sum);

    void SetSprite(const SpriteRef& picture);
    void SetText(const std::string& text);
    void SetCount(const std::string& text, platform::Color color);

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    platform::Image* _itemImage = nullptr;
    platform::Label* _textField = nullptr;
    platform::Label* _countField = nullptr;
    bool _textSet = false;
    bool _countSet = false;
};

struct DropListPanelDef {
    std::string DropNoteTemplate = {};  // template of a cell, with a DropNote on its root
    ::Chest* Chest = nullptr;
    float Offset = 120;   // cell spacing, layout units, 0..MaxOffset
    float TopOffset = 0;  // how far the grid sits below the panel's centre, -MaxOffset..MaxOffset
};

class DropListPanel : public platform::Component {
public:
    static constexpr float MaxOffset = 10000;

    // The grid for n entries: three columns and n / 3 + 1 rows.
    static constexpr int Columns = 3;
    static int Rows(int entries) { return entries / Columns + 1; }
    // Where entry i of n sits: x = offset × (column − 1), y = offset × (rows / 2 − row) − topOffset.
    static platform::Vec2 CellPosition(int index, int entries, float offset, float topOffset);

    explicit DropListPanel(DropListPanelDef def);

    const std::vector<DropNote*>& Notes() const { return _notes; }
    bool IsBuilt() const { return _built; }

    void Created() override;
    void Describe(platform::Description& d) const override;

private:
    void Build();

    std::string _dropNoteTemplate;
    Chest* _chest = nullptr;
    float _offset;
    float _topOffset;
    std::vector<DropNote*> _notes;
    bool _built = false;
};

#pragma once
// Lays its shown children out in a grid of equal cells from the top left, row by row; hidden
// children take no cell, so a filtered list closes up. Runs late in the frame, after whatever
// added or hid children during it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct GridLayoutDef {
    platform::Vec2 CellSize{150, 190};  // UI units
    platform::Vec2 Spacing{16, 16};     // UI units between cells
    platform::Vec2 Padding{16, 16};     // UI units from the left and top edge
    int Columns = 5;                    // cells per row (1..100)
};

class GridLayout : public platform::Component {
public:
    static constexpr int LatePriority = 100;  // after the components that fill the grid

    explicit GridLayout(GridLayoutDef def = {});

    // Places the children now.
    void Arrange();
    int Arranged() const { return _arranged; }

    void LateFrame() override { Arrange(); }
    void Describe(platform::Description& d) const override;

private:
    platform::Vec2 _cellSize;
    platform::Vec2 _spacing;
    platform::Vec2 _padding;
    int _columns;
    int _arranged = 0;
};

/*
 * Walks the children in order and gives each active one that has a RectTransform the next cell,
 * overwriting its anchors, pivot, size and position. The constructor clamps the columns to at
 * least 1, which the division in Arrange relies on.
 */
#include "presentation/GridLayout.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

GridLayout::GridLayout(GridLayoutDef def)
    : _cellSize(def.CellSize),
      _spacing(def.Spacing),
      _padding(def.Padding),
      _columns(std::clamp(def.Columns, 1, 100)) {
    if (_columns != def.Columns)
        platform::Log::Warning("GridLayout: {} columns lie outside 1 to 100; using {}", def.Columns,
                               _columns);
    SetPriority(platform::Hook::LateFrame, LatePriority);
}

void GridLayout::Arrange() {
    int i = 0;
    for (platform::SceneNode* child : Node().Children()) {
        platform::SceneObject& object = child->Object();
        // A skipped child leaves i alone, so the next one takes its cell.
        if (object.IsDestroyed() || !object.ActiveSelf()) continue;
        auto* rect = object.GetComponent<platform::RectTransform>();
        if (!rect) continue;
        // With the default sizes and 5 columns, i = 7 gives row 1, column 2, and so x = 16 + 2 *
        // 166 = 348 and y = -16 - 206 = -222.
        const int row = i / _columns, column = i % _columns;
        rect->AnchorMin = rect->AnchorMax = {0, 1};
        rect->Pivot = {0, 1};
        rect->SizeDelta = _cellSize;
        rect->AnchoredPosition = {_padding.x + static_cast<float>(column) * (_cellSize.x + _spacing.x),
                                  -_padding.y - static_cast<float>(row) * (_cellSize.y + _spacing.y)};
        ++i;
    }
    _arranged = i;
}

void GridLayout::Describe(platform::Description& d) const {
    d.Set("columns", _columns);
    d.Set("arranged", _arranged);
}

// CResourceIconWidget: a 20 x 20 picture of one of the four stock resources (gold, horses,
// supplies, muskets) that the command panels place next to amounts; while the pointer rests
// on it a tooltip names the resource.
#pragma once

#include <cstdint>

#include "game/ui/shared/hint_icon_base.h"

class CPopupTextWindow;

class CResourceIconWidget final : public CHintIconBase {
 public:
  static constexpr int32_t kSize = 20;

  // Kind 0 gold, 1 horses, 2 supplies, 3 muskets; another kind shows the gold picture without
  // a tooltip text.
  CResourceIconWidget(widget* parent, uint32_t kind, CPoint point);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || CHintIconBase::IsKindOf(id); }
  // The kind's name in the tooltip, placed as the toolkit places tooltips.
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  uint32_t GetKind() const { return kind_; }
  CPopupTextWindow* GetTooltip() const { return tooltip_; }

  // The picture and the name of a kind ("" for another kind).
  static int32_t PictureOf(uint32_t kind);
  static const char* NameOf(uint32_t kind);

 private:
  CPopupTextWindow* tooltip_;
  uint32_t kind_;
};

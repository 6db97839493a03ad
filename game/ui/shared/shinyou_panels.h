// The required-trust panels beside the diplomacy commands: every proposal needs the trust
// (friendship) toward the other clan to reach its threshold. CRengouShinyouPanel lists the four
// levels of the coalition command, CGaikouShinyouPanel the seven proposals of the negotiation
// commands; each row carries a CShinyouHintIcon, the trust icon whose pop-up names "Trust"
// while the pointer is over it (other diplomacy screens use the icon alone). The panels read
// their values once a run, at the first initialisation of a panel of their class.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/shared/hint_icon_base.h"
#include "lib/owinsys/types/geometry.h"

class CPopupTextWindow;
class text_widget;

namespace widget_type {
inline constexpr int32_t kShinyouPanel = 193;
}  // namespace widget_type

class CShinyouHintIcon final : public CHintIconBase {
 public:
  static constexpr int32_t kImage = 29367;
  static constexpr int32_t kSize = 20;

  CShinyouHintIcon(widget* parent, int32_t x, int32_t y);
  CShinyouHintIcon(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  CShinyouHintIcon(widget* parent, CPoint point);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || CHintIconBase::IsKindOf(id); }
  // The pop-up says "Trust" beside the icon, kept on the screen.
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  CPopupTextWindow* GetPopup() const { return popup_; }

 private:
  CPopupTextWindow* popup_;
};

// The rows' common panel: a frame, the title, and per row a trust icon, the value and the
// proposal's name.
class CShinyouPanelBase : public widget {
 public:
  struct row_widgets {
    CShinyouHintIcon* icon = nullptr;
    text_widget* value = nullptr;
    text_widget* name = nullptr;
  };

  int32_t GetTypeId() const override { return widget_type::kShinyouPanel; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kShinyouPanel || widget::IsKindOf(id);
  }
  void Initialize() override;
  // Moves the panel to (52, 408) of the screen, whatever the screen's height.
  virtual void Reposition();

  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  const row_widgets& GetRow(int32_t i) const { return rows_[size_t(i)]; }
  text_widget* GetTitle() const { return title_; }

 protected:
  CShinyouPanelBase(widget* parent, const CRect& rect, CSize size, int32_t rows);
  // The row's name message and value (read at the class's first initialisation).
  virtual int32_t RowMessage(int32_t row) const = 0;
  virtual int32_t RowValue(int32_t row) = 0;

 private:
  std::vector<row_widgets> rows_;
  text_widget* title_ = nullptr;
};

class CRengouShinyouPanel final : public CShinyouPanelBase {
 public:
  static constexpr CSize kSize{372, 148};
  static constexpr int32_t kRows = 4;

  // At the rectangle's position.
  CRengouShinyouPanel(widget* parent, const CRect& rect);
  // The values of the class's rows, null before its first initialisation; Forget makes the
  // next first initialisation read the parameters again (tests).
  static const std::array<int32_t, kRows>* GetValues();
  static void ForgetValues();

 protected:
  int32_t RowMessage(int32_t row) const override;
  int32_t RowValue(int32_t row) override;
};

class CGaikouShinyouPanel final : public CShinyouPanelBase {
 public:
  static constexpr CSize kSize{312, 208};
  static constexpr int32_t kRows = 7;

  CGaikouShinyouPanel(widget* parent, const CRect& rect);
  static const std::array<int32_t, kRows>* GetValues();
  static void ForgetValues();

 protected:
  int32_t RowMessage(int32_t row) const override;
  int32_t RowValue(int32_t row) override;
};

// The rectangles the commands place the panels with: (52, screen height - 720 + 408), so the
// panel keeps its distance to the bottom edge (only the position is used).
CRect GetRengouShinyouPanelRect();
CRect GetGaikouShinyouPanelRect();

// The names other screens give the same widgets.
using CRengouInfoWidget = CRengouShinyouPanel;
using CTrustLegendWidget = CGaikouShinyouPanel;
using CKoushouPriceLegend = CGaikouShinyouPanel;
using CInfoIconWidget = CShinyouHintIcon;

// CTopBarInfo2: the top bar's information strip: the year and month, the crest and lord name
// of the clan the bar follows and that clan's six figures (gold, supplies, horses, muskets,
// innovation, labor), each beside an icon that names it in a tooltip; under the strip the
// tutorial's line. It draws nothing itself: the bar refreshes its pictures and labels each
// frame, and a label's text changes only when what it shows changed.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/hud/top_bar/top_bar_layout.h"
#include "game/ui/controls/transition_widget.h"

class CSeiryoku;
class framed_text_widget;
class hover_picture_widget;

// Where the tooltip of an icon goes: above the icon, at its left edge, kept on the screen;
// below it (24 px under its bottom) when there is no room above. Never at a negative
// coordinate, even on a screen smaller than the tooltip.
CPoint PlaceTopBarTooltip(CPoint iconAt, CSize iconSize, CSize tooltip, CSize screen);

class CTopBarInfo2 final : public transition_widget {
 public:
  explicit CTopBarInfo2(widget* parent);

  int32_t GetTypeId() const override { return top_bar::kInfoTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == top_bar::kInfoTypeId || transition_widget::IsKindOf(id);
  }
  // The pictures and labels; the player's clan when there is one, and the date.
  void Initialize() override;
  // Only a request that changes whether the strip is shown acts.
  void SetHidden(bool hidden) override;

  // The year and month when they changed; the tutorial line shown while the tutorial runs.
  void RefreshDate();
  // A valid clan's lord name and crest (when the name changed) and its lord corps' figures;
  // an invalid clan or corps leaves what is shown.
  void ShowClan(const CSeiryoku* clan);
  // The tutorial's text, word-wrapped unless 620 px (and a 242 px reserve) fit right of the
  // line.
  void SetTutorialText(const char* text);
  // The tooltip of icon i over the current game view, and its hiding.
  void ShowTooltip(std::int32_t icon);
  void HideTooltip();

  std::int32_t ShownYear() const { return shownYear_; }
  std::int32_t ShownMonth() const { return shownMonth_; }
  framed_text_widget* Label(std::int32_t index) const;
  hover_picture_widget* Icon(std::int32_t index) const;

 private:
  // Writes the label only when the value differs from the one it shows.
  void WriteFigure(std::int32_t label, std::int32_t value);
  void WriteLord(const CSeiryoku& clan);

  std::array<hover_picture_widget*, top_bar::kInfoIcons> icons_{};
  std::array<framed_text_widget*, top_bar::kInfoLabels> labels_{};
  std::array<std::int32_t, top_bar::kInfoLabels> shownValues_{};
  std::array<bool, top_bar::kInfoLabels> valueShown_{};
  std::int32_t shownYear_ = 0;
  std::int32_t shownMonth_ = 0;
};

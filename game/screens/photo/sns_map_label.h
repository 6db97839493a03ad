// CSnsMapLabel: one of the Advance Map's floating labels over an army on the march (its
// commander and crest), a march that ended in a rout or a defeat, or a base site with its
// owner's crest and the date it changed hands. CSnsMapLabelPool holds the photo mode's fixed
// set of labels with their draw elements made once; the label pass hands them out again
// every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/owinsys/types/geometry.h"

class CBushou;
class CButai;
class CGameDate;
class draw_element;
class image_element;
class text_element;

namespace sns_label {
inline constexpr std::int32_t kMarkerImage = 30145;
inline constexpr std::int32_t kTextColour = 15;
inline constexpr std::int32_t kTextStyle = 22;
// The styles of good news for the player (a site he took, a rout) and of bad news.
inline constexpr std::int32_t kGoodNewsStyle = 24;
inline constexpr std::int32_t kBadNewsStyle = 28;
inline constexpr char kRout[] = "Rout";
inline constexpr char kDefeat[] = "Defeat";
inline constexpr char kOccupy[] = "Occupy";
inline constexpr char kFall[] = "Fall";
}  // namespace sns_label

class CSnsMapLabel {
 public:
  enum Element : std::uint8_t { kMarker, kName, kResult, kDate, kCrest, kElementCount };

  CSnsMapLabel();
  ~CSnsMapLabel();
  CSnsMapLabel(CSnsMapLabel&&) noexcept;
  CSnsMapLabel& operator=(CSnsMapLabel&&) noexcept;

  void HideAll();
  // The commander's name and the clan's crest.
  void SetArmy(const CButai& army);
  // "Rout <name>" (style 28) when routed, else "Defeat <name>" (style 24), with the marker.
  void SetRout(const CBushou* officer, bool routed);
  // The site's name and crest; with a change date the date text and "Occupy <date>" (style
  // 24) when the player took it, else "<date> Fall" (style 28).
  void SetSite(const char* name, std::int32_t crest, bool takenByPlayer, const CGameDate* changed);
  // Moves every element to the anchor plus its offset.
  void SetAnchor(CPoint anchor);
  // Each shown element's layout, then its draw; Draw answers the elements drawn.
  void Prepare();
  std::int32_t Draw();

  bool IsShown(Element e) const { return shown_[e]; }
  // The element's text ("" for the pictures).
  std::string GetText(Element e) const;
  std::int32_t GetTextStyle(Element e) const { return styles_[e]; }
  std::int32_t GetCrest() const { return crest_; }
  CPoint GetAnchor() const { return anchor_; }

 private:
  void SetTextOf(Element e, const std::string& text, std::int32_t style);

  std::array<std::unique_ptr<draw_element>, kElementCount> elements_;
  std::array<bool, kElementCount> shown_{};
  std::array<std::int32_t, kElementCount> styles_{};
  std::int32_t crest_ = -1;
  CPoint anchor_{0, 0};
};

class CSnsMapLabelPool {
 public:
  // Makes capacity labels with their elements; false (and an empty pool) when it cannot.
  bool Create(std::int32_t capacity);
  void Release();
  bool IsCreated() const { return !labels_.empty(); }
  std::int32_t Capacity() const { return std::int32_t(labels_.size()); }

  // Every active label is free again.
  void ReturnAll() { active_ = 0; }
  // The next free label, now active; null when none is left.
  CSnsMapLabel* Take();
  std::int32_t ActiveCount() const { return active_; }
  CSnsMapLabel& Active(std::int32_t i) { return labels_[std::size_t(i)]; }
  const CSnsMapLabel& Active(std::int32_t i) const { return labels_[std::size_t(i)]; }

 private:
  std::vector<CSnsMapLabel> labels_;
  std::int32_t active_ = 0;
};

// CInfoPageKao: a card with an officer's portrait and two-line name beside a base on the
// strategy map. The host keeps two beside the corps relations page: the commander of the
// corps the base's corps targets, and of the corps it assists (mode 0 shows the base's own
// commander). Each card anchors at its officer's location and keeps clear of the linked page
// and of its sibling card.
#pragma once

#include <cstdint>

#include "game/screens/view/info/info_page_base.h"
#include "game/screens/view/info/info_page_table.h"

class CBushou;

namespace kao_page {

inline constexpr layout_rect kLabelRects[] = {{6, 77, 120, 40}};
inline constexpr label_record kLabelRecords[] = {{"", 12, 0}};
inline constexpr layout_rect kPictureRects[] = {{6, 4, 120, 70}};
inline constexpr std::int32_t kPictureIds[] = {-1};
inline constexpr InfoPageLayout kPage{{0, 0, 132, 121}, kLabelRects, kLabelRecords, {},
                                      kPictureRects,    kPictureIds};

inline constexpr std::int32_t kFaceStyle = 15;
// Face sizes: the own commander's, a related corps' commander's.
inline constexpr std::int32_t kOwnFaceSize = 3;
inline constexpr std::int32_t kRelatedFaceSize = 2;
// The gap kept to the linked page and the sibling, and the screen's margins for a move.
inline constexpr std::int32_t kGap = 20;
inline constexpr std::int32_t kTopMargin = 150;
inline constexpr std::int32_t kBottomMargin = 20;

// The modes: the base's own commander, the target corps', the assisted corps'.
enum class KaoMode : std::int32_t { kNone = -1, kOwn = 0, kTarget = 1, kAssist = 2 };

}  // namespace kao_page

class CInfoPageKao : public CInfoPageBase {
 public:
  explicit CInfoPageKao(widget* parent);

  void Initialize() override;
  // Given the subject base's screen point (as SetSubject hands it), the card goes beside its
  // officer's location instead: there by the base's placement rules, then clear of the
  // linked page and of the sibling card.
  void PlaceNear(CPoint point) override;

  void SetMode(kao_page::KaoMode mode) { mode_ = mode; }
  kao_page::KaoMode GetMode() const { return mode_; }
  void SetLinkedPage(CInfoPageBase* page) { linked_ = page; }
  void SetSibling(CInfoPageKao* card) { sibling_ = card; }

  // The officer the card shows for a base reference by its mode; null when it shows none.
  const CBushou* OfficerFor(const CEntityRef& subject) const;
  // Places the card beside the map position of its officer's location (mode 0: the base).
  void AnchorAtLocation();

  // Room for the card above the other (more than the top margin left) or below it.
  bool FitsAbove(const widget& other) const;
  bool FitsBelow(const widget& other) const;
  // The card at (x, y) and the other intersect.
  bool Overlaps(const widget& other, std::int32_t x, std::int32_t y) const;

  picture_widget* Face() const { return face_; }
  const CBushou* ShownOfficer() const { return officer_; }

 protected:
  // The officer by the mode for a base reference; without one the card hides.
  void Refresh(const CEntityRef& subject) override;

 private:
  // Moves the card off the other when they overlap, above or below it as there is room.
  void MoveClearOf(const widget& other, bool aboveFirst);

  kao_page::KaoMode mode_ = kao_page::KaoMode::kNone;
  CInfoPageBase* linked_ = nullptr;
  CInfoPageKao* sibling_ = nullptr;
  const CBushou* officer_ = nullptr;
  picture_widget* face_ = nullptr;
  // The subject base's screen point and the card's anchor of the last placement.
  CPoint basePoint_{0, 0};
  CPoint anchor_{0, 0};
  bool atLocation_ = false;
};

// The host's factories of the two cards: the target corps' card linked to the corps
// relations page, the assisted corps' card linked to that page and to the first card.
CInfoPageBase* MakeKaoTargetCard(widget* parent, const InfoPageArray& built);
CInfoPageBase* MakeKaoAssistCard(widget* parent, const InfoPageArray& built);

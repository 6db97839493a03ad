// CEventViewingDlg: the gallery's event viewer. It lists the 364 events of the event view
// table with the count of those seen; a seen event replays when its row is picked (with the
// faces of its year on the officers it shows), an unseen one keeps its title hidden and its
// row cannot be picked.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/records/event_entry.h"

class CStartupGuideBar;
class framed_text_widget;
class image_button;

namespace event_viewer {
inline constexpr std::int32_t kEntries = 364;
inline constexpr std::int32_t kGuide = 19958;

struct FaceOverride {
  std::int32_t officer;
  std::int32_t face;
};
struct YearFaceOverride {
  std::int32_t year;
  std::int32_t officer;
  std::int32_t face;
};
// The faces every replay shows; the eight officers are the ones whose faces a replay changes.
inline constexpr std::array<FaceOverride, 8> kBaseFaces = {{{338, 9500},
                                                            {362, 9504},
                                                            {298, 9506},
                                                            {453, 9512},
                                                            {515, 9517},
                                                            {591, 44},
                                                            {737, 30},
                                                            {770, 9527}}};
// Applied in order after the base faces, each from its year on (a later row wins).
inline constexpr std::array<YearFaceOverride, 10> kYearFaces = {{{1560, 338, 0},
                                                                 {1573, 362, 4},
                                                                 {1566, 298, 6},
                                                                 {1559, 453, 12},
                                                                 {1561, 515, 17},
                                                                 {1600, 298, 9507},
                                                                 {1600, 591, 9544},
                                                                 {1593, 737, 9530},
                                                                 {1550, 770, 27},
                                                                 {1576, 338, 9501}}};
}  // namespace event_viewer

// Plays an event through show with the faces of its year (-1: the base faces alone) on the
// eight officers, then gives them their own faces back. Officers the world lacks are skipped.
void PlayEventById(std::int32_t event, std::int32_t year,
                   const std::function<void(std::int32_t event)>& show);

// The event viewer's list: an information list of event entries with its own type.
class CEventViewingListCtrl final : public CListCtrl<CEventEntry> {
 public:
  using CListCtrl<CEventEntry>::CListCtrl;
};

class CEventViewingDlg final : public fade_dialog_base {
 public:
  // show plays an event (null: the map's event scene player).
  explicit CEventViewingDlg(std::function<void(std::int32_t event)> show = nullptr);
  ~CEventViewingDlg() override;

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || fade_dialog_base::IsKindOf(id);
  }
  void Initialize() override;
  void Finalize() override;
  void Update() override;

  // Replays the first selected event.
  void OnListActivate();

  CEventViewingListCtrl* List() const { return list_; }
  framed_text_widget* CountLabel() const { return count_; }
  image_button* BackButton() const { return back_; }
  const std::vector<std::unique_ptr<CEventEntry>>& Entries() const { return entries_; }

 private:
  std::function<void(std::int32_t)> show_;
  widget* frame_ = nullptr;
  image_button* back_ = nullptr;
  framed_text_widget* count_ = nullptr;
  CStartupGuideBar* guide_ = nullptr;
  CEventViewingListCtrl* list_ = nullptr;
  std::vector<std::unique_ptr<CEventEntry>> entries_;
  bool guideShown_ = false;
  bool built_ = false;
  bool replaying_ = false;
};

// CTerritoryHistoryScreen (toolkit type 479): the replay of the player's history after the
// game's end over the strategy map. The ending scene hands it one territory record after the
// other; each shows for five seconds with its date, a caption with the crest of the clan
// concerned, a marker at the place of the event and the outlines of the territory the
// player's clan held then (gained provinces and held ones in their own colours). The player
// can neither zoom nor scroll the map meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/map/region_border.h"
#include "game/screens/displays/territory_history_outlines.h"
#include "game/screens/event/event_layout.h"
#include "game/screens/event/event_letterbox.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/turn/game_state.h"

class frame_element;
class image_element;
class shape_element;
class text_element;

namespace game_view_type {
inline constexpr std::int32_t kTerritoryHistory = 479;
}  // namespace game_view_type

class CTerritoryHistoryScreen final : public CGameViewScreen {
 public:
  using Record = CGameState::OwnerRecord;
  static constexpr std::int32_t kFirstRecordMs = 4000;
  static constexpr std::int32_t kBarsMs = 4000;
  static constexpr std::int32_t kRecordMs = 5000;
  static constexpr std::int32_t kStopEffect = 40;

  CTerritoryHistoryScreen();
  ~CTerritoryHistoryScreen() override;

  int32_t GetTypeId() const override { return game_view_type::kTerritoryHistory; }
  bool IsKindOf(int32_t id) const override;
  void Initialize() override;
  void Finalize() override;
  void Update() override;
  void Draw() override;
  // No zoom and no scrolling during the replay.
  void OnMouseWheel(const input_event&) override {}
  void UpdateKeyCamera(double) override {}

  // The record to show next (from the next update on), its index, and whether it is the first.
  void SetRecord(const Record* record, std::int32_t index, bool first);
  // The history screen alive, or null.
  static CTerritoryHistoryScreen* Current();

  // ---- what the screen shows -----------------------------------------------------------
  const Record* CurrentRecord() const { return current_; }
  std::int32_t CurrentIndex() const { return currentIndex_; }
  const text_element* DateLabel() const { return dateLabel_.get(); }
  const text_element* CaptionLabel() const { return captionLabel_.get(); }
  const frame_element* CaptionFrame() const { return captionFrame_.get(); }
  const image_element* DateBackground() const { return dateBackground_.get(); }
  const image_element* Crest() const { return crest_.get(); }
  const image_element* Marker() const { return marker_.get(); }
  // The caption's alpha of the last update.
  std::int32_t CaptionAlpha() const { return captionAlpha_; }
  // How far the cinema bars are in, 0..1.
  float BarsPosition() const;
  const CEventLetterbox& Bars() const { return bars_; }
  // The line on the map from the record's origin to its place: screen points, shown while a
  // record with a crest is current over a stage.
  const shape_element* MapLine() const { return mapLine_.get(); }
  const HistoryOutlines& Outlines() const { return outlines_; }

 private:
  void StepBars(std::uint64_t now);
  void ShowNextRecord(std::uint64_t now);
  void WriteTexts();
  void PlaceCrestAndMarker();
  void PlaceMapLine();
  void BuildOutlines();
  void DrawOutlines();
  void ApplyCaptionFade(std::uint64_t elapsed);
  bool HasCrest() const { return current_ != nullptr && current_->value != -1; }

  std::unique_ptr<text_element> dateLabel_;
  std::unique_ptr<image_element> dateBackground_;
  std::unique_ptr<frame_element> captionFrame_;
  std::unique_ptr<text_element> captionLabel_;
  std::unique_ptr<image_element> crest_;
  std::unique_ptr<image_element> marker_;
  std::unique_ptr<shape_element> mapLine_;
  CEventLetterbox bars_;
  std::uint64_t openedAt_ = 0;
  std::uint64_t recordStart_ = 0;
  const Record* current_ = nullptr;
  const Record* next_ = nullptr;
  std::int32_t currentIndex_ = -1;
  std::int32_t nextIndex_ = 0;
  bool first_ = true;
  bool currentFirst_ = false;
  std::vector<std::uint8_t> borderBytes_;
  CBorderData borders_;
  HistoryProvinceLists provinces_;
  HistoryOutlines outlines_;
  std::int32_t barsCountdown_ = 0;
  std::uint64_t lastTick_ = 0;
  std::int32_t captionAlpha_ = 0;
};

// The territory history replay (see territory_history_screen.h).
#include "game/screens/displays/territory_history_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "engine/gfx/graphics_device.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/stage/map_effect_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/map_projection.h"
#include "game/resource/text_tables.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/map/map_ui_seams.h"
#include "game/world/clans/crest_pictures.h"
#include "game/world/clans/tenka_status.h"
#include "game/world/world.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/system/system_clock.h"

namespace {

// A box of the overlay in the 1280 x 720 design space centred on the screen.
struct HistoryPlace {
  // The corner counts from HistoryOrigin, not from the screen corner, so the origin is added at
  // each use.
  std::int32_t x, y, width, height;
};

constexpr HistoryPlace kHistoryDateBackgroundPlace{535, 149, 209, 34};
constexpr std::int32_t kHistoryDateBackgroundImage = 29960;
constexpr HistoryPlace kHistoryDateLabelPlace{570, 152, 140, 28};
constexpr HistoryPlace kHistoryCaptionFramePlace{415, 229, 449, 44};
constexpr std::int32_t kHistoryCaptionFrameImage = 29979;
constexpr HistoryPlace kHistoryCaptionLabelPlace{440, 236, 400, 28};
// "%s Eliminated" sits this much further right.
constexpr std::int32_t kHistoryEliminatedShift = 10;
constexpr HistoryPlace kHistoryCrestPlace{440, 241, 20, 20};
constexpr std::int32_t kHistoryCrestTextGap = 15;
constexpr std::int32_t kHistoryMarkerImage = 31194;
constexpr std::int32_t kHistoryMarkerSide = 32;
constexpr std::uint32_t kHistoryTextFlags = 44;
constexpr std::int32_t kHistoryTextColour = 15;
constexpr std::int32_t kHistoryTextEffect = 37;
constexpr std::uint32_t kHistoryProvinceBorderResource = 2423;
// A longer frame counts as 67 ms only, so a stall cannot make the bars jump: after a 500 ms pause
// the countdown falls by 67.
constexpr std::uint64_t kHistoryBarsStepLimitMs = 67;
constexpr std::int32_t kHistoryBarsFullAt = 2000;
constexpr std::int32_t kHistoryOpaqueAlpha = 128;
constexpr std::uint32_t kHistoryMapLineColour = 0xFFFFFFFFu;

constexpr const char* kHistoryCommenceText = "Commence!";
constexpr const char* kHistoryUnificationText = "Unification!";
constexpr const char* kHistoryPeaceText = "Land at Peace!";
constexpr const char* kHistoryEliminatedText = "%s Eliminated";

// Set by Initialize and not by the constructor. Finalize and the destructor clear it only while it
// points to their own object, so an older screen going away does not unregister a newer one.
CTerritoryHistoryScreen* g_historyScreen = nullptr;

// Half the spare space on each axis: 1920 x 1080 gives (320, 180). On a screen smaller than the
// design space the offset turns negative, and the overlay stays centred with its edges cut off.
CPoint HistoryOrigin() {
  const ScreenSizeRecord screen = GetScreenSize();
  return {(screen.width - 1280) / 2, (screen.height - 720) / 2};
}

std::unique_ptr<text_element> MakeHistoryLabel(const HistoryPlace& place, CPoint origin) {
  auto label = std::make_unique<text_element>(
      "", float(origin.x + place.x), float(origin.y + place.y), float(place.width),
      float(place.height), kHistoryTextFlags, kHistoryTextColour);
  label->SetColours(kHistoryTextColour, kHistoryTextEffect, kHistoryTextEffect, kHistoryTextColour);
  label->SetHidden(true);
  return label;
}

std::unique_ptr<image_element> MakeHistoryPicture(std::int32_t image, const HistoryPlace& place,
                                                  CPoint origin) {
  auto picture = std::make_unique<image_element>(image);
  picture->SetPosition(float(origin.x + place.x), float(origin.y + place.y));
  picture->SetSize(place.width, place.height);
  return picture;
}

// Measured with the flags the labels are made with, so that the width fits the caption as drawn;
// without an app it is 0.
std::int32_t HistoryTextWidth(const char* text) {
  od3d_app* app = od3d_app::GetInstance();
  if (app == nullptr) return 0;
  TextSize size;
  app->MeasureText(text, &size, kHistoryTextFlags);
  return size.cx;
}

}  // namespace

CTerritoryHistoryScreen::CTerritoryHistoryScreen() {
  const CPoint origin = HistoryOrigin();
  dateBackground_ =
      MakeHistoryPicture(kHistoryDateBackgroundImage, kHistoryDateBackgroundPlace, origin);
  dateBackground_->SetHidden(true);
  dateLabel_ = MakeHistoryLabel(kHistoryDateLabelPlace, origin);
  captionFrame_ = std::make_unique<frame_element>(
      kHistoryCaptionFrameImage,
      CPoint(origin.x + kHistoryCaptionFramePlace.x, origin.y + kHistoryCaptionFramePlace.y),
      kHistoryCaptionFramePlace.width, kHistoryCaptionFramePlace.height, false);
  captionFrame_->SetHidden(true);
  captionLabel_ = MakeHistoryLabel(kHistoryCaptionLabelPlace, origin);
  // The crest picture shows (it has no picture until a record gives one).
  crest_ = MakeHistoryPicture(-1, kHistoryCrestPlace, origin);
  marker_ = MakeHistoryPicture(kHistoryMarkerImage, {0, 0, kHistoryMarkerSide, kHistoryMarkerSide},
                               {0, 0});
  marker_->SetHidden(true);
  // Two blank points, so that mapLine_ is never null; PlaceMapLine puts a new shape in its place
  // on each update that shows a line.
  mapLine_ = std::make_unique<shape_element>(shape_kind::lines, std::vector<shape_point>(2));
  mapLine_->SetHidden(true);
}

CTerritoryHistoryScreen::~CTerritoryHistoryScreen() {
  if (g_historyScreen == this) g_historyScreen = nullptr;
}

bool CTerritoryHistoryScreen::IsKindOf(int32_t id) const {
  return id == game_view_type::kTerritoryHistory || id == game_view_type::kGameView ||
         CScreenBase::IsKindOf(id);
}

CTerritoryHistoryScreen* CTerritoryHistoryScreen::Current() { return g_historyScreen; }

void CTerritoryHistoryScreen::Initialize() {
  CGameViewScreen::Initialize();
  g_historyScreen = this;
  // The replay starts without provinces, so a screen initialised again does not carry over the
  // territory of an earlier run.
  provinces_ = {};
  bars_.Setup(kEventModeCinematic);
  bars_.SetProgress(0.0f, false);
  barsCountdown_ = kBarsMs;
  openedAt_ = lastTick_ = GetTimeMs();
  // The effect number equals CLoadingWindow::kShownEffect, so this also covers the effect that
  // window starts on the map.
  if (CStageRoot* root = GetStageRoot(); root != nullptr && root->Effects().IsInitialized())
    root->Effects().StopAllOfKind(kStopEffect);
}

void CTerritoryHistoryScreen::Finalize() {
  if (g_historyScreen == this) g_historyScreen = nullptr;
  borderBytes_.clear();
  borders_ = {};
  outlines_ = {};
  bars_.Release();
  CGameViewScreen::Finalize();
}

// Only notes the record; Update takes it over. The pointer is kept, not a copy, so the record must
// stay alive while it is shown, and a second call before the next update replaces the first.
void CTerritoryHistoryScreen::SetRecord(const Record* record, std::int32_t index, bool first) {
  next_ = record;
  nextIndex_ = index;
  first_ = first;
}

// A countdown of 4000 gives 0, 3000 gives 0.5, and 2000 or less gives 1, so the bars slide in
// during the first half of the countdown and then stand still.
float CTerritoryHistoryScreen::BarsPosition() const {
  if (barsCountdown_ <= kHistoryBarsFullAt) return 1.0f;
  return 1.0f - float(barsCountdown_ - kHistoryBarsFullAt) / float(kHistoryBarsFullAt);
}

void CTerritoryHistoryScreen::StepBars(std::uint64_t now) {
  const std::uint64_t dt = std::min(now - lastTick_, kHistoryBarsStepLimitMs);
  lastTick_ = now;
  if (barsCountdown_ > 0)
    barsCountdown_ = std::max<std::int32_t>(0, barsCountdown_ - std::int32_t(dt));
  bars_.SetProgress(BarsPosition(), false);
}

void CTerritoryHistoryScreen::Update() {
  CGameViewScreen::Update();
  const std::uint64_t now = GetTimeMs();
  StepBars(now);
  // Holds back the first record only, until four seconds after opening; once current_ is set, a
  // later record is taken at the next update.
  if (current_ == nullptr && now - openedAt_ < std::uint64_t(kFirstRecordMs)) return;
  // Compared by address: handing in the record already shown neither restarts its clock nor
  // rebuilds its outlines.
  if (next_ != nullptr && next_ != current_) ShowNextRecord(now);
  // A record no longer in use gets no outlines, map line or fade step, while the other elements
  // keep their last state.
  if (current_ == nullptr || !current_->IsInUse()) {
    mapLine_->SetHidden(true);
    return;
  }
  DrawOutlines();
  PlaceMapLine();
  ApplyCaptionFade(now - recordStart_);
}

// The order matters: current_ must be set before the helpers, which read it, and WriteTexts must
// run before PlaceCrestAndMarker, which measures the new caption.
void CTerritoryHistoryScreen::ShowNextRecord(std::uint64_t now) {
  recordStart_ = now;
  current_ = next_;
  currentIndex_ = nextIndex_;
  currentFirst_ = first_;
  WriteTexts();
  BuildOutlines();
  PlaceCrestAndMarker();
  // From the first record on the bars stand fully in, from this frame on.
  if (currentFirst_) {
    barsCountdown_ = 0;
    bars_.SetProgress(BarsPosition(), false);
  }
}

void CTerritoryHistoryScreen::WriteTexts() {
  char date[32];
  std::snprintf(date, sizeof date, "%d %s", int(current_->date.year),
                GetMonthAbbrev(current_->date.month));
  dateLabel_->SetText(date);
  dateBackground_->SetHidden(false);
  const CPoint origin = HistoryOrigin();
  std::string caption;
  std::int32_t x = kHistoryCaptionLabelPlace.x;
  // A record without a crest keeps its date but gets an empty caption and no frame. With a crest,
  // being first is tested before being last, so a single record that is both reads "Commence!".
  if (HasCrest()) {
    if (currentFirst_) {
      caption = kHistoryCommenceText;
    } else if (current_->last != 0) {
      caption = GetTenkaStatus(nullptr, false) == TenkaStatus::Unified ? kHistoryUnificationText
                                                                       : kHistoryPeaceText;
    } else {
      char text[64];
      // A long name is cut so that the whole text fits in 63 characters and its end mark.
      std::snprintf(text, sizeof text, kHistoryEliminatedText, current_->text);
      caption = text;
      x += kHistoryEliminatedShift;
    }
  }
  captionLabel_->SetPosition(float(origin.x + x), float(origin.y + kHistoryCaptionLabelPlace.y));
  captionLabel_->SetText(caption.c_str());
  captionFrame_->SetHidden(!HasCrest());
}

void CTerritoryHistoryScreen::PlaceCrestAndMarker() {
  if (!HasCrest()) {
    crest_->SetHidden(true);
    marker_->SetHidden(true);
    return;
  }
  const CPoint origin = HistoryOrigin();
  const std::int32_t width = HistoryTextWidth(captionLabel_->GetText());
  crest_->SetImage(current_->value + kCrestPictureBase);
  crest_->SetSize(kHistoryCrestPlace.width, kHistoryCrestPlace.height);
  // Puts the crest left of a caption centred in its label: a text width of 100 gives x = 440 + 150
  // - 15 = 575 from the origin, 15 before the text at 590. The shift of an elimination caption is
  // not part of this sum.
  crest_->SetPosition(float(origin.x + kHistoryCrestPlace.x +
                            (kHistoryCaptionLabelPlace.width - width) / 2 - kHistoryCrestTextGap),
                      float(origin.y + kHistoryCrestPlace.y));
  crest_->SetHidden(false);
  // The marker stands over the event's place on the map; without a stage there is none.
  CStageRoot* root = GetStageRoot();
  marker_->SetHidden(root == nullptr);
  if (root == nullptr) return;
  const MapPoint place{std::int32_t(current_->first[0]), std::int32_t(current_->first[1])};
  const Vector4 world = MapPointToWorld(root->Render(), place, true);
  const CPoint at = GetMapUiSeams().WorldToScreen({world.x, world.y, world.z});
  marker_->SetPosition(float(at.x - kHistoryMarkerSide / 2), float(at.y - kHistoryMarkerSide / 2));
}

void CTerritoryHistoryScreen::PlaceMapLine() {
  // The line follows the camera; without a stage or a crest there is none.
  CStageRoot* root = GetStageRoot();
  // The hidden flag doubles as the guard for the code below, which uses root and current_ without
  // testing them again.
  mapLine_->SetHidden(root == nullptr || !HasCrest());
  if (mapLine_->IsHidden()) return;
  const auto onScreen = [root](const std::uint32_t(&point)[2]) {
    const Vector4 world =
        MapPointToWorld(root->Render(), {std::int32_t(point[0]), std::int32_t(point[1])}, true);
    return GetMapUiSeams().WorldToScreen({world.x, world.y, world.z});
  };
  const CPoint from = onScreen(current_->second);
  const CPoint to = onScreen(current_->first);
  mapLine_ = std::make_unique<shape_element>(
      shape_kind::lines, std::vector<shape_point>{{from.x, from.y, kHistoryMapLineColour},
                                                  {to.x, to.y, kHistoryMapLineColour}});
}

void CTerritoryHistoryScreen::BuildOutlines() {
  // Cleared before anything can fail, so no outlines of the record before remain. Each early
  // return also leaves provinces_ as it was, so the next record that loads is compared with the
  // last one that did.
  outlines_ = {};
  borderBytes_.clear();
  borders_ = {};
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  void* data = nullptr;
  std::uint32_t size = 0;
  // A missing or damaged file leaves the record without outlines.
  if (!CDataFileLoader::LoadFile(kHistoryProvinceBorderResource, &data, &size) || data == nullptr)
    return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copied into a member so that the bytes last as long as borders_, which is loaded from them.
  borderBytes_.assign(bytes, bytes + size);
  if (!borders_.Load(borderBytes_)) return;
  outlines_ = BuildHistoryOutlines(borders_, current_->clans,
                                   state != nullptr ? state->GetPlayerSeiryoku() : nullptr,
                                   provinces_, currentFirst_);
}

void CTerritoryHistoryScreen::DrawOutlines() {
  COutlineRibbonBatch* batch = CGameViewScreen::Outlines();
  if (batch == nullptr) return;
  batch->Begin();
  const std::int32_t count = std::int32_t(outlines_.rings.size());
  std::vector<MapPoint> points;
  for (std::int32_t i = 0; i < count; ++i) {
    // Runs from the last ring back to the first, so held rings are added before gained ones. With
    // group ends 1 and 3 the rings go in as 2, 1, 0 with colour rows 5, 5, 6.
    const std::int32_t ring = count - 1 - i;
    points.clear();
    for (const BorderPoint& p : outlines_.rings[std::size_t(ring)].points)
      points.push_back({p.x, p.y});
    batch->AddOutline(points, outlines_.ColourRow(ring));
  }
  batch->End();
}

// The alpha rises from 0 to 128 over the first 500 ms (250 ms gives 64), holds until 4500 and
// falls to 0 by 5000 (4750 ms gives 64). From 5000 on no branch applies and it stays 0 until
// another record restarts the clock.
void CTerritoryHistoryScreen::ApplyCaptionFade(std::uint64_t elapsed) {
  const double e = double(elapsed);
  std::int32_t alpha = 0;
  if (elapsed < 500) {
    alpha = std::int32_t(std::floor(e * 0.256 + 0.5));
  } else if (elapsed < 4500) {
    if (elapsed < 1500) {
      // The texts do not fade: they switch on once the frame has reached full alpha and off when
      // it begins to fall.
      dateLabel_->SetHidden(false);
      captionLabel_->SetHidden(false);
    }
    alpha = kHistoryOpaqueAlpha;
  } else if (elapsed < 5000) {
    dateLabel_->SetHidden(true);
    captionLabel_->SetHidden(true);
    alpha = kHistoryOpaqueAlpha - std::int32_t(std::floor(128.0 / 500.0 * (e - 4500.0) + 0.5));
  }
  captionAlpha_ = alpha;
  captionFrame_->SetAlpha(std::uint8_t(alpha));
  if (HasCrest()) {
    crest_->SetAlpha(std::uint8_t(alpha));
    marker_->SetAlpha(std::uint8_t(alpha));
  }
}

// The list order is the drawing order, with the bars before it, so the crest and the marker come
// after the caption and the map line comes before everything else in the list.
void CTerritoryHistoryScreen::Draw() {
  bars_.Draw();
  for (draw_element* element :
       {static_cast<draw_element*>(mapLine_.get()),
        static_cast<draw_element*>(dateBackground_.get()),
        static_cast<draw_element*>(dateLabel_.get()),
        static_cast<draw_element*>(captionFrame_.get()),
        static_cast<draw_element*>(captionLabel_.get()), static_cast<draw_element*>(crest_.get()),
        static_cast<draw_element*>(marker_.get())}) {
    if (element->IsHidden()) continue;
    element->Layout(nullptr);
    element->Draw();
  }
  // Sends out the queued 2D drawing before the base class starts its own.
  if (obgl::CDX9GraphicsDevice* device = GetUiDevice()) device->Flush2DBatch();
  CGameViewScreen::Draw();
}

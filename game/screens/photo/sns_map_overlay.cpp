/*
 * Runs the map side of the photo mode in one of two kinds. The creation kind turns the border data
 * and the world's periods into rings once at opening, feeds them to the ribbon batch on Update and
 * draws them in PreDraw. The advance kind makes a label pool at opening, places the labels afresh
 * on Update and draws them in Draw. Both change the camera, and Close undoes what the current
 * kind_ did, so each opening starts with Close and a failed creation opening ends with it once
 * kind_ is set.
 */
#include "game/screens/photo/sns_map_overlay.h"

#include <cmath>
#include <cstdint>

#include "game/army/butai.h"
#include "game/core/param_table.h"
#include "game/map/overlay/map_overlay_set.h"
#include "game/map/overlay/outline_ribbon_batch.h"
#include "game/map/stage/stage_root.h"
#include "game/screens/mapplate/map_plate_host.h"
#include "game/screens/photo/sns_legend_panel.h"
#include "game/screens/view/game_view_screen.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_graph.h"
#include "game/world/map/site_history.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/archive/data_file_loader.h"

namespace {

// How far from the camera a labelled object may lie at zoom levels 0..5 (0: no limit).
constexpr std::array<float, 6> kSnsLabelReach = {200.0f, 200.0f, 200.0f, 500.0f, 0.0f, 0.0f};
// Labels draw at zoom levels 0..3 only.
constexpr std::int32_t kSnsLastLabelZoomLevel = 3;
// Anchors stand this high over the ground; a crowded label moves a line.
constexpr float kSnsLabelLift = 3.0f;
constexpr std::int32_t kSnsLabelLine = 21;

// Null without a stage root or a device, which callers take as running without graphics.
CDeviceObjectRegistry* SnsStageRegistry() {
  CStageRoot* root = GetStageRoot();
  return root != nullptr && root->GetDevice() != nullptr ? root->DeviceRegistry() : nullptr;
}

CMapCameraController* SnsViewCamera() {
  CGameViewScreen* view = CGameViewScreen::Current();
  return view != nullptr ? &view->GetActiveCamera() : nullptr;
}

float SnsDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The labels' placement of one frame: the anchors placed so far and the map's answers.
class SnsLabelPlacer {
 public:
  // The eye and the zoom level are read once, so one placer serves one frame. A level outside 0..5
  // counts as having no reach limit.
  SnsLabelPlacer(IMapPlateHost& host, float nearSquared)
      : host_(host), nearSquared_(nearSquared), eye_(host.CameraEye()) {
    const std::int32_t level = host.ZoomLevel();
    reach_ = level >= 0 && level < std::int32_t(kSnsLabelReach.size())
                 ? kSnsLabelReach[std::size_t(level)]
                 : 0.0f;
  }

  // The world position is near enough and in view.
  bool Sees(const Vector4& at) {
    // The cheap distance test goes first. Callers ask before taking a label, so objects out of
    // view use up none of the pool.
    if (reach_ > 0.0f && SnsDistance(at, eye_) > reach_) return false;
    return host_.InFrustum(at);
  }
  // Counts placed anchors by ground distance, leaving height out. The limit is compared with the
  // squared distance as it stands: a value of 100 means closer than 10 units.
  std::int32_t Crowding(const Vector4& at) const {
    std::int32_t near = 0;
    for (const Vector4& p : placed_) {
      const float dx = p.x - at.x, dz = p.z - at.z;
      if (dx * dx + dz * dz < nearSquared_) ++near;
    }
    return near;
  }
  // An army's or a march's anchor: one line lower per crowding anchor; it joins the placed.
  CPoint PlaceStacked(Vector4 at) {
    at.y += kSnsLabelLift;
    // Counted before this anchor joins, or it would count itself. An anchor with two others near
    // it lands 2 * 21 = 42 pixels lower.
    const std::int32_t near = Crowding(at);
    placed_.push_back(at);
    CPoint screen = host_.WorldToScreen(at);
    screen.y += kSnsLabelLine * near;
    return screen;
  }
  // A site's anchor: one line higher when any placed anchor is near.
  CPoint PlaceSite(Vector4 at) {
    at.y += kSnsLabelLift;
    CPoint screen = host_.WorldToScreen(at);
    // The shift is one line however many anchors are near, and the site is not added to placed_,
    // so sites do not push each other.
    if (Crowding(at) > 0) screen.y -= kSnsLabelLine;
    return screen;
  }

 private:
  IMapPlateHost& host_;
  float nearSquared_;
  Vector4 eye_;
  float reach_ = 0.0f;
  std::vector<Vector4> placed_;
};

const char* SnsSiteName(const CMapGraphElement& element) {
  const CKyoten* base = element.GetKyoten();
  return base != nullptr ? base->GetNameText() : "";
}

}  // namespace

// The ends are running totals, and the first one above the ring names its period. With ends {3, 3,
// 7, 0, 0} ring 2 gives 0 and ring 3 gives 2, since period 1 added no rings. The zeros of unused
// periods cannot match, and a ring past all ends falls back to 0.
std::int32_t CreationRingColour(std::int32_t ring, const std::array<std::int32_t, 5>& ends) {
  for (std::int32_t k = 0; k < std::int32_t(ends.size()); ++k)
    if (ends[std::size_t(k)] > ring) return k;
  return 0;
}

CSnsMapOverlay::CSnsMapOverlay() = default;

CSnsMapOverlay::~CSnsMapOverlay() { Close(); }

// True does not mean that batch_ exists: without a device it stays null, and the feeding and
// drawing code tests for that.
bool CSnsMapOverlay::RegisterBatch() {
  CDeviceObjectRegistry* registry = SnsStageRegistry();
  // Without a stage device (headless) there is nothing to draw into: the territories are
  // built and fed all the same.
  if (registry == nullptr) return true;
  batch_ = std::make_unique<COutlineRibbonBatch>(GetStageRoot()->GetDevice());
  if (registry->Add(batch_.get()) < 0) {
    batch_.reset();
    return false;
  }
  batchRegistered_ = true;
  return true;
}

// The registry was given the bare pointer, so the batch is taken out of it before it is destroyed.
void CSnsMapOverlay::ReleaseBatch() {
  if (batchRegistered_)
    if (CDeviceObjectRegistry* registry = SnsStageRegistry()) registry->Remove(batch_.get());
  batchRegistered_ = false;
  batch_.reset();
}

bool CSnsMapOverlay::OpenCreation(CSnsLegendPanel* legend) {
  Close();
  // A failure here needs no Close, because kind_ is still none and the camera is untouched. From
  // the next line on, failures go through Close.
  if (!RegisterBatch()) return false;
  kind_ = Kind::kCreation;
  if (CGameState* state = GetGameState()) {
    // Saved before the move to the overview, so that the pop in Close brings back the player's
    // view. cameraPushed_ keeps push and pop in pairs.
    state->PushCameraState();
    cameraPushed_ = true;
  }
  if (CMapCameraController* camera = SnsViewCamera()) {
    camera->StopMove();
    camera->StartMoveToZoomLevelHere(sns_overlay::kCameraMoveMs, sns_overlay::kOverviewZoomLevel,
                                     false, false, false);
    camera->SetLocked(true);
  }
  void* data = nullptr;
  std::uint32_t size = 0;
  if (!CDataFileLoader::LoadFile(sns_overlay::kBorderResource, &data, &size) || data == nullptr) {
    Close();
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied into a member that lives as long as borders_; Close resets borders_
  // before it clears them.
  borderBytes_.assign(bytes, bytes + size);
  if (!borders_.Load(borderBytes_)) {
    Close();
    return false;
  }
  BuildPeriods(legend);
  return true;
}

// Having no world or no periods is not a failure: the creation kind stays open with no rings to
// show.
void CSnsMapOverlay::BuildPeriods(CSnsLegendPanel* legend) {
  const CWorld* world = GetWorld();
  if (world == nullptr) return;
  periods_ = BuildCreationPeriods(*world);
  // No snapshot: no territories, and the legend keeps what it shows.
  if (periods_.empty()) return;
  if (legend != nullptr) {
    for (std::size_t j = 0; j < periods_.size(); ++j)
      legend->SetEntry(std::int32_t(j), periods_[j].date.year, periods_[j].date.month);
    legend->SetCount(std::int32_t(periods_.size()));
  }
  // A period's provinces are split into connected groups, and each group's outlines are added to
  // rings_. The end is stored for a period without provinces too: 3 rings, none, then 4 give 3, 3,
  // 7, which CreationRingColour relies on.
  for (std::size_t j = 0; j < periods_.size() && j < periodEnds_.size(); ++j) {
    if (!periods_[j].provinces.empty())
      for (const std::vector<std::int32_t>& group :
           GroupConnectedProvinces(borders_, periods_[j].provinces))
        BuildRegionOutlines(borders_, group, rings_, false);
    periodEnds_[j] = std::int32_t(rings_.size());
  }
}

void CSnsMapOverlay::OpenAdvance() {
  Close();
  kind_ = Kind::kAdvance;
  if (CMapCameraController* camera = SnsViewCamera()) camera->SetZoomOutLimit(true);
  // Without labels the photo mode works all the same.
  labels_.Create(sns_overlay::kLabelCapacity);
}

// May be called in any state, also twice: the camera is touched only for the kind that is open,
// and kind_ is reset last because the branches read it.
void CSnsMapOverlay::Close() {
  if (kind_ == Kind::kCreation) {
    ReleaseBatch();
    if (cameraPushed_)
      if (CGameState* state = GetGameState())
        state->PopCameraState(sns_overlay::kCameraMoveMs, false);
    if (CMapCameraController* camera = SnsViewCamera()) camera->SetLocked(false);
  } else if (kind_ == Kind::kAdvance) {
    if (CMapCameraController* camera = SnsViewCamera()) camera->SetZoomOutLimit(false);
  }
  cameraPushed_ = false;
  labels_.Release();
  rings_.clear();
  rings_.shrink_to_fit();
  periods_.clear();
  periodEnds_.fill(0);
  lastFeed_.clear();
  borders_ = {};
  borderBytes_.clear();
  borderBytes_.shrink_to_fit();
  kind_ = Kind::kNone;
}

void CSnsMapOverlay::Update() {
  if (kind_ == Kind::kCreation) FeedTerritories();
  if (kind_ == Kind::kAdvance) PlaceLabels();
}

// Runs on each Update of the creation kind, whether or not the camera is far enough away for the
// territories to show. Begin and End must stay paired, so the early return comes before Begin.
void CSnsMapOverlay::FeedTerritories() {
  lastFeed_.clear();
  if (borderBytes_.empty() || rings_.empty()) return;
  if (batch_ != nullptr) batch_->Begin();
  std::vector<MapPoint> points;
  const std::int32_t total = std::int32_t(rings_.size());
  for (std::int32_t i = 0; i < total; ++i) {
    // Rings go in from last to first: with 7 rings the order is 6 down to 0, so the first period's
    // outlines are added last.
    const std::int32_t ring = total - 1 - i;
    const std::int32_t colour = CreationRingColour(ring, periodEnds_);
    // Noted before the batch test, so the feed order is recorded without a device as well.
    lastFeed_.emplace_back(ring, colour);
    if (batch_ == nullptr) continue;
    points.clear();
    for (const BorderPoint& p : rings_[std::size_t(ring)].points) points.push_back({p.x, p.y});
    batch_->AddOutline(points, std::uint32_t(colour));
  }
  if (batch_ != nullptr) batch_->End();
}

// A test distance of 0 or more replaces the camera's; a negative one means that none is set.
double CSnsMapOverlay::CameraDistance() const {
  if (testDistance_ >= 0.0) return testDistance_;
  const CMapCameraController* camera = SnsViewCamera();
  return camera != nullptr ? camera->GetDistance() : 0.0;
}

bool CSnsMapOverlay::ShowsTerritories() const {
  return kind_ == Kind::kCreation && !rings_.empty() &&
         CameraDistance() > sns_overlay::kTerritoryMinDistance;
}

// Draws what the last Update fed. The overlay set is needed for its plain colour shader, so
// without it or the stage nothing is drawn.
void CSnsMapOverlay::PreDraw() {
  if (!ShowsTerritories() || batch_ == nullptr || !batchRegistered_ || batch_->QuadCount() == 0)
    return;
  CStageRoot* root = GetStageRoot();
  CMapOverlaySet* set = GetMapOverlaySet();
  if (root == nullptr || set == nullptr) return;
  batch_->Draw(root->Render().FrameState(), set->Shaders().plainColour);
}

void CSnsMapOverlay::PlaceLabels() {
  // Done before the checks below, so that an early return leaves no labels of the last frame for
  // Draw.
  labels_.ReturnAll();
  const CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (!labels_.IsCreated() || state == nullptr) return;
  IMapPlateHost& host = host_ != nullptr ? *host_ : GetGameMapPlateHost();
  SnsLabelPlacer placer(host, float(GetParam(ParamId::SHINGUNZU_NEAR_DISTANCE)));
  const AdvanceTrails trails = SplitAdvanceTrails(*world);
  const CGameDate& today = state->GetCurrentDate();

  // Armies on the march first, then the marches that ended, then the sites.
  for (CMapObject* object : state->MapObjectList) {
    // The order of the three passes sets who gets labels when the pool runs short, and lets later
    // anchors give way to earlier ones. An army needs a commander on a moving trail and must be
    // shown on the map.
    if (object == nullptr || !object->IsButai()) continue;
    const auto& unit = static_cast<const CButai&>(*object);
    const CBushou* commander = unit.GetCommander();
    if (commander == nullptr || !IsOnMovingTrail(trails, commander) || !host.IsUnitShown(unit))
      continue;
    const Vector4 at = host.MapPointToWorld(unit.GetPosition());
    if (!placer.Sees(at)) continue;
    CSnsMapLabel* label = labels_.Take();
    if (label == nullptr) break;
    label->SetArmy(unit);
    label->SetAnchor(placer.PlaceStacked(at));
  }
  const std::int32_t oldDays = GetParam(ParamId::SHINGUNZU_INFORMATION_OLD);
  for (CMarchTrail* trail : trails.finished) {
    if (trail->GetLeadOfficer() == nullptr || !IsRecentAdvanceTrail(*trail, today, oldDays))
      continue;
    const Vector4 at = host.MapPointToWorld(*trail->GetPoint(0));
    if (!placer.Sees(at)) continue;
    CSnsMapLabel* label = labels_.Take();
    // The pool is empty, so going on with this pass would place nothing more.
    if (label == nullptr) break;
    // Relation 0 to the player selects the "Rout" wording; any other value gives "Defeat".
    label->SetRout(trail->GetLeadOfficer(), trail->GetRelationToPlayer() == 0);
    label->SetAnchor(placer.PlaceStacked(at));
  }
  const CSeiryoku* player = state->GetPlayerSeiryoku();
  // Site histories are read by rising id until the first null. The validity test must stay ahead
  // of the use of GetElement, which is dereferenced without a check.
  for (std::int32_t id = 0;; ++id) {
    CSiteHistory* history = world->GetSiteHistory(id);
    if (history == nullptr) break;
    if (!history->IsValid() || history->IsOld()) continue;
    const CMapGraphElement& site = *history->GetElement();
    const Vector4 at = host.MapPointToWorld(site.mapPoint);
    if (!placer.Sees(at)) continue;
    CSnsMapLabel* label = labels_.Take();
    if (label == nullptr) break;
    const SiteOwnerChange change = FindSiteOwnerChange(*history);
    // The new owner is matched to the player by crest picture. Without a player this is false, and
    // a dated change reads as "Fall".
    const bool taken = player != nullptr && player->GetKamonPictureId(0) == change.crest;
    label->SetSite(SnsSiteName(site), change.crest, taken, change.changed ? &change.date : nullptr);
    label->SetAnchor(placer.PlaceSite(at));
  }
  // Left to the end, when texts and anchors of all active labels are final.
  for (std::int32_t i = 0; i < labels_.ActiveCount(); ++i) labels_.Active(i).Prepare();
}

// Placement in Update does not look at this zoom limit; past level 3 the placed labels are simply
// not drawn and the count stays 0. The count is of labels, not of their elements.
void CSnsMapOverlay::Draw() {
  drawnLabels_ = 0;
  if (kind_ != Kind::kAdvance) return;
  IMapPlateHost& host = host_ != nullptr ? *host_ : GetGameMapPlateHost();
  if (host.ZoomLevel() > kSnsLastLabelZoomLevel) return;
  for (std::int32_t i = 0; i < labels_.ActiveCount(); ++i) {
    labels_.Active(i).Draw();
    ++drawnLabels_;
  }
}

// The field battle's mini map.
#include "game/screens/hud/map/battle_mini_map.h"

#include <algorithm>

#include "engine/gfx/graphics_device.h"
#include "game/battle/kaisen_butai_manager.h"
#include "game/battle/kaisen_castle_structures.h"
#include "game/battle/scene/selection/selection_controller.h"
#include "game/battle/terrain_grid.h"
#include "game/battle/units/kaisen_butai.h"
#include "game/battle/units/kaisen_sub_unit.h"
#include "game/map/view/map_units.h"
#include "game/map/view/minimap_projector.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"

namespace ml = mini_map_layout;
namespace bmm_state = battle_mini_map;

namespace {

// Shared by every battle mini map: when battle markers were drawn last.
std::uint32_t gLastBattleMarkerDrawMs = 0;

// Packs alpha into the top byte and the same value into red, green and blue, so Grey(128, 32) is
// 0x20808080. Neither argument is masked: both must stay within 0..255 or they spill into the
// neighbouring channel.
constexpr std::uint32_t Grey(std::uint32_t v, std::uint32_t a) {
  return a << 24 | v << 16 | v << 8 | v;
}
constexpr std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// The selection's object as a battle unit: a unit itself, or a sub-unit's unit.
const CKaisenButai* UnitOfSelection(const CKaisenObject* object) {
  if (object == nullptr) return nullptr;
  if (object->GetKind() == KaisenObjectKind::kUnit) return static_cast<const CKaisenButai*>(object);
  if (object->GetKind() == KaisenObjectKind::kSubUnit)
    return static_cast<const CKaisenSubUnit*>(object)->unit;
  // Other kinds of object, like no selection, give null and so highlight no unit.
  return nullptr;
}

// Turns the live battle into plain scene data once a frame. It keeps no state of its own, which
// lets a single static instance serve every caller.
class CKaisenMiniMapSource final : public IBattleMiniMapSource {
 public:
  void Gather(BattleMiniMapScene& scene) override {
    CKaisenButaiManager& manager = GetUnitManager();
    // Without castle structures the scene simply has no objects.
    if (const IKaisenCastleStructures* castle = manager.castleStructures) {
      for (std::int32_t i = 0; i < castle->CoreCount(); ++i) {
        const CKaisenObject* core = castle->CoreAt(i);
        if (core == nullptr) continue;
        // The strength becomes the count, so a core at zero or less is gathered but not drawn. The
        // loop index serves as the blink channel, which the drawing takes modulo 4: cores 1 and 5
        // blink together.
        scene.objects.push_back({manager.TerrainPoint(*core->GetPosition()),
                                 castle->CoreStrength(core),
                                 std::clamp(castle->CoreSide(core), 0, 4), i, core->IsActive()});
      }
    }
    const SelectionController& selection = GetSelectionController();
    const CKaisenButai* selected = UnitOfSelection(selection.Selected());
    const CKaisenButai* hovered = UnitOfSelection(selection.Hovered());
    for (auto* node = manager.LiveUnits().Head(); node != nullptr; node = node->next) {
      const CKaisenButai* unit = node->payload;
      if (unit == nullptr) continue;
      BattleMiniMapUnit entry;
      // An inactive unit still gets an entry; DrawUnits is what passes over it.
      entry.present = unit->IsActive();
      entry.state = unit->flags;
      // The side later indexes the marker pictures, so an odd colour class is forced into 0..3
      // here.
      entry.side = std::clamp<std::int32_t>(unit->colourClass, 0, 3);
      entry.channel = unit->index;
      // The unit is never null at this point, so a null selection or hover matches nothing.
      entry.highlighted = unit == selected || unit == hovered;
      entry.hasBlock = unit->homePoint != kKaisenNoPoint;
      if (entry.hasBlock) entry.blockWorld = manager.TerrainPoint(unit->homePoint);
      // All units share one flat group list, and each unit remembers its slice. With 5 groups
      // already stored and 3 active sub-units, this unit gets firstGroup 5 and groupCount 3, which
      // covers entries 5 to 7. The sub-units must therefore be pushed between these two reads of
      // the size, with nothing else added in between.
      entry.firstGroup = std::uint32_t(scene.groups.size());
      for (const CKaisenSubUnit* s = unit->FirstSubUnit(); s != nullptr;
           s = CKaisenButai::NextSubUnit(s))
        if (s->IsActive())
          scene.groups.push_back({s->GetWorldPosition(), (s->flags & kSubUnitLeaderMark) != 0});
      entry.groupCount = std::uint32_t(scene.groups.size()) - entry.firstGroup;
      scene.units.push_back(entry);
    }
  }
};

}  // namespace

IBattleMiniMapSource& GetKaisenMiniMapSource() {
  static CKaisenMiniMapSource source;
  return source;
}

// ---- the blink channels ---------------------------------------------------------------------

void StepBlinkChannel(BattleBlinkChannel& channel, std::int32_t dt) {
  // The phase moves as a triangle wave, and time left over at a turning point is reflected rather
  // than lost. With a period of 1000, a rising phase of 900 stepped by 200 reaches 1100 and
  // becomes 900, now falling.
  const std::int32_t period = channel.period;
  std::int32_t phase = channel.phase;
  if (channel.rising != 0) {
    phase += dt;
    if (phase >= period) {
      phase = 2 * period - phase;
      channel.rising = 0;
    }
  } else {
    const std::int32_t old = phase;
    phase -= dt;
    // The lower turning point mirrors the upper one: a falling phase of 100 stepped by 300 would
    // be -200 and becomes 200, rising. Landing exactly on 0 also turns the channel.
    if (phase < 1) {
      phase = dt - old;
      channel.rising = 1;
    }
  }
  // A step longer than the period can reflect past the other end: with a period of 1000, 900 plus
  // 2000 reflects to -900. The clamp makes that 0 and also guarantees that the value fits the
  // 16-bit field.
  channel.phase = std::int16_t(std::clamp(phase, 0, period));
}

std::int32_t BlinkHalf(const BattleBlinkChannel& channel) {
  // The drawing code divides by this, so it is at least 1 even for a period of 0 or 1.
  return std::max(std::int32_t(channel.period) * channel.period / 2, 1);
}

// Two parabolas join into one smooth pulse. With a period of 1000 the level starts a rise at
// 250000, peaks at 500000 at phase 500 and is back at 250000 at the top; on the way down it dips
// to 0 at phase 500 and returns to 250000. The halves meet at the same level, so the blink does
// not jump when the direction changes.
std::int32_t BlinkLevel(const BattleBlinkChannel& channel) {
  const std::int32_t m = channel.phase - channel.period / 2;
  return channel.rising != 0 ? BlinkHalf(channel) - m * m : m * m;
}

std::int32_t BattleFrameStepMs(std::uint32_t now, std::uint32_t last) {
  // The unsigned difference survives a wrap of the millisecond counter: now 5 with last 0xFFFFFFFB
  // gives 10. Read as signed, an earlier now is negative (100 after 150 gives -50) and is clamped
  // to 0.
  return std::clamp(std::int32_t(now - last), 0, ml::kMaxFrameStepMs);
}

// ---- the widget -----------------------------------------------------------------------------

kaisen_mini_map_ctrl_widget::kaisen_mini_map_ctrl_widget(widget* parent)
    : mini_map_ctrl_base_widget(parent, ml::kBattleSize) {
  // A virtual call from a constructor runs this class's own version, which is the one wanted here.
  ResetPosition();
}

// Defined here, where image_element is a complete type: the header only forward-declares it, and
// the unique_ptr members need the full type to delete it.
kaisen_mini_map_ctrl_widget::~kaisen_mini_map_ctrl_widget() = default;

void kaisen_mini_map_ctrl_widget::Initialize() {
  // The north button stands for all the children: once it exists, a second Initialize does not
  // build them again.
  if (NorthButton() == nullptr) BuildChildren(ml::kBattlePictures);
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    markers_[i] = std::make_unique<image_element>(ml::kMarkerImages[i]);
    markers_[i]->Layout(nullptr);
  }
  // The channels restart at their table phases, all rising, so a new Initialize also restarts the
  // blinking.
  for (std::size_t i = 0; i < channels_.size(); ++i)
    channels_[i] = {ml::kBlinkPhases[i], ml::kBlinkPeriod, 1};
  // Names transition_widget directly, so an Initialize at the mini_map_ctrl_base_widget level
  // would not be run from here, whereas Finalize does go through that level.
  transition_widget::Initialize();
}

void kaisen_mini_map_ctrl_widget::Finalize() {
  // The drawing code tests each picture for null, so a draw after this shows no markers. Pings
  // keep their slots.
  for (auto& marker : markers_) marker.reset();
  mini_map_ctrl_base_widget::Finalize();
}

void kaisen_mini_map_ctrl_widget::ResetPosition() {
  const CSize screen = GetUiHost().GetScreenSize();
  // The same inset is taken from the right and the bottom edge. The screen size is read only now,
  // so a change of resolution needs another call.
  SetPositionAndHome(CPoint(screen.cx - ml::kBattleInset, screen.cy - ml::kBattleInset));
  state |= widget_state::kLayoutPending;
}

void kaisen_mini_map_ctrl_widget::GetMapBounds(gfx9::RECT* bounds) {
  const CKaisenTerrainGrid* grid = GetUnitManager().BuiltTerrain();
  // The bounds are left untouched without a terrain, so the caller needs a valid rectangle in
  // place beforehand.
  if (grid == nullptr) return;
  // The start of the last cell, not its far edge: the index of the last cell times the units per
  // cell.
  constexpr std::int32_t kFar = (kKaisenGridCells - 1) * kKaisenCellUnits;
  const Vector4 first = grid->GridToWorld({0, 0}, false, KaisenHeightMode::Cells);
  const Vector4 last = grid->GridToWorld({kFar, kFar}, false, KaisenHeightMode::Cells);
  *bounds = {TruncateToInt32(first.x / kFineCellSize), TruncateToInt32(first.z / kFineCellSize),
             TruncateToInt32(last.x / kFineCellSize), TruncateToInt32(last.z / kFineCellSize)};
}

bool kaisen_mini_map_ctrl_widget::AddPing(const Vector4& position, std::int32_t marker) {
  // DrawPings uses the marker as an index without a check of its own, so a bad one must be turned
  // away here.
  if (marker < 0 || marker >= std::int32_t(markers_.size())) return false;
  for (BattleMiniMapPing& ping : pings_) {
    // A slot becomes free only when DrawPings finds its ping expired. While the map is not drawn,
    // old pings go on holding their slots and counting in PingsInUse.
    if (ping.inUse != 0) continue;
    ping = {position, marker, GetUiHost().NowMs(), 1};
    return true;
  }
  return false;
}

std::int32_t kaisen_mini_map_ctrl_widget::PingsInUse() const {
  return std::int32_t(std::count_if(pings_.begin(), pings_.end(),
                                    [](const BattleMiniMapPing& p) { return p.inUse != 0; }));
}

// The pointer is neither owned nor copied from: the source must outlive its use here or be
// replaced first.
void kaisen_mini_map_ctrl_widget::SetSource(IBattleMiniMapSource* source) { source_ = source; }

std::uint32_t kaisen_mini_map_ctrl_widget::LastMarkerDrawMs() { return gLastBattleMarkerDrawMs; }
void kaisen_mini_map_ctrl_widget::SetLastMarkerDrawMs(std::uint32_t ms) {
  gLastBattleMarkerDrawMs = ms;
}

// ---- drawing --------------------------------------------------------------------------------

void kaisen_mini_map_ctrl_widget::DrawClipped(obgl::CDX9GraphicsDevice& device) {
  // Gather only appends, so last frame's content has to go first; the member scene keeps its
  // storage from frame to frame.
  scene_.Clear();
  (source_ != nullptr ? *source_ : GetKaisenMiniMapSource()).Gather(scene_);
  DrawBattleContent(device, scene_, GetUiHost().NowMs());
}

void kaisen_mini_map_ctrl_widget::DrawBattleContent(obgl::CDX9GraphicsDevice& device,
                                                    const BattleMiniMapScene& scene,
                                                    std::uint32_t nowMs) {
  // The step must be taken before the shared time is overwritten, or it would be 0 in every frame.
  const std::int32_t dt = BattleFrameStepMs(nowMs, gLastBattleMarkerDrawMs);
  gLastBattleMarkerDrawMs = nowMs;
  for (BattleBlinkChannel& channel : channels_) StepBlinkChannel(channel, dt);
  // The three helpers dereference the projector without a test, so this check is their
  // precondition. The channels above advance even without one.
  if (GetMiniMapProjector() != nullptr) {
    DrawObjects(device, scene);
    DrawUnits(device, scene);
    DrawPings(device, nowMs);
  }
  DrawViewOutline();
}

void kaisen_mini_map_ctrl_widget::DrawMarker(obgl::CDX9GraphicsDevice& device, std::int32_t marker,
                                             float cx, float cy, float halfWidth, float halfHeight,
                                             std::uint32_t colour) const {
  const image_element* picture = markers_[std::size_t(marker)].get();
  if (picture == nullptr || picture->GetTextureSet() == nullptr) return;
  device.SetTextureFromContext(0, picture->GetTextureSet(), picture->GetTextureIndex());
  // The corners run left to right, smaller y first, and have to match the order of the picture's
  // texture corners passed along with them.
  const obgl::S_DX9_GD_POINT2 corners[4] = {{cx - halfWidth, cy - halfHeight},
                                            {cx + halfWidth, cy - halfHeight},
                                            {cx - halfWidth, cy + halfHeight},
                                            {cx + halfWidth, cy + halfHeight}};
  device.DrawQuad2D(corners, picture->TextureQuad().corners, colour, 0.0f);
}

void kaisen_mini_map_ctrl_widget::DrawObjects(obgl::CDX9GraphicsDevice& device,
                                              const BattleMiniMapScene& scene) const {
  const CMiniMapProjector& projector = *GetMiniMapProjector();
  for (const BattleMiniMapObject& object : scene.objects) {
    if (object.count <= 0) continue;
    const std::int32_t marker = ml::kObjectMarkerBase + std::clamp(object.markerKind, 0, 4);
    const image_element* picture = markers_[std::size_t(marker)].get();
    if (picture == nullptr) continue;
    // An inactive object keeps this steady grey; only active ones blink.
    std::uint32_t colour = Grey(128, 128);
    if (object.active) {
      const BattleBlinkChannel& channel = channels_[std::size_t(object.channel & 3)];
      // Scales the level to 0..128 and lifts it by 64, so the grey swings between 64 and 192 and
      // never goes black.
      colour = Grey(std::uint32_t(BlinkLevel(channel) * 128 / BlinkHalf(channel) + 64), 128);
    }
    const obgl::S_DX9_GD_POINT2 at = projector.WorldToMiniMap(object.world);
    DrawMarker(device, marker, at.x, at.y, 0.5f * float(picture->GetWidth()),
               0.5f * float(picture->GetHeight()), colour);
  }
}

void kaisen_mini_map_ctrl_widget::DrawUnits(obgl::CDX9GraphicsDevice& device,
                                            const BattleMiniMapScene& scene) const {
  const CMiniMapProjector& projector = *GetMiniMapProjector();
  for (const BattleMiniMapUnit& unit : scene.units) {
    if (!unit.present || (unit.state & bmm_state::kOffField) != 0) continue;
    const std::int32_t marker = std::clamp(unit.side, 0, 3);
    const image_element* picture = markers_[std::size_t(marker)].get();
    if (picture == nullptr) continue;
    const float width = float(picture->GetWidth());
    const float height = float(picture->GetHeight());
    // A concealed unit with a home point shows one full-size marker there at alpha 32 instead of
    // 128, and its groups are skipped so that their positions stay off the map. Without a home
    // point it falls through to the groups.
    if (unit.hasBlock && (unit.state & bmm_state::kConcealed) != 0) {
      const obgl::S_DX9_GD_POINT2 at = projector.WorldToMiniMap(unit.blockWorld);
      DrawMarker(device, marker, at.x, at.y, 0.5f * width, 0.5f * height, Grey(128, 32));
      continue;
    }
    const std::uint32_t highlight = unit.highlighted ? 64 : 0;
    const BattleBlinkChannel& channel = channels_[std::size_t(unit.channel & 3)];
    // Runs from 32 to 192. The multiplication is done in 32 bits before the division, which fits
    // for periods up to 5181; a longer period needs a wider type.
    const auto u = std::uint32_t(BlinkLevel(channel) * 160 / BlinkHalf(channel) + 32);
    const float halfWidth = 0.5f * width * ml::kGroupScale;
    const float halfHeight = 0.5f * height * ml::kGroupScale;
    // A source may be supplied from outside, so a slice that reaches past the group list is cut at
    // its end.
    const std::uint32_t end = std::min<std::uint32_t>(unit.firstGroup + unit.groupCount,
                                                      std::uint32_t(scene.groups.size()));
    for (std::uint32_t g = unit.firstGroup; g < end; ++g) {
      const BattleMiniMapGroup& group = scene.groups[g];
      std::uint32_t colour;
      // Tested first, so a unit out of play is a steady dark grey whatever its leader mark or
      // highlight.
      if ((unit.state & bmm_state::kOutOfPlay) != 0) {
        colour = Grey(32, 128);
      } else if (group.marked) {
        // For a unit without highlight all three colours equal u, a blinking grey. A highlight
        // adds 64 to green and blue: u of 100 gives 100, 164, 164. The mask keeps the sum out of
        // the red byte.
        const std::uint32_t blueGreen = (highlight + u) & 0xFFu;
        colour = Argb(128, u, blueGreen, blueGreen);
      } else {
        // Unmarked groups do not blink: they are 128 grey, with green and blue at 192 under a
        // highlight.
        const std::uint32_t blueGreen = (highlight + 128) & 0xFFu;
        colour = Argb(128, 128, blueGreen, blueGreen);
      }
      const obgl::S_DX9_GD_POINT2 at = projector.WorldToMiniMap(group.world);
      DrawMarker(device, marker, at.x, at.y, halfWidth, halfHeight, colour);
    }
  }
}

void kaisen_mini_map_ctrl_widget::DrawPings(obgl::CDX9GraphicsDevice& device, std::uint32_t nowMs) {
  const CMiniMapProjector& projector = *GetMiniMapProjector();
  for (BattleMiniMapPing& ping : pings_) {
    if (ping.inUse == 0) continue;
    // Unsigned subtraction keeps the age right across a wrap of the millisecond counter.
    const std::uint32_t age = nowMs - ping.startMs;
    if (age >= std::uint32_t(ml::kPingLifeMs)) {
      ping.inUse = 0;
      continue;
    }
    const image_element* picture = markers_[std::size_t(ping.marker)].get();
    if (picture == nullptr) continue;
    // The scale grows evenly from 0.1 to 0.8 over kPingGrowMs, 0.45 at the halfway point, and then
    // stays there because the age is capped.
    const float scale =
        float(std::min<std::uint32_t>(age, ml::kPingGrowMs)) * 0.7f / float(ml::kPingGrowMs) + 0.1f;
    float alpha = 255.0f;
    // Full opacity lasts until the growth ends; then it falls linearly, to 127 halfway through
    // kPingFadeMs.
    if (age > std::uint32_t(ml::kPingGrowMs))
      alpha = (1.0f - float(age - ml::kPingGrowMs) / float(ml::kPingFadeMs)) * 255.0f;
    // Past the end of the fade the value turns negative, and converting a negative float to
    // unsigned is undefined, so the clamp has to come before the cast.
    const auto a = std::uint32_t(std::clamp(alpha, 0.0f, 255.0f));
    const obgl::S_DX9_GD_POINT2 at = projector.WorldToMiniMap(ping.position);
    DrawMarker(device, ping.marker, at.x, at.y, 0.5f * scale * float(picture->GetWidth()),
               0.5f * scale * float(picture->GetHeight()), a << 24 | 0x00FFFFFFu);
  }
}

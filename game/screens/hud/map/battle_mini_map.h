// kaisen_mini_map_ctrl_widget: the field battle's mini map at the bottom right. Over the
// battle map's picture it draws the battle's map objects, every army unit's soldier groups as
// markers that blink on four shared channels, short-lived pings where the battle's officer
// events happen, and the camera's view outline; it inherits the camera jump, the north
// button, the projector's follow step and the slides of the strategy mini map.
//
// What it draws in a frame comes from a source (IBattleMiniMapSource): the battle's own reads
// the unit manager, its castle structures and the selection controller; a test or a
// benchmark gives its own scene.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/screens/hud/map/mini_map.h"

class image_element;

// The unit state bits the mini map reads.
namespace battle_mini_map {
inline constexpr std::uint32_t kOutOfPlay = 0x2;
inline constexpr std::uint32_t kConcealed = 0x20;
inline constexpr std::uint32_t kOffField = 0x200;
}  // namespace battle_mini_map

// One frame's content of the battle mini map.
struct BattleMiniMapObject {
  Vector4 world{};
  std::int32_t count = 0;       // drawn while positive
  std::int32_t markerKind = 0;  // 0..4
  std::int32_t channel = 0;     // the blink channel, modulo 4
  bool active = true;
};
struct BattleMiniMapGroup {
  Vector4 world{};
  bool marked = false;
};
struct BattleMiniMapUnit {
  bool present = true;
  std::uint32_t state = 0;
  std::int32_t side = 0;     // 0..3, the unit's marker
  std::int32_t channel = 0;  // the blink channel, modulo 4
  // The selected or the hovered unit of the battle's selection.
  bool highlighted = false;
  // Where a concealed unit shows as one faint marker; none: its groups show.
  bool hasBlock = false;
  Vector4 blockWorld{};
  // Its groups in BattleMiniMapScene::groups.
  std::uint32_t firstGroup = 0;
  std::uint32_t groupCount = 0;
};
struct BattleMiniMapScene {
  std::vector<BattleMiniMapObject> objects;
  std::vector<BattleMiniMapUnit> units;
  std::vector<BattleMiniMapGroup> groups;
  // Empty, keeping the storage.
  void Clear() {
    objects.clear();
    units.clear();
    groups.clear();
  }
};

class IBattleMiniMapSource {
 public:
  // The scene arrives empty.
  virtual void Gather(BattleMiniMapScene& scene) = 0;

 protected:
  ~IBattleMiniMapSource() = default;
};

// The field battle's: the unit manager's live units in list order with their sub-units (the
// leader-marked blocks marked), their colour class as the side and their index as the
// channel; the castle cores of its structures with their shared strength as the count; the
// selection controller's selected and hovered unit highlighted.
IBattleMiniMapSource& GetKaisenMiniMapSource();

// A blink channel: the phase runs up to the period and back down.
struct BattleBlinkChannel {
  std::int16_t phase = 0;
  std::int16_t period = mini_map_layout::kBlinkPeriod;
  std::int32_t rising = 1;
};
// One step of dt milliseconds; the level 0..max(period² / 2, 1) of the channel.
void StepBlinkChannel(BattleBlinkChannel& channel, std::int32_t dt);
std::int32_t BlinkLevel(const BattleBlinkChannel& channel);
std::int32_t BlinkHalf(const BattleBlinkChannel& channel);
// The time a draw advances the channels: now - last, capped at 32,767 ms, a step back in
// time advancing nothing.
std::int32_t BattleFrameStepMs(std::uint32_t now, std::uint32_t last);

struct BattleMiniMapPing {
  Vector4 position{};
  std::int32_t marker = 0;
  std::uint32_t startMs = 0;
  std::int32_t inUse = 0;
};

class kaisen_mini_map_ctrl_widget final : public mini_map_ctrl_base_widget {
 public:
  explicit kaisen_mini_map_ctrl_widget(widget* parent);
  ~kaisen_mini_map_ctrl_widget() override;

  void Initialize() override;
  void Finalize() override;
  void ResetPosition() override;
  // The battle grid's corners in map squares while the battle map is loaded.
  void GetMapBounds(gfx9::RECT* bounds) override;

  // The first free slot takes the ping at the current time; false when all 32 are in use or
  // for a marker outside 0..8.
  bool AddPing(const Vector4& position, std::int32_t marker);
  const BattleMiniMapPing& Ping(std::int32_t slot) const { return pings_[std::size_t(slot)]; }
  std::int32_t PingsInUse() const;
  const BattleBlinkChannel& Channel(std::int32_t i) const { return channels_[std::size_t(i)]; }
  // Null puts the battle's source back.
  void SetSource(IBattleMiniMapSource* source);

  // The battle content of a frame at `nowMs` with the given scene: the channels advanced,
  // objects, units, pings, then the view outline.
  void DrawBattleContent(obgl::CDX9GraphicsDevice& device, const BattleMiniMapScene& scene,
                         std::uint32_t nowMs);

  // The time of the last draw of battle markers, shared by every battle mini map.
  static std::uint32_t LastMarkerDrawMs();
  static void SetLastMarkerDrawMs(std::uint32_t ms);

 protected:
  void DrawClipped(obgl::CDX9GraphicsDevice& device) override;

 private:
  // The marker's current picture as a quad centred on the point, half extents given.
  void DrawMarker(obgl::CDX9GraphicsDevice& device, std::int32_t marker, float cx, float cy,
                  float halfWidth, float halfHeight, std::uint32_t colour) const;
  void DrawObjects(obgl::CDX9GraphicsDevice& device, const BattleMiniMapScene& scene) const;
  void DrawUnits(obgl::CDX9GraphicsDevice& device, const BattleMiniMapScene& scene) const;
  void DrawPings(obgl::CDX9GraphicsDevice& device, std::uint32_t nowMs);

  std::array<std::unique_ptr<image_element>, mini_map_layout::kMarkerImages.size()> markers_;
  std::array<BattleBlinkChannel, mini_map_layout::kBlinkChannels> channels_{};
  std::array<BattleMiniMapPing, mini_map_layout::kPingSlots> pings_{};
  IBattleMiniMapSource* source_ = nullptr;
  BattleMiniMapScene scene_;
};

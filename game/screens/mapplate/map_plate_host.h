// What the map plates read of the map view, the HUD and the scene, and of the officers' speech
// balloons. The game's answers come from the current game view, its stage camera, the map
// display mode and the HUD; a test gives its own camera and HUD double.
#pragma once

#include <cstdint>
#include <map>

#include "game/screens/hud/map/map_marker_view.h"

class CBushou;
class CButai;
class CGundan;
class CKaidou;
class CKyoten;
class CMapObject;
class CSeiryoku;
class draw_element;

// What the base plates show of the new-game set-up's clan choice.
struct PlateClanChoice {
  // The set-up's clan table (clan -> flag, 0 for a clan it offers); null while there is none.
  const std::map<const CSeiryoku*, std::uint8_t>* table = nullptr;
  // The clan choice is open: the base plates show its selection frame.
  bool selecting = false;
  // What the choice selects: a clan (kClanMode, every base of its crest framed) or a base.
  static constexpr std::int32_t kClanMode = 0;
  static constexpr std::int32_t kBaseMode = 1;
  std::int32_t mode = kClanMode;
  const CSeiryoku* clan = nullptr;
  const CKyoten* base = nullptr;

  // The table lists the clan as one it offers.
  bool Offers(const CSeiryoku* clan) const;
};

class IMapPlateHost : public IMapMarkerView {
 public:
  // The camera's distance from its focus (the far-zoom rules read it).
  virtual float CameraDistance() = 0;
  // The world position lies inside the camera's view frustum.
  virtual bool InFrustum(const Vector4& world) = 0;
  virtual CSize ScreenSize() = 0;
  // The game view's screen transition has finished (plates draw only then).
  virtual bool IsViewSettled() = 0;
  virtual bool IsFieldBattleRunning() = 0;
  // The field-battle scene's state (0 without a battle): its deployment and its camera's return
  // show no plates.
  virtual std::int32_t BattleSceneState() = 0;
  static constexpr std::int32_t kBattleDeployState = 2;
  static constexpr std::int32_t kBattleReturnState = 7;
  // A command panel other than the empty command is open on the strategy scene.
  virtual bool IsCommandPanelActive() = 0;
  // A command panel is choosing its target.
  virtual bool IsTargetSelection() = 0;
  virtual bool IsStrategyScene() = 0;
  // The HUD's information value and its clan and corps filters (null: none).
  virtual std::int32_t InformationValue() = 0;
  virtual CSeiryoku* ClanFilter() = 0;
  virtual CGundan* CorpsFilter() = 0;
  // The object under the cursor and the selected object; null when none.
  virtual const CMapObject* HoveredObject() = 0;
  virtual const CMapObject* SelectedObject() = 0;
  // The unit's 3D figure exists, is shown and has not faded out.
  virtual bool IsUnitShown(const CButai& unit) = 0;
  // The millisecond clock.
  virtual std::uint32_t NowMs() = 0;
  // The command of the current strategy scene's open panel: kNoCommandContext without a
  // strategy command context, kNoOpenCommand when no panel is open.
  static constexpr std::int32_t kNoCommandContext = -2;
  static constexpr std::int32_t kNoOpenCommand = -1;
  virtual std::int32_t OpenStrategyCommand() = 0;
  // The road the game view's information panels are about; null when none.
  virtual const CKaidou* SelectedRoad() = 0;
  // The new-game set-up's clan choice; the default answer outside the set-up.
  virtual PlateClanChoice ClanChoice() = 0;

 protected:
  ~IMapPlateHost() = default;
};

// The current game view's answers.
IMapPlateHost& GetGameMapPlateHost();

// What the plates ask of the officers' speech balloons. The default has no balloon at all;
// the balloon manager answers once it exists.
class IMapPlateBalloons {
 public:
  virtual ~IMapPlateBalloons() = default;
  virtual std::int32_t CountActive() { return 0; }
  // Every active balloon held back from drawing (a rebuild frees those of units in view).
  virtual void SuppressAll() {}
  // The officer's balloon, when he has one, is drawn again.
  virtual void Unsuppress(const CBushou* officer) { static_cast<void>(officer); }
  virtual bool HasBalloon(const CBushou* officer) {
    static_cast<void>(officer);
    return false;
  }
  // The officer has a balloon without a parent widget.
  virtual bool HasLooseBalloon(const CBushou* officer) {
    static_cast<void>(officer);
    return false;
  }
  // The loose balloon hangs at the element; true when its badge is 40 pixels high.
  virtual bool Anchor(const CBushou* officer, draw_element* element) {
    static_cast<void>(officer);
    static_cast<void>(element);
    return false;
  }
  virtual void ResetAll() {}
};

// The one without balloons.
IMapPlateBalloons& NoMapPlateBalloons();

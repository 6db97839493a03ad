// The actions the HUD's menus and top-bar buttons call (open a command, deferred while the
// month's time runs; the game speed; pause; proceed; quit; the data list), the small lookups
// the HUD and the command panels share, and the placement of a label over a world point.
#pragma once

#include <cstdint>

#include "engine/math/matrix_builders.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class CTokusei;
class modal_window;
class WorkerThread;
namespace obgl {
struct S_CAMERA;
}
struct MapScreenView;

namespace hud_action {
inline constexpr std::int32_t kProceedSound = 61;
inline constexpr std::int32_t kBattlePauseSound = 65;
inline constexpr std::int32_t kSoundMode = 3;
inline constexpr std::int32_t kStrategyScreenType = 213;
inline constexpr std::int32_t kProgressScreenType = 342;
// The officer who advises when there is no player corps.
inline constexpr std::int32_t kDefaultAdvisor = 2328;
inline constexpr std::int32_t kFirstNumberedImage = 29369;
inline constexpr std::int32_t kRightReleaseOption = 43;
// The quit's wait on the save writer is told in the log once it has taken this long.
inline constexpr std::uint32_t kSaveWriterReportMs = 5000;
// HUD parts 0 and 4 and the top bar, which a suspended modal window gives back.
inline constexpr std::uint32_t kSuspendedWindowParts = (1u << 0) | (1u << 1) | (1u << 4);
// A point this far off the camera's heading (radians) lies behind it.
inline constexpr float kBehindCameraAngle = 1.5707964f;
}  // namespace hud_action

// The HUD's proceed / pause control: in the time-running scene the pending command becomes
// none, the scene proceeds or pauses, and sound 61 plays. Nothing in another scene.
void HudProceedOrPause();

// Command n from the HUD: in scene 10 the HUD keeps it as its pending command (value 0, no
// targets) and the running month stops; elsewhere the current context's targets go and the
// command opens there.
void OpenCommandFromHud(std::int32_t command);
void OpenCommand23FromHud();
void OpenCommand24FromHud();
void OpenCommand63FromHud();
void OpenCommand67FromHud();
// The game speed option in the active and the stored options: 0 when it already is n, else 1.
std::int32_t SetGameSpeedOption(std::int32_t speed);
std::int32_t SetGameSpeed1();
std::int32_t SetGameSpeed2();
std::int32_t SetGameSpeed3();
// Scenes 8 and 10: the pending command becomes none with the context's targets; scene 10's
// running month stops (sound 61), scene 8 plays sound 65.
void TogglePause();
// Scene 6 with the strategy screen as the current screen: it ends the command phase; 1, else 0.
std::int32_t EndCommandPhase();
// Scene 10 with the time-running screen as the current screen: it stops; 1, else 0.
std::int32_t StopRunningMonth();
// The top bar's speed control pops at its next change.
void RefreshTopBarSpeed();
// Unless a field battle is active: the close question, and on yes the save writer's
// requests waited for, the writer stopped, the world's pending save released and the game
// window told to close.
void QuitGame();
// The close itself: the save writer's requests waited for, the writer stopped and resumed
// (so that it sees the stop), the world's pending save released and WM_DESTROY posted.
void CloseGame();
// Waits until the save writer has no request 0 or 1 pending; a wait longer than reportAfterMs
// is told in the process log. True when it was told.
bool WaitForSaveWriter(WorkerThread& writer, std::uint32_t reportAfterMs);
// The data list screen, modal; scene 10's second halt flag comes back as it was when the
// screen changed it.
void OpenDataListScreen();
// The HUD's two popup lists: the HUD builds none (what they list is nowhere given), so none
// is open.
void CloseHudPopupLists();
bool IsHudPopupListOpen();
// The hover manager's two indicator widgets off, then the current scene's target cleared.
void ResetHudSelection();
// The top modal window; with a game view in its overlay mode: HUD parts 0, 4 and the top
// bar shown, the overlay mode off, the window disabled, and suspended set.
modal_window* SuspendTopModalWindow(bool* suspended);
void RestoreTopModalWindow(bool suspended, modal_window* window);
// Whether the HUD's commands and clicks on the map may act now: no scene request pending, no
// fade, a command scene whose game view allows map interaction, not scene 10's command halt,
// no field battle.
bool CanUseHudCommands();

// ---- small lookups
// The player corps' best officer, else officer 2328.
CBushou* GetAdvisorBushou();
CBushou* GetPlayerDaimyou();
// The trait's icon by category and tier; -1 without a trait or for another tier.
std::int32_t GetTokuseiIconId(const CTokusei* trait, bool alternative);
std::int32_t GetNumberedImageId(std::int32_t n);
// The picture's size from the image catalogue; false without it.
bool GetImageSize(CSize* out, std::int32_t imageId);
bool IsSystemOption43Set();

// The top-left point of a w x h label centred over a world point seen by the camera, kept
// the margins inside the screen; false for a point behind the camera (90 degrees or more off
// its heading) or off the screen. The out point is (0, 0) on refusal.
bool PlaceLabelOverWorld(const obgl::S_CAMERA& camera, const MapScreenView& view, CPoint* out,
                         const Vector4& world, CSize size, CSize margins, CSize screen);
// The same with the stage's camera of the index (0: the stage camera; no other exists).
bool WorldToScreenForLabel(std::int32_t cameraIndex, CPoint* out, const Vector4& world, CSize size,
                           CSize margins);

// Story events over the map: the scene entry, the movies and the event picture player.
#include "game/map/view/event_scene.h"

#include <memory>
#include <vector>

#include "engine/gfx/graphics_device.h"
#include "engine/gfx/streams.h"
#include "engine/gfx/texture.h"
#include "game/core/sound/sound_manager.h"
#include "game/map/stage/stage_root.h"
#include "game/save/system_config.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "platform/little_endian.h"

namespace {

// Plays story events and draws the event picture. ShowEventScene brackets a movie or an event
// window with the sound flag, the HUD refresh and the played mark, and reaches the game through a
// replaceable host whose base version shows nothing. The picture player works in two passes:
// RenderPictureTarget draws the window, and in mode 0 the effects, into an off-screen texture, and
// DrawPicture then puts that texture on the screen. The first pass must therefore run before the
// second in a frame.
CEventSceneHost* g_eventSceneHost = nullptr;
// Owns the single player; null until CreateEventPicturePlayer and again after
// DestroyEventPicturePlayer.
std::unique_ptr<CEventPicturePlayer> g_picturePlayer;

// The game steps every 16 ms: the picture's effects run on that step without a frame clock.
constexpr std::uint32_t kEventSceneStepMs = 16;
// The picture camera: looking down +z from the origin through a narrow lens, 16:9.
constexpr float kPictureFovY = 0.08726647f;
constexpr float kPictureNear = 1.0f;
constexpr float kPictureFar = 10000.0f;
constexpr float kPictureAspect = 16.0f / 9.0f;
// The picture's effects: layer 5 of the stage's effects.
constexpr std::uint32_t kPictureEffectLayerMask = 1u << 5;
// The render target's format (the stage's colour targets').
constexpr std::int32_t kPictureTargetFormat = 1;
// The 2D batch's pixel modes: textured, and textured through a program.
constexpr std::int32_t kPictureTexturedMode = 4;
constexpr std::int32_t kPictureShaderMode = 5;
constexpr std::uint32_t kPictureWhite = 0xFFFFFFFFu;

// True also implies that the stage root exists, which RenderPictureTarget relies on when it uses
// the root without a test of its own.
bool StageEffectsActive() {
  const CStageRoot* root = GetStageRoot();
  return root != nullptr && const_cast<CStageRoot*>(root)->Effects().GetEffectSystem() != nullptr;
}

}  // namespace

// ---- The program's host -----------------------------------------------------------------

CEventSceneHost::~CEventSceneHost() = default;
// With this base host a movie or event window is over at once, yet the scene is still recorded as
// played.
void CEventSceneHost::InterruptFieldBattle(bool) {}
void CEventSceneHost::PlayMovie(std::int32_t, bool) {}
void CEventSceneHost::RunEventWindow(std::int32_t) {}
void CEventSceneHost::RefreshHud() {}

// Without a sound manager the flag reads 0 and the setters below do nothing, so scenes run without
// sound too.
std::int32_t CEventSceneHost::SoundEventFlag() {
  const CSoundManager* sound = GetSoundManager();
  return sound != nullptr ? sound->EventFlag() : 0;
}
void CEventSceneHost::SetSoundEventFlag(std::int32_t flag) {
  if (CSoundManager* sound = GetSoundManager()) sound->SetEventFlag(flag);
}
void CEventSceneHost::FadeMusic(std::int32_t volume, std::int32_t ms) {
  if (CSoundManager* sound = GetSoundManager()) sound->SetBgmVolume(volume, ms);
}
void CEventSceneHost::SetEffectsVolume(std::int32_t volume) {
  if (CSoundManager* sound = GetSoundManager()) sound->SetSeVolume(volume);
}
std::uint32_t CEventSceneHost::FrameTimeMs() { return kEventSceneStepMs; }

// The host is not owned and has to stay alive while it is set. The former one is returned so that
// a caller can put it back; null selects the base host.
CEventSceneHost* SetEventSceneHost(CEventSceneHost* host) {
  CEventSceneHost* previous = g_eventSceneHost;
  g_eventSceneHost = host;
  return previous;
}

CEventSceneHost& GetEventSceneHost() {
  static CEventSceneHost program;
  return g_eventSceneHost != nullptr ? *g_eventSceneHost : program;
}

// ---- The scenes ---------------------------------------------------------------------------

void PlayEventMovie(std::int32_t movie) {
  CEventSceneHost& host = GetEventSceneHost();
  CSystemConfig& config = CSystemConfig::GetInstance();
  // Read before the movie is marked as viewed below, so the host gets false on the first showing
  // and true afterwards.
  const bool seen = config.IsMovieWatched(movie);
  host.FadeMusic(0, kEventMovieFadeMs);
  host.SetEffectsVolume(0);
  host.PlayMovie(movie, seen);
  // The volumes to return to come from the options and not from the levels heard before the movie.
  const CSystemOptions& options = config.GetOptions();
  host.SetEffectsVolume(options.GetEffectsVolume());
  host.FadeMusic(options.GetMusicVolume(), kEventMovieFadeMs);
  config.ChangeActiveAndStored([movie](CSystemOptions& o) { o.SetMovieViewed(movie, true); });
}

void ShowEventScene(std::int32_t id) {
  // An id outside the range is dropped before anything is interrupted or recorded.
  if (id < 0 || id >= kEventSceneIds) return;
  CEventSceneHost& host = GetEventSceneHost();
  const std::int32_t movie = EventSceneMovie(id);
  // A negative movie number means that the scene is an event window, so the host gets true for a
  // window and false for a movie.
  host.InterruptFieldBattle(movie < 0);
  // The flag found here is put back at the end, so a value other than 0 set by someone else
  // survives the scene.
  const std::int32_t eventFlag = host.SoundEventFlag();
  host.SetSoundEventFlag(1);
  if (movie >= 0)
    PlayEventMovie(movie);
  else
    host.RunEventWindow(id);
  host.RefreshHud();
  host.SetSoundEventFlag(eventFlag);
  CSystemConfig::GetInstance().ChangeActiveAndStored(
      [id](CSystemOptions& o) { o.SetScenePlayed(id, true); });
}

// ---- The event picture player -------------------------------------------------------------

CEventPicturePlayer::~CEventPicturePlayer() {
  ReleasePictureTarget();
  if (shader_ != nullptr) shader_->Release();
}

void CEventPicturePlayer::Initialize() {
  // The lens is 5 degrees high, so at the look-at distance of 100 the view covers about 8.7 units
  // in height and 15.5 in width.
  camera_.SetParameters(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 100.0f, 1.0f},
                        Vector4{0.0f, 1.0f, 0.0f, 0.0f}, 0.0f, kPictureFovY, kPictureNear,
                        kPictureFar, kPictureAspect);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  void* data = nullptr;
  std::uint32_t size = 0;
  // A missing device or file, or a size that is not whole 4-byte tokens, leaves shader_ null;
  // DrawPicture then uses the plain textured mode.
  if (device == nullptr || !CDataFileLoader::LoadFile(kEventPictureShaderFile, &data, &size) ||
      size < 4 || size % 4 != 0)
    return;
  // The load buffer is shared: the tokens are copied out first.
  std::vector<std::uint32_t> code(size / 4);
  // Read byte by byte as little-endian, so neither the buffer's alignment nor the machine's byte
  // order matters.
  for (std::size_t i = 0; i < code.size(); ++i)
    code[i] = plat::LoadLe32(static_cast<const std::uint8_t*>(data) + 4 * i);
  shader_ = device->CreatePixelShader(code.data(), code.size());
  if (shader_ != nullptr && shader_->ConstantTable() != nullptr)
    paramHandle_ = shader_->ConstantTable()->GetConstantByName(nullptr, kEventPictureConstant);
}

// Calling it again keeps the existing target. False means that there is none, and DrawPicture then
// draws the window directly.
bool CEventPicturePlayer::CreatePictureTarget() {
  if (target_ != nullptr) return true;
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return false;
  target_ =
      device->CreateTexture(std::int32_t(kPictureTargetWidth), std::int32_t(kPictureTargetHeight),
                            1, kPictureTargetFormat, 0, 0);
  return target_ != nullptr;
}

void CEventPicturePlayer::ReleasePictureTarget() {
  if (target_ != nullptr) target_->Release();
  // Cleared so that a second release does nothing and CreatePictureTarget can make a new target.
  target_ = nullptr;
}

void CEventPicturePlayer::RenderPictureTarget() {
  CStageRoot* root = GetStageRoot();
  const bool effects = StageEffectsActive();
  if (effects) {
    // Milliseconds to seconds: the base host's 16 becomes 0.016.
    const float step = float(GetEventSceneHost().FrameTimeMs()) / 1000.0f;
    root->Effects().Update(false, &camera_, step, kPictureEffectLayerMask);
  }
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (window_ != nullptr && window_->IsVisible() && target_ != nullptr && device != nullptr) {
    obgl::CDX9Surface* surface = target_->LevelSurface(0);
    // The pop below belongs to this push and runs only when it succeeded, even if the 2D batch
    // could not begin.
    if (surface != nullptr && device->PushColorTargets(&surface, 1, true)) {
      if (device->Begin2D()) {
        window_->DrawWindow();
        device->End2D();
      }
      // Drawn after the window so that the effects lie over it; mode 1 leaves them out of the
      // target.
      if (window_->Mode() == 0 && effects) {
        device->SetAlphaBlendEnable(0, true);
        root->Effects().Submit(&camera_, kPictureEffectLayerMask);
        root->Effects().Draw(kPictureEffectLayerMask);
      }
      device->PopRenderTarget();
    }
  }
  if (effects) {
    // The same effects are submitted again for the stage's own camera, after the target has been
    // popped, whether or not a window was drawn.
    root->Effects().Submit(&root->GetCamera(), kPictureEffectLayerMask);
    root->Effects().Draw(kPictureEffectLayerMask);
  }
}

void CEventPicturePlayer::DrawPicture() {
  if (window_ == nullptr || !window_->IsVisible()) return;
  if (target_ == nullptr) {
    window_->DrawWindow();
    return;
  }
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  if (device == nullptr) return;
  const std::array<float, 4> rect = window_->Rect();
  // The batch's mode and shader are saved here and put back after the draw, so later 2D drawing is
  // not affected.
  const std::int32_t mode = device->Get2DPixelMode();
  obgl::CDX9HLPixelShader* previous = device->Get2DPixelShader();
  const bool shaded = window_->Mode() == 0 && shader_ != nullptr;
  device->Set2DPixelMode(shaded ? kPictureShaderMode : kPictureTexturedMode,
                         shaded ? shader_ : nullptr);
  if (shaded) device->SetShaderConstantFloats(paramHandle_, param_.data(), 4);
  device->SetTexture(0, &target_->Record());
  // Mode 1 drew the window at its own size into the target's corner.
  const float u1 = window_->Mode() == 0 ? 1.0f : rect[2] / float(kPictureTargetWidth);
  // Mode 0 shows the whole target. In mode 1 a window half as wide as the target samples u from 0
  // to 0.5, leaving out the unused rest.
  const float v1 = window_->Mode() == 0 ? 1.0f : rect[3] / float(kPictureTargetHeight);
  device->DrawRect2D(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3], 0.0f, 0.0f, u1, v1,
                     kPictureWhite, 0.0f);
  device->Set2DPixelMode(mode, previous);
}

void CreateEventPicturePlayer() {
  // A second call keeps the existing player together with its target and shader.
  if (g_picturePlayer != nullptr) return;
  g_picturePlayer = std::make_unique<CEventPicturePlayer>();
  g_picturePlayer->Initialize();
}

void DestroyEventPicturePlayer() { g_picturePlayer.reset(); }
CEventPicturePlayer* GetEventPicturePlayer() { return g_picturePlayer.get(); }

void RenderPictureTarget() {
  if (g_picturePlayer != nullptr) g_picturePlayer->RenderPictureTarget();
}

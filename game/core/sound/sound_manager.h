// The game's sound manager: 60 sound-effect channels over the sound-effect manager and its
// bank, the music and voice stream channels over the stream player pool, the music
// assignments, the officer and system voices found in the voice folder at start-up, the
// ambient bed, and the 98 MiB pool the engine's blocks come from. One exists while the
// application runs (InitSoundManager); every call below does nothing without it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/sound/bgm_assignments.h"
#include "game/core/sound/sound_file_source.h"
#include "sound/device_core.h"
#include "sound/se/se_manager.h"
#include "sound/stream/str_player_pool.h"

// What the application gives the sound manager at start-up. Folders are native paths that
// end in '/'.
struct SSoundSettings {
  bool bgm = true;    // "INITIALIZE_BGM"
  bool se = true;     // "INITIALIZE_SE"
  bool voice = true;  // "INITIALIZE_VOICE"
  bool japanese_voice = false;
  std::int32_t bgm_volume = 100;  // 0..100
  std::int32_t se_volume = 100;
  std::int32_t voice_volume = 100;
  std::string base_folder;     // holds "BGM/", "SE/", "VOICE/" and "VOICE_JP/"
  std::string program_folder;  // holds the edition's "BGM_ZV/"
};

class CSoundManager {
 public:
  static constexpr std::int32_t kSeChannels = 60;
  static constexpr std::int32_t kSeIds = 216;
  static constexpr std::size_t kPoolBytes = std::size_t{98} << 20;
  static constexpr std::uint32_t kSeRepeatGuardMs = 300;

  CSoundManager() = default;
  ~CSoundManager() { Shutdown(); }
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Makes the pool and the engine's device, loads the sound-effect bank and indexes the voice
  // folder. False when the pool or the device cannot be made; a missing bank or voice folder
  // only leaves those sounds silent.
  bool Init(const SSoundSettings& settings);
  void Shutdown();
  bool IsRunning() const { return running_; }

  // Per-step update: pending music starts, finished channels are released, the device's
  // managers run (sound effects, streams).
  void Update(double elapsed_ms);
  // Runs every pending engine update now (the device's update); 0, or the device's error.
  std::int32_t UpdateEngine();
  void SetAppActive(bool active);

  // Sound effects. Repeat modes: 0 skips an effect started less than 300 ms ago, 1 always
  // plays, 2 stops the playing instances of the effect and plays it again, 3 always plays
  // the interface sounds 34..41 and 61 and treats the others as mode 0. The channel, or -1.
  std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode);
  std::int32_t PlaySeAt(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                        std::int32_t mode);
  void StopSe();
  void StopSeChannel(std::int32_t channel, std::int32_t fade_ms);
  void StopAllSe();
  bool IsSeChannelPlaying(std::int32_t channel) const;
  void SetSeVolume(std::int32_t volume);
  // While set, new sound effects are not started.
  void SetSeSuppressed(bool on) { se_suppressed_ = on; }

  // Music: the situation's assigned track, fading in over `fade_ms`; a playing track fades
  // out over half of it first. 0 when queued, -1 when it cannot play.
  std::int32_t PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t flag);
  void StopBgm(std::int32_t fade_ms);
  void SetBgmVolume(std::int32_t volume, std::int32_t fade_ms);
  std::int32_t GetCurrentBgm() const { return current_bgm_; }
  bool IsBgmPlaying() const;
  CBgmAssignments& Assignments() { return assignments_; }

  // Voices: line `line` of voice type `voice_type`'s files (heard from `position` when one is
  // given), or of the system packs. 1 when started, 0 when the file does not exist or voices
  // are off.
  std::int32_t PlayVoiceLine(std::int32_t voice_type, std::int32_t line,
                             const obsl::SVector4* position = nullptr);
  std::int32_t PlaySystemVoice(std::int32_t pack, std::int32_t line);
  void StopVoices(std::int32_t fade_ms);
  void SetVoiceVolume(std::int32_t volume);
  // Indexes the other language's voice folder.
  void ReloadVoiceLanguage(bool japanese);
  std::size_t IndexedVoiceFiles() const { return voice_files_.size(); }

  // Ambient bed kind -1 (none) or 0..2 on one channel.
  void SetAmbientBed(std::int32_t kind);
  void StopAmbientBed();

  obsl::CObslDeviceCore& Device() { return device_; }
  obsl::impl::se::CSeManager* SeManager() { return se_.get(); }

 private:
  struct SSeChannel {
    obsl::impl::se::SSeRequestRecord record;
    std::int32_t se_id = -1;
    bool in_use = false;
  };
  struct SStreamSlot {
    obsl::SStrChannel channel;
    std::unique_ptr<CSoundFileSource> pending;  // queued, started by Update
    std::uint32_t pending_fade = 0;
    std::optional<obsl::SStrEmitterInput> pending_emitter;
    std::vector<std::unique_ptr<CSoundFileSource>> sources;  // freed once unreferenced
    float volume = 1.0f;
  };

  void* TakePool(std::size_t bytes);
  void LoadSeBank();
  void IndexVoices();
  std::int32_t StartSe(std::int32_t id, std::int32_t mode, const obsl::SVector4* position);
  bool SoundActive(std::uint32_t request_id) const;
  void ReleaseFinishedChannels();
  void Queue(SStreamSlot& slot, std::unique_ptr<CSoundFileSource> source, std::uint32_t fade,
             const obsl::SVector4* position = nullptr);
  void UpdateStream(SStreamSlot& slot);
  std::int32_t PlayVoiceFile(const std::string& key, const obsl::SVector4* position);

  bool running_ = false;
  bool active_ = true;
  SSoundSettings settings_;
  std::unique_ptr<std::byte[]> pool_;
  std::size_t pool_used_ = 0;
  obsl::CObslDeviceCore device_;
  std::unique_ptr<obsl::impl::se::CSeManager> se_;
  bool se_bank_ = false;
  std::vector<std::uint8_t> bank_header_;
  std::vector<std::uint8_t> bank_data_;
  std::array<SSeChannel, kSeChannels> channels_;
  std::array<double, kSeIds> se_started_ms_{};
  std::uint32_t next_request_id_ = 1;
  std::int32_t last_channel_ = -1;
  bool se_suppressed_ = false;
  std::unique_ptr<obsl::CObslStrPlayerPool> streams_;
  SStreamSlot bgm_;
  SStreamSlot voice_;
  std::uint32_t stream_generation_ = 0;
  std::int32_t current_bgm_ = -1;
  CBgmAssignments assignments_;
  std::map<std::string, std::string> voice_files_;  // upper-case file stem -> path
  std::int32_t bed_kind_ = -1;
  std::int32_t bed_channel_ = -1;
  double now_ms_ = 0.0;
};

// The application's sound manager; null before InitSoundManager and after its shutdown.
CSoundManager* GetSoundManager();
// Makes and starts the sound manager; false (and no manager) when it cannot start.
bool InitSoundManager(const SSoundSettings& settings);
void ShutdownSoundManager();

// The game's calls, each a no-op (-1, 0 or false) without a sound manager.
std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode);
std::int32_t PlaySeAt(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                      std::int32_t mode);
std::int32_t PlaySeEx(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                      std::int32_t mode);
void StopSe();
void StopSeChannel(std::int32_t channel, std::int32_t fade_ms);
void StopAllSe();
bool IsSeChannelPlaying(std::int32_t channel);
std::int32_t SetSeVolume(std::int32_t volume);
std::int32_t PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t flag);
void StopBgm(std::int32_t fade_ms);
void SetBgmVolume(std::int32_t volume, std::int32_t fade_ms);
std::int32_t GetCurrentBgm();
// The officer's voice type (after the voice-type table), or -1 for an unknown officer: the
// simulation installs it, since the officers live above this library.
void SetBushouVoiceTypeLookup(std::function<std::int32_t(std::int32_t)> lookup);
// One form for every caller: the officer's voice line, heard from a map position when one is
// given.
std::int32_t PlayBushouVoice(std::int32_t officer_id, std::int32_t line,
                             const obsl::SVector4* position = nullptr);
std::int32_t PlaySystemVoice(std::int32_t line);
std::int32_t PlaySystemVoice2(std::int32_t line);
void StopVoices(std::int32_t fade_ms);
void SetVoiceVolume(std::int32_t volume);
void ReloadVoiceLanguage(bool japanese);
void SetAmbientBed(std::int32_t kind);
void StopAmbientBed();
std::int32_t UpdateSoundEngine(std::int32_t parts);

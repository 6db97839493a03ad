// The game's sound manager: 60 sound-effect channels over the sound-effect manager and its
// bank (some placed in the world and heard from the listener), the music and voice stream
// channels over the stream player pool, the music stream and assignments, the officer and
// system voices found in the voice folder at start-up, the ambient bed, and the 98 MiB pool
// the engine's blocks come from. One exists while the
// application runs (InitSoundManager); every call below does nothing without it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/sound/bgm_assignments.h"
#include "game/core/sound/se_placement.h"
#include "game/core/sound/sound_device_table.h"
#include "game/core/sound/sound_file_source.h"
#include "game/resource/dlc_manager.h"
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
  // Where downloadable music item n (0..399) lies and its read key; unset, the program's
  // content manager answers.
  std::function<std::optional<dlc::ContentFile>(std::int32_t)> music_content;
};

// While `held` is non-zero no new sound effect starts (the playing ones go on).
struct SSoundEffectHold {
  std::int32_t held = 0;
};
extern SSoundEffectHold SoundEffectHold;

// Where a music situation's track lies: a file, its read key (0: plain) and the part of a
// two-part file it plays (-1: the whole file).
struct SBgmFile {
  std::string path;
  std::uint32_t key = 0;
  std::int32_t part = -1;
};

class CSoundManager;

// The sound-effect calls a recorder of the manager hears.
enum class ESoundCall : std::uint8_t {
  kPlaySe,
  kPlaySeAt,
  kPlaySePositional,
  kStopSeChannel,
  kSetAmbientBed,
  kStopAmbientBed,
  kQueueMusic,  // a file queued on the music stream, also one refused
  kStopMusic,   // the music stream stopped
};
// One call as the manager took it, with its answer.
struct SSoundCall {
  ESoundCall call = ESoundCall::kPlaySe;
  std::int32_t id = -1;       // the effect; the bed kind for kSetAmbientBed
  std::int32_t channel = -1;  // the channel a play answered (-1: not played) or a stop named
  std::int32_t parameter = 0;
  std::int32_t mode = 0;
  std::int32_t fade_ms = 0;
  bool loop = false;
  obsl::SVector4 position{};  // of a placed effect
  std::string path{};         // the file kQueueMusic queued (mode: the stream's play mode)
};
// Hears the sound-effect calls the manager takes, in their order: a play once it has its
// answer, a stop and the bed's calls as they come (the bed's own stop and start follow its
// call); and the music stream's queues (channel: 1 queued, 0 refused) and stops.
class ISoundCallRecorder {
 public:
  virtual void Heard(const SSoundCall& call) = 0;

 protected:
  ~ISoundCallRecorder() = default;
};

// The two-channel volume a file is queued with on the music stream (1.0 each: as recorded).
struct SStreamVolume {
  float left = 1.0f;
  float right = 1.0f;
};

// The sound manager's music stream as the music room drives it: files queued by path (or
// with a read key), the part of a two-part file chosen by the play mode, stopped with or
// without a fade. The manager's update opens and starts what was queued.
class CBgmStream {
 public:
  static constexpr std::int32_t kModeByMusicId = 0;  // tracks 44..47 their part, others whole
  static constexpr std::int32_t kModeFirstPart = 1;
  static constexpr std::int32_t kModeSecondPart = 2;
  static constexpr std::int32_t kModeWhole = 3;
  static constexpr std::int32_t kMaxFadeMs = 30'000;

  void SetPlayMode(std::int32_t mode) { play_mode_ = mode; }
  std::int32_t PlayMode() const { return play_mode_; }
  // Queues the file (a playing one fades out over half of `fade_ms`, at most 30 s, first),
  // repeated whenever it ends while `loop` is set, started `start_ms` into it at the volume
  // (the mean of the pair) times the music volume. 1 when queued; 0 when music is off, the
  // file cannot be read or the play mode's part cannot be cut from it.
  std::int32_t QueueFile(const std::string& path, SStreamVolume volume, std::int32_t loop,
                         std::int32_t fade_ms, std::int32_t start_ms);
  // The same for a file read through its key (downloadable music).
  std::int32_t QueueKeyedFile(const std::string& path, std::uint32_t key, SStreamVolume volume,
                              std::int32_t loop, std::int32_t fade_ms, std::int32_t start_ms);
  // Stops the music with the fade (0: at once; a fade does not restart one already running)
  // and forgets the queued file.
  void Stop(std::int32_t fade_ms);

 private:
  friend class CSoundManager;
  explicit CBgmStream(CSoundManager& manager) : manager_(manager) {}

  CSoundManager& manager_;
  std::int32_t play_mode_ = kModeByMusicId;
};

class CSoundManager {
 public:
  static constexpr std::int32_t kSeChannels = 60;
  // PlaySe and its kin take channels 0..7; 8..59 are chosen by their callers (PlaySe3D).
  static constexpr std::int32_t kGameSeChannels = 8;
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

  // Per-step update: pending music starts (repeating music again when it ended), placed
  // effects follow the listener, finished channels are released (looping ones started
  // again), the device's managers run (sound effects, streams).
  void Update(double elapsed_ms);
  void SetAppActive(bool active);

  // Sound effects on a free channel of 0..7. Repeat modes: 0 skips an effect started less
  // than 300 ms ago, 1 always plays, 2 stops the playing instances of the effect and plays it
  // again, 3 always plays the interface sounds 34..41 and 61 and treats the others as mode 0.
  // The channel, or -1.
  std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode);
  // The same heard from a world position (gain and pan follow the listener); -1 too when the
  // position is out of hearing.
  std::int32_t PlaySeAt(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                        std::int32_t mode);
  // PlaySeAt of an effect that repeats until stopped when `loop` is set.
  std::int32_t PlaySePositional(std::int32_t id, float x, float y, float z, bool loop,
                                std::int32_t mode);
  // Effect `id` on the caller's channel (0..59) at a world position, repeated until stopped
  // when `loop` is set. False when the channel already plays that id, for a bad channel or
  // id, and when the position is out of hearing; a channel playing another id is stopped
  // first.
  bool PlaySe3D(std::int32_t channel, std::int32_t id, float x, float y, float z, bool loop);
  // Moves a playing placed channel; its gain and pan follow at the next update.
  void SetSeChannelPosition(std::int32_t channel, float x, float y, float z);
  void StopSe();
  void StopSeChannel(std::int32_t channel, std::int32_t fade_ms);
  void StopAllSe();
  // Stop and release channels 0..7, or 8..59, at once.
  void StopSeChannelsLow();
  void StopSeChannelsHigh();
  bool IsSeChannelPlaying(std::int32_t channel) const;
  // The effect the channel plays, or -1.
  std::int32_t PlayingSeId(std::int32_t channel) const;
  void SetSeVolume(std::int32_t volume);
  // While set, new sound effects are not started.
  void SetSeSuppressed(bool on) { se_suppressed_ = on; }

  // Music: the situation's assigned track, fading in over `fade_ms`; a playing track fades
  // out over half of it first. A built-in track comes from its music folder (tracks 44..47
  // play parts 0, 1, 0, 1 of their two-part files), a downloadable one from the content
  // manager's file, unscrambled with its key. 0 when queued, -1 when it cannot play.
  std::int32_t PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t flag);
  void StopBgm(std::int32_t fade_ms);
  void SetBgmVolume(std::int32_t volume, std::int32_t fade_ms);
  std::int32_t GetCurrentBgm() const { return current_bgm_; }
  // The file music situation `id` plays through the assignments; nothing for a situation
  // outside 0..75, a track without a row or downloadable content that is not installed.
  std::optional<SBgmFile> BgmFile(std::int32_t id) const;
  // The file of a track itself, whatever situation it is assigned to: built-in track 0..75
  // from its music folder, downloadable item 0..399 from the content manager.
  std::optional<SBgmFile> TrackFile(BgmKind kind, std::int32_t id) const;
  bool IsBgmPlaying() const;
  bool IsBgmEnabled() const { return running_ && settings_.bgm; }
  // A music setting value the title records (70); kept for whoever asks.
  void SetBgmParameter(std::int32_t value) { bgm_parameter_ = value; }
  std::int32_t BgmParameter() const { return bgm_parameter_; }

  // The music and voice streams together: their volume (0..100, at once) and a stop at once.
  void SetStreamsVolume(std::int32_t volume);
  void StopStreams();
  CBgmAssignments& Assignments() { return assignments_; }
  CBgmStream& BgmStream() { return bgm_stream_; }

  // Voices: line `line` of voice type `voice_type`'s files (heard from `position` when one is
  // given), or of the system packs. 1 when started, 0 when the file does not exist or voices
  // are off.
  std::int32_t PlayVoiceLine(std::int32_t voice_type, std::int32_t line,
                             const obsl::SVector4* position = nullptr);
  std::int32_t PlaySystemVoice(std::int32_t pack, std::int32_t line);
  void StopVoices(std::int32_t fade_ms);
  // A voice is queued or its stream still plays (a stop takes effect on the stream's thread).
  bool IsVoicePlaying() const;
  void SetVoiceVolume(std::int32_t volume);
  // Indexes the other language's voice folder.
  void ReloadVoiceLanguage(bool japanese);
  std::size_t IndexedVoiceFiles() const { return voice_files_.size(); }

  // The listener placed effects are heard from (also the sound device's 3D listener, which
  // placed voices follow), the hearing range (the map view's distance scale) and the eight
  // 3D settings.
  void SetListenerPosition(float x, float y, float z);
  void SetListenerOrientation(const obsl::SVector4& front, const obsl::SVector4& up);
  const SSeListener& Listener() const { return listener_; }
  void SetDistanceScale(float scale) { hearing_range_ = scale; }
  float DistanceScale() const { return hearing_range_; }
  void SetMaxDistance(float value) { placement_.max_distance = value; }
  void SetMinDistance(float value) { placement_.min_distance = value; }
  void SetFalloffLimit(float value) { placement_.falloff_limit = value; }
  void SetRolloff(float value) { placement_.rolloff = value; }
  void SetPlacedVolume(float value) { placement_.volume = value; }
  void SetPanRight(float value) { placement_.pan_right = value; }
  void SetPanLeft(float value) { placement_.pan_left = value; }
  void SetMinGain(float value) { placement_.min_gain = value; }
  const SSe3DSettings& Placement() const { return placement_; }
  bool IsPositionAudible(float x, float y, float z) const;
  // Set while an event scene covers the map: no world position is audible and no placed
  // effect starts (the playing ones go on).
  void SetEventFlag(std::int32_t flag) { event_flag_ = flag; }
  std::int32_t EventFlag() const { return event_flag_; }

  // Ambient bed kind -1 (none) or 0..2 on one channel.
  void SetAmbientBed(std::int32_t kind);
  void StopAmbientBed();

  // Who hears the sound-effect calls from now on (null: nobody); it must stay until it is
  // taken back or the manager ends.
  void SetCallRecorder(ISoundCallRecorder* recorder) { recorder_ = recorder; }

  obsl::CObslDeviceCore& Device() { return device_; }
  // The device as entry 0 of the sound-device table (InitSoundManager puts it there).
  obgl::CSoundDevice& SoundDevice() { return sound_device_; }
  obsl::impl::se::CSeManager* SeManager() { return se_.get(); }

 private:
  struct SSeChannel {
    obsl::impl::se::SSeRequestRecord record;
    std::int32_t se_id = -1;
    bool in_use = false;
    bool placed = false;      // heard from `position`
    bool loop = false;        // started again whenever its sound ends
    bool stop_asked = false;  // a stop was requested: not started again
    obsl::SVector4 position;
    SSePlacement heard;  // the gain and pan last given to the request
  };
  struct SStreamSlot {
    obsl::SStrChannel channel;
    std::unique_ptr<CSoundFileSource> pending;  // queued, started by Update
    std::uint32_t pending_fade = 0;
    std::optional<obsl::SStrEmitterInput> pending_emitter;
    std::vector<std::unique_ptr<CSoundFileSource>> sources;  // freed once unreferenced
    float volume = 1.0f;                                     // the user's volume of the slot
    float track_volume = 1.0f;                               // the queued file's own
    std::uint32_t pending_start_ms = 0;
    bool loop = false;                        // the file starts again whenever it ends
    bool seen_playing = false;                // the file has been seen playing since it was started
    std::unique_ptr<CSoundFileSource> again;  // what a loop starts again
  };

  void* TakePool(std::size_t bytes);
  void LoadSeBank();
  void IndexVoices();
  bool CanStartSe(std::int32_t id) const;
  std::int32_t StartSe(std::int32_t id, std::int32_t mode, const obsl::SVector4* position,
                       bool loop = false);
  // Starts effect `id` on the free channel; -1 when it cannot play.
  std::int32_t StartOnChannel(std::int32_t channel, std::int32_t id, const obsl::SVector4* position,
                              bool loop);
  void SubmitPlay(SSeChannel& channel);
  void ReleaseChannelNow(std::int32_t channel);
  void UpdatePlacedChannels();
  bool SoundActive(std::uint32_t request_id) const;
  void ReleaseFinishedChannels();
  friend class CBgmStream;
  void Queue(SStreamSlot& slot, std::unique_ptr<CSoundFileSource> source, std::uint32_t fade,
             const obsl::SVector4* position = nullptr);
  std::int32_t QueueMusic(std::unique_ptr<CSoundFileSource> source, SStreamVolume volume,
                          std::int32_t loop, std::int32_t fade_ms, std::int32_t start_ms);
  // The part the music stream's play mode takes of a file: -1 the whole file, 0 or 1.
  std::int32_t PlayModePart() const;
  static float SlotVolume(const SStreamSlot& slot) { return slot.volume * slot.track_volume; }
  void UpdateStream(SStreamSlot& slot);
  std::int32_t PlayVoiceFile(const std::string& key, const obsl::SVector4* position);
  void Record(const SSoundCall& call) const {
    if (recorder_ != nullptr) recorder_->Heard(call);
  }

  bool running_ = false;
  bool active_ = true;
  SSoundSettings settings_;
  // The sound engine's own pool, outside the game heap's budget (a system block).
  struct SystemBlockFree {
    void operator()(std::byte* block) const { std::free(block); }
  };
  std::unique_ptr<std::byte[], SystemBlockFree> pool_;
  std::size_t pool_used_ = 0;
  obsl::CObslDeviceCore device_;
  obgl::CSoundDevice sound_device_{&device_};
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
  CBgmStream bgm_stream_{*this};
  SStreamSlot voice_;
  std::uint32_t stream_generation_ = 0;
  std::int32_t current_bgm_ = -1;
  std::int32_t bgm_parameter_ = 0;
  CBgmAssignments assignments_;
  std::map<std::string, std::string> voice_files_;  // upper-case file stem -> path
  SSeListener listener_;
  SSe3DSettings placement_;
  float hearing_range_ = 0.0f;
  std::int32_t event_flag_ = 0;
  std::int32_t bed_kind_ = -1;
  std::int32_t bed_channel_ = -1;
  double now_ms_ = 0.0;
  ISoundCallRecorder* recorder_ = nullptr;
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
std::int32_t PlaySePositional(std::int32_t id, float x, float y, float z, std::int32_t loop,
                              std::int32_t mode);
bool PlaySe3D(std::int32_t channel, std::int32_t id, float x, float y, float z, std::int32_t loop);
// The last argument is the callers' (always 1); the channel moves at the next update.
void SetSeChannelPosition(std::int32_t channel, float x, float y, float z, std::int32_t);
bool IsPositionAudible(float x, float y, float z);
// 1 with the listener's position; 0, nothing written, without a sound manager.
std::int32_t GetListenerPosition(float* x, float* y, float* z);
void StopSe();
void StopSeChannel(std::int32_t channel, std::int32_t fade_ms);
void StopAllSe();
void StopSoundEffects();
// Channels 0..7 and 8..59; the argument (a time) is the callers' and not used.
void StopSeChannelsLow(std::int32_t);
void StopSeChannelsHigh(std::int32_t);
bool IsSeChannelPlaying(std::int32_t channel);
bool IsSeHandlePlaying(std::int32_t channel);
std::int32_t SetSeVolume(std::int32_t volume);
// Jingle `id` of the sound-effect bank, played whatever the repeat guard says; its channel.
std::int32_t PlayJingle(std::int32_t id);
std::int32_t PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t flag);
void StopBgm(std::int32_t fade_ms);
void SetBgmVolume(std::int32_t volume, std::int32_t fade_ms);
std::int32_t GetCurrentBgm();
std::int32_t GetCurrentBgmId();
// The assignment of a situation (kind 0 built-in, 1 downloadable); false, the outputs
// untouched, for a situation outside the map or without a sound manager.
bool GetBgmAssignment(std::int32_t* kind, std::int32_t* id, std::int32_t situation);
// CBgmAssignments::Set on the manager's map; false without a sound manager.
bool SetBgmAssignment(std::int32_t situation, std::int32_t kind, std::int32_t id);
// The path of the file a situation plays; empty when there is none.
std::string BgmFilePath(std::int32_t id);
// CSoundManager::TrackFile; nothing without a sound manager.
std::optional<SBgmFile> BgmTrackFile(BgmKind kind, std::int32_t id);
// Music is switched on and the manager runs.
bool IsBgmEnabled();
bool IsBgmPlaying();
// A sound plays that others wait for: music 54, 55 or 56, or on one of the channels 0..7 an
// effect 8..11, 20, 29, 45..48 or 202..215.
bool IsBlockingSoundPlaying();
// The music keeper's step: while the keeper is on (auto_bgm.h), the last requested track is
// started again when it has stopped; a track that cannot start again is forgotten.
void KeepBgmPlaying();
// The sound manager's music stream; null without a sound manager.
CBgmStream* GetBgmStream();
void SetBgmParameter(std::int32_t value);
// 1, or 0 without a sound manager.
std::int32_t SetSoundStreamsVolume(std::int32_t volume);
void StopSoundStreams();
// The officer's voice type (after the voice-type table), or -1 for an unknown officer: the
// simulation installs it, since the officers live above this library.
void SetBushouVoiceTypeLookup(std::function<std::int32_t(std::int32_t)> lookup);
// One form for every caller: the officer's voice line, heard from a map position when one is
// given.
std::int32_t PlayBushouVoice(std::int32_t officer_id, std::int32_t line,
                             const obsl::SVector4* position = nullptr);
// The same under the callers' other names; the second vector is the callers' and not used.
std::int32_t PlayBushouVoiceAt(std::int32_t officer_id, std::int32_t line,
                               const obsl::SVector4* position, const obsl::SVector4* vector);
std::int32_t PlayVoiceAt(std::int32_t officer_id, std::int32_t line, const obsl::SVector4* position,
                         const obsl::SVector4* vector);
// Line `sample` of voice type `voice_type`'s files, with no officer (the option pages' voice
// samples); PlayVoiceClip takes the line first and the voice type (speaker) second.
std::int32_t PlayVoiceSample(std::int32_t voice_type, std::int32_t sample);
std::int32_t PlayVoiceClip(std::int32_t clip, std::int32_t speaker);
std::int32_t PlaySystemVoice(std::int32_t line);
std::int32_t PlaySystemVoice2(std::int32_t line);
void StopVoices(std::int32_t fade_ms);
void SetVoiceVolume(std::int32_t volume);
void ReloadVoiceLanguage(bool japanese);
void SetAmbientBed(std::int32_t kind);
void StopAmbientBed();
// Through entry 0 of the sound-device table; -1 when it is empty.
std::int32_t UpdateSoundEngine(std::int32_t parts);

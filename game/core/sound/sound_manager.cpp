/*
 * Runs the game's sound: effects on a fixed set of channels, and one music and one voice stream,
 * all on one device. Most calls only leave a request in a channel record or a stream slot; Update,
 * called regularly with the elapsed time, hands these to the engine, follows the listener and
 * frees what has ended. Effects start through StartOnChannel, streams through Queue and then
 * UpdateStream. The free functions at the end forward to a single global manager and return a
 * neutral value while there is none, so they can be called before start-up and after shutdown.
 */
#include "game/core/sound/sound_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/core/sound/auto_bgm.h"
#include "game/resource/dlc_lookup.h"
#include "sound/stream/music_table.h"

namespace {

namespace se = obsl::impl::se;

constexpr std::uint32_t kSoundMgrSeVoices = 64;
constexpr std::uint32_t kSoundMgrWorkBuffer = 128 * 1024;
// The interface sounds repeat mode 3 always plays.
constexpr std::int32_t kAlwaysFirst = 34;
constexpr std::int32_t kAlwaysLast = 41;
constexpr std::int32_t kAlwaysExtra = 61;
// The ambient beds' sound effects by kind.
constexpr std::int32_t kAmbientBedSe[] = {51, 54, 52};
constexpr std::int32_t kAmbientBedFadeMs = 1000;
constexpr std::int32_t kSystemVoiceLines = 36;
constexpr std::int32_t kSystemVoice2Lines = 6;
// The tracks that play one part each of a two-part file.
constexpr std::int32_t kTwoPartFirst = 44;
constexpr std::int32_t kTwoPartLast = 47;
// How far a placed voice carries.
constexpr float kVoiceOuterDistance = 100.0f;

CSoundManager* g_sound_manager = nullptr;
constexpr std::int32_t kJingleMode = 1;
std::function<std::int32_t(std::int32_t)> g_voice_type_lookup;

// Maps the 0..100 volume scale to 0..1 and cuts off what lies outside: 35 gives 0.35, 150 gives 1.
float VolumeFraction(std::int32_t volume) {
  return static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f;
}

// The voice index is keyed by upper-case names without extension, so lookups depend neither on the
// case of the file names on disk nor on their format.
std::string UpperStem(const std::filesystem::path& path) {
  std::string stem = path.stem().string();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

std::string VoiceKey(const char* pack, std::int32_t line) {
  char key[32];
  std::snprintf(key, sizeof key, "%s_%03d", pack, static_cast<int>(line));
  return key;
}

}  // namespace

SSoundEffectHold SoundEffectHold;

// Hands out the pool from front to back; single pieces are not given back, only the whole pool in
// Shutdown. Null means the piece does not fit.
void* CSoundManager::TakePool(std::size_t bytes) {
  // Rounds the start up to a multiple of 16: with 100 bytes used, the next piece starts at 112.
  const std::size_t start = (pool_used_ + 15) & ~std::size_t{15};
  // Subtracting from the pool size, instead of adding to the start, keeps a huge request from
  // wrapping round and seeming to fit.
  if (start > kPoolBytes || kPoolBytes - start < bytes) return nullptr;
  pool_used_ = start + bytes;
  return pool_.get() + start;
}

// Brings up the device, then the effect manager, then the stream players, each later step relying
// on the earlier ones. A second call while running returns true and ignores the new settings. A
// missing effect bank or voice folder does not fail it; those sounds are just refused later.
bool CSoundManager::Init(const SSoundSettings& settings) {
  if (running_) return true;
  settings_ = settings;
  // Left uninitialised: only the parts the engine takes are ever touched. The pool is the
  // sound engine's, beside the game heap as the engine's other pools are, not a game object.
  pool_.reset(static_cast<std::byte*>(std::malloc(kPoolBytes)));
  if (!pool_) return false;
  pool_used_ = 0;
  obsl::SObslDeviceConfig config;
  if (device_.Init(config) != 0) {
    pool_.reset();
    return false;
  }
  // Set before the remaining steps because Shutdown does nothing while this is false, and the
  // failure paths below use it to clean up.
  running_ = true;

  se::SSeManagerConfig se_config;
  se_config.voices = kSoundMgrSeVoices;
  se_ = std::make_unique<se::CSeManager>(&device_);
  void* se_memory = TakePool(se::CSeManager::MemorySize(se_config));
  if (se_memory == nullptr || se_->Init(se_config, se_memory) != 0) {
    Shutdown();
    return false;
  }
  device_.AddClient(se_.get());
  se_->SetMasterVolume(VolumeFraction(settings_.se_volume), 0);
  if (settings_.se) LoadSeBank();

  obsl::SStrPoolConfig pool_config;
  pool_config.entry_count = 2;
  pool_config.work_buffer_size = kSoundMgrWorkBuffer;
  pool_config.default_output = obsl::kOutputDefault;
  streams_ = std::make_unique<obsl::CObslStrPlayerPool>(&device_);
  void* stream_memory = TakePool(obsl::CObslStrPlayerPool::MemorySize(pool_config));
  if (stream_memory == nullptr || streams_->Create(pool_config, stream_memory) != 0) {
    Shutdown();
    return false;
  }
  // These indices name the two entries of the player pool, which is why the pool is created with
  // an entry count of 2. The channels are linked so that Update can pass the first one and reach
  // both.
  bgm_.channel.channel_index = 0;
  voice_.channel.channel_index = 1;
  bgm_.channel.next = &voice_.channel;
  bgm_.volume = VolumeFraction(settings_.bgm_volume);
  voice_.volume = VolumeFraction(settings_.voice_volume);
  if (settings_.voice) IndexVoices();
  return true;
}

// Takes things down in dependency order, and also serves Init when it fails half way, hence the
// tests for parts that may not exist yet.
void CSoundManager::Shutdown() {
  if (!running_) return;
  // The players go before the slots are emptied below, since they may still be reading the sources
  // those slots own.
  if (streams_) {
    streams_->Destroy();
    streams_.reset();
  }
  for (SStreamSlot* slot : {&bgm_, &voice_}) {
    slot->channel.SetSource(nullptr);
    slot->pending.reset();
    slot->again.reset();
    slot->loop = false;
    slot->sources.clear();
  }
  if (se_) {
    for (SSeChannel& channel : channels_) {
      // The request records are members of the channels, so they are unlinked while the effect
      // manager that lists them still exists.
      if (channel.in_use) se_->RemoveRequest(&channel.record);
      channel.in_use = false;
    }
    device_.RemoveClient(se_.get());
    se_->Shutdown();
    se_.reset();
  }
  device_.Shutdown();
  // Released last: the effect manager and the stream players both worked in memory taken from it.
  pool_.reset();
  se_bank_ = false;
  current_bgm_ = -1;
  bed_kind_ = -1;
  bed_channel_ = -1;
  voice_files_.clear();
  running_ = false;
}

// If either block cannot be read, se_bank_ stays false and CanStartSe refuses all effects, while
// music and voices still work.
void CSoundManager::LoadSeBank() {
  // The bank's two blocks: the entry records and the sample data.
  if (!ReadSoundFile(settings_.base_folder + "SE/SE_HEAD.owb", &bank_header_) ||
      !ReadSoundFile(settings_.base_folder + "SE/SE_DATA.owb", &bank_data_)) {
    return;
  }
  se_bank_ = se_->RegisterBank(0, 0, bank_header_.data(), bank_header_.size(), bank_data_.data(),
                               bank_data_.size()) == 0;
}

// Rebuilds the map from voice key to file path for the chosen language. Files that share a stem
// overwrite each other, so the one listed last wins.
void CSoundManager::IndexVoices() {
  voice_files_.clear();
  const std::string folder =
      settings_.base_folder + (settings_.japanese_voice ? "VOICE_JP/" : "VOICE/");
  std::error_code error;
  // With the error code passed in, a folder that cannot be opened gives an empty loop and an empty
  // index instead of an exception.
  for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
    if (item.is_regular_file(error)) voice_files_[UpperStem(item.path())] = item.path().string();
  }
}

// One step of the sound system. Slot requests are made first so that the players see them in the
// same step; channel states are read back after the players ran. Placement changes are written
// before the device update that can pick them up, and finished channels are collected after it.
void CSoundManager::Update(double elapsed_ms) {
  if (!running_) return;
  now_ms_ += elapsed_ms;
  UpdateStream(bgm_);
  UpdateStream(voice_);
  streams_->Update(&bgm_.channel, false);
  streams_->CommitAll();
  for (SStreamSlot* slot : {&bgm_, &voice_}) {
    obsl::SStrChannelStatus status;
    slot->channel.RefreshState(
        streams_->GetEntryStatus(slot->channel.channel_index, &status, nullptr));
    // Sources leave only at a reference count of 0. A source still in use by a request or player
    // stays here even when its slot has moved on to another file.
    std::erase_if(slot->sources, [](const std::unique_ptr<CSoundFileSource>& source) {
      return source->References() == 0;
    });
  }
  UpdatePlacedChannels();
  device_.Update();
  ReleaseFinishedChannels();
}

// Losing focus mutes the music but lets it run on, so it comes back further along; effects and
// voices are cut and do not return. A call that changes nothing is ignored.
void CSoundManager::SetAppActive(bool active) {
  if (!running_ || active == active_) return;
  active_ = active;
  if (active) {
    bgm_.channel.RequestVolume(SlotVolume(bgm_), 0);
  } else {
    bgm_.channel.RequestVolume(0.0f, 0);
    StopAllSe();
    StopVoices(0);
  }
}

// Looks for the request id, not the effect id, so two plays of the same effect are told apart.
bool CSoundManager::SoundActive(std::uint32_t request_id) const {
  for (const se::SSeSound* s = se_->FirstActiveSound(); s != nullptr; s = s->next) {
    if (s->id == request_id) return true;
  }
  return false;
}

// Frees channels whose sound has ended and starts looping ones again, unless a stop was asked for.
void CSoundManager::ReleaseFinishedChannels() {
  se_->RequestLock().Enter();
  for (SSeChannel& channel : channels_) {
    // A waiting action means the engine has not taken the request yet. Without that test a sound
    // just submitted, not active so far, would count as finished.
    if (channel.in_use && channel.record.action == 0 && !SoundActive(channel.record.request.id)) {
      se_->RemoveRequest(&channel.record);
      if (channel.loop && !channel.stop_asked) {
        SubmitPlay(channel);
      } else {
        channel.in_use = false;
      }
    }
  }
  se_->RequestLock().Leave();
}

// Cuts the sound and frees the channel at once, unlike StopSeChannel, which leaves the channel
// taken until the sound has ended. If the ambient bed was playing here it is forgotten too, so the
// next SetAmbientBed starts it afresh.
void CSoundManager::ReleaseChannelNow(std::int32_t channel) {
  SSeChannel& slot = channels_[channel];
  if (!slot.in_use) return;
  se_->Stop(slot.record.request, se::kStopNow, 0);
  se_->RemoveRequest(&slot.record);
  slot.in_use = false;
  if (channel == bed_channel_) {
    bed_channel_ = -1;
    bed_kind_ = -1;
  }
}

// Fills the channel's record anew and hands it to the engine. It serves first starts and loop
// restarts alike, so it reads everything from the channel, including the last placement worked
// out.
void CSoundManager::SubmitPlay(SSeChannel& channel) {
  channel.record = se::SSeRequestRecord{};
  se_->NewHandle(channel.record);
  se::SSeRequest& request = channel.record.request;
  // A fresh id for each play keeps SoundActive from mistaking an earlier sound on this channel for
  // the new one.
  request.id = next_request_id_++;
  request.entry = static_cast<std::uint8_t>(channel.se_id);
  if (channel.placed) {
    // Placed effects are mixed as 2D sounds whose gain and pan the manager works out.
    request.volume = channel.heard.gain;
    request.position.x = channel.heard.pan;
  }
  // Set after the request is filled in and before it is listed, so that the engine finds a
  // complete play request.
  channel.record.action = se::kActionPlay;
  se_->AddRequest(&channel.record);
}

// Starts an effect on a channel the caller has found free or has released. A null position makes a
// plain, unplaced effect.
std::int32_t CSoundManager::StartOnChannel(std::int32_t channel, std::int32_t id,
                                           const obsl::SVector4* position, bool loop) {
  SSeChannel& slot = channels_[channel];
  slot.placed = position != nullptr;
  slot.position = position != nullptr ? *position : obsl::SVector4{};
  if (slot.placed) {
    slot.heard = PlaceSe(listener_, placement_, hearing_range_, slot.position);
    // Refused before in_use and the start time are set: the channel stays free, and an effect out
    // of earshot does not hold back a later one through the repeat guard.
    if (!slot.heard.audible || event_flag_ != 0) return -1;
  }
  slot.se_id = id;
  slot.loop = loop;
  slot.stop_asked = false;
  slot.in_use = true;
  SubmitPlay(slot);
  // A start of "never played" must not read as a start at time 0.
  se_started_ms_[id] = std::max(now_ms_, 1e-3);
  last_channel_ = channel;
  return channel;
}

// The conditions shared by all effect starts. The range check on the id also protects the
// se_started_ms_ lookups that follow.
bool CSoundManager::CanStartSe(std::int32_t id) const {
  return running_ && se_bank_ && !se_suppressed_ && SoundEffectHold.held == 0 && active_ &&
         id >= 0 && id < kSeIds;
}

// Picks a channel by repeat mode. Mode 0 refuses an effect that started less than kSeRepeatGuardMs
// ago, mode 1 plays regardless, mode 2 first stops other plays of the same effect, and mode 3
// becomes 1 for the interface sounds and 0 for the rest.
std::int32_t CSoundManager::StartSe(std::int32_t id, std::int32_t mode,
                                    const obsl::SVector4* position, bool loop) {
  if (!CanStartSe(id)) return -1;
  const bool interface_sound = (id >= kAlwaysFirst && id <= kAlwaysLast) || id == kAlwaysExtra;
  if (mode == 3) mode = interface_sound ? 1 : 0;
  // A start time of 0 means the effect has not been played yet, so it passes even when the clock
  // itself is near 0.
  if (mode == 0 && se_started_ms_[id] != 0.0 && now_ms_ - se_started_ms_[id] < kSeRepeatGuardMs) {
    return -1;
  }
  if (mode == 2) {
    for (std::int32_t c = 0; c < kGameSeChannels; ++c) {
      // The stopped channel stays in use until a later Update collects it, so the new play needs
      // another free channel.
      if (channels_[c].in_use && channels_[c].se_id == id) StopSeChannel(c, 0);
    }
  }
  // Only the lower channels are searched; the upper ones are reached by number through PlaySe3D.
  // With none free the effect is dropped, and nothing playing is cut to make room.
  for (std::int32_t c = 0; c < kGameSeChannels; ++c) {
    if (!channels_[c].in_use) return StartOnChannel(c, id, position, loop);
  }
  return -1;
}

std::int32_t CSoundManager::PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) {
  const std::int32_t channel = StartSe(id, mode, nullptr);
  // Recorded after the attempt so that the entry carries the outcome; channel -1 marks a refused
  // start.
  Record({.call = ESoundCall::kPlaySe,
          .id = id,
          .channel = channel,
          .parameter = parameter,
          .mode = mode});
  return channel;
}

std::int32_t CSoundManager::PlaySeAt(std::int32_t id, float x, float y, float z,
                                     std::int32_t parameter, std::int32_t mode) {
  const obsl::SVector4 position{x, y, z, 1.0f};
  const std::int32_t channel = StartSe(id, mode, &position);
  Record({.call = ESoundCall::kPlaySeAt,
          .id = id,
          .channel = channel,
          .parameter = parameter,
          .mode = mode,
          .position = position});
  return channel;
}

std::int32_t CSoundManager::PlaySePositional(std::int32_t id, float x, float y, float z, bool loop,
                                             std::int32_t mode) {
  const obsl::SVector4 position{x, y, z, 1.0f};
  const std::int32_t channel = StartSe(id, mode, &position, loop);
  Record({.call = ESoundCall::kPlaySePositional,
          .id = id,
          .channel = channel,
          .mode = mode,
          .loop = loop,
          .position = position});
  return channel;
}

// Plays on the channel the caller names, skipping the repeat guard. Asking again for the effect
// already playing there returns false and leaves it running, so a repeated call does not restart
// it; a different effect is cut and replaced.
bool CSoundManager::PlaySe3D(std::int32_t channel, std::int32_t id, float x, float y, float z,
                             bool loop) {
  if (!CanStartSe(id) || channel < 0 || channel >= kSeChannels) return false;
  if (channels_[channel].in_use) {
    if (channels_[channel].se_id == id && IsSeChannelPlaying(channel)) return false;
    ReleaseChannelNow(channel);
  }
  const obsl::SVector4 position{x, y, z, 1.0f};
  return StartOnChannel(channel, id, &position, loop) >= 0;
}

void CSoundManager::SetSeChannelPosition(std::int32_t channel, float x, float y, float z) {
  if (!running_ || channel < 0 || channel >= kSeChannels) return;
  SSeChannel& slot = channels_[channel];
  // Only stores the position; the gain and pan follow in the next Update through
  // UpdatePlacedChannels.
  if (slot.in_use && slot.placed) slot.position = {x, y, z, 1.0f};
}

// Works out gain and pan again for each placed channel in use. An effect that moves out of hearing
// drops to gain 0 but keeps its channel, and becomes audible again when it returns.
void CSoundManager::UpdatePlacedChannels() {
  se_->RequestLock().Enter();
  for (SSeChannel& channel : channels_) {
    if (!channel.in_use || !channel.placed) continue;
    const SSePlacement heard = PlaceSe(listener_, placement_, hearing_range_, channel.position);
    // Unchanged placements are skipped, so the engine gets no needless volume and pan requests.
    if (heard.gain == channel.heard.gain && heard.pan == channel.heard.pan) continue;
    channel.heard = heard;
    channel.record.request.volume = heard.gain;
    channel.record.request.position.x = heard.pan;
    // Added to the waiting actions, not assigned, so that a play or stop not yet taken by the
    // engine is kept.
    channel.record.action |= se::kActionVolume | se::kActionPan;
  }
  se_->RequestLock().Leave();
}

void CSoundManager::SetListenerPosition(float x, float y, float z) {
  listener_.position = {x, y, z, 0.0f};
  if (!running_) return;
  // The device's listener is read, changed in part and written back, so setting the position
  // leaves the orientation as it was.
  obsl::SListener device_listener = device_.Listener();
  device_listener.position = listener_.position;
  device_.SetListener(device_listener);
}

void CSoundManager::SetListenerOrientation(const obsl::SVector4& front, const obsl::SVector4& up) {
  listener_.front = front;
  listener_.up = up;
  if (!running_) return;
  obsl::SListener device_listener = device_.Listener();
  device_listener.front = front;
  device_listener.top = up;
  device_.SetListener(device_listener);
}

bool CSoundManager::IsPositionAudible(float x, float y, float z) const {
  return running_ && event_flag_ == 0 &&
         IsAudibleFrom(listener_, placement_, hearing_range_, {x, y, z, 1.0f});
}

// Stops whatever is on the channel used by the latest start, which may also be one started through
// PlaySe3D.
void CSoundManager::StopSe() { StopSeChannel(last_channel_, 0); }

// Asks for a stop, at once for a fade of 0 or less, otherwise over the given time. Channel -1 is
// allowed and does nothing beyond the record, so callers may pass on a refused start's result.
void CSoundManager::StopSeChannel(std::int32_t channel, std::int32_t fade_ms) {
  Record({.call = ESoundCall::kStopSeChannel, .channel = channel, .fade_ms = fade_ms});
  if (!running_ || channel < 0 || channel >= kSeChannels || !channels_[channel].in_use) return;
  // Keeps ReleaseFinishedChannels from starting a looping effect again once it has faded out.
  channels_[channel].stop_asked = true;
  se::SSeRequestRecord& record = channels_[channel].record;
  se_->RequestLock().Enter();
  record.action |= se::kActionStop;
  record.stop_flags = fade_ms > 0 ? se::kStopWithTime : se::kStopNow;
  record.stop_fade_time = static_cast<std::uint32_t>(std::max(fade_ms, 0));
  se_->RequestLock().Leave();
}

void CSoundManager::StopAllSe() {
  if (!running_) return;
  for (std::int32_t c = 0; c < kSeChannels; ++c) ReleaseChannelNow(c);
}

void CSoundManager::StopSeChannelsLow() {
  if (!running_) return;
  for (std::int32_t c = 0; c < kGameSeChannels; ++c) ReleaseChannelNow(c);
}

void CSoundManager::StopSeChannelsHigh() {
  if (!running_) return;
  for (std::int32_t c = kGameSeChannels; c < kSeChannels; ++c) ReleaseChannelNow(c);
}

bool CSoundManager::IsSeChannelPlaying(std::int32_t channel) const {
  if (!running_ || channel < 0 || channel >= kSeChannels || !channels_[channel].in_use) {
    return false;
  }
  const se::SSeRequestRecord& record = channels_[channel].record;
  // A play the engine has not yet taken counts as playing, though no active sound carries its id
  // so far.
  return (record.action & se::kActionPlay) != 0 || SoundActive(record.request.id);
}

std::int32_t CSoundManager::PlayingSeId(std::int32_t channel) const {
  return IsSeChannelPlaying(channel) ? channels_[channel].se_id : -1;
}

void CSoundManager::SetSeVolume(std::int32_t volume) {
  settings_.se_volume = volume;
  if (running_) se_->SetMasterVolume(VolumeFraction(volume), 0);
}

// Makes a source the slot's next one; UpdateStream starts it once the channel has stopped playing.
// A source still waiting from an earlier call is replaced and never heard.
void CSoundManager::Queue(SStreamSlot& slot, std::unique_ptr<CSoundFileSource> source,
                          std::uint32_t fade, const obsl::SVector4* position) {
  if ((slot.channel.state & obsl::kStrStatePlaying) != 0) {
    // The old sound fades out over half the time and the new one then fades in over all of it: a
    // fade of 1000 gives 500 out, then 1000 in.
    slot.channel.RequestStop(fade / 2, 1);
  }
  slot.pending = std::move(source);
  slot.pending_fade = fade;
  slot.pending_emitter.reset();
  if (position != nullptr) {
    obsl::SStrEmitterInput emitter;
    emitter.position = *position;
    emitter.outer_distance = kVoiceOuterDistance;
    slot.pending_emitter = emitter;
  }
}

// Moves a slot on: it does nothing while the channel plays, and otherwise starts the waiting
// source, or a looping file again.
void CSoundManager::UpdateStream(SStreamSlot& slot) {
  const bool playing = (slot.channel.state & obsl::kStrStatePlaying) != 0;
  if (playing) {
    slot.seen_playing = true;
    return;
  }
  // seen_playing separates a file that has ended from one that was requested but has not begun.
  // Without it a loop could be queued again in the gap between request and start.
  if (!slot.pending && slot.loop && slot.seen_playing && slot.again) {
    // The looping file ended by itself: the same bytes once more, without a fade.
    slot.pending = slot.again->Duplicate();
    slot.pending_fade = 0;
    slot.pending_start_ms = 0;
  }
  if (!slot.pending) return;
  obsl::SStrPlayParams params;
  params.fade_in_time = slot.pending_fade;
  // Music started while the game is inactive begins silent; SetAppActive raises it when the game
  // returns.
  params.initial_volume = active_ ? SlotVolume(slot) : 0.0f;
  params.start_flags = obsl::kStrStartVolume;
  if (slot.pending_start_ms > 0) {
    params.start_flags |= 1u << obsl::kStrStartUnitShift;  // the start position in ms
    params.start_position.frames_or_ms = static_cast<std::int32_t>(slot.pending_start_ms);
  }
  slot.channel.RequestPlay(stream_generation_, slot.pending.get(), 0, params,
                           slot.pending_emitter ? &*slot.pending_emitter : nullptr);
  slot.seen_playing = false;
  // The copy is made now because the source itself is handed on below and may be freed once the
  // player is done with it.
  if (slot.loop) slot.again = slot.pending->Duplicate();
  // Moving the owner does not move the object, so the pointer given to the channel stays valid.
  slot.sources.push_back(std::move(slot.pending));
}

// Which part of a two-part file the play mode asks for, or -1 for the whole file. By music id, 44
// and 46 give part 0, 45 and 47 part 1.
std::int32_t CSoundManager::PlayModePart() const {
  switch (bgm_stream_.PlayMode()) {
    case CBgmStream::kModeFirstPart:
      return 0;
    case CBgmStream::kModeSecondPart:
      return 1;
    case CBgmStream::kModeByMusicId:
      if (current_bgm_ >= kTwoPartFirst && current_bgm_ <= kTwoPartLast) {
        return (current_bgm_ - kTwoPartFirst) % 2;
      }
      return -1;
    default:
      return -1;
  }
}

// Returns 1 when the music was queued and 0 without a source, in which case the music already
// playing is left alone.
std::int32_t CSoundManager::QueueMusic(std::unique_ptr<CSoundFileSource> source,
                                       SStreamVolume volume, std::int32_t loop,
                                       std::int32_t fade_ms, std::int32_t start_ms) {
  if (!source) return 0;
  Queue(bgm_, std::move(source),
        static_cast<std::uint32_t>(std::clamp(fade_ms, 0, CBgmStream::kMaxFadeMs)));
  // The stream has one volume, so the two sides are averaged: left 1 and right 0.5 give 0.75.
  bgm_.track_volume = std::clamp((volume.left + volume.right) / 2.0f, 0.0f, 1.0f);
  bgm_.pending_start_ms = static_cast<std::uint32_t>(std::max(start_ms, 0));
  bgm_.loop = loop != 0;
  // Drops the copy of the previous track, so that a later repeat cannot bring it back.
  bgm_.again.reset();
  return 1;
}

std::int32_t CBgmStream::QueueFile(const std::string& path, SStreamVolume volume, std::int32_t loop,
                                   std::int32_t fade_ms, std::int32_t start_ms) {
  return QueueKeyedFile(path, 0, volume, loop, fade_ms, start_ms);
}

// Tries to queue the file and records the call whether or not music is on. The recorded channel
// field carries the result, 1 for queued and 0 for not, which is also what is returned.
std::int32_t CBgmStream::QueueKeyedFile(const std::string& path, std::uint32_t key,
                                        SStreamVolume volume, std::int32_t loop,
                                        std::int32_t fade_ms, std::int32_t start_ms) {
  SSoundCall call;
  call.call = ESoundCall::kQueueMusic;
  call.channel = 0;
  call.mode = play_mode_;
  call.fade_ms = fade_ms;
  call.loop = loop != 0;
  call.path = path;
  if (manager_.running_ && manager_.settings_.bgm) {
    // A keyed file is always streamed whole.
    const std::int32_t part = key != 0 ? -1 : manager_.PlayModePart();
    std::unique_ptr<CSoundFileSource> source =
        part >= 0 ? CSoundFileSource::LoadPart(path, part) : CSoundFileSource::LoadKeyed(path, key);
    call.channel = manager_.QueueMusic(std::move(source), volume, loop, fade_ms, start_ms);
  }
  manager_.Record(call);
  return call.channel;
}

void CBgmStream::Stop(std::int32_t fade_ms) {
  if (!manager_.running_) return;
  SSoundCall call;
  call.call = ESoundCall::kStopMusic;
  call.fade_ms = fade_ms;
  manager_.Record(call);
  CSoundManager::SStreamSlot& slot = manager_.bgm_;
  // The waiting file and the loop must go as well, or UpdateStream would start music again as soon
  // as the channel falls silent.
  slot.pending.reset();
  slot.loop = false;
  slot.again.reset();
  // A fade-out already under way is not restarted by another faded stop; a stop with fade 0 still
  // cuts it short.
  if ((slot.channel.state & obsl::kStrStateFadingOut) != 0 && fade_ms > 0) return;
  slot.channel.RequestStop(static_cast<std::uint32_t>(std::max(fade_ms, 0)), 1);
}

// Two steps: the situation gives its assigned track, and the track gives its file. Either can
// fail, and then there is no file.
std::optional<SBgmFile> CSoundManager::BgmFile(std::int32_t id) const {
  BgmKind kind = BgmKind::kBuiltIn;
  std::int32_t track_id = 0;
  if (!assignments_.Get(&kind, &track_id, id)) return std::nullopt;
  return TrackFile(kind, track_id);
}

std::optional<SBgmFile> CSoundManager::TrackFile(BgmKind kind, std::int32_t track_id) const {
  if (kind == BgmKind::kDownloadable) {
    // A lookup supplied in the settings takes the place of the general content lookup.
    const std::optional<dlc::ContentFile> file =
        settings_.music_content ? settings_.music_content(track_id)
                                : GetContentFile(dlc::ContentKind::kMusicStream, track_id);
    if (!file) return std::nullopt;
    return SBgmFile{file->path, file->key, -1};
  }
  const obsl::SMusicTrack* track = obsl::FindMusicTrack(track_id);
  if (track == nullptr) return std::nullopt;
  SBgmFile file;
  file.path = track->edition_folder != 0 ? settings_.program_folder + "BGM_ZV/" + track->file
                                         : settings_.base_folder + "BGM/" + track->file;
  if (track_id >= kTwoPartFirst && track_id <= kTwoPartLast) {
    // Neighbouring tracks share the part numbering: (46 - 44) % 2 = 0 is the first part, (47 - 44)
    // % 2 = 1 the second.
    file.part = (track_id - kTwoPartFirst) % 2;
  }
  return file;
}

// Plays the track assigned to a situation. It returns 0 on success and -1 on failure, unlike the
// queueing calls, where 0 means failure. The last argument is not used.
std::int32_t CSoundManager::PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t) {
  if (!running_ || !settings_.bgm) return -1;
  const std::optional<SBgmFile> file = BgmFile(id);
  if (!file) return -1;
  // The table's repeat flag; downloadable music always repeats.
  BgmKind kind = BgmKind::kBuiltIn;
  std::int32_t track_id = 0;
  assignments_.Get(&kind, &track_id, id);
  const obsl::SMusicTrack* track =
      kind == BgmKind::kBuiltIn ? obsl::FindMusicTrack(track_id) : nullptr;
  const std::int32_t loop = track != nullptr ? track->repeat : 1;
  bgm_stream_.SetPlayMode(file->part == 0   ? CBgmStream::kModeFirstPart
                          : file->part == 1 ? CBgmStream::kModeSecondPart
                                            : CBgmStream::kModeWhole);
  if (bgm_stream_.QueueKeyedFile(file->path, file->key, SStreamVolume{}, loop, fade_ms, 0) == 0) {
    return -1;
  }
  // Set only after the file was queued, so a failed start leaves the previous id in place. It is
  // the situation asked for, not the track found for it.
  current_bgm_ = id;
  return 0;
}

void CSoundManager::StopBgm(std::int32_t fade_ms) {
  if (!running_) return;
  bgm_stream_.Stop(fade_ms);
  current_bgm_ = -1;
}

void CSoundManager::SetBgmVolume(std::int32_t volume, std::int32_t fade_ms) {
  // Kept even when nothing plays or the game is inactive: the next start or the return of focus
  // picks it up.
  bgm_.volume = VolumeFraction(volume);
  if (running_ && active_ && (bgm_.channel.state & obsl::kStrStatePlaying) != 0) {
    bgm_.channel.RequestVolume(SlotVolume(bgm_), static_cast<std::uint32_t>(std::max(fade_ms, 0)));
  }
}

bool CSoundManager::IsBgmPlaying() const {
  // Music that is queued but not yet started counts as playing, so KeepBgmPlaying does not queue
  // it a second time.
  return running_ && settings_.bgm &&
         (bgm_.pending || (bgm_.channel.state & obsl::kStrStatePlaying) != 0);
}

void CSoundManager::SetStreamsVolume(std::int32_t volume) {
  SetBgmVolume(volume, 0);
  SetVoiceVolume(volume);
}

void CSoundManager::StopStreams() {
  StopBgm(0);
  StopVoices(0);
}

// Returns 1 when the voice was queued. While the game is inactive voices are refused, not held for
// later. A new line replaces the one being spoken, since there is a single voice slot.
std::int32_t CSoundManager::PlayVoiceFile(const std::string& key, const obsl::SVector4* position) {
  if (!running_ || !settings_.voice || !active_) return 0;
  const auto found = voice_files_.find(key);
  if (found == voice_files_.end()) return 0;
  std::unique_ptr<CSoundFileSource> source = CSoundFileSource::Load(found->second);
  if (!source) return 0;
  Queue(voice_, std::move(source), 0, position);
  return 1;
}

std::int32_t CSoundManager::PlayVoiceLine(std::int32_t voice_type, std::int32_t line,
                                          const obsl::SVector4* position) {
  // Negative values are turned away before the key is built, so a lookup that answers -1 for the
  // voice type simply gives no voice.
  if (voice_type < 0 || line < 0) return 0;
  char pack[16];
  std::snprintf(pack, sizeof pack, "BV%02d", static_cast<int>(voice_type));
  return PlayVoiceFile(VoiceKey(pack, line), position);
}

std::int32_t CSoundManager::PlaySystemVoice(std::int32_t pack, std::int32_t line) {
  const std::int32_t lines = pack == 0 ? kSystemVoiceLines : kSystemVoice2Lines;
  // The lines count from 0, so pack 0 takes 0..35 and any other pack 0..5.
  if (line < 0 || line >= lines) return 0;
  return PlayVoiceFile(VoiceKey(pack == 0 ? "SEV_MES" : "SEV_MER", line), nullptr);
}

void CSoundManager::StopVoices(std::int32_t fade_ms) {
  if (!running_) return;
  voice_.pending.reset();
  voice_.channel.RequestStop(static_cast<std::uint32_t>(std::max(fade_ms, 0)), 1);
}

bool CSoundManager::IsVoicePlaying() const {
  return running_ && (voice_.pending || (voice_.channel.state & obsl::kStrStatePlaying) != 0);
}

void CSoundManager::SetVoiceVolume(std::int32_t volume) {
  voice_.volume = VolumeFraction(volume);
  if (running_ && (voice_.channel.state & obsl::kStrStatePlaying) != 0) {
    voice_.channel.RequestVolume(voice_.volume, 0);
  }
}

void CSoundManager::ReloadVoiceLanguage(bool japanese) {
  settings_.japanese_voice = japanese;
  // Only later lines change language; a voice already playing goes on from the bytes it loaded.
  if (running_ && settings_.voice) IndexVoices();
}

// Changes the ambient sound: the old one fades out while the new one starts on another channel.
// Asking for the kind already playing changes nothing, and a kind outside 0..2 only ends the old
// one.
void CSoundManager::SetAmbientBed(std::int32_t kind) {
  Record({.call = ESoundCall::kSetAmbientBed, .id = kind});
  if (!running_) return;
  if (kind == bed_kind_ && IsSeChannelPlaying(bed_channel_)) return;
  StopSeChannel(bed_channel_, kAmbientBedFadeMs);
  bed_channel_ = -1;
  bed_kind_ = -1;
  if (kind < 0 || kind > 2) return;
  // These effects are not interface sounds, so mode 3 turns into mode 0 and the repeat guard can
  // refuse the start. bed_kind_ then stays -1, and the next call tries again.
  bed_channel_ = PlaySe(kAmbientBedSe[kind], 0, 3);
  if (bed_channel_ >= 0) bed_kind_ = kind;
}

void CSoundManager::StopAmbientBed() {
  Record({.call = ESoundCall::kStopAmbientBed, .channel = bed_channel_});
  StopSeChannel(bed_channel_, 0);
  bed_channel_ = -1;
  bed_kind_ = -1;
}

CSoundManager* GetSoundManager() { return g_sound_manager; }

// Replaces any running manager. The old one goes first, so a failed start leaves no manager at
// all.
bool InitSoundManager(const SSoundSettings& settings) {
  ShutdownSoundManager();
  auto manager = std::make_unique<CSoundManager>();
  if (!manager->Init(settings)) return false;
  g_sound_manager = manager.release();
  // Entered in the table only after a successful start, so a device found there has been
  // initialised.
  obgl::SetSoundDevice(0, &g_sound_manager->SoundDevice());
  return true;
}

void ShutdownSoundManager() {
  // The table entry is cleared before the device it points to is deleted with its manager.
  obgl::SetSoundDevice(0, nullptr);
  delete g_sound_manager;
  g_sound_manager = nullptr;
}

std::int32_t PlaySe(std::int32_t id, std::int32_t parameter, std::int32_t mode) {
  return g_sound_manager ? g_sound_manager->PlaySe(id, parameter, mode) : -1;
}

std::int32_t PlaySeAt(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                      std::int32_t mode) {
  return g_sound_manager ? g_sound_manager->PlaySeAt(id, x, y, z, parameter, mode) : -1;
}

std::int32_t PlaySeEx(std::int32_t id, float x, float y, float z, std::int32_t parameter,
                      std::int32_t mode) {
  return PlaySeAt(id, x, y, z, parameter, mode);
}

std::int32_t PlaySePositional(std::int32_t id, float x, float y, float z, std::int32_t loop,
                              std::int32_t mode) {
  return g_sound_manager ? g_sound_manager->PlaySePositional(id, x, y, z, loop != 0, mode) : -1;
}

bool PlaySe3D(std::int32_t channel, std::int32_t id, float x, float y, float z, std::int32_t loop) {
  return g_sound_manager && g_sound_manager->PlaySe3D(channel, id, x, y, z, loop != 0);
}

void SetSeChannelPosition(std::int32_t channel, float x, float y, float z, std::int32_t) {
  if (g_sound_manager) g_sound_manager->SetSeChannelPosition(channel, x, y, z);
}

bool IsPositionAudible(float x, float y, float z) {
  return g_sound_manager && g_sound_manager->IsPositionAudible(x, y, z);
}

std::int32_t GetListenerPosition(float* x, float* y, float* z) {
  // Without a manager the three outputs are left as they were.
  if (!g_sound_manager) return 0;
  const obsl::SVector4& position = g_sound_manager->Listener().position;
  *x = position.x;
  *y = position.y;
  *z = position.z;
  return 1;
}

void StopSe() {
  if (g_sound_manager) g_sound_manager->StopSe();
}

void StopSeChannel(std::int32_t channel, std::int32_t fade_ms) {
  if (g_sound_manager) g_sound_manager->StopSeChannel(channel, fade_ms);
}

void StopAllSe() {
  if (g_sound_manager) g_sound_manager->StopAllSe();
}

void StopSoundEffects() { StopAllSe(); }

void StopSeChannelsLow(std::int32_t) {
  if (g_sound_manager) g_sound_manager->StopSeChannelsLow();
}

void StopSeChannelsHigh(std::int32_t) {
  if (g_sound_manager) g_sound_manager->StopSeChannelsHigh();
}

bool IsSeChannelPlaying(std::int32_t channel) {
  return g_sound_manager && g_sound_manager->IsSeChannelPlaying(channel);
}

bool IsSeHandlePlaying(std::int32_t channel) { return IsSeChannelPlaying(channel); }

std::int32_t PlayJingle(std::int32_t id) {
  return g_sound_manager ? g_sound_manager->PlaySe(id, 0, kJingleMode) : -1;
}

std::int32_t SetSeVolume(std::int32_t volume) {
  if (!g_sound_manager) return 0;
  g_sound_manager->SetSeVolume(volume);
  return 1;
}

std::int32_t PlayBgm(std::int32_t id, std::int32_t fade_ms, std::int32_t flag) {
  return g_sound_manager ? g_sound_manager->PlayBgm(id, fade_ms, flag) : -1;
}

void StopBgm(std::int32_t fade_ms) {
  if (g_sound_manager) g_sound_manager->StopBgm(fade_ms);
}

void SetBgmVolume(std::int32_t volume, std::int32_t fade_ms) {
  if (g_sound_manager) g_sound_manager->SetBgmVolume(volume, fade_ms);
}

std::int32_t GetCurrentBgm() { return g_sound_manager ? g_sound_manager->GetCurrentBgm() : -1; }

std::int32_t GetCurrentBgmId() { return GetCurrentBgm(); }

// Writes the outputs only when the situation has an entry, so the caller's values survive a false
// result.
bool GetBgmAssignment(std::int32_t* kind, std::int32_t* id, std::int32_t situation) {
  if (!g_sound_manager) return false;
  BgmKind found_kind = BgmKind::kBuiltIn;
  std::int32_t found_id = 0;
  if (!g_sound_manager->Assignments().Get(&found_kind, &found_id, situation)) return false;
  *kind = static_cast<std::int32_t>(found_kind);
  *id = found_id;
  return true;
}

bool SetBgmAssignment(std::int32_t situation, std::int32_t kind, std::int32_t id) {
  return g_sound_manager && g_sound_manager->Assignments().Set(situation, kind, id);
}

std::string BgmFilePath(std::int32_t id) {
  if (!g_sound_manager) return {};
  const std::optional<SBgmFile> file = g_sound_manager->BgmFile(id);
  return file ? file->path : std::string();
}

std::optional<SBgmFile> BgmTrackFile(BgmKind kind, std::int32_t id) {
  if (!g_sound_manager) return std::nullopt;
  return g_sound_manager->TrackFile(kind, id);
}

bool IsBgmEnabled() { return g_sound_manager && g_sound_manager->IsBgmEnabled(); }

bool IsBgmPlaying() { return g_sound_manager && g_sound_manager->IsBgmPlaying(); }

// Tells whether one of certain tracks or effects is playing. Only the lower effect channels are
// looked at, so effects started by number on the upper ones do not count. An idle channel reports
// id -1, which matches nothing here.
bool IsBlockingSoundPlaying() {
  if (g_sound_manager == nullptr) return false;
  const std::int32_t bgm = g_sound_manager->GetCurrentBgm();
  if (bgm >= 54 && bgm <= 56 && g_sound_manager->IsBgmPlaying()) return true;
  constexpr std::int32_t kBlockingSe[] = {8, 9, 10, 11, 20, 29, 45, 46, 47, 48};
  for (std::int32_t channel = 0; channel < CSoundManager::kGameSeChannels; ++channel) {
    const std::int32_t id = g_sound_manager->PlayingSeId(channel);
    if ((id >= 202 && id <= 215) || std::ranges::find(kBlockingSe, id) != std::end(kBlockingSe))
      return true;
  }
  return false;
}

// Restarts the current music after it has ended by itself. StopBgm clears the current id, so music
// stopped on purpose stays off.
void KeepBgmPlaying() {
  CSoundManager* manager = g_sound_manager;
  if (manager == nullptr || !IsAutoBgmAllowed() || !manager->IsBgmEnabled()) return;
  const std::int32_t track = manager->GetCurrentBgm();
  if (track < 0 || manager->IsBgmPlaying()) return;
  // A track that cannot be started again is given up: StopBgm clears the id, so later calls return
  // early and do not retry the file each time.
  if (manager->PlayBgm(track, 0, 0) != 0) manager->StopBgm(0);
}

CBgmStream* GetBgmStream() { return g_sound_manager ? &g_sound_manager->BgmStream() : nullptr; }

void SetBgmParameter(std::int32_t value) {
  if (g_sound_manager) g_sound_manager->SetBgmParameter(value);
}

std::int32_t SetSoundStreamsVolume(std::int32_t volume) {
  if (!g_sound_manager) return 0;
  g_sound_manager->SetStreamsVolume(volume);
  return 1;
}

void StopSoundStreams() {
  if (g_sound_manager) g_sound_manager->StopStreams();
}

// The lookup is held apart from the manager, so it may be set before start-up and survives a
// restart. Until one is set, PlayBushouVoice returns 0.
void SetBushouVoiceTypeLookup(std::function<std::int32_t(std::int32_t)> lookup) {
  g_voice_type_lookup = std::move(lookup);
}

std::int32_t PlayBushouVoice(std::int32_t officer_id, std::int32_t line,
                             const obsl::SVector4* position) {
  if (!g_sound_manager || !g_voice_type_lookup) return 0;
  return g_sound_manager->PlayVoiceLine(g_voice_type_lookup(officer_id), line, position);
}

// The last argument is ignored, so this plays exactly as PlayBushouVoice does.
std::int32_t PlayBushouVoiceAt(std::int32_t officer_id, std::int32_t line,
                               const obsl::SVector4* position, const obsl::SVector4*) {
  return PlayBushouVoice(officer_id, line, position);
}

std::int32_t PlayVoiceAt(std::int32_t officer_id, std::int32_t line, const obsl::SVector4* position,
                         const obsl::SVector4* vector) {
  return PlayBushouVoiceAt(officer_id, line, position, vector);
}

std::int32_t PlayVoiceSample(std::int32_t voice_type, std::int32_t sample) {
  return g_sound_manager ? g_sound_manager->PlayVoiceLine(voice_type, sample) : 0;
}

std::int32_t PlayVoiceClip(std::int32_t clip, std::int32_t speaker) {
  // The arguments change places here: the clip comes first in this call, the speaker first in the
  // one below.
  return PlayVoiceSample(speaker, clip);
}

std::int32_t PlaySystemVoice(std::int32_t line) {
  return g_sound_manager ? g_sound_manager->PlaySystemVoice(0, line) : 0;
}

std::int32_t PlaySystemVoice2(std::int32_t line) {
  return g_sound_manager ? g_sound_manager->PlaySystemVoice(1, line) : 0;
}

void StopVoices(std::int32_t fade_ms) {
  if (g_sound_manager) g_sound_manager->StopVoices(fade_ms);
}

void SetVoiceVolume(std::int32_t volume) {
  if (g_sound_manager) g_sound_manager->SetVoiceVolume(volume);
}

void ReloadVoiceLanguage(bool japanese) {
  if (g_sound_manager) g_sound_manager->ReloadVoiceLanguage(japanese);
}

void SetAmbientBed(std::int32_t kind) {
  if (g_sound_manager) g_sound_manager->SetAmbientBed(kind);
}

void StopAmbientBed() {
  if (g_sound_manager) g_sound_manager->StopAmbientBed();
}

// Goes through the device table, not the manager, and returns -1 when no device is entered.
std::int32_t UpdateSoundEngine(std::int32_t parts) {
  obgl::CSoundDevice* device = obgl::GetSoundDevice(0);
  return device != nullptr ? device->UpdateSoundEngine(parts) : -1;
}

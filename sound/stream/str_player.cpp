/*
 * Plays one stream at a time for callers on other threads, using a thread of its own. Post3D
 * leaves a command in a one-place mailbox and signals an event; RunThread takes it and Apply
 * carries out its parts, with Play joining slot_ (the reader) to stream_ (the voice). Stream
 * events wake the same thread through a semaphore, and while a ramp moves it also wakes on a
 * timeout so that RampUpdate can step and send the levels. lock_ guards the mailbox, state_ and
 * the ramps, and is given up around the opening, starting and stopping of a stream. Open must come
 * before commands, and Close ends the thread.
 */
#include "sound/stream/str_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/os/com.h"
#include "platform/os/thread.h"
#include "sound/device_core.h"
#include "sound/stream/str_file.h"

namespace obsl {

namespace {

using plat::audio::S_FALSE;
using plat::audio::S_OK;

constexpr std::size_t kPlayerThreadStack = 64 * 1024;
// The wait limit while a ramp runs, and so the longest step between two level updates when nothing
// else wakes the thread.
constexpr plat::os::DWORD kPlayerRampPollMs = 5;
constexpr std::uint32_t kPlayerMaxStopFade = 30'000;
// A level of 0.00001 is 100 dB below full. A finished fade under it is taken as a fade-out,
// without asking for an exact zero.
constexpr float kPlayerSilence = 0.00001f;
constexpr UINT32 kPlayerVoiceFlags = plat::audio::XAUDIO2_VOICE_USEFILTER;

// Holds lock_ for a scope. Play and Stop leave and enter the lock again inside such a scope, so
// they must return with it held, or the destructor would leave a lock the thread does not own.
class PlayerLockGuard {
 public:
  explicit PlayerLockGuard(plat::os::CriticalSection& lock) : lock_(lock) { lock_.Enter(); }
  ~PlayerLockGuard() { lock_.Leave(); }
  PlayerLockGuard(const PlayerLockGuard&) = delete;
  PlayerLockGuard& operator=(const PlayerLockGuard&) = delete;

 private:
  plat::os::CriticalSection& lock_;
};

// A held ramp does not count as running, so a paused stream with ramps still to finish does not
// keep the thread polling.
bool LinearRunning(const SLinearRamp& ramp) { return ramp.remaining != 0 && !ramp.held; }
bool CurveRunning(const SCurveRamp& ramp) { return ramp.duration > 0.0f && !ramp.held; }

}  // namespace

CObslStrPlayer::CObslStrPlayer(CObslDeviceCore* device) : device_(device) {
  // The semaphore lasts as long as the object, while the posted event is made anew by each Open.
  event_semaphore_ = plat::os::CreateSemaphore(0, kEventRing);
  ResetRamps();
}

CObslStrPlayer::~CObslStrPlayer() {
  // Close comes first because it joins the thread, which waits on the semaphore closed next.
  Close();
  if (event_semaphore_ != nullptr) plat::os::CloseHandle(event_semaphore_);
}

std::uint32_t CObslStrPlayer::Now() const { return device_ != nullptr ? device_->Now() : 0; }

// Puts each factor that Gain multiplies at 1, so a fresh player plays at full volume until a
// command says otherwise.
void CObslStrPlayer::ResetRamps() {
  master_.Set(1.0f);
  fade_.Set(1.0f);
  fade_.SetCurve(1);
  fade_.accumulate = false;
  pause_.Set(1.0f);
  volume_.Set(1.0f);
  pitch_.Set(0.0f);  // octaves: 0 is the stream's own speed
  for (SLinearRamp& layer : layers_) layer.Set(1.0f);
  aux_level_ = 0.0f;
  filters_[0] = filters_[1] = SFilterDescription{kFilterOff, 0.0f, 0.0f, 0.0f};
  muted_ = false;
  mode_3d_ = false;
}

// Closes what was open, resets the state, then makes the event, the player thread, the work buffer
// and the stream thread in turn. A failure at any step ends in Close, which undoes the steps
// already done, and answers kObslStartFailed; success is 0.
std::int32_t CObslStrPlayer::Open(const SStrPlayerConfig& config) {
  Close();
  {
    PlayerLockGuard guard(lock_);
    state_ = 0;
    busy_ = 0;
    mailbox_ = SStrPlayerCommand{};
    ResetRamps();
    default_output_ = config.default_output;
  }
  posted_event_ = plat::os::CreateEvent(false, false);
  if (posted_event_ != nullptr && event_semaphore_ != nullptr && device_ != nullptr) {
    thread_ = plat::os::CreateThread(kPlayerThreadStack, &ThreadMain, this, 0, &thread_id_);
  }
  bool ready = thread_ != nullptr;
  if (ready) {
    plat::os::SetThreadName(thread_, "obsl player");
    plat::os::SetThreadPriority(thread_, plat::os::THREAD_PRIORITY_ABOVE_NORMAL);
    // Compared with S_OK, so a success code such as S_FALSE also counts as a failure here.
    ready = slot_.SetWorkBuffer(config.work_buffer, config.work_buffer_size) == S_OK &&
            stream_.StartStreamThread(device_) == S_OK;
  }
  if (!ready) {
    Close();
    return kObslStartFailed;
  }
  stream_.SetStatusCallback(&OnStreamEvent, this);
  return 0;
}

std::int32_t CObslStrPlayer::Close() {
  if (thread_ != nullptr) {
    {
      PlayerLockGuard guard(lock_);
      // The quit bit is added to the mailbox instead of replacing it: a play command still waiting
      // keeps its flag and source, and the thread can release that source's reference.
      mailbox_.flags |= kStrCmdQuit;
    }
    plat::os::SetEvent(posted_event_);
    // Waits without lock_, which the thread needs to read the mailbox and finish.
    plat::os::WaitForSingleObject(thread_, plat::os::INFINITE);
    plat::os::CloseHandle(thread_);
    thread_ = nullptr;
  }
  // The stream thread stops before the slot is closed, since stream_ was given slot_ to play from.
  stream_.StopStreamThread();
  slot_.CloseStream();
  if (posted_event_ != nullptr) plat::os::CloseHandle(posted_event_);
  posted_event_ = nullptr;
  PlayerLockGuard guard(lock_);
  state_ = 0;
  busy_ = 0;
  return 0;
}

// Answers 0 once the mailbox is empty, or 1 at once if it is full and wait is false. Empty means
// that the command was taken, not that it is done: Play may still be opening its stream. The
// caller must not hold lock_ while waiting, or the thread could never empty the mailbox.
std::int32_t CObslStrPlayer::WaitIdle(bool wait) {
  for (;;) {
    {
      PlayerLockGuard guard(lock_);
      if (mailbox_.flags == 0) return 0;
      if (!wait) return 1;
    }
    plat::os::Sleep(1);
  }
}

std::int32_t CObslStrPlayer::Post(const SStrPlayerCommand& command, bool wait) {
  // Passing no emitter also turns 3D mode off, so after a command posted here Update3D does
  // nothing until Post3D brings an emitter again.
  return Post3D(command, nullptr, wait);
}

// Copies just the place, velocity and distances into the player's own emitter and has Compute3D
// work on that. Gain, ApplyPitch and SendEmitterPan read emitter_ afterwards, so the callers hold
// lock_.
void CObslStrPlayer::TakeEmitter(const SEmitter& emitter) {
  emitter_.position = emitter.position;
  emitter_.velocity = emitter.velocity;
  emitter_.inner_distance = emitter.inner_distance;
  emitter_.outer_distance = emitter.outer_distance;
  emitter_.scale_flag = false;
  emitter_.direct_pan = true;  // the two pan values place the stream
  if (device_ != nullptr) Compute3D(device_->Listener(), &emitter_);
}

std::int32_t CObslStrPlayer::Post3D(const SStrPlayerCommand& command, const SEmitter* emitter,
                                    bool wait) {
  if (command.flags == 0) return 0;
  // A refused command is not stored, so the reference to its source stays with the caller.
  if (const std::int32_t busy = WaitIdle(wait); busy != 0) return busy;
  {
    PlayerLockGuard guard(lock_);
    // An earlier error is cleared at posting, so an error seen later comes from this command or
    // from what followed it.
    state_ &= ~kStrStateError;
    // Set in the caller's thread, so GetState shows a start under way before the player thread has
    // even woken. Play clears it on success and FailStart on failure.
    if ((command.flags & kStrCmdPlay) != 0) busy_ = kStrStateBusy;
    mode_3d_ = emitter != nullptr;
    if (emitter != nullptr) TakeEmitter(*emitter);
    mailbox_ = command;
  }
  plat::os::SetEvent(posted_event_);
  return 0;
}

void CObslStrPlayer::Update3D(const SEmitter& emitter) {
  {
    PlayerLockGuard guard(lock_);
    if (!mode_3d_) return;
  }
  // Waits with the lock given up, so a command posted earlier is taken before the new emitter
  // replaces the one it came with.
  WaitIdle(true);
  PlayerLockGuard guard(lock_);
  TakeEmitter(emitter);
  ApplyGain();
  ApplyPitch();
  SendEmitterPan();
}

HRESULT CObslStrPlayer::SetMute(bool on) {
  PlayerLockGuard guard(lock_);
  if (muted_ == on) return S_FALSE;
  muted_ = on;
  return ApplyGain();
}

std::int32_t CObslStrPlayer::GetStatus(SStrPlayerStatus* out, float* level) {
  if (out == nullptr) return kObslInvalidArgument;
  PlayerLockGuard guard(lock_);
  *out = SStrPlayerStatus{};
  // busy_ is kept apart from state_, so the assignments and masks on state_ cannot wipe it during
  // a start.
  out->state = state_ | busy_;
  out->master_volume = master_.current;
  out->volume = volume_.current;
  out->pitch = pitch_.current;
  out->looping = stream_.HasLoop() ? 1 : 0;
  out->buffered = slot_.GetBufferedRatio();
  std::uint32_t progress = 0;
  std::uint64_t samples = 0;
  stream_.GetStreamStatus(nullptr, &progress, &samples, level);
  // Turns ten-thousandths into a fraction: 2,500 becomes 0.25.
  out->progress = static_cast<float>(progress) * 0.0001f;
  slot_.GetCurrentInfo(&out->info);
  out->position = stream_.Position();
  out->samples_played = static_cast<std::uint32_t>(samples);
  out->start_position = slot_.GetStartPosition();
  return 0;
}

std::uint32_t CObslStrPlayer::GetState() {
  PlayerLockGuard guard(lock_);
  return state_ | busy_;
}

bool CObslStrPlayer::IsActive() {
  const std::int32_t status = stream_.GetStreamStatus(nullptr, nullptr, nullptr, nullptr);
  return status == kStreamPlaying || status == kStreamPaused;
}

// The factors multiply, so each ramp can move without knowing the others: volume 0.5 with a fade
// at 0.5 gives 0.25. Needs lock_ held.
float CObslStrPlayer::Gain() const {
  float gain = volume_.current * master_.current * fade_.current * pause_.current;
  if (mode_3d_) gain *= emitter_.gain;
  return gain;
}

float CObslStrPlayer::GetEffectiveGain() {
  PlayerLockGuard guard(lock_);
  return Gain();
}

std::int32_t CObslStrPlayer::ProbeStreamInfo(CObslStrFile* source, std::int32_t data_offset,
                                             StreamInfo* out) {
  if (source == nullptr || !source->IsOpen() || out == nullptr) return kObslInvalidArgument;
  // A local slot does the probing, so the stream being played is not touched.
  CObslStrReaderSlot probe;
  return probe.ProbeInfo(out, source, static_cast<std::uint32_t>(data_offset)) ? 0
                                                                               : kObslStartFailed;
}

HRESULT CObslStrPlayer::SetAuxLevel(float level) {
  PlayerLockGuard guard(lock_);
  // Kept so that the next Play can send it to its new voice. SetPan and SetSpeakerMatrix keep
  // nothing here, and Play starts from its command's values or the defaults.
  aux_level_ = level;
  return stream_.SetStreamAuxLevel(level);
}

HRESULT CObslStrPlayer::SetLoopCount(std::int32_t count) { return stream_.SetLoopCount(count); }
HRESULT CObslStrPlayer::SetPan(float x) { return stream_.SetStreamPan(x); }
HRESULT CObslStrPlayer::SetSpeakerMatrix(const float* matrix) {
  return stream_.SetStreamSpeakerMatrix(matrix);
}

// Mute replaces only the value sent. The ramps run on underneath, so unmuting comes back at the
// level reached by then.
HRESULT CObslStrPlayer::ApplyGain() { return stream_.SetStreamVolume(muted_ ? 0.0f : Gain()); }

void CObslStrPlayer::ApplyPitch() {
  if (mode_3d_) {
    // Pitch is in octaves and the emitter's frequency is a ratio: pitch 1.0 with a frequency of
    // 0.9 gives 2 × 0.9 = 1.8.
    stream_.SetStreamFrequencyRatio(std::exp2(pitch_.current) * emitter_.frequency);
  } else {
    stream_.SetStreamPitch(pitch_.current);
  }
}

void CObslStrPlayer::SendEmitterPan() { stream_.SetStreamPan2D(emitter_.pan_x, emitter_.pan_y); }

// Runs as the stream's callback and takes no lock, handing the event over through the ring and the
// semaphore. The write index is read and stored in separate steps, so calls must not overlap.
void CObslStrPlayer::OnStreamEvent(std::int32_t code, std::int32_t value, void* self) {
  auto* player = static_cast<CObslStrPlayer*>(self);
  const std::uint32_t slot = player->event_write_.load(std::memory_order_relaxed);
  // The value goes through an unsigned 32-bit type so that -1 fills only the low half and leaves
  // the code in the high half intact.
  player->events_[slot].store(static_cast<std::uint64_t>(static_cast<std::uint32_t>(code)) << 32 |
                                  static_cast<std::uint32_t>(value),
                              std::memory_order_release);
  player->event_write_.store((slot + 1) % kEventRing, std::memory_order_release);
  plat::os::ReleaseSemaphore(player->event_semaphore_, 1, nullptr);
}

plat::os::DWORD CObslStrPlayer::ThreadMain(void* self) {
  static_cast<CObslStrPlayer*>(self)->RunThread();
  return 0;
}

void CObslStrPlayer::RunThread() {
  const HRESULT com = plat::os::CoInitialize(nullptr);
  bool moving = false;
  bool quit = false;
  while (!quit) {
    const plat::os::HANDLE objects[2] = {posted_event_, event_semaphore_};
    // Index 0 is the posted event and index 1 the semaphore. If both are signalled the lower index
    // is reported, so commands go before stream events. A timeout goes straight to RampUpdate.
    const plat::os::DWORD wait = plat::os::WaitForMultipleObjects(
        2, objects, false, moving ? kPlayerRampPollMs : plat::os::INFINITE);
    PlayerLockGuard guard(lock_);
    if (wait == plat::os::WAIT_OBJECT_0) {
      // Apply can give up the lock inside Play or Stop, and another command may be posted then;
      // the loop takes it in the same wake-up.
      while (mailbox_.flags != 0 && !quit) {
        SStrPlayerCommand command = mailbox_;
        // Emptied before the command is applied, so a waiting poster can go on as soon as the lock
        // is free.
        mailbox_.flags = 0;
        mailbox_.source = nullptr;
        mailbox_.layer_mask = 0;
        mailbox_.filter_mask = 0;
        if ((command.flags & kStrCmdQuit) != 0) {
          Stop(0, 1);
          state_ = 0;
          if ((command.flags & kStrCmdPlay) != 0 && command.source != nullptr) {
            // A play command that never started still owns a reference to its source, and nobody
            // else would release it.
            command.source->Release();
          }
          quit = true;
        } else {
          Apply(command);
        }
      }
    } else if (wait == plat::os::WAIT_OBJECT_0 + 1) {
      event_read_ = (event_read_ + 1) % kEventRing;
      HandleStreamEvent();
    }
    // Runs after every wake-up, so a ramp begun by a command gets its first step at once; the
    // answer chooses the next wait's timeout.
    moving = RampUpdate(Now());
  }
  if (com == S_OK) plat::os::CoUninitialize();
}

void CObslStrPlayer::HandleStreamEvent() {
  // Only the voice's present status matters, so events lost to a burst lose nothing.
  const std::int32_t status = stream_.GetStreamStatus(nullptr, nullptr, nullptr, nullptr);
  const bool playing = (state_ & kStrStatePlaying) != 0;
  if (playing) {
    state_ = stream_.HasLoop() ? state_ | kStrStateLooping : state_ & ~kStrStateLooping;
  }
  if (status == kStreamFailed) {
    state_ |= kStrStateError;
    if (playing) {
      Stop(0, 1);
      // Stop leaves the playing bit set, so the mask drops it with the rest and keeps only an
      // error. The same is done wherever a stream ends by itself.
      state_ &= kStrStateError;
    }
  } else if (status == kStreamStopped && playing) {
    Stop(0, 1);
    state_ &= kStrStateError;
  }
}

void CObslStrPlayer::StartRamp(SLinearRamp& ramp, const SStrRampTarget& target, std::uint32_t now) {
  if (target.time == 0) {
    ramp.Set(target.target);
  } else {
    ramp.Start(target.time, target.target);
    // A ramp begun while paused waits for ResumeNow. The master ramp is the exception: RampUpdate
    // steps it even while paused.
    if ((state_ & kStrStatePaused) == 0 || &ramp == &master_) ramp.Resume(now);
  }
}

// Carries out the parts in a fixed order: play first, so that the other parts act on the new
// stream, and stop last. Runs on the player thread with lock_ held.
void CObslStrPlayer::Apply(SStrPlayerCommand& command) {
  const std::uint32_t now = Now();
  // This copy keeps the flags as posted. Play clears the pan, filter and matrix bits it has used
  // in command.flags, so those three are tested there and are not sent twice.
  const std::uint32_t flags = command.flags;
  if ((flags & kStrCmdPlay) != 0) Play(command);
  if ((flags & kStrCmdPause) != 0) Pause(command.pause_fade_time);
  if ((flags & kStrCmdResume) != 0) Resume(command.resume_fade_time);
  if ((flags & kStrCmdMasterVolume) != 0) {
    StartRamp(master_, command.master_volume, now);
    ApplyGain();
  }
  // Read after play, pause and resume, which can change it.
  const bool paused = (state_ & kStrStatePaused) != 0;
  if ((flags & kStrCmdVolume) != 0) {
    StartRamp(volume_, command.volume, now);
    state_ =
        command.volume.time != 0 ? state_ | kStrStateVolumeRamp : state_ & ~kStrStateVolumeRamp;
    // A timed ramp has nothing to send while paused, as ResumeNow sends the level later. A value
    // set at once goes out even then.
    if (!paused || command.volume.time == 0) ApplyGain();
  }
  if ((flags & kStrCmdPitch) != 0) {
    StartRamp(pitch_, command.pitch, now);
    state_ = command.pitch.time != 0 ? state_ | kStrStatePitchRamp : state_ & ~kStrStatePitchRamp;
    if (!paused || command.pitch.time == 0) ApplyPitch();
  }
  if (mode_3d_) {
    // Post3D may have moved the emitter, so its gain and pitch are sent even when the command
    // names neither; the tests avoid a second send. A pan command has no effect in 3D mode.
    if ((flags & kStrCmdVolume) == 0) ApplyGain();
    if ((flags & kStrCmdPitch) == 0) ApplyPitch();
    SendEmitterPan();
  } else if ((command.flags & kStrCmdPan) != 0) {
    stream_.SetStreamPan(command.pan);
  }
  if ((flags & kStrCmdLoopCount) != 0) stream_.SetLoopCount(command.loop_count_setting);
  if ((flags & kStrCmdLayerVolumes) != 0) {
    for (std::uint32_t i = 0; i < kStrLayers; ++i) {
      // Bit i stands for layer i: mask 5 changes layers 0 and 2.
      if ((command.layer_mask & (1u << i)) == 0) continue;
      StartRamp(layers_[i], {command.layer_targets[i], command.layer_times[i]}, now);
      if (!paused || command.layer_times[i] == 0) {
        stream_.SetStreamLayerVolume(static_cast<int>(i), layers_[i].current);
      }
    }
  }
  if ((flags & kStrCmdAuxLevel) != 0) {
    aux_level_ = command.aux_level;
    stream_.SetStreamAuxLevel(aux_level_);
  }
  if ((command.flags & kStrCmdFilters) != 0) {
    for (int i = 0; i < 2; ++i) {
      if ((command.filter_mask & (1u << i)) == 0) continue;
      filters_[i] = command.filters[i];
      stream_.SetStreamFilter(i, &filters_[i]);
    }
  }
  if ((command.flags & kStrCmdSpeakerMatrix) != 0) {
    stream_.SetStreamSpeakerMatrix(command.speaker_matrix);
  }
  if ((flags & kStrCmdStop) != 0) Stop(command.stop_time, command.stop_curve);
}

// Undoes a half-made start and leaves the error as the only state bit. Passes the error through so
// that Play can return it. Needs lock_ held.
HRESULT CObslStrPlayer::FailStart(HRESULT error) {
  slot_.StopStream();
  slot_.CloseStream();
  state_ = kStrStateError;
  busy_ = 0;
  return error;
}

// Ends the current stream, takes the start values, opens and seeks the source, then starts the
// voice paused and sets it up before letting it run. Entered and left with lock_ held, though it
// is given up twice on the way.
HRESULT CObslStrPlayer::Play(SStrPlayerCommand& command) {
  Stop(0, 1);
  float start_pan = 0.0f;
  if ((command.flags & kStrCmdPan) != 0) {
    // There is no voice to pan yet, so the value is held until the end; without one the stream
    // starts at the centre, 0.
    start_pan = command.pan;
    command.flags &= ~kStrCmdPan;
  }
  volume_.Finish();
  // Without the start flag the new stream takes over the volume the player already had; pitch
  // works the same way.
  if ((command.start_flags & kStrStartVolume) != 0) volume_.Set(command.initial_volume);
  pitch_.Finish();
  if ((command.start_flags & kStrStartPitch) != 0) pitch_.Set(command.initial_pitch);
  if ((command.start_flags & kStrStartAuxLevel) != 0) aux_level_ = command.initial_aux_level;
  if ((command.flags & kStrCmdFilters) != 0) {
    for (int i = 0; i < 2; ++i) {
      if ((command.filter_mask & (1u << i)) != 0) filters_[i] = command.filters[i];
    }
    command.flags &= ~kStrCmdFilters;
  }
  if (command.layers != nullptr) {
    for (std::uint32_t i = 0; i < command.layer_count; ++i) {
      if (command.layers[i].layer < kStrLayers) {
        layers_[command.layers[i].layer].Set(command.layers[i].volume);
      }
    }
  }
  SStrSeekRequest seek;
  const std::uint32_t unit = (command.start_flags >> kStrStartUnitShift) & 3u;
  // The two-bit unit chooses how the start position is read: 2 as a fraction, 0 and 1 as a whole
  // number. 3 means that none was given, and the request keeps its defaults.
  if (unit != 3) {
    seek.mode = static_cast<std::int32_t>(unit);
    if (unit == 2) {
      seek.value.fraction = command.start_position.fraction;
    } else {
      seek.value.frames_or_ms = static_cast<std::uint32_t>(command.start_position.frames_or_ms);
    }
  }

  // Opening and seeking run without the lock, so GetState and other callers need not wait for
  // them; busy_ tells them that a start is under way.
  lock_.Leave();
  HRESULT hr = slot_.OpenStream(command.source, static_cast<std::uint32_t>(command.data_offset));
  // Releases the command's reference whether or not the open succeeded; the thread emptied the
  // mailbox's pointer when it took the command.
  if (command.source != nullptr) command.source->Release();
  command.source = nullptr;
  if (plat::audio::SUCCEEDED(hr)) hr = slot_.Seek(seek);
  lock_.Enter();
  if (plat::audio::FAILED(hr)) return FailStart(hr);

  if (command.fade_in_time != 0) state_ |= kStrStateFadingIn;
  fade_.Start(command.fade_in_time, 0.0f, 1.0f, command.fade_in_curve);
  if (command.loop_count != 0) state_ |= kStrStateLooping;
  const bool start_paused = (command.start_flags & kStrStartPaused) != 0;
  if (start_paused) {
    pause_.Set(0.0f);
    state_ |= kStrStatePaused;
  } else {
    pause_.Set(1.0f);
  }
  // The voice starts paused in each case, so the send level, filters and matrix are in place
  // before ResumeNow lets it sound. With kStrStartPaused it stays paused until a resume command.
  const std::uint32_t play_flags = kStreamStartPaused |
                                   (command.start_flags & kStrStartVoiceFlags) |
                                   (mode_3d_ ? kStream2DPan : 0);
  const std::uint8_t output = command.output != 0 ? command.output : default_output_;
  // Worked out while the lock is still held, as the ramps and muted_ may not be read without it.
  const float gain = muted_ ? 0.0f : Gain();

  lock_.Leave();
  hr = stream_.Play(&slot_, kPlayerVoiceFlags, gain, 1.0f, command.loop_count, play_flags, output);
  lock_.Enter();
  if (plat::audio::FAILED(hr)) return FailStart(hr);

  state_ |= kStrStatePlaying;
  stream_.SetStreamAuxLevel(aux_level_);
  stream_.SetStreamFilter(0, &filters_[0]);
  stream_.SetStreamFilter(1, &filters_[1]);
  const bool matrix = (command.flags & kStrCmdSpeakerMatrix) != 0;
  stream_.SetStreamSpeakerMatrix(matrix ? command.speaker_matrix : nullptr);
  command.flags &= ~kStrCmdSpeakerMatrix;
  if (!start_paused) ResumeNow();
  if (mode_3d_) {
    SendEmitterPan();
  } else {
    stream_.SetStreamPan(start_pan);
  }
  busy_ = 0;
  return S_OK;
}

// With a time, only starts a fade from the present level, so stopping halfway through a fade-in
// does not jump; RampUpdate makes the real stop once the fade is silent. With 0, stops and closes
// the stream before returning. Needs lock_ held exactly once, because the second path gives it up.
HRESULT CObslStrPlayer::Stop(std::uint32_t time, std::int32_t curve) {
  if (time > 0) {
    if ((state_ & kStrStatePlaying) == 0) return S_FALSE;
    fade_.Start(std::min(time, kPlayerMaxStopFade), fade_.current, 0.0f, curve);
    // While paused the fade is set up but not run; ResumeNow starts it.
    if ((state_ & kStrStatePaused) == 0) {
      fade_.Resume(Now());
      ApplyGain();
    }
    state_ = (state_ & ~kStrStateFadingIn) | kStrStateFadingOut;
    return S_OK;
  }
  lock_.Leave();
  stream_.StopPlay();
  slot_.StopStream();
  lock_.Enter();
  slot_.CloseStream();
  fade_.Finish();
  volume_.Finish();
  pitch_.Finish();
  for (SLinearRamp& layer : layers_) layer.Finish();
  state_ &= ~(kStrStateFadingIn | kStrStateFadingOut | kStrStateVolumeRamp | kStrStatePitchRamp);
  return S_OK;
}

void CObslStrPlayer::Pause(std::uint32_t time) {
  if ((state_ & kStrStatePlaying) == 0 || (state_ & kStrStatePaused) != 0) return;
  // At level 0 there is nothing left to fade, so the voice is paused directly.
  if (time == 0 || pause_.current == 0.0f) {
    pause_.Set(0.0f);
    PauseNow();
    state_ &= ~(kStrStatePauseFade | kStrStateResumeFade);
    return;
  }
  // Only the gain moves now. RampUpdate pauses the voice when this ramp reaches its end.
  pause_.Start(time, 0.0f);
  pause_.Resume(Now());
  state_ = (state_ & ~kStrStateResumeFade) | kStrStatePauseFade;
}

void CObslStrPlayer::Resume(std::uint32_t time) {
  if ((state_ & kStrStatePlaying) == 0) return;
  if (time != 0 && pause_.current != 1.0f) {
    // Starts from the present level, so a resume during a pause fade turns the ramp round without
    // a jump.
    pause_.Start(time, 1.0f);
    pause_.Resume(Now());
    state_ |= kStrStateResumeFade;
  } else {
    pause_.Set(1.0f);
    if ((state_ & kStrStateResumeFade) != 0) {
      state_ &= ~kStrStateResumeFade;
      ApplyGain();
    }
  }
  state_ &= ~kStrStatePauseFade;
  // Needed only if the voice was really paused; during a pause fade it is still running.
  if ((state_ & kStrStatePaused) != 0) ResumeNow();
}

void CObslStrPlayer::PauseNow() {
  const std::uint32_t now = Now();
  fade_.Pause();
  // Freezing keeps what is left of each ramp for ResumeNow, so paused time does not use up a
  // volume or pitch change.
  volume_.Freeze(now);
  pitch_.Freeze(now);
  for (SLinearRamp& layer : layers_) layer.Freeze(now);
  if (plat::audio::SUCCEEDED(stream_.Pause(true))) {
    stream_.GetStreamStatus(nullptr, nullptr, nullptr, nullptr);
    state_ |= kStrStatePaused;
  }
}

void CObslStrPlayer::ResumeNow() {
  const std::uint32_t now = Now();
  fade_.Resume(now);
  pause_.Resume(now);
  volume_.Resume(now);
  pitch_.Resume(now);
  for (std::uint32_t i = 0; i < kStrLayers; ++i) {
    layers_[i].Resume(now);
    // Sent for each layer, moving or not: a new voice has not had these levels, and changes timed
    // during a pause were not sent. They go out before the voice runs again.
    stream_.SetStreamLayerVolume(static_cast<int>(i), layers_[i].current);
  }
  ApplyGain();
  ApplyPitch();
  if (plat::audio::SUCCEEDED(stream_.Pause(false))) {
    stream_.GetStreamStatus(nullptr, nullptr, nullptr, nullptr);
    state_ &= ~kStrStatePaused;
  }
}

// Steps the ramps, sends what changed, ends finished fades and answers whether the thread must
// keep polling. Needs lock_ held.
bool CObslStrPlayer::RampUpdate(std::uint32_t now) {
  bool dirty = master_.Step(now);
  const bool playing = (state_ & kStrStatePlaying) != 0;
  if (!playing) {
    // Without a stream there is nothing to hear, so the ramps end at once; master_ alone goes on,
    // since it belongs to the player and not to one stream.
    fade_.Finish();
    pause_.Finish();
    volume_.Finish();
    pitch_.Finish();
    for (SLinearRamp& layer : layers_) layer.Finish();
  } else if ((state_ & kStrStatePaused) == 0) {
    dirty |= fade_.Step(now);
    if ((state_ & (kStrStateFadingIn | kStrStateFadingOut)) != 0 && !(fade_.duration > 0.0f)) {
      // The level tells which fade ended: a fade-in ends at 1 and goes on playing, a fade-out ends
      // at 0 and stops the stream.
      if (fade_.current < kPlayerSilence) {
        Stop(0, 1);
        state_ &= kStrStateError;
        return LinearRunning(master_);
      }
      state_ &= ~(kStrStateFadingIn | kStrStateFadingOut);
    }
    if (LinearRunning(pause_)) dirty |= pause_.Step(now);
    if (!LinearRunning(pause_)) {
      // The ramp has ended, and the state bit tells its direction: after a pause fade the voice
      // must now be paused, after a resume fade only the bit goes.
      if ((state_ & kStrStatePauseFade) != 0) {
        PauseNow();
        state_ &= ~kStrStatePauseFade;
      } else {
        state_ &= ~kStrStateResumeFade;
      }
    }
    dirty |= volume_.Step(now);
    if (pitch_.Step(now)) ApplyPitch();
    for (std::uint32_t i = 0; i < kStrLayers; ++i) {
      if (layers_[i].Step(now)) {
        stream_.SetStreamLayerVolume(static_cast<int>(i), layers_[i].current);
      }
    }
  }
  // Master, fade, pause and volume share one product, so one send covers all that moved in this
  // step.
  if (dirty) ApplyGain();

  bool moving = LinearRunning(master_) || CurveRunning(fade_) || LinearRunning(pause_);
  if (LinearRunning(volume_)) {
    moving = true;
  } else {
    state_ &= ~kStrStateVolumeRamp;
  }
  if (LinearRunning(pitch_)) {
    moving = true;
  } else {
    state_ &= ~kStrStatePitchRamp;
  }
  for (const SLinearRamp& layer : layers_) moving |= LinearRunning(layer);
  return moving;
}

}  // namespace obsl

/*
 * Builds the XAudio2 voice graph, counts the engine's processing passes as a clock, and runs
 * callers' work in place or on one device thread. Init makes the graph under lock_ and then, if
 * asked, the thread; Shutdown stops the thread first. Execute and Update pass work through a
 * single slot guarded by executor_lock_: the caller fills it, sets work_event_ and sleeps until
 * the thread sets done_event_. lock_ is not held during that wait, because an update takes it on
 * the device thread.
 */
#include "sound/device_core.h"

#include <algorithm>

#include "platform/os/thread.h"

namespace obsl {

namespace {

using plat::audio::FAILED;
using plat::audio::S_OK;
using plat::audio::XAUDIO2_SEND_DESCRIPTOR;
using plat::audio::XAUDIO2_VOICE_DETAILS;
using plat::audio::XAUDIO2_VOICE_SENDS;

constexpr std::uint32_t kMainChannels = 8;

// Holds a critical section for a scope.
class DeviceLockScope {
 public:
  explicit DeviceLockScope(plat::os::CriticalSection& section) : section_(section) {
    section_.Enter();
  }
  ~DeviceLockScope() { section_.Leave(); }
  DeviceLockScope(const DeviceLockScope&) = delete;
  DeviceLockScope& operator=(const DeviceLockScope&) = delete;

 private:
  plat::os::CriticalSection& section_;
};

}  // namespace

CObslDeviceCore::CObslDeviceCore() : pass_event_(plat::os::CreateEvent(false, false)) {}

CObslDeviceCore::~CObslDeviceCore() {
  // The engine goes first: until it is unregistered, its callback can still pulse pass_event_.
  Shutdown();
  if (pass_event_ != nullptr) plat::os::CloseHandle(pass_event_);
}

std::uint32_t CObslDeviceCore::Now() const {
  // The product is 64-bit and only the result is cut: 250 passes give 2500, and pass 429,496,730
  // wraps to 4.
  return static_cast<std::uint32_t>(PassCount() * 1000u / 100u);
}

void CObslDeviceCore::OnProcessingPassEnd() {
  // Counted before the pulse, so a woken waiter reads the new count. A pulse does not stay set; a
  // later waiter gets the next pass.
  passes_.fetch_add(1, std::memory_order_acq_rel);
  plat::os::PulseEvent(pass_event_);
}

std::uint32_t TakeOperationSet(std::atomic<std::uint32_t>& counter) {
  std::uint32_t id;
  do {
    // fetch_add returns the old value, hence the + 1. From 0xFFFFFFFE the loop draws 0xFFFFFFFF,
    // then 0, skips both and returns 1.
    id = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  } while (id == 0 || id == 0xFFFFFFFFu);
  return id;
}

IXAudio2* CObslDeviceCore::AcquireEngine() {
  DeviceLockScope lock(lock_);
  // Taken under the lock, so Shutdown on another thread cannot release the engine between the test
  // and AddRef.
  if (engine_ != nullptr) engine_->AddRef();
  return engine_;
}

IXAudio2SubmixVoice* CObslDeviceCore::GroupOutput(std::uint8_t output) const {
  if (output < kOutputAltMain || output > kOutputGroupLast) return nullptr;
  return groups_[output - kOutputAltMain];
}

std::uint32_t CObslDeviceCore::GetSendList(std::uint8_t output, XAUDIO2_SEND_DESCRIPTOR sends[3]) {
  DeviceLockScope lock(lock_);
  if (main_ == nullptr || sends == nullptr) return 0;
  if (output >= kOutputGroupFirst && output <= kOutputGroupLast) {
    sends[0] = {0, GroupOutput(output)};
    return 1;
  }
  sends[0] = {0, output == kOutputAltMain ? GroupOutput(kOutputAltMain) : main_};
  sends[1] = {0, aux_};
  if (mono_ == nullptr) return 2;
  sends[2] = {0, mono_};
  return 3;
}

// Returns at the first failure with the voices made so far still in the members; Init then has
// ReleaseVoices clear them.
std::int32_t CObslDeviceCore::CreateVoices(const SObslDeviceConfig& config) {
  if (FAILED(plat::audio::XAudio2Create(&engine_))) return kObslStartFailed;
  if (FAILED(engine_->RegisterForCallbacks(this))) return kObslStartFailed;
  if (FAILED(engine_->CreateMasteringVoice(&master_, config.output_channels))) {
    return kObslStartFailed;
  }
  // Stage 0 groups feed the stage 1 main mix; the main mix, the auxiliary and the mono send
  // go to the mastering voice.
  if (FAILED(
          engine_->CreateSubmixVoice(&main_, kMainChannels, plat::audio::kMixSampleRate, 0, 1))) {
    return kObslStartFailed;
  }
  if (FAILED(engine_->CreateSubmixVoice(&aux_, 2, plat::audio::kMixSampleRate, 0, 1))) {
    return kObslStartFailed;
  }
  if (config.mono_send) {
    if (FAILED(engine_->CreateSubmixVoice(&mono_, 1, plat::audio::kMixSampleRate, 0, 1))) {
      return kObslStartFailed;
    }
    // The mono send is for analysis (a meter in its chain); it adds nothing to what plays.
    XAUDIO2_VOICE_DETAILS details{};
    // The matrix needs one entry per master channel, and a configured count of 0 leaves that
    // number to the device: 6 channels take 6 zeros.
    master_->GetVoiceDetails(&details);
    const std::vector<float> silent(details.InputChannels, 0.0f);
    mono_->SetOutputMatrix(master_, 1, details.InputChannels, silent.data());
  }
  XAUDIO2_SEND_DESCRIPTOR to_main{0, main_};
  const XAUDIO2_VOICE_SENDS main_sends{1, &to_main};
  for (IXAudio2SubmixVoice*& group : groups_) {
    if (FAILED(engine_->CreateSubmixVoice(&group, kMainChannels, plat::audio::kMixSampleRate, 0, 0,
                                          &main_sends))) {
      return kObslStartFailed;
    }
  }
  return S_OK;
}

void CObslDeviceCore::ReleaseVoices() {
  // Senders go before their targets, because XAudio2 does not destroy a voice that another still
  // sends to. The null tests let this run on a half-built graph, or twice.
  for (IXAudio2SubmixVoice*& group : groups_) {
    if (group != nullptr) group->DestroyVoice();
    group = nullptr;
  }
  for (IXAudio2SubmixVoice** voice : {&mono_, &aux_, &main_}) {
    if (*voice != nullptr) (*voice)->DestroyVoice();
    *voice = nullptr;
  }
  if (master_ != nullptr) master_->DestroyVoice();
  master_ = nullptr;
  if (engine_ != nullptr) {
    engine_->UnregisterForCallbacks(this);
    engine_->Release();
  }
  engine_ = nullptr;
}

std::int32_t CObslDeviceCore::Init(const SObslDeviceConfig& config) {
  {
    DeviceLockScope lock(lock_);
    if (engine_ != nullptr) return 1;
    if (pass_event_ == nullptr || CreateVoices(config) != S_OK) {
      ReleaseVoices();
      return kObslStartFailed;
    }
  }
  if (!config.device_thread) return S_OK;
  work_event_ = plat::os::CreateEvent(false, false);
  done_event_ = plat::os::CreateEvent(false, false);
  if (work_event_ != nullptr && done_event_ != nullptr) {
    thread_ =
        plat::os::CreateThread(64 * 1024, &CObslDeviceCore::DeviceThreadMain, this, 0, &thread_id_);
  }
  if (thread_ == nullptr) {
    Shutdown();
    return kObslStartFailed;
  }
  plat::os::SetThreadName(thread_, "sound device");
  return S_OK;
}

void CObslDeviceCore::Shutdown() {
  if (thread_ != nullptr) {
    // Comes before lock_ is taken, since the thread may need that lock to finish an update. The
    // thread answers the quit before it returns, hence the second wait, on its handle. Call
    // Shutdown from another thread than the device thread.
    HandToThread(DeviceWork::kQuit, nullptr, nullptr);
    plat::os::WaitForSingleObject(thread_, plat::os::INFINITE);
    plat::os::CloseHandle(thread_);
    thread_ = nullptr;
    thread_id_ = 0;
  }
  for (plat::os::HANDLE* event : {&work_event_, &done_event_}) {
    if (*event != nullptr) plat::os::CloseHandle(*event);
    *event = nullptr;
  }
  DeviceLockScope lock(lock_);
  ReleaseVoices();
}

std::int32_t CObslDeviceCore::HandToThread(DeviceWork work, ExecutorFunction function,
                                           void* argument) {
  // Held until the result is read, so another caller cannot overwrite the slot or take this
  // answer. Both events are auto-reset: one SetEvent lets one wait through.
  DeviceLockScope hand_over(executor_lock_);
  work_ = work;
  work_function_ = function;
  work_argument_ = argument;
  plat::os::SetEvent(work_event_);
  plat::os::WaitForSingleObject(done_event_, plat::os::INFINITE);
  return work_result_;
}

plat::os::DWORD CObslDeviceCore::DeviceThreadMain(void* self) {
  auto* device = static_cast<CObslDeviceCore*>(self);
  for (;;) {
    plat::os::WaitForSingleObject(device->work_event_, plat::os::INFINITE);
    const DeviceWork work = device->work_;
    std::int32_t result = S_OK;
    if (work == DeviceWork::kExecute) {
      // Runs without lock_, so the function may call device methods that take it.
      result = device->work_function_(device->work_argument_);
    } else if (work == DeviceWork::kUpdate) {
      DeviceLockScope lock(device->lock_);
      device->RunClients();
    }
    // Stored before done_event_ is set, since the caller reads it on waking.
    device->work_result_ = result;
    device->work_ = DeviceWork::kNone;
    plat::os::SetEvent(device->done_event_);
    if (work == DeviceWork::kQuit) return 0;
  }
}

std::int32_t CObslDeviceCore::Execute(ExecutorFunction function, void* argument) {
  if (function == nullptr) return kObslInvalidArgument;
  // On the device thread a hand-over would wait for itself, so nested calls run in place.
  if (thread_ != nullptr && plat::os::GetCurrentThreadId() != thread_id_) {
    return HandToThread(DeviceWork::kExecute, function, argument);
  }
  return function(argument);
}

void CObslDeviceCore::RunClients() {
  const std::uint32_t now = Now();
  for (IObslDeviceClient* client : clients_) client->OnDeviceUpdate(now);
}

std::int32_t CObslDeviceCore::Update() {
  {
    DeviceLockScope lock(lock_);
    if (engine_ == nullptr) return kObslNotInitialised;
    if (thread_ == nullptr || plat::os::GetCurrentThreadId() == thread_id_) {
      RunClients();
      return S_OK;
    }
  }
  // lock_ is released by now; holding it here would block the device thread's update and deadlock
  // both.
  return HandToThread(DeviceWork::kUpdate, nullptr, nullptr);
}

void CObslDeviceCore::SetListener(const SListener& listener) {
  DeviceLockScope lock(lock_);
  listener_ = listener;
}

SListener CObslDeviceCore::Listener() {
  DeviceLockScope lock(lock_);
  return listener_;
}

void CObslDeviceCore::AddClient(IObslDeviceClient* client) {
  DeviceLockScope lock(lock_);
  if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end()) {
    clients_.push_back(client);
  }
}

void CObslDeviceCore::RemoveClient(IObslDeviceClient* client) {
  DeviceLockScope lock(lock_);
  // RunClients works under the same lock, so once this returns no other thread is still updating
  // the client. The list holds plain pointers: remove a client before destroying it.
  std::erase(clients_, client);
}

}  // namespace obsl

/*
 * Keeps the process-wide backend factory and notice handler in one function-local static, created
 * on first use and guarded by its mutex. XAudio2Create makes a backend from the factory and hands
 * it to CreateAudioEngine, which moves it into a new engine.
 */
#include "platform/audio/driver.h"

#include <mutex>

#include "platform/audio/engine.h"
#include "platform/audio/offline_backend.h"

namespace plat::audio {

namespace {

struct InstalledAudioDriver {
  std::mutex mutex;
  BackendFactory factory;
  AudioNoticeHandler notices;
  bool told = false;
};

InstalledAudioDriver& AudioDriver() {
  static InstalledAudioDriver driver;
  return driver;
}

}  // namespace

void InstallAudioDriver(BackendFactory factory) {
  InstalledAudioDriver& driver = AudioDriver();
  std::lock_guard lock(driver.mutex);
  driver.factory = std::move(factory);
}

void SetAudioNoticeHandler(AudioNoticeHandler handler) {
  InstalledAudioDriver& driver = AudioDriver();
  std::lock_guard lock(driver.mutex);
  driver.notices = std::move(handler);
  driver.told = false;
}

void TellAudioNoticeOnce(const std::string& line) {
  AudioNoticeHandler handler;
  {
    InstalledAudioDriver& driver = AudioDriver();
    std::lock_guard lock(driver.mutex);
    if (driver.told || !driver.notices) return;
    driver.told = true;
    // The handler is copied and called after the lock is gone, so it may itself call
    // SetAudioNoticeHandler without deadlocking on the non-recursive mutex.
    handler = driver.notices;
  }
  handler(line);
}

HRESULT CreateAudioEngine(std::unique_ptr<Backend> backend, IXAudio2** engine) {
  if (engine == nullptr) return E_POINTER;
  *engine = nullptr;
  if (backend == nullptr) return E_FAIL;
  *engine = new Engine(std::move(backend));
  return S_OK;
}

HRESULT XAudio2Create(IXAudio2** engine, UINT32 /*flags*/, UINT32 /*processor*/) {
  if (engine == nullptr) return E_POINTER;
  std::unique_ptr<Backend> backend;
  {
    InstalledAudioDriver& driver = AudioDriver();
    std::lock_guard lock(driver.mutex);
    // The factory runs under the lock, so it must not call this file's locking functions. A null
    // backend from it becomes E_FAIL.
    backend = driver.factory ? driver.factory() : std::make_unique<OfflineBackend>(2);
  }
  return CreateAudioEngine(std::move(backend), engine);
}

}  // namespace plat::audio

// The background save writer.
#include "lib/owinsys/system/worker_thread.h"

#include "lib/owinsys/system/process_log.h"
#include "platform/os/thread.h"

namespace os = plat::os;

namespace {

constexpr os::DWORD kWaitIdleTryMs = 100;
constexpr int kStopYields = 100;

bool CreateSysThread(CSysThread& thread, os::ThreadProc procedure, void* argument) {
  return thread.Create(procedure, argument);
}

// Holds one of the writer's mutexes for a scope.
class MutexHold {
 public:
  explicit MutexHold(os::HANDLE mutex) : mutex_(mutex) {
    // A wait with any other result leaves held_ false, so the destructor does not release a mutex
    // this scope never took.
    held_ = os::WaitForSingleObject(mutex_, os::INFINITE) == os::WAIT_OBJECT_0;
  }
  ~MutexHold() {
    if (held_) os::ReleaseMutex(mutex_);
  }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;

 private:
  os::HANDLE mutex_;
  bool held_;
};

}  // namespace

WorkerThread& WorkerThread::Instance() {
  // Built on the first call and destroyed at program exit, where the destructor runs Stop. If the
  // writer is still started then, pending saves go through the finisher, which must therefore
  // still exist.
  static WorkerThread writer;
  return writer;
}

WorkerThread::WorkerThread() : creator_(&CreateSysThread) {}

WorkerThread::WorkerThread(ThreadCreator creator) : creator_(creator) {}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::SetFinisher(ISaveFinisher* finisher) { finisher_ = finisher; }

void WorkerThread::Start() {
  if (started_) return;
  started_ = true;
  workEvent_ = os::CreateEvent(false, false);
  queueMutex_ = os::CreateMutex(false, nullptr, nullptr);
  aliveMutex_ = os::CreateMutex(false, nullptr, nullptr);
  stop_ = false;
  lock_.CreateLazy();
  // The chain stops at the first missing object, so the creator runs only when the event and both
  // mutexes exist. The thread is created suspended, so threadMissing_ is settled before Procedure
  // runs.
  threadMissing_ = workEvent_ == nullptr || queueMutex_ == nullptr || aliveMutex_ == nullptr ||
                   !creator_(thread_, &WorkerThread::Procedure, this);
  if (threadMissing_) {
    CProcessLog::Instance().Write("WorkerThread() create failed.");
    return;
  }
  thread_.Resume();
}

void WorkerThread::Finish(int32_t key, CSaveManager* request) {
  if (key != kScreenSaveKey && key != kAutoSaveKey) return;  // other keys are dropped
  if (finisher_ == nullptr) return;
  // The request must not be touched after this call, because FinishSave disposes of it even when
  // it fails.
  int32_t result = finisher_->FinishSave(request);
  if (result < 0) finisher_->SetSaveError(result);
}

void WorkerThread::Post(int32_t key, CSaveManager* request) {
  if (!started_) return;
  if (threadMissing_) {
    // No writer thread: the save is written here, on the posting thread.
    if (queueMutex_ != nullptr) {
      // Holding the queue keeps two posting threads from writing at once and lets IsIdle and
      // WaitIdle on other threads see the save as still under way.
      MutexHold hold(queueMutex_);
      Finish(key, request);
    } else {
      Finish(key, request);
    }
    return;
  }
  {
    MutexHold hold(queueMutex_);
    requests_.emplace(key, request);  // a pending key keeps its first request
  }
  { CScopedLock touch(lock_.Get()); }
  // Signalled after the queue is released, so the woken writer does not run straight into a held
  // mutex. If the writer is still draining, the event stays set and costs at most one extra pass
  // over an empty queue.
  os::SetEvent(workEvent_);
}

bool WorkerThread::WaitIdle(int32_t key) {
  if (queueMutex_ == nullptr) return true;
  for (;;) {
    if (os::WaitForSingleObject(queueMutex_, kWaitIdleTryMs) == os::WAIT_OBJECT_0) {
      // Drain holds this mutex from taking a request off the map until its save is written.
      // Finding the key absent while owning the mutex therefore means the save is finished, not
      // merely started.
      bool pending = requests_.count(key) != 0;
      os::ReleaseMutex(queueMutex_);
      if (!pending) return true;
    }
    os::SwitchToThread();
  }
}

bool WorkerThread::IsIdle(int32_t key) {
  if (queueMutex_ == nullptr) return true;
  // The mutex covers the whole queue, so while a save under key 0 is being written this answers
  // false for key 1 as well.
  if (os::WaitForSingleObject(queueMutex_, 0) != os::WAIT_OBJECT_0) return false;
  const bool pending = requests_.count(key) != 0;
  os::ReleaseMutex(queueMutex_);
  return !pending;
}

bool WorkerThread::StopRequested() {
  CScopedLock hold(lock_.Get());
  return stop_;
}

void WorkerThread::RequestStop() {
  {
    CScopedLock hold(lock_.Get());
    stop_ = true;
  }
  // The flag has to be set before the event: a writer woken first could test the old flag, go back
  // to waiting and get no further signal.
  if (workEvent_ != nullptr) os::SetEvent(workEvent_);
}

void WorkerThread::Resume() { thread_.Resume(); }

void WorkerThread::Drain() {
  for (;;) {
    // Taken afresh for each request, so Post and WaitIdle get a chance at the queue between two
    // saves.
    MutexHold hold(queueMutex_);
    if (requests_.empty()) return;
    // The map is ordered by key, so with both pending a screen save (0) is written before the
    // automatic save (1).
    auto first = requests_.begin();
    int32_t key = first->first;
    CSaveManager* request = first->second;
    requests_.erase(first);
    Finish(key, request);  // the queue stays held until the save is written
  }
}

os::DWORD WorkerThread::Procedure(void* argument) {
  auto* self = static_cast<WorkerThread*>(argument);
  // Held for the thread's whole run, so that Stop can wait for the work to end by taking the same
  // mutex.
  if (os::WaitForSingleObject(self->aliveMutex_, os::INFINITE) != os::WAIT_OBJECT_0) return 0;
  while (!self->StopRequested()) {
    if (os::WaitForSingleObject(self->workEvent_, os::INFINITE) == os::WAIT_OBJECT_0) self->Drain();
  }
  // A stop that came before the thread reached its loop still writes what is pending.
  self->Drain();
  os::ReleaseMutex(self->aliveMutex_);
  return 0;
}

// With a writer thread running, this must not be called from that thread, for instance out of
// FinishSave, because it would wait for its own end.
void WorkerThread::Stop() {
  if (!started_) return;
  if (queueMutex_ != nullptr) {
    MutexHold wait(queueMutex_);
  }
  RequestStop();
  if (!threadMissing_) {
    // A thread that is still suspended would never finish, and the waits below have no time limit.
    thread_.Resume();
    { MutexHold wait(aliveMutex_); }
    // The thread may not have reached its loop when the alive mutex was taken: wait
    // for it to end before its objects go.
    thread_.WaitForExit(os::INFINITE);
    for (int i = 0; i < kStopYields; ++i) os::SwitchToThread();
  }
  thread_.Close();
  // Nulled as well as closed: WaitIdle and IsIdle take a null queue mutex to mean idle, and a
  // later Start builds everything again.
  for (os::HANDLE* h : {&workEvent_, &aliveMutex_, &queueMutex_}) {
    if (*h != nullptr) os::CloseHandle(*h);
    *h = nullptr;
  }
  lock_.Delete();
  requests_.clear();
  started_ = false;
  threadMissing_ = false;
}

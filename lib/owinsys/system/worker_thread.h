// WorkerThread: the background save writer. The world posts save requests under key 0
// (saves asked for from the screens) or 1 (the automatic save); the writer's thread hands
// each to the world's FinishSave and reports a negative result back through SetSaveError.
#pragma once

#include <cstdint>
#include <map>

#include "lib/owinsys/system/scoped_lock.h"
#include "lib/owinsys/system/sys_thread.h"
#include "platform/os/sync.h"

class CSaveManager;

// What the writer needs of the world: finishing a request and reporting its failure.
class ISaveFinisher {
 public:
  virtual ~ISaveFinisher() = default;
  // Completes the save the request describes and disposes of the request; negative on
  // failure.
  virtual int32_t FinishSave(CSaveManager* request) = 0;
  virtual void SetSaveError(int32_t code) = 0;
};

class WorkerThread {
 public:
  static constexpr int32_t kScreenSaveKey = 0;
  static constexpr int32_t kAutoSaveKey = 1;

  // Creates the writer's thread; the default makes a CSysThread. Tests replace it to
  // refuse a thread.
  using ThreadCreator = bool (*)(CSysThread& thread, plat::os::ThreadProc procedure,
                                 void* argument);

  // The program's writer, finishing saves through the world installed with
  // SetFinisher.
  static WorkerThread& Instance();

  WorkerThread();
  explicit WorkerThread(ThreadCreator creator);
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void SetFinisher(ISaveFinisher* finisher);

  // Creates the events, mutexes and lock and starts the thread. When the thread cannot
  // be made, "WorkerThread() create failed." is logged and every later request is
  // finished on the posting thread.
  void Start();
  // Queues the request unless one with the same key is pending (then it is dropped).
  void Post(int32_t key, CSaveManager* request);
  // Returns once no request with the key is pending or being written; always true.
  bool WaitIdle(int32_t key);
  // Whether no request with the key is pending or being written now (false while the queue
  // cannot be looked at).
  bool IsIdle(int32_t key);
  void RequestStop();
  void Resume();
  // Writes what is pending, ends the thread and releases everything; nothing when not
  // started.
  void Stop();

  bool IsStarted() const { return started_; }

 private:
  static plat::os::DWORD Procedure(void* self);
  void Drain();
  bool StopRequested();
  void Finish(int32_t key, CSaveManager* request);

  bool started_ = false;
  std::map<int32_t, CSaveManager*> requests_;
  bool stop_ = false;
  CLazyCriticalSection lock_;
  CSysThread thread_;
  plat::os::HANDLE workEvent_ = nullptr;
  plat::os::HANDLE aliveMutex_ = nullptr;
  plat::os::HANDLE queueMutex_ = nullptr;
  ThreadCreator creator_;
  ISaveFinisher* finisher_ = nullptr;
  bool threadMissing_ = false;
};

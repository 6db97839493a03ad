// The save writer with a recording world: dropped duplicates, key order at stop, failure
// reports, idle waits and a writer whose thread could not be created.
#include "lib/owinsys/system/worker_thread.h"

#include <gtest/gtest.h>

#include <latch>
#include <mutex>
#include <vector>

namespace {

// Save requests are opaque to the writer; the test uses their addresses only.
CSaveManager* Request(int n) { return reinterpret_cast<CSaveManager*>(uintptr_t(0x1000 + n * 16)); }

class RecordingWorld : public ISaveFinisher {
 public:
  int32_t FinishSave(CSaveManager* request) override {
    std::lock_guard<std::mutex> hold(mutex_);
    finished.push_back(request);
    return results.empty() ? 0 : Pop();
  }
  void SetSaveError(int32_t code) override {
    std::lock_guard<std::mutex> hold(mutex_);
    errors.push_back(code);
  }
  std::vector<CSaveManager*> finished;
  std::vector<int32_t> errors;
  std::vector<int32_t> results;  // results to return, first first

 private:
  int32_t Pop() {
    int32_t r = results.front();
    results.erase(results.begin());
    return r;
  }
  std::mutex mutex_;
};

// A writer thread that waits at a gate before it starts its procedure, so that requests
// can be queued before it runs.
std::latch* g_gate = nullptr;
plat::os::ThreadProc g_procedure = nullptr;
plat::os::DWORD Gated(void* argument) {
  g_gate->wait();
  return g_procedure(argument);
}
bool GatedCreator(CSysThread& thread, plat::os::ThreadProc procedure, void* argument) {
  g_procedure = procedure;
  return thread.Create(&Gated, argument);
}
bool RefusingCreator(CSysThread&, plat::os::ThreadProc, void*) { return false; }

TEST(WorkerThread, SecondRequestUnderAPendingKeyIsDropped) {
  std::latch gate(1);
  g_gate = &gate;
  RecordingWorld world;
  WorkerThread writer(&GatedCreator);
  writer.SetFinisher(&world);
  writer.Start();
  writer.Post(0, Request(1));
  writer.Post(0, Request(2));
  gate.count_down();
  writer.WaitIdle(0);
  writer.Stop();
  EXPECT_EQ(world.finished, std::vector<CSaveManager*>{Request(1)});
}

TEST(WorkerThread, StopWritesPendingRequestsInKeyOrder) {
  std::latch gate(1);
  g_gate = &gate;
  RecordingWorld world;
  WorkerThread writer(&GatedCreator);
  writer.SetFinisher(&world);
  writer.Start();
  writer.Post(1, Request(1));
  writer.Post(0, Request(0));
  writer.Post(2, Request(2));  // any other key is dropped without calling the world
  gate.count_down();
  writer.Stop();
  EXPECT_FALSE(writer.IsStarted());
  EXPECT_EQ(world.finished, (std::vector<CSaveManager*>{Request(0), Request(1)}));
}

TEST(WorkerThread, FailureReachesTheWorldAndTheNextRequestStillRuns) {
  RecordingWorld world;
  world.results = {-3, 0};
  WorkerThread writer;
  writer.SetFinisher(&world);
  writer.Start();
  writer.Post(0, Request(0));
  writer.WaitIdle(0);
  writer.Post(1, Request(1));
  writer.WaitIdle(1);
  writer.Stop();
  EXPECT_EQ(world.errors, std::vector<int32_t>{-3});
  EXPECT_EQ(world.finished, (std::vector<CSaveManager*>{Request(0), Request(1)}));
}

TEST(WorkerThread, WaitIdleWithNothingPendingReturnsAtOnce) {
  WorkerThread writer;
  EXPECT_TRUE(writer.WaitIdle(1));  // not started
  writer.Start();
  EXPECT_TRUE(writer.WaitIdle(1));
  writer.Stop();
  writer.Stop();  // a second stop does nothing
}

TEST(WorkerThread, WithoutAThreadSavesAreWrittenOnThePostingThread) {
  RecordingWorld world;
  world.results = {-5};
  WorkerThread writer(&RefusingCreator);
  writer.SetFinisher(&world);
  writer.Start();
  writer.Post(0, Request(0));
  EXPECT_TRUE(writer.WaitIdle(0));
  writer.Post(1, Request(1));
  EXPECT_TRUE(writer.WaitIdle(1));
  writer.Stop();
  EXPECT_EQ(world.finished, (std::vector<CSaveManager*>{Request(0), Request(1)}));
  EXPECT_EQ(world.errors, std::vector<int32_t>{-5});
}

}  // namespace

// The device list: adds that create and restore, removes that take every entry off and shut
// the object down once, forwarding that stops at the first failure, the lock against a
// loader thread's adds, and device events held while a loader runs.
#include "lib/owinsys/app/device_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lib/owinsys/app/d3d_system.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using Journal = std::vector<std::string>;

class Noted final : public IDeviceObject {
 public:
  Noted(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  gfx9::HRESULT CreateDeviceObjects() override { return Note("create", create); }
  gfx9::HRESULT RestoreDeviceObjects() override { return Note("restore", restore); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return Note("invalidate", invalidate); }
  gfx9::HRESULT DeleteDeviceObjects() override { return Note("delete", 0); }
  gfx9::HRESULT create = 0, restore = 0, invalidate = 0;

 private:
  gfx9::HRESULT Note(const char* what, gfx9::HRESULT result) {
    journal_.push_back(name_ + ' ' + what);
    return result;
  }
  Journal& journal_;
  std::string name_;
};

TEST(DeviceList, AddCreatesThenRestoresAndAnswersTheFirstFailure) {
  struct Case {
    gfx9::HRESULT create, restore, result;
    Journal calls;
  };
  const Case kCases[] = {
      {0, 0, 0, {"a create", "a restore"}},
      {0, 5, 5, {"a create", "a restore"}},
      {gfx9::E_FAIL, 0, gfx9::E_FAIL, {"a create"}},
      {0, gfx9::E_OUTOFMEMORY, gfx9::E_OUTOFMEMORY, {"a create", "a restore"}},
  };
  for (const Case& c : kCases) {
    Journal journal;
    Noted a(journal, "a");
    a.create = c.create;
    a.restore = c.restore;
    CDeviceResourceList list;
    EXPECT_EQ(list.Add(&a), c.result);
    EXPECT_EQ(journal, c.calls);
    EXPECT_EQ(list.Count(), 1u) << "a failing member stays listed";
  }
}

TEST(DeviceList, RemoveTakesEveryEntryOffAndShutsTheObjectDownOnce) {
  Journal journal;
  Noted a(journal, "a"), b(journal, "b");
  CDeviceResourceList list;
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  EXPECT_EQ(list.Count(), 3u);
  journal.clear();
  EXPECT_EQ(list.RestoreAll(), 0);
  EXPECT_EQ(journal, (Journal{"a restore", "b restore", "a restore"}));
  journal.clear();
  a.invalidate = gfx9::E_FAIL;  // ignored by the remove
  EXPECT_EQ(list.Remove(&a), 0);
  EXPECT_EQ(journal, (Journal{"a invalidate", "a delete"}));
  EXPECT_EQ(list.Count(), 1u);
  journal.clear();
  EXPECT_EQ(list.RemoveAll(), 0);
  EXPECT_EQ(journal, (Journal{"b invalidate", "b delete"}));
  EXPECT_EQ(list.Count(), 0u);
}

TEST(DeviceList, RemoveAllShutsEveryMemberDownInOrder) {
  Journal journal;
  Noted a(journal, "a"), b(journal, "b"), c(journal, "c");
  CDeviceResourceList list;
  for (Noted* n : {&a, &b, &c}) list.Register(n);
  EXPECT_EQ(list.RemoveAll(), 0);
  EXPECT_EQ(journal, (Journal{"a invalidate", "a delete", "b invalidate", "b delete",
                              "c invalidate", "c delete"}));
}

TEST(DeviceList, ForwardingStopsAtTheFirstFailureAndNests) {
  Journal journal;
  Noted a(journal, "a"), b(journal, "b"), c(journal, "c");
  CDeviceResourceList inner;
  inner.Register(&b);
  inner.Register(&c);
  CDeviceResourceList outer;
  outer.Register(&a);
  outer.Register(&inner);
  b.invalidate = gfx9::E_OUTOFMEMORY;
  EXPECT_EQ(outer.InvalidateAll(), gfx9::E_OUTOFMEMORY);
  EXPECT_EQ(journal, (Journal{"a invalidate", "b invalidate"}));
  journal.clear();
  EXPECT_EQ(outer.DeleteAll(), 0);
  EXPECT_EQ(journal, (Journal{"a delete", "b delete", "c delete"}));
}

// Counts the calls in progress; a call that finds another one running marks an overlap.
class Exclusive final : public IDeviceObject {
 public:
  Exclusive(std::atomic<int>& inside, std::atomic<bool>& overlap)
      : inside_(inside), overlap_(overlap) {}
  gfx9::HRESULT CreateDeviceObjects() override { return Enter(); }
  gfx9::HRESULT RestoreDeviceObjects() override { return Enter(); }
  gfx9::HRESULT InvalidateDeviceObjects() override { return Enter(); }
  gfx9::HRESULT DeleteDeviceObjects() override { return Enter(); }

 private:
  gfx9::HRESULT Enter() {
    if (inside_.fetch_add(1) != 0) overlap_ = true;
    std::this_thread::yield();
    inside_.fetch_sub(1);
    return 0;
  }
  std::atomic<int>& inside_;
  std::atomic<bool>& overlap_;
};

TEST(DeviceList, AnAddFromALoaderThreadNeverOverlapsADeviceEvent) {
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  std::vector<std::unique_ptr<Exclusive>> resources;
  for (int i = 0; i < 40; ++i) resources.push_back(std::make_unique<Exclusive>(inside, overlap));
  Exclusive resident(inside, overlap);
  CDeviceResourceList list;
  list.Register(&resident);
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (auto& r : resources) list.Add(r.get());
    done = true;
  });
  int events = 0;
  while (!done || events < 20) {
    list.InvalidateAll();
    list.RestoreAll();
    ++events;
  }
  loader.join();
  EXPECT_FALSE(overlap);
  EXPECT_EQ(list.Count(), resources.size() + 1);
}

TEST(DeviceList, HeldEventsRunInOrderWhenTheLastHoldEnds) {
  CDeviceResourceList list;
  Journal journal;
  EXPECT_FALSE(list.DeferWhileHeld([&] { journal.push_back("now"); }));
  {
    CDeviceEventHold outer(list);
    {
      CDeviceEventHold inner(list);
      EXPECT_TRUE(list.DeviceEventsHeld());
      EXPECT_TRUE(list.DeferWhileHeld([&] { journal.push_back("lost"); }));
      EXPECT_TRUE(list.DeferWhileHeld([&] { journal.push_back("restored"); }));
    }
    EXPECT_TRUE(journal.empty()) << "still held by the outer hold";
  }
  EXPECT_FALSE(list.DeviceEventsHeld());
  EXPECT_EQ(journal, (Journal{"lost", "restored"}));
}

TEST(DeviceList, AResetDuringTheLoadersHoldHappensAfterIt) {
  app_test::HeadlessEnvironment env;
  od3d_app app;
  ASSERT_EQ(app.Create(nullptr, 0), 0);
  CD3D9System* system = CD3D9System::GetInstance();
  Journal journal;
  Noted member(journal, "m");
  system->DeviceObjects().Register(&member);
  {
    CDeviceEventHold hold(system->DeviceObjects());
    EXPECT_EQ(system->Reset(), 0);
    system->OnDeviceLost();
    EXPECT_TRUE(journal.empty());
    journal.push_back("load done");
  }
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal.front(), "load done");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "m restore"), journal.end());
  EXPECT_EQ(journal.back(), "m invalidate") << "the events replay in their order";
  system->DeviceObjects().Unregister(&member);
  app.Destroy();
}

}  // namespace

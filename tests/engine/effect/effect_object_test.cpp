// Effect objects and containers: loading from a stream and from a loaded image, container
// timing, finishing, messages, clones and the object list.
#include "engine/effect/effect_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_message.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/xf1g_writer.h"

namespace {

using obgl::CByteArrayInputStream;
using obgl::CEffectContainer;
using obgl::CEffectData;
using obgl::CEffectObject;

constexpr uint32_t kNoWorkHeap = 0;

// The bytes must outlive only this call: several tests pass a temporary vector and go on using the
// object afterwards. The caller owns the one reference returned and must release it while the
// allocator is still alive.
CEffectObject* LoadObject(const std::vector<uint8_t>& bytes, obgl::IMemoryAllocator* allocator) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, uint32_t(bytes.size()));
  return CEffectObject::Load(stream, allocator, kNoWorkHeap);
}

// Takes the second route to the same object: the stream becomes a CEffectData image first, and the
// object is built from that. A refusal at either step comes back as null, so the tests can treat
// both routes alike.
CEffectObject* LoadObjectFromData(const std::vector<uint8_t>& bytes,
                                  obgl::IMemoryAllocator* allocator) {
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, uint32_t(bytes.size()));
  CEffectData* data = CEffectData::Load(stream, allocator);
  if (data == nullptr) return nullptr;
  CEffectObject* object = CEffectObject::LoadFromData(*data, allocator, kNoWorkHeap);
  // Dropped whether or not the object was built, so a refused image leaves no blocks behind. The
  // object is used after this, so it cannot count on the reference held here.
  data->Release();
  return object;
}

using Loader = CEffectObject* (*)(const std::vector<uint8_t>&, obgl::IMemoryAllocator*);
// Tests that loop over this table hold both routes to the same expectations; the name only tells
// which one failed.
constexpr struct {
  const char* name;
  Loader load;
} kLoaders[] = {{"stream", LoadObject}, {"image", LoadObjectFromData}};

// A container with no effects, so its timing alone decides how it behaves. Flags of 1 make it
// active and 0 inactive; a duration of -1 means it has no fixed end.
fixtures::Xf1gContainer EmptyContainer(float startDelay, float duration, uint32_t flags = 1) {
  fixtures::Xf1gContainer container;
  container.timing = {0.0f, startDelay, duration, flags};
  return container;
}

TEST(EffectObject, LoadsEveryContainerWithItsTimingAndEffects) {
  fixtures::Xf1gFile file;
  // The options' bits 16 to 19 become the object's low four flag bits: 0x000A0000 shifted right by
  // 16 is 0xA.
  file.options = 0x000A0000;
  file.containers = {fixtures::SpriteContainer(0.5f, 3.0f), EmptyContainer(1.0f, -1.0f, 0)};
  file.containers[0].matrix(3, 0) = 7.0f;
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  for (const auto& loader : kLoaders) {
    // A fresh pool for each route, so the live block count at the end belongs to that route alone.
    fixtures::EffectPool pool;
    CEffectObject* object = loader.load(bytes, pool.Allocator());
    ASSERT_NE(object, nullptr) << loader.name;
    EXPECT_EQ(object->GetRefCount(), 1) << loader.name;
    EXPECT_EQ(object->Flags() & 0xF, 0xAu) << loader.name;
    ASSERT_EQ(object->ContainerCount(), 2u) << loader.name;
    const CEffectContainer& first = object->Container(0);
    EXPECT_EQ(first.EffectCount(), 1u) << loader.name;
    EXPECT_EQ(first.Timing().startDelay, 0.5f) << loader.name;
    EXPECT_EQ(first.Timing().duration, 3.0f) << loader.name;
    EXPECT_EQ(first.LocalMatrix()(3, 0), 7.0f) << loader.name;
    // The self context has to be the container's final address inside the object, not that of some
    // temporary used while loading.
    EXPECT_EQ(first.GetContext(obgl::kContainerContextSelf), &first) << loader.name;
    EXPECT_EQ(first.SubmitMode(), obgl::kContainerSubmitDefault) << loader.name;
    EXPECT_FALSE(object->Container(1).IsActive()) << loader.name;
    EXPECT_EQ(object->Container(1).EffectCount(), 0u) << loader.name;
    object->Release();
    EXPECT_EQ(pool.LiveBlocks(), 0) << loader.name;
  }
}

TEST(EffectObject, FirstContainerOffsetOf32SkipsEightBytes) {
  fixtures::Xf1gFile file;
  file.containers = {EmptyContainer(2.0f, 5.0f)};
  // The offset table starts at byte 20 and has one four-byte entry, so the record would normally
  // start at 24; the gap moves it to 32. A loader that read straight on from the table would take
  // the gap for the start of the matrix and get the timing wrong.
  file.gapAfterTable = 8;
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  uint32_t first;
  std::memcpy(&first, bytes.data() + 20, 4);
  // Checks the written file itself, since without the gap the rest of the test would prove
  // nothing.
  ASSERT_EQ(first, 32u);
  for (const auto& loader : kLoaders) {
    fixtures::EffectPool pool;
    CEffectObject* object = loader.load(bytes, pool.Allocator());
    ASSERT_NE(object, nullptr) << loader.name;
    EXPECT_EQ(object->Container(0).Timing().startDelay, 2.0f) << loader.name;
    EXPECT_EQ(object->Container(0).Timing().duration, 5.0f) << loader.name;
    object->Release();
  }
}

TEST(EffectObject, EffectCountBeyondTheRecordIsRefused) {
  fixtures::Xf1gFile file;
  file.containers = {fixtures::SpriteContainer(0.0f, 1.0f)};
  std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  // The record's count word says 1000 effects where one follows.
  const uint32_t many = 1000;
  // The record starts at 24 (20 bytes of header and one table entry), then come 64 bytes of matrix
  // and 16 of timing, which puts the count word at byte 104.
  std::memcpy(bytes.data() + 24 + 64 + 16, &many, 4);
  for (const auto& loader : kLoaders) {
    fixtures::EffectPool pool;
    EXPECT_EQ(loader.load(bytes, pool.Allocator()), nullptr) << loader.name;
    EXPECT_EQ(pool.LiveBlocks(), 0) << loader.name;
  }
}

// Each case spoils one thing in an otherwise loadable file. Both routes must return null and give
// back whatever they had allocated by then.
TEST(EffectObject, RefusedFilesLeaveNothingAllocated) {
  const struct {
    const char* name;
    fixtures::Xf1gFile file;
  } kCases[] = {
      {"version 5300",
       [] {
         fixtures::Xf1gFile f;
         f.containers = {EmptyContainer(0, 1)};
         // From the lowest byte up this is 35 33 30 30 in hex, the ASCII digits of the case name.
         f.version = 0x30303335;
         return f;
       }()},
      {"count past the file",
       [] {
         fixtures::Xf1gFile f;
         f.containers = {EmptyContainer(0, 1)};
         f.statedCount = 2;
         return f;
       }()},
      {"offset past the file",
       [] {
         fixtures::Xf1gFile f;
         f.containers = {EmptyContainer(0, 1), EmptyContainer(0, 1)};
         // Only entry 1 is changed. Container 0 stays valid, so a loader that builds containers in
         // turn has one to give back when it refuses the file.
         f.offsetOverrides = {{1, 4000}};
         return f;
       }()},
      {"stated size past the stream",
       [] {
         fixtures::Xf1gFile f;
         f.containers = {EmptyContainer(0, 1)};
         f.statedSize = 400;
         return f;
       }()},
      {"second effect of kind 2",
       [] {
         fixtures::Xf1gFile f;
         f.containers = {fixtures::SpriteContainer(0, 1)};
         // The bad effect is a copy of the good one with only its kind changed, and it comes
         // second, so the first effect must not leak when the second is refused.
         fixtures::Xf1gEffect bad = f.containers[0].effects[0];
         bad.kind = 2;
         f.containers[0].effects.push_back(bad);
         return f;
       }()},
  };
  for (const auto& c : kCases) {
    const std::vector<uint8_t> bytes = fixtures::WriteXf1g(c.file);
    for (const auto& loader : kLoaders) {
      fixtures::EffectPool pool;
      EXPECT_EQ(loader.load(bytes, pool.Allocator()), nullptr) << c.name << ", " << loader.name;
      EXPECT_EQ(pool.LiveBlocks(), 0) << c.name << ", " << loader.name;
    }
  }
}

// A container of the given timing, loaded from its file.
struct LoadedContainer {
  // Declared outside the object's ownership on purpose of order: the destructor body releases the
  // object before this member is destroyed, so the blocks go back to a live pool.
  fixtures::EffectPool pool;
  CEffectObject* object = nullptr;
  // A failed load leaves the object null. Tests therefore assert on it before they dereference.
  explicit LoadedContainer(const fixtures::Xf1gContainer& container) {
    fixtures::Xf1gFile file;
    file.containers = {container};
    object = LoadObject(fixtures::WriteXf1g(file), pool.Allocator());
  }
  ~LoadedContainer() {
    if (object != nullptr) object->Release();
  }
  // Does not check for null, and the reference is good only while this LoadedContainer lives.
  CEffectContainer& operator*() { return object->Container(0); }
};

// Delay and duration are measured on the same clock, which starts at zero. With a delay of 2, a
// duration of 5 and steps of 1, the container starts on update 2 and finishes on update 5, not at
// 2 + 5 = 7. Both limits are inclusive, and having an effect changes neither.
TEST(EffectContainer, StartsAfterTheDelayAndFinishesAfterTheDuration) {
  for (const bool withEffect : {false, true}) {
    LoadedContainer loaded(withEffect ? fixtures::SpriteContainer(2.0f, 5.0f)
                                      : EmptyContainer(2.0f, 5.0f));
    ASSERT_NE(loaded.object, nullptr);
    CEffectContainer& c = *loaded;
    EXPECT_FALSE(c.IsFinished());
    const bool startedAfter[] = {false, true, true, true, true};
    const bool finishedAfter[] = {false, false, false, false, true};
    for (int update = 0; update < 5; ++update) {
      c.Update(1.0f);
      EXPECT_EQ(c.IsStarted(), startedAfter[update]) << "update " << update + 1;
      EXPECT_EQ(c.IsFinished(), finishedAfter[update]) << "update " << update + 1;
    }
    // Reset takes the clock back to zero and clears the started state, so the same container can
    // run again without being reloaded.
    c.Reset();
    EXPECT_FALSE(c.IsStarted());
    EXPECT_EQ(c.Timing().elapsed, 0.0f);
    EXPECT_FALSE(c.IsFinished());
  }
}

// With a negative duration the clock never ends the container; it is finished as soon as no
// enabled effect is alive. One without effects is finished before its first update.
TEST(EffectContainer, WithoutDurationAndNoLiveEffectFinishesAtOnce) {
  LoadedContainer empty(EmptyContainer(0.0f, -1.0f));
  ASSERT_NE(empty.object, nullptr);
  EXPECT_TRUE((*empty).IsFinished());

  // A faded effect without particles is not alive; a disabled one never keeps it running.
  LoadedContainer faded(fixtures::SpriteContainer(0.0f, -1.0f));
  ASSERT_NE(faded.object, nullptr);
  CEffectContainer& c = *faded;
  c.SetFadeLevel(0.0f);
  EXPECT_TRUE(c.IsFinished());
  c.SetFadeLevel(1.0f);
  // The effect itself supplies the expected value, so the test checks that the container follows
  // it, not which state it is in.
  const bool alive = c.Effect(0)->IsAlive();
  EXPECT_EQ(c.IsFinished(), !alive);
  c.Effect(0)->SetEnabled(false);
  EXPECT_TRUE(c.IsFinished());
}

// Being inactive counts as finished even with five seconds of duration left. The update made while
// inactive must not be saved up: after activation a single step gives an elapsed time of 1, not 2.
TEST(EffectContainer, InactiveIsFinishedAndDoesNotAdvance) {
  LoadedContainer loaded(EmptyContainer(0.0f, 5.0f, 0));
  ASSERT_NE(loaded.object, nullptr);
  CEffectContainer& c = *loaded;
  EXPECT_TRUE(c.IsFinished());
  c.Update(1.0f);
  EXPECT_EQ(c.Timing().elapsed, 0.0f);
  EXPECT_FALSE(c.IsStarted());
  c.SetActive(true);
  EXPECT_FALSE(c.IsFinished());
  c.Update(1.0f);
  EXPECT_EQ(c.Timing().elapsed, 1.0f);
}

TEST(EffectContainer, SetActiveReachesEveryEffect) {
  LoadedContainer loaded(fixtures::SpriteContainer(0.0f, 1.0f));
  ASSERT_NE(loaded.object, nullptr);
  CEffectContainer& c = *loaded;
  c.SetActive(false);
  EXPECT_EQ(c.Effect(0)->StateFlags() & obgl::kEffectStateEnabled, 0u);
  // This command carries its value in the pointer argument itself: 1 is the switch, not an
  // address, and a null pointer would mean off.
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetActive),
                  reinterpret_cast<void*>(uintptr_t{1}), 0);
  EXPECT_TRUE(c.IsActive());
  EXPECT_NE(c.Effect(0)->StateFlags() & obgl::kEffectStateEnabled, 0u);
  // Byte 1 set: the effect base's command 0 to every effect (byte 2 = 255), argument 0.
  c.HandleMessage(0x00FF8000u, nullptr, 0);
  EXPECT_EQ(c.Effect(0)->StateFlags() & obgl::kEffectStateEnabled, 0u);
  // The message went past the container straight to its effects, so the container's own active
  // state stays as it was.
  EXPECT_TRUE(c.IsActive());
}

TEST(EffectContainer, MessagesSetColourAndMatrix) {
  LoadedContainer loaded(EmptyContainer(0.0f, 1.0f));
  ASSERT_NE(loaded.object, nullptr);
  CEffectContainer& c = *loaded;
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetColour),
                  const_cast<float*>(colour), 0);
  EXPECT_EQ(c.Colour().z, 0.75f);
  Matrix44 m = IdentityMatrix44();
  m(3, 1) = 3.0f;
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetMatrix), &m, 0);
  EXPECT_EQ(c.LocalMatrix()(3, 1), 3.0f);
  // Command 6: value type 0 is the colour, 1 the matrix, any other nothing.
  const float halves[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  // Unlike the two commands above, SetValue takes the address of a message that holds a type and a
  // pointer, so the data is one step further away.
  obgl::S_EFFECT_MESSAGE value = obgl::S_EFFECT_MESSAGE::Pointer(0, halves);
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetValue), &value, 0);
  EXPECT_EQ(c.Colour().x, 0.5f);
  EXPECT_EQ(c.Colour().w, 0.5f);
  Matrix44 moved = IdentityMatrix44();
  moved(3, 2) = -4.0f;
  obgl::S_EFFECT_MESSAGE matrix = obgl::S_EFFECT_MESSAGE::Pointer(1, &moved);
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetValue), &matrix, 0);
  EXPECT_EQ(c.LocalMatrix()(3, 2), -4.0f);
  // The matrix starts with 1, so if type 5 were taken for a colour, x would change from 0.5 to 1.
  obgl::S_EFFECT_MESSAGE other = obgl::S_EFFECT_MESSAGE::Pointer(5, &moved);
  c.HandleMessage(static_cast<uint32_t>(obgl::ContainerCommand::SetValue), &other, 0);
  EXPECT_EQ(c.Colour().x, 0.5f);
  c.HandleMessage(7, &value, 0);  // no such command
  EXPECT_EQ(c.Colour().x, 0.5f);
}

// A parent that moves its node by (10, 0, 0).
class ShiftedParent final : public obgl::IModelAttachment {
 public:
  // Moves by 10 along x and notes the node asked for, which lets the test see what the container
  // passes on.
  void GetWorldMatrix(uint32_t node, Matrix44* out) const override {
    lastNode = node;
    *out = IdentityMatrix44();
    (*out)(3, 0) = 10.0f;
  }
  // Writes nothing, so the container's inverse of -12 in the test below cannot come from here; it
  // has to be worked out from the world matrix.
  void GetInverseWorldMatrix(uint32_t, Matrix44*) const override {}
  void MultiplyWorldMatrix(uint32_t, Matrix44*, const Matrix44&) const override {}
  void GetAttachmentMatrix(uint32_t, Matrix44*) const override {}
  const Matrix44* GetStoredWorldMatrix(uint32_t) const override { return nullptr; }
  // Mutable because the const getter writes it. It starts at 0 so that a recorded 4 can only come
  // from a call.
  mutable uint32_t lastNode = 0;
};

TEST(EffectContainer, WorldMatrixFollowsTheParentNode) {
  fixtures::Xf1gContainer record = EmptyContainer(0.0f, 1.0f);
  record.matrix(3, 0) = 2.0f;
  LoadedContainer loaded(record);
  ASSERT_NE(loaded.object, nullptr);
  CEffectContainer& c = *loaded;
  Matrix44 world{};
  c.GetWorldMatrix(0, &world);
  EXPECT_EQ(world(3, 0), 2.0f);
  // Without a parent the local matrix is the world matrix, so the container hands out its own
  // storage, not a copy.
  EXPECT_EQ(c.GetStoredWorldMatrix(0), &c.LocalMatrix());
  ShiftedParent parent;
  // The world matrix now combines both moves, 2 + 10 = 12. The parent is asked for node 4 given
  // here, not for the 0 passed to GetWorldMatrix.
  c.SetParent(&parent, 4);
  c.GetWorldMatrix(0, &world);
  EXPECT_EQ(world(3, 0), 12.0f);
  EXPECT_EQ(parent.lastNode, 4u);
  EXPECT_EQ(c.GetStoredWorldMatrix(0), nullptr);
  c.GetInverseWorldMatrix(0, &world);
  EXPECT_EQ(world(3, 0), -12.0f);
  // Detaching through the object reaches its containers and reports whether one was attached, so
  // the second call is false. It also leaves no pointer to the parent, a local that is destroyed
  // before the container.
  EXPECT_TRUE(loaded.object->DetachParent(&parent));
  EXPECT_FALSE(loaded.object->DetachParent(&parent));
  EXPECT_EQ(c.Parent(), nullptr);
}

// A texture set that records its own end.
class CountedTextures final : public obgl::CResource {
 public:
  // Starts with one reference, owned by whoever created it. The flag must outlive this resource.
  explicit CountedTextures(bool* destroyed) : destroyed_(destroyed) { SetRefCount(1); }
  // Only records the call and frees nothing, so the test can still delete the resource itself
  // afterwards.
  void Destroy() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// The texture set's count runs 1 when created, 2 once the prototype holds it, 1 after the test
// lets go, 2 with the clone, 1 without the prototype and 0 without the clone. Only the last step
// may destroy it.
TEST(EffectObject, CloneCopiesContainersAndSharesTheTextureSet) {
  fixtures::Xf1gFile file;
  file.options = 0x00050000;
  file.containers = {fixtures::SpriteContainer(1.0f, 2.0f), EmptyContainer(0.0f, -1.0f)};
  fixtures::EffectPool pool;
  CEffectObject* prototype = LoadObject(fixtures::WriteXf1g(file), pool.Allocator());
  ASSERT_NE(prototype, nullptr);
  bool destroyed = false;
  auto* textures = new CountedTextures(&destroyed);
  prototype->SetSharedTextures(textures);
  textures->Release();  // the prototype holds the only reference now
  // Changed after loading, so equal flags show that the clone copies the current state and not
  // just the file's options.
  prototype->SetFlagBit4(true);

  CEffectObject* copy = prototype->Clone(pool.Allocator(), kNoWorkHeap);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetRefCount(), 1);
  EXPECT_EQ(copy->Flags(), prototype->Flags());
  ASSERT_EQ(copy->ContainerCount(), 2u);
  EXPECT_EQ(copy->Container(0).EffectCount(), 1u);
  EXPECT_NE(copy->Container(0).Effect(0), prototype->Container(0).Effect(0));
  EXPECT_EQ(copy->Container(0).Timing().startDelay, 1.0f);
  // A plain memory copy would leave this pointing at the prototype's container, which is released
  // before the clone.
  EXPECT_EQ(copy->Container(0).GetContext(obgl::kContainerContextSelf), &copy->Container(0));
  EXPECT_EQ(textures->GetRefCount(), 2);

  prototype->Release();
  EXPECT_FALSE(destroyed);
  copy->Release();
  EXPECT_TRUE(destroyed);
  delete textures;
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

// LinkAfter and LinkBefore put the argument directly beside the object they are called on, and
// return the neighbour it displaced, or null at the end of the list.
TEST(EffectObject, ListLinksJoinAndUnlink) {
  fixtures::Xf1gFile file;
  file.containers = {EmptyContainer(0.0f, 1.0f)};
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  fixtures::EffectPool pool;
  CEffectObject* a = LoadObject(bytes, pool.Allocator());
  CEffectObject* b = LoadObject(bytes, pool.Allocator());
  CEffectObject* c = LoadObject(bytes, pool.Allocator());
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(a->LinkAfter(c), nullptr);  // a c
  EXPECT_EQ(a->LinkAfter(b), c);        // a b c
  EXPECT_EQ(b->Previous(), a);
  EXPECT_EQ(c->Previous(), b);
  b->Release();  // leaving the list on its end
  EXPECT_EQ(a->Next(), c);
  EXPECT_EQ(c->Previous(), a);
  CEffectObject* front = LoadObject(bytes, pool.Allocator());
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(a->LinkBefore(front), nullptr);  // front a c
  EXPECT_EQ(a->Previous(), front);
  EXPECT_EQ(front->Next(), a);
  // Releasing from the front each time must clear the next object's back link, so c ends with no
  // previous object.
  front->Release();
  a->Release();
  EXPECT_EQ(c->Previous(), nullptr);
  c->Release();
  EXPECT_EQ(pool.LiveBlocks(), 0);
}

// Hiding sets every container's mode to 0 and showing sets it to 3. A mode can also be set for one
// container by index, and an index past the last, such as 9 of 2, changes nothing.
TEST(EffectObject, VisibilitySwitchesEveryContainersSubmitMode) {
  fixtures::Xf1gFile file;
  file.containers = {EmptyContainer(0.0f, 1.0f), EmptyContainer(0.0f, 1.0f)};
  fixtures::EffectPool pool;
  CEffectObject* object = LoadObject(fixtures::WriteXf1g(file), pool.Allocator());
  ASSERT_NE(object, nullptr);
  object->SetVisible(false);
  EXPECT_EQ(object->Container(0).SubmitMode(), 0u);
  EXPECT_EQ(object->Container(1).SubmitMode(), 0u);
  object->SetVisible(true);
  EXPECT_EQ(object->Container(1).SubmitMode(), 3u);
  object->SetContainerSubmitMode(1, 2);
  object->SetContainerSubmitMode(9, 2);  // no such container
  EXPECT_EQ(object->Container(1).SubmitMode(), 2u);
  object->Release();
}

}  // namespace

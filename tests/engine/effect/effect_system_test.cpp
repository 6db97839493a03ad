// The effect system: creation and its work heap, the shared particle manager table across
// systems, the default camera, effect objects and copies seeing the system's camera, and
// opening, closing and drawing a frame on a display list.
#include "engine/effect/effect_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_data.h"
#include "engine/effect/effect_object.h"
#include "engine/effect/effect_particle_manager_table.h"
#include "engine/effect/particle/effect_collision_handler.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/xf1g_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// Every test gets a freshly reset device; a failed reset is a fatal failure in SetUp, so the test
// body does not run.
class EffectSystemTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
  }
  // The caller owns the single reference of the returned system and must release it. With the
  // default of 0 bytes the system has no work heap.
  CEffectSystem* Make(uint32_t heapBytes = 0) {
    const S_EFFECT_SYSTEM_PARAMS params{heapBytes};
    return CEffectSystem::Create(device_, &params, &heap_);
  }
  // The far plane of 100 differs from the system's default of 10, which lets a test see that this
  // camera replaced the default one.
  S_CAMERA Camera() {
    CCamera camera;
    camera.Setup(Vector4{0, 0, -10, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
                 100.0f, 1.0f, 1.0f);
    return camera;
  }
};

TEST_F(EffectSystemTest, CreateNeedsADeviceAndParametersAndMakesTheWorkHeapAskedFor) {
  const S_EFFECT_SYSTEM_PARAMS params{};
  // Each call leaves out one argument and keeps the others valid, so each null is refused on its
  // own account.
  EXPECT_EQ(CEffectSystem::Create(nullptr, &params, &heap_), nullptr);
  EXPECT_EQ(CEffectSystem::Create(device_, nullptr, &heap_), nullptr);

  CEffectSystem* bare = Make(0);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetRefCount(), 1);
  EXPECT_TRUE(bare->IsThreadSafe());
  // Zero bytes asked for means no heap at all: a null pointer and handle 0, not an empty heap.
  EXPECT_EQ(bare->WorkHeap(), nullptr);
  EXPECT_EQ(bare->WorkHeapHandle(), 0u);
  EXPECT_EQ(bare->Device(), device_);

  // Made while the first system is still alive, so two systems with different heap settings exist
  // side by side.
  CEffectSystem* stage = Make(kStageEffectWorkHeapBytes);
  ASSERT_NE(stage, nullptr);
  ASSERT_NE(stage->WorkHeap(), nullptr);
  EXPECT_NE(stage->WorkHeapHandle(), 0u);
  stage->Release();
  bare->Release();
}

TEST_F(EffectSystemTest, TheDefaultCameraLooksDownZ) {
  CEffectSystem* system = Make();
  ASSERT_NE(system, nullptr);
  const CCamera& camera = system->Camera();
  EXPECT_EQ(camera.target.z, 1.0f);
  EXPECT_EQ(camera.up.y, 1.0f);
  // The default field of view is a quarter of pi, 45 degrees.
  EXPECT_FLOAT_EQ(camera.fovY, 0.7853982f);
  EXPECT_EQ(camera.nearZ, 1.0f);
  EXPECT_EQ(camera.farZ, 10.0f);
  EXPECT_EQ(camera.aspect, 1.0f);
  const S_CAMERA other = Camera();
  system->SetCamera(other);
  // Read through the system again after SetCamera: the far plane goes from 10 to 100.
  EXPECT_EQ(system->Camera().farZ, 100.0f);
  system->Release();
}

TEST_F(EffectSystemTest, TheLastSystemToGoReleasesTheParticleManagerTable) {
  // The live count and the table are shared by all systems in the process, so a system left over
  // from another test would upset the counts below.
  ASSERT_EQ(CEffectSystem::LiveSystems(), 0);
  CEffectSystem* first = Make();
  CEffectSystem* second = Make();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CEffectSystem::LiveSystems(), 2);
  CEffectParticleManagerTable* table = CEffectSystem::ParticleManagerTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CEffectParticleManagerTable::Current(), table);
  first->Release();
  // One system is still alive, so the same table must stay current; only the second release may
  // take it away.
  EXPECT_EQ(CEffectParticleManagerTable::Current(), table);
  EXPECT_EQ(CEffectSystem::ParticleManagerTable(), table);
  second->Release();
  EXPECT_EQ(CEffectSystem::LiveSystems(), 0);
  EXPECT_EQ(CEffectParticleManagerTable::Current(), nullptr);
  EXPECT_EQ(CEffectSystem::ParticleManagerTable(), nullptr);
  // The next one makes a new table.
  CEffectParticleManagerTable* fresh = CEffectParticleManagerTable::GetInstance(&heap_);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(CEffectParticleManagerTable::Current(), fresh);
  // The table was obtained here without any system, so this reference is the only one and dropping
  // it clears the current table.
  fresh->Release();
  EXPECT_EQ(CEffectParticleManagerTable::Current(), nullptr);
}

TEST_F(EffectSystemTest, EffectObjectsAndTheirCopiesSeeTheSystemCamera) {
  CEffectSystem* system = Make(kStageEffectWorkHeapBytes);
  ASSERT_NE(system, nullptr);
  fixtures::Xf1gFile file;
  file.containers = {fixtures::SpriteContainer(0.0f, 2.0f), fixtures::SpriteContainer(0.5f, -1)};
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  fixtures::EffectPool pool(2 * 1024 * 1024);
  CDX9TexContext* textures = device_->CreateTexContext(1, 1, 0);
  ASSERT_NE(textures, nullptr);
  // Taken as a baseline, so the checks below measure only the references that the effect objects
  // take and give back.
  const int32_t texturesBefore = textures->GetRefCount();

  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  CEffectObject* prototype = system->CreateEffectObject(stream, textures, pool.Allocator());
  ASSERT_NE(prototype, nullptr);
  EXPECT_EQ(prototype->SharedTextures(), textures);
  // The prototype holds exactly one reference to the shared textures, however many containers it
  // has; here there are two.
  EXPECT_EQ(textures->GetRefCount(), texturesBefore + 1);
  CEffectObject* copy = system->Instantiate(*prototype, pool.Allocator());
  ASSERT_NE(copy, nullptr);
  for (CEffectObject* object : {prototype, copy}) {
    ASSERT_EQ(object->ContainerCount(), 2u);
    // Pointers are compared, not camera values: each container, in the copy as in the prototype,
    // refers to the system's own camera.
    for (uint32_t i = 0; i < 2; ++i)
      EXPECT_EQ(object->Container(i).GetContext(kContainerContextCamera), system->CameraPointer());
  }
  EXPECT_EQ(copy->SharedTextures(), textures);
  copy->Release();
  prototype->Release();
  // Back at the baseline once both objects are gone, so the copy balanced its references too.
  EXPECT_EQ(textures->GetRefCount(), texturesBefore);

  // The first 12 bytes of a valid file: a truncated effect must give null instead of a partly
  // built object.
  const std::vector<uint8_t> broken(bytes.begin(), bytes.begin() + 12);
  stream.Open(broken.data(), 0, static_cast<uint32_t>(broken.size()));
  EXPECT_EQ(system->CreateEffectObject(stream, textures, pool.Allocator()), nullptr);
  textures->Release();
  system->Release();
}

TEST_F(EffectSystemTest, ObjectsStopEmittingRearmRewindAndKillAndGiveTheirPoolsBack) {
  CEffectSystem* system = Make(kStageEffectWorkHeapBytes);
  ASSERT_NE(system, nullptr);
  fixtures::Xf1gFile file;
  file.containers = {fixtures::SpriteContainer(0.0f, 2.0f)};
  const std::vector<uint8_t> bytes = fixtures::WriteXf1g(file);
  fixtures::EffectPool pool(2 * 1024 * 1024);
  CByteArrayInputStream stream;
  stream.Open(bytes.data(), 0, static_cast<uint32_t>(bytes.size()));
  CEffectData* data = system->LoadEffectData(stream, pool.Allocator());
  ASSERT_NE(data, nullptr);
  CEffectObject* prototype = system->CreateEffectObjectFromData(*data, nullptr, pool.Allocator());
  ASSERT_NE(prototype, nullptr);
  // Measured after the prototype is made, so the comparison at the end covers only what the copy
  // used.
  const uint32_t heapBefore = system->WorkHeapUsed();

  CEffectObject* object = system->Instantiate(*prototype, pool.Allocator());
  ASSERT_NE(object, nullptr);
  // 0.5 of the container's 2.0 has passed, so it is still running.
  object->Step(0.5f);
  EXPECT_FALSE(object->IsDone());
  EXPECT_FALSE(object->ContainerEnded(0));
  // Stopping does not end the object at once; it is done only after the next step carries it past
  // its duration.
  object->StopEmitting();
  EXPECT_TRUE(object->IsStopping());
  object->Step(2.0f);  // past the container's duration
  EXPECT_TRUE(object->IsDone());
  // Elapsed time is not clamped to the duration: 0.5 + 2.0 = 2.5. These values are exact in
  // binary, so plain equality works.
  EXPECT_EQ(object->Container(0).Timing().elapsed, 2.5f);
  // The checks follow both calls together: the stopping and done states are cleared and elapsed
  // time is back at 0.
  object->Rearm();
  object->Rewind();
  EXPECT_FALSE(object->IsStopping());
  EXPECT_FALSE(object->IsDone());
  EXPECT_EQ(object->Container(0).Timing().elapsed, 0.0f);
  // Unlike StopEmitting, this finishes the object immediately, with no further step.
  object->Kill();
  EXPECT_TRUE(object->IsDone());
  Matrix44 at = IdentityMatrix44();
  // Row 3 holds the translation, so this moves the object 5 units along y. The container's matrix
  // shows it without a step, even after Kill.
  at.m[3][1] = 5.0f;
  object->SetMatrix(at);
  EXPECT_EQ(object->Container(0).LocalMatrix().m[3][1], 5.0f);
  object->Release();
  // Releasing the copy returns all the work heap it took, while the prototype is still alive.
  EXPECT_EQ(system->WorkHeapUsed(), heapBefore);

  // Out of memory, no copy is made.
  heap_.FailAfter(0);
  // The copy is made from heap_ instead of the pool because heap_ can be told to fail its
  // allocations.
  EXPECT_EQ(system->Instantiate(*prototype, &heap_), nullptr);
  heap_.FailAfter(-1);
  prototype->Release();
  data->Release();
  CByteArrayInputStream empty;
  // The pointer is valid but the length is 0, so the loader must go by the length and return null.
  empty.Open(bytes.data(), 0, 0);
  EXPECT_EQ(system->LoadEffectData(empty, pool.Allocator()), nullptr);
  system->Release();
}

TEST_F(EffectSystemTest, FramesOpenCloseAndDrawThroughTheSystem) {
  CEffectSystem* system = Make();
  ASSERT_NE(system, nullptr);
  // The second argument sets the registrations: 64 x 4 vertices gives the capacity of 256 checked
  // below.
  CDX9EffectDisplayList* list = system->CreateDisplayList(128, 64, 2, &heap_, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->VertexCapacity(), 256u);  // four per registration
  const S_CAMERA camera = Camera();

  EXPECT_EQ(system->BeginFrame(1, nullptr, &camera, nullptr, nullptr), nullptr);
  EXPECT_EQ(system->BeginFrame(1, list, nullptr, nullptr, nullptr), nullptr);
  // Opened for two parties, so the frame stays open until End has been called twice.
  EXPECT_EQ(system->BeginFrame(2, list, &camera, nullptr, nullptr), list);
  // A party is still pending.
  EXPECT_EQ(system->BeginFrame(1, list, &camera, nullptr, nullptr), nullptr);
  // The shared way of opening is refused as well while a party is pending.
  EXPECT_FALSE(system->BeginFrameShared(list, &camera, nullptr, nullptr));
  // One End for each of the two parties; after the second the list can be opened again.
  list->End(nullptr);
  list->End(nullptr);

  // The frame above was opened for explicit parties and closed through the list, so the system has
  // no shared frame to end.
  EXPECT_EQ(system->EndFrame(), 0u);  // nothing open
  const int32_t references = list->GetRefCount();
  ASSERT_TRUE(system->BeginFrameShared(list, &camera, nullptr, nullptr));
  EXPECT_EQ(system->OpenList(), list);
  // The system holds a reference to the list from opening the shared frame until EndFrame, which
  // drops it again.
  EXPECT_EQ(list->GetRefCount(), references + 1);
  system->EndFrame();
  EXPECT_EQ(system->OpenList(), nullptr);
  EXPECT_EQ(list->GetRefCount(), references);
  // Nothing was submitted, yet ending the frame still builds it, and a built frame can be drawn.
  EXPECT_EQ(list->CurrentFrame().state.load(), EffectFrameState::Built);

  EXPECT_FALSE(system->DrawDisplayList(nullptr, nullptr, nullptr, nullptr, nullptr));
  // The system's own renderer draws the built frame with its fixed-function shader.
  EXPECT_TRUE(system->DrawDisplayList(list, nullptr, nullptr, nullptr, nullptr));
  // Two frames were opened but only this one was drawn. Drawing also moves the frame from Built to
  // Free.
  EXPECT_EQ(list->FramesDrawn(), 1u);
  EXPECT_EQ(list->CurrentFrame().state.load(), EffectFrameState::Free);
  list->Release();
  system->Release();
}

// A handler that counts what it is handed and notes its own destruction.
class CountingCollisionHandler final : public CEffectCollisionHandler {
 public:
  // Starts with one reference, which belongs to whoever created the handler; a system that is
  // given it adds its own.
  explicit CountingCollisionHandler(bool* destroyed) : destroyed_(destroyed) { refCount_ = 1; }
  // Each collide method returns a different constant, 1 to 4, so a result tells which one was
  // called.
  uint32_t CollideBox(const S_COLLISION_BOX_PART&) override { return 1; }
  uint32_t CollideSphere(const S_COLLISION_SPHERE_PART&) override { return 2; }
  uint32_t CollideAxial(const S_COLLISION_AXIAL_PART&) override { return 3; }
  uint32_t CollideAxialAlternate(const S_COLLISION_AXIAL_PART&) override { return 4; }
  // Runs when the last reference goes. The flag is set before the delete because destroyed_ is
  // itself a member of the object.
  void Destroy() override {
    *destroyed_ = true;
    delete this;
  }

 private:
  // Not owned: it points to a bool in the test, which must outlive the handler.
  bool* destroyed_;
};

TEST_F(EffectSystemTest, TheSystemHoldsItsCollisionHandlerAndReleasesItWithItself) {
  CEffectSystem* system = Make();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->CollisionHandler(), nullptr);

  bool firstGone = false;
  bool secondGone = false;
  auto* first = new CountingCollisionHandler(&firstGone);
  auto* second = new CountingCollisionHandler(&secondGone);
  // References go from 1 to 2 here and back to 1 when the test releases its own, so the handler
  // survives.
  system->SetCollisionHandler(first);
  first->Release();  // the system's reference keeps it
  EXPECT_FALSE(firstGone);
  EXPECT_EQ(system->CollisionHandler(), first);

  // The system held the last reference to the first handler, so replacing it destroys that handler
  // on the spot.
  system->SetCollisionHandler(second);  // gives up the first
  EXPECT_TRUE(firstGone);
  second->Release();
  // The one reference left is the system's, so releasing the system must destroy the second
  // handler.
  EXPECT_EQ(second->GetRefCount(), 1);

  system->Release();
  EXPECT_TRUE(secondGone);
}

}  // namespace
}  // namespace obgl

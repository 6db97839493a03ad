// The effect duplicator: its buffer size, culling and sorting of instances, the transformed
// commands it registers, and what it does when its buffer is too small.
#include "engine/effect/effect_duplicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/effect/effect_display_list.h"
#include "engine/effect/effect_draw_commands.h"
#include "engine/effect/effect_object.h"
#include "fixtures/effect/effect_pool.h"
#include "fixtures/effect/xf1g_writer.h"
#include "tests/engine/gfx/device_fixture.h"

namespace obgl {
namespace {

// The arguments are groups, instances and commands, in the order CreateFor takes them. The ten
// 64-byte matrices account for 640 of the 1872 bytes. As this is a static_assert, a change to the
// layout stops the build, and GetBufferSize has to stay usable in constant expressions.
static_assert(CEffectDuplicator::GetBufferSize(2, 10, 100) == 1872);

// Puts the translation in the fourth row, as the engine's row vectors need: (0, 0, 0, 1) times
// this matrix gives (x, y, z, 1).
Matrix44 DupTranslation(float x, float y, float z) {
  Matrix44 m = IdentityMatrix44();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// Registers one command per submission at the clip w of its origin through the camera it is
// given, so that each copy's depth shows where the moved camera saw it.
class CRegisteringEffect final : public CEffect {
 public:
  CRegisteringEffect() : CEffect(kEffectKindParticle, 0) {}
  void SetMeshContainer(CEffectMeshContainer*) override {}
  bool IsAlive() override { return true; }
  CEffect* Clone(int32_t, IMemoryAllocator*, uint32_t) override { return nullptr; }
  void Submit(IEffectEngine* target, const void* view) override {
    const auto* camera = static_cast<const CEffectCameraOBGL*>(view);
    // The origin as a row vector picks out the fourth row of the matrix, so its clip w is element
    // [3][3]. The expected values below show this w scaled by the far distance: 20 units away
    // gives 20 / 500 = 0.04.
    const float w = camera->EffectViewProjection().m[3][3];
    // Recorded before Register is called, so the length of seen counts the submissions even where
    // the target has no room to take the command.
    seen.push_back(w);
    target->Register(&command, w, 0);
  }
  // Registered by address, so it has to outlive the frame. Tests compare that address with the
  // inner pointer of the wrapped commands.
  S_EFFECT_DRAW_CMD command;
  std::vector<float> seen;
};

class EffectDuplicatorFrameTest : public testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    list_ = CDX9EffectDisplayList::Create(device_, 128, 256, 1024, 2, &heap_);
    ASSERT_NE(list_, nullptr);
    camera_.Setup(Vector4{0, 0, -20, 0}, Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 0.0f, 1.0f, 1.0f,
                  500.0f, 1.0f, 1.0f);
    // An effect object whose one effect registers one command, seen from the camera it is
    // given.
    fixtures::Xf1gFile file;
    // One container with no effects of its own, so that AdoptEffects below can give it the
    // recording effect.
    file.containers.emplace_back();
    bytes_ = fixtures::WriteXf1g(file);
    CByteArrayInputStream stream;
    stream.Open(bytes_.data(), 0, static_cast<uint32_t>(bytes_.size()));
    object_ = CEffectObject::Load(stream, pool_.Allocator(), 0);
    ASSERT_NE(object_, nullptr);
    CEffect* effects[] = {&effect_};
    ASSERT_TRUE(object_->Container(0).AdoptEffects(effects, 1, pool_.Allocator()));
  }
  // The null checks matter because an ASSERT in SetUp or in a test can stop before these are made.
  // The duplicator goes first, since its groups refer to the object, and all three go before the
  // base class takes the device down.
  void TearDown() override {
    if (duplicator_ != nullptr) duplicator_->Release();
    if (object_ != nullptr) object_->Release();
    if (list_ != nullptr) list_->Release();
    DeviceTest::TearDown();
  }
  // Registrations of one frame: the duplicator's, through the list.
  std::vector<const S_EFFECT_DL_ENTRY*> Frame() {
    // Submit has to lie between Begin and End, and the chain is read after End. The entries
    // returned belong to the list, so they are to be checked before another frame begins.
    EXPECT_TRUE(list_->Begin(1, &camera_, nullptr, nullptr));
    EXPECT_TRUE(duplicator_->Submit(list_));
    list_->End(nullptr);
    std::vector<const S_EFFECT_DL_ENTRY*> out;
    for (const S_EFFECT_DL_ENTRY* e = list_->Chain(); e != nullptr; e = e->next) out.push_back(e);
    return out;
  }

  fixtures::EffectPool pool_{4 * 1024 * 1024};
  std::vector<uint8_t> bytes_;
  CDX9EffectDisplayList* list_ = nullptr;
  CRegisteringEffect effect_;
  CEffectObject* object_ = nullptr;
  CEffectDuplicator* duplicator_ = nullptr;
  CCamera camera_;
};

TEST_F(EffectDuplicatorFrameTest, CreateRefusesAnEmptyBuffer) {
  EXPECT_EQ(CEffectDuplicator::Create(&heap_, 0), nullptr);
  duplicator_ = CEffectDuplicator::CreateFor(&heap_, 2, 10, 100);
  ASSERT_NE(duplicator_, nullptr);
  EXPECT_EQ(duplicator_->GetRefCount(), 1);
  EXPECT_FALSE(duplicator_->IsThreadSafe());
}

TEST_F(EffectDuplicatorFrameTest, GroupsKeepTheirEffectRadiusAndInstances) {
  duplicator_ = CEffectDuplicator::CreateFor(&heap_, 2, 3, 16);
  ASSERT_NE(duplicator_, nullptr);
  // The group reserves its three instances here, which is the whole instance room the duplicator
  // was created with.
  const int32_t group = duplicator_->AddGroup(object_, 3, 2.5f);
  ASSERT_GE(group, 0);
  EXPECT_EQ(duplicator_->GetEffect(group), object_);
  EXPECT_EQ(duplicator_->GetRadius(group), 2.5f);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(duplicator_->AddInstance(group, DupTranslation(float(i), 0, 0), 0.5f));
  // A fourth instance is refused although the buffer still holds space meant for commands, and the
  // count stays at 3.
  EXPECT_FALSE(duplicator_->AddInstance(group, DupTranslation(9, 0, 0), 1.0f));
  EXPECT_EQ(duplicator_->GetInstanceCount(group), 3u);
  const Matrix44* second = duplicator_->GetInstanceMatrix(group, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->m[3][0], 1.0f);
  // The alpha travels with the stored matrix and is read back from it; the duplicator has no
  // separate getter for it here.
  EXPECT_FLOAT_EQ(TransformAlphaFactor(*second), 0.5f);
  // No room left for the second group's instances.
  EXPECT_EQ(duplicator_->AddGroup(object_, 8, 1.0f), -1);
}

TEST_F(EffectDuplicatorFrameTest, AnInstanceWithAlphaZeroIsNeverDrawn) {
  duplicator_ = CEffectDuplicator::CreateFor(&heap_, 1, 4, 512);
  ASSERT_NE(duplicator_, nullptr);
  const int32_t group = duplicator_->AddGroup(object_, 4, 3.0f);
  // The alpha-zero instance is still stored and takes index 0, which is why the drawn one is
  // looked up at index 1 below.
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(-2, 0, 0), 0.0f));
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(2, 0, 0), 1.0f));
  // Far to the side: culled.
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(400, 0, 0), 1.0f));
  const std::vector<const S_EFFECT_DL_ENTRY*> frame = Frame();
  EXPECT_EQ(duplicator_->SortedCount(), 1u);
  ASSERT_FALSE(frame.empty());
  // A single visible instance may yield several entries, so the frame is compared with the wrapped
  // count and not with 1.
  EXPECT_EQ(frame.size(), duplicator_->WrappedCount());
  const Matrix44* drawn = duplicator_->GetInstanceMatrix(group, 1);
  for (const S_EFFECT_DL_ENTRY* e : frame) {
    // The type has to be checked first: the cast below is valid for a transformed command alone.
    ASSERT_EQ(e->command->type, static_cast<uint16_t>(EffectCommandType::Transformed));
    const auto* wrapped = reinterpret_cast<const S_EFFECT_TRANSFORMED_CMD*>(e->command);
    // Pointer equality shows that the wrapped command refers to the matrix inside the duplicator's
    // buffer and not to a copy, so the duplicator must stay alive while the list is drawn.
    EXPECT_EQ(wrapped->matrix, drawn);
    EXPECT_NE(wrapped->inner, nullptr);
  }
}

TEST_F(EffectDuplicatorFrameTest, EveryVisibleInstanceSubmitsTheEffectOnce) {
  duplicator_ = CEffectDuplicator::CreateFor(&heap_, 1, 3, 1024);
  ASSERT_NE(duplicator_, nullptr);
  const int32_t group = duplicator_->AddGroup(object_, 3, 3.0f);
  // Added out of depth order on purpose. With the camera at z = -20 the distances are 30, 20 and
  // 25, so the submissions must come in the order second, third, first.
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(-4, 0, 10), 1.0f));
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(0, 0, 0), 1.0f));
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(4, 0, 5), 1.0f));
  const std::vector<const S_EFFECT_DL_ENTRY*> frame = Frame();
  EXPECT_EQ(duplicator_->SortedCount(), 3u);
  std::set<const Matrix44*> matrices;
  std::set<const S_EFFECT_DRAW_CMD*> inner;
  for (const S_EFFECT_DL_ENTRY* e : frame) {
    const auto* wrapped = reinterpret_cast<const S_EFFECT_TRANSFORMED_CMD*>(e->command);
    matrices.insert(wrapped->matrix);
    inner.insert(wrapped->inner);
  }
  EXPECT_EQ(matrices.size(), 3u);
  // The one command, evaluated once, is wrapped for every copy.
  EXPECT_EQ(frame.size(), 3u);
  EXPECT_EQ(inner, (std::set<const S_EFFECT_DRAW_CMD*>{&effect_.command}));
  // Submitted nearest first, each through the camera moved by its copy's transform.
  ASSERT_EQ(effect_.seen.size(), 3u);
  EXPECT_TRUE(std::is_sorted(effect_.seen.begin(), effect_.seen.end()));
  // The nearest copy is 20 units away, giving 0.04, and the farthest 30, giving 0.06. The sideways
  // shifts of 4 leave w unchanged because the camera looks along z.
  EXPECT_NEAR(effect_.seen[0], 20.0f / 500.0f, 1e-4f);
  EXPECT_NEAR(effect_.seen[2], 30.0f / 500.0f, 1e-4f);
}

TEST_F(EffectDuplicatorFrameTest, TooManyVisibleInstancesForTheFreeSpaceDrawNothing) {
  // Room for the group record, its two matrices and one 16-byte visibility entry.
  duplicator_ = CEffectDuplicator::Create(&heap_, CEffectDuplicator::GetBufferSize(1, 2, 0) + 16);
  ASSERT_NE(duplicator_, nullptr);
  const int32_t group = duplicator_->AddGroup(object_, 2, 3.0f);
  ASSERT_GE(group, 0);
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(-2, 0, 0), 1.0f));
  ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(2, 0, 0), 1.0f));
  // Frame() is not used because it expects Submit to succeed. Both instances are visible and need
  // two 16-byte entries, or 32 bytes, where 16 are free.
  ASSERT_TRUE(list_->Begin(1, &camera_, nullptr, nullptr));
  EXPECT_FALSE(duplicator_->Submit(list_));
  EXPECT_EQ(duplicator_->SortedCount(), 0u);
  // The list was begun, so it is ended even after the failed Submit; its chain must then be empty
  // and not half filled.
  list_->End(nullptr);
  EXPECT_EQ(list_->Chain(), nullptr);
}

TEST_F(EffectDuplicatorFrameTest, AFullCommandBufferSkipsTheRemainingInstances) {
  // The visibility entries of three instances leave room for two wrapped commands.
  duplicator_ = CEffectDuplicator::CreateFor(&heap_, 1, 3, 4);
  ASSERT_NE(duplicator_, nullptr);
  const int32_t group = duplicator_->AddGroup(object_, 3, 3.0f);
  for (float z : {0.0f, 5.0f, 10.0f})
    ASSERT_TRUE(duplicator_->AddInstance(group, DupTranslation(0, 0, z), 1.0f));
  // Frame() also expects Submit to return true here: running out of command space drops copies but
  // does not fail the call, unlike running out of visibility entries.
  const std::vector<const S_EFFECT_DL_ENTRY*> frame = Frame();
  EXPECT_EQ(duplicator_->SortedCount(), 3u);
  EXPECT_EQ(duplicator_->WrappedCount(), 2u);
  EXPECT_EQ(frame.size(), 2u);
  EXPECT_TRUE(duplicator_->IsCommandBufferFull());
  // The farthest copy is the one left out.
  ASSERT_EQ(effect_.seen.size(), 2u);
  // The distances are 20, 25 and 30, so the second and last submission has w = 25 / 500 = 0.05. As
  // seen holds two values, the effect was not even asked for the third copy.
  EXPECT_NEAR(effect_.seen[1], 25.0f / 500.0f, 1e-4f);
}

}  // namespace
}  // namespace obgl

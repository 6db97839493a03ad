// What the stage-object tests share: a model source double over boxed empty models, a
// camera looking along +z at a point, and a small pool of a test object class whose main
// model id a test chooses.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/model/model_data.h"
#include "engine/scene/camera.h"
#include "fixtures/owinsys/malloc_allocator.h"
#include "game/map/stage/models/stage_facing.h"
#include "game/map/stage/models/stage_object.h"

namespace stagetest {

// Empty models with the boxes a test gives; each id has a shared instance of its model.
class RecordingPartModels final : public IStagePartModels {
 public:
  ~RecordingPartModels() override {
    for (auto& [id, entry] : entries_) {
      entry.shared->ReleaseResources();
      entry.model->Release();
    }
  }
  void Add(std::int32_t id, const float lo[3], const float hi[3], bool instanced) {
    Entry entry;
    entry.model = obgl::CModelData::CreateEmpty(&heap_);
    entry.model->SetBounds(lo, hi);
    entry.shared = std::make_unique<obgl::CModelObject>();
    entry.shared->SetModel(entry.model);
    entry.instanced = instanced;
    entries_[id] = std::move(entry);
  }
  obgl::CModelData* Model(std::int32_t id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.model;
  }

  obgl::CModelObject* SharedModel(std::int32_t id) override {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.shared.get();
  }
  bool BindModel(std::int32_t id, obgl::CModelObject& instance) override {
    ++binds;
    obgl::CModelData* model = Model(id);
    if (model == nullptr) return false;
    instance.SetModel(model);
    return true;
  }
  bool IsInstanced(std::int32_t id) const override {
    const auto it = entries_.find(id);
    return it != entries_.end() && it->second.instanced;
  }

  int binds = 0;

 private:
  struct Entry {
    obgl::CModelData* model = nullptr;
    std::unique_ptr<obgl::CModelObject> shared;
    bool instanced = false;
  };
  fixtures::MallocAllocator heap_;
  std::map<std::int32_t, Entry> entries_;
};

// A camera at `eye` looking along +z (up +y), 60 degrees high, square, reaching 2,000.
inline obgl::CCamera CameraAlongZ(const Vector4& eye) {
  obgl::CCamera camera;
  camera.Setup(eye, {eye.x, eye.y, eye.z + 10.0f, 1.0f}, {0, 1, 0, 0}, 0.0f, 1.0472f, 0.5f, 2000.0f,
               1.0f, 0.0f);
  return camera;
}

// A one-part object of 5 kinds, 1 x 1 cells, whose main model id the test sets, that counts
// its mark changes.
class TestStageObject final : public CStagePlacedObject {
 public:
  std::int32_t GetKindCount() const override { return 5; }
  std::int32_t GetMainModelId(std::int32_t /*variant*/) const override { return modelId; }
  void Build(CStageRender* /*stage*/) override {
    ++builds;
    matrix_ = MakePlacementMatrix(DirectionToFacing(Direction()),
                                  {float(MapX()), 0.0f, float(MapZ()), 1.0f});
  }
  std::int32_t GetFootprintX() const override { return 1; }
  std::int32_t GetFootprintZ() const override { return 1; }
  std::int32_t GetPartCount() const override { return 1; }
  Matrix44* GetPartMatrix(std::int32_t /*part*/) override { return &matrix_; }
  const Matrix44* GetPartMatrix(std::int32_t /*part*/) const override { return &matrix_; }
  void SetPartMatrix(const Matrix44& matrix, std::int32_t /*part*/) override { matrix_ = matrix; }
  void OnMarkChanged() override {
    ++markChanges;
    markSeenAtChange = OwnerMark();
  }
  void Assign(const TestStageObject& other) {
    CopyFrom(other);
    matrix_ = other.matrix_;
  }

  std::int32_t modelId = 9;
  int builds = 0;
  int markChanges = 0;
  StageOwnerMark markSeenAtChange{};

 private:
  Matrix44 matrix_ = IdentityMatrix44();
};

class TestStageObjectPool final : public CStageObjectPoolOf<TestStageObject> {
 public:
  explicit TestStageObjectPool(std::int32_t capacity) : CStageObjectPoolOf(capacity) {}
  std::array<std::int32_t, 2> GetFootprintOfKind(std::int32_t /*kind*/) const override {
    return {1, 1};
  }
};

// Places an object of the pool's next free slot at world (x, z) (map units of the test
// object are world units), answering its index.
inline std::int32_t PlaceTestObject(TestStageObjectPool& pool, float x, float z) {
  const std::int32_t index = pool.AllocateSlot();
  if (index >= 0) pool.Element(index).Place(nullptr, 0, std::int32_t(x), std::int32_t(z), 0);
  return index;
}

// Leaves the shared frame closed and empty, as a test found it.
class StageFrameGuard {
 public:
  StageFrameGuard() { Reset(); }
  ~StageFrameGuard() { Reset(); }
  static void Reset() {
    CStageObjectFrame::Get().Visible().clear();
    CStageObjectFrame::Get().Close();
  }
};

}  // namespace stagetest

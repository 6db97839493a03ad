// Model loading and instance records on the recording backend, each beside a memcpy of the
// same bytes in the same run. Targets: a 1 MiB model from memory in at most 1 ms; 10,000
// instance records in at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/engine/gfx/recorder_device.h"
#include "engine/core/input_stream.h"
#include "engine/model/model_data.h"
#include "engine/model/model_instance_context.h"
#include "fixtures/model/model_file_writer.h"

namespace obgl {
namespace {

// About 1 MiB: a large vertex buffer, a 256-bone skeleton, a thousand matrices and many
// submeshes and bone maps.
std::vector<uint8_t> LargeModelFile() {
  fixtures::ModelFileContent c = fixtures::UnitCubeModel(true);
  fixtures::ModelGeometryContent& g = *c.geometry;
  fixtures::ModelVertexBufferContent& vb = g.vertexBuffers[0];
  vb.vertexCount = 24'000;
  // The size_t factor keeps the byte count from being multiplied in 32 bits. A four-byte float
  // read from this fill is about 0.747, an ordinary finite number.
  vb.data.assign(size_t{vb.stride} * vb.vertexCount, 0x3F);
  g.boneMaps.assign(200, std::vector<BoneMapEntry>(16, BoneMapEntry{1, 0, 0}));
  g.submeshes.assign(400, g.submeshes[0]);
  // The remainder keeps the index below the 200 bone maps, so two submeshes share each map: 5 and
  // 205 both use map 5.
  for (uint32_t i = 0; i < 400; ++i) g.submeshes[i].boneMap = i % 200;
  fixtures::ModelMeshGroupContent& group = g.groups[0];
  group.entries.assign(100, group.entries[0]);
  // 100 entries of four cover the 400 submeshes once each: entry 0 takes 0 to 3, entry 99 takes
  // 396 to 399. Change the three counts together.
  for (uint32_t e = 0; e < 100; ++e)
    group.entries[e].submeshes = {4 * e, 4 * e + 1, 4 * e + 2, 4 * e + 3};
  group.entryCountA = 100;
  fixtures::ModelSkeletonContent& k = c.skeletons[0];
  k.bones.assign(256, fixtures::ModelBone(-1, {0, 0, 0}));
  k.idTable.resize(256);
  // The id table is the identity, id i naming bone i. All 256 bones are roots, so there is no
  // parent chain.
  for (int16_t i = 0; i < 256; ++i) k.idTable[i] = i;
  k.secondTable = {0};
  c.matrices.assign(1000, c.matrices[0]);
  return fixtures::ModelFileWriter::Write(c);
}

void BM_LoadModelFromMemory(benchmark::State& state) {
  bench::RecorderDevice r;
  const std::vector<uint8_t> file = LargeModelFile();
  for (auto _ : state) {
    // A fresh stream each time makes every load start at byte 0. The release is timed too, and
    // keeps models from piling up over the iterations.
    CByteArrayInputStream stream;
    stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
    CModelData* model = CModelData::CreateModelData(stream, r.device, &r.heap, nullptr);
    benchmark::DoNotOptimize(model);
    if (model) model->Release();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
  state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_LoadModelFromMemory)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheModelFile(benchmark::State& state) {
  const std::vector<uint8_t> file = LargeModelFile();
  // Allocated and zeroed before the loop, so the timing covers the copy alone.
  std::vector<uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_MemcpyOfTheModelFile)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kInstances = 10'000;
constexpr InstanceElementUsage kRowUsages[4] = {{5, 3}, {5, 4}, {5, 5}, {10, 1}};

// One frame of 10,000 copies in 16 slots of one user: open the set, reserve, write, close.
void BM_WriteInstanceRecords(benchmark::State& state) {
  bench::RecorderDevice r;
  const std::vector<uint8_t> file =
      fixtures::ModelFileWriter::Write(fixtures::InstanceableQuadModel());
  CByteArrayInputStream stream;
  stream.Open(file.data(), 0, static_cast<uint32_t>(file.size()));
  CModelData* model = CModelData::CreateModelData(stream, r.device, &r.heap, nullptr);
  S_VERTEX_ELEMENT rows[4];
  // The order matters: the rows are filled first, PrepareInstancing then readies the model for
  // kInstances records, and the context is created from that model.
  MakeInstanceElements(rows, 8, kRowUsages, 4);
  model->PrepareInstancing(rows, 4, kInstances);
  CModelInstanceContext* context =
      CModelInstanceContext::Create(*model, kStreamUsageDynamic, 1, &r.heap, 0);
  InstanceUserNode node;
  // The address of this local serves as the user's key, so it has to stay in scope while the
  // context is in use.
  int key = 0;
  context->AddInstanceUser(&key, node);
  std::vector<ModelMatrix> worlds(kInstances);
  for (uint32_t i = 0; i < kInstances; ++i) {
    worlds[i].m[0][0] = worlds[i].m[1][1] = worlds[i].m[2][2] = worlds[i].m[3][3] = 1.0f;
    // Row 3 holds the translation, so copy i stands at x = i and no two matrices are equal.
    worlds[i].m[3][0] = static_cast<float>(i);
  }
  for (auto _ : state) {
    context->SetFillCallback(&CModelInstanceContext::FillInstanceRecord, true);
    // 10,000 / 16 is exactly 625, so the counts add up to the records written below. A kInstances
    // that 16 does not divide would write more records than were counted. The counts must be set
    // before AssignInstanceOffsets turns them into offsets.
    for (uint32_t k = 0; k < 16; ++k) node.counts[k] = kInstances / 16;
    CModelInstanceContext::AssignInstanceOffsets(node);
    for (uint32_t i = 0; i < kInstances; ++i) {
      // The first two values split slot i % 16 into a half and a place within it: i = 29 gives
      // slot 13, so 1 and 5. Neighbouring records thus go to different slots, and each slot
      // receives its 625.
      InstanceFillItem item{(i % 16) / 8, i % 8, &node, &worlds[i], nullptr};
      CModelInstanceContext::FillInstanceRecord(*context, item);
    }
    context->SetFillCallback(nullptr, false);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kInstances));
  // The context was created from the model, so it is released first.
  context->Release();
  model->Release();
}
// In this unit the target of 0.5 ms reads as 500, or 50 ns a record.
BENCHMARK(BM_WriteInstanceRecords)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheInstanceRecords(benchmark::State& state) {
  // from is declared first because to takes its size; both are filled before timing starts.
  std::vector<uint8_t> from(kInstances * kInstanceRecordBytes, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * from.size()));
}
BENCHMARK(BM_MemcpyOfTheInstanceRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace obgl

// Archive transfer of a 2 MB structured body in save and load mode, and Encode/Decode of
// it, beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/save/archive.h"

namespace {

// One record of the kind the saved formats hold: typed fields, arrays and a string.
struct BenchRecord {
  int32_t id = 0;
  int16_t year = 0;
  uint8_t kind = 0;
  uint8_t name[34] = {};
  float ratio = 0;
  uint64_t flags = 0;
  int32_t values[16] = {};
  std::string title;

  // Saving and loading both go through this one method, and the archive's mode decides the
  // direction. The order of the calls is the layout of the record, so moving one changes what is
  // written and what is read together.
  void Serialize(CArchive& ar) {
    ar.Transfer(id);
    ar.Transfer(year);
    ar.Transfer(kind);
    ar.TransferArray(name);
    ar.Transfer(ratio);
    ar.Transfer(flags);
    ar.TransferArray(values);
    ar.TransferString(title);
  }
};

constexpr size_t kBodyBytes = 2 * 1024 * 1024;

std::vector<BenchRecord> MakeRecords() {
  std::vector<BenchRecord> records;
  size_t bytes = 0;
  for (int32_t i = 0; bytes < kBodyBytes; ++i) {
    BenchRecord r;
    r.id = i;
    r.year = static_cast<int16_t>(1500 + i % 100);
    r.kind = static_cast<uint8_t>(i % 7);
    for (size_t k = 0; k < sizeof(r.name); ++k)
      r.name[k] = static_cast<uint8_t>('a' + (i + k) % 26);
    r.ratio = static_cast<float>(i) * 0.25f;
    r.flags = 0x0123456789ABCDEFull ^ static_cast<uint64_t>(i);
    for (int k = 0; k < 16; ++k) r.values[k] = i * k;
    r.title = "record " + std::to_string(i);
    // The running size must follow the fields in Serialize. The fixed fields take 117 bytes, so
    // record 0, titled "record 0", counts 117 + 4 + 8 + 1 = 130.
    bytes += 4 + 2 + 1 + 34 + 4 + 8 + 64 + 4 + r.title.size() + 1;
    records.push_back(std::move(r));
  }
  return records;
}

std::vector<uint8_t> SaveRecords(std::vector<BenchRecord>& records) {
  // MakeRecords stops after the record that reaches kBodyBytes and so goes past it by less than
  // one record, under 140 bytes; the extra 4096 bytes leave room for that.
  std::vector<uint8_t> buffer(kBodyBytes + 4096);
  CArchive ar(34);
  ar.OpenFixedBuffer(buffer.data(), static_cast<int32_t>(buffer.size()), CArchive::kModeSave,
                     false);
  for (BenchRecord& r : records) r.Serialize(ar);
  // Cutting the buffer at the write position drops the unused tail, so its size is the exact
  // length of the body.
  buffer.resize(static_cast<size_t>(ar.GetPosition()));
  return buffer;
}

void BM_Memcpy(benchmark::State& state) {
  auto records = MakeRecords();
  const std::vector<uint8_t> body = SaveRecords(records);
  std::vector<uint8_t> target(body.size());
  for (auto _ : state) {
    std::memcpy(target.data(), body.data(), body.size());
    // This makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Memcpy);

void BM_ArchiveSave(benchmark::State& state) {
  auto records = MakeRecords();
  const size_t size = SaveRecords(records).size();
  for (auto _ : state) {
    // An archive on a cloud name that is never flushed: chunks fill, nothing is stored.
    CArchive ar(34);
    ar.Open("bench.h07", CArchive::kModeSave, false);
    for (BenchRecord& r : records) r.Serialize(ar);
    benchmark::DoNotOptimize(ar.GetPosition());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ArchiveSave);

void BM_ArchiveLoad(benchmark::State& state) {
  auto records = MakeRecords();
  std::vector<uint8_t> body = SaveRecords(records);
  for (auto _ : state) {
    CArchive ar(34);
    ar.OpenFixedBuffer(body.data(), static_cast<int32_t>(body.size()), CArchive::kModeLoad, false);
    // The records are overwritten in place with the values they already hold. They produced the
    // body themselves, so their number and order match it.
    for (BenchRecord& r : records) r.Serialize(ar);
    benchmark::DoNotOptimize(ar.GetErrorCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ArchiveLoad);

void BM_Encode(benchmark::State& state) {
  auto records = MakeRecords();
  const std::vector<uint8_t> body = SaveRecords(records);
  for (auto _ : state) {
    CArchive ar(34);
    ar.Open("bench.h07", CArchive::kModeSave, false);
    // The body is written into a new archive on each pass, so the time covers this copy as well as
    // Encode.
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    benchmark::DoNotOptimize(ar.Encode(0));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  auto records = MakeRecords();
  const std::vector<uint8_t> body = SaveRecords(records);
  std::vector<uint8_t> encoded;
  {
    CArchive ar(34);
    ar.Open("bench.h07", CArchive::kModeSave, false);
    ar.WriteBytes(body.data(), static_cast<int32_t>(body.size()));
    ar.Encode(0);
    // The encoded bytes are copied out before the archive goes out of scope at the end of this
    // block.
    encoded.assign(ar.GetData(), ar.GetData() + ar.GetPosition());
  }
  for (auto _ : state) {
    // Decode works on an archive over this buffer, so each pass takes a fresh copy and starts from
    // the same encoded bytes. The copy is part of the measured time.
    std::vector<uint8_t> input = encoded;
    CArchive ar(34);
    ar.OpenFixedBuffer(input.data(), static_cast<int32_t>(input.size()), CArchive::kModeLoad,
                       false);
    benchmark::DoNotOptimize(ar.Decode());
  }
  // The rate counts the bytes of the plain body, not the encoded ones, which keeps it comparable
  // with the memcpy and load figures.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

}  // namespace

// The benchmark programs' main: Google Benchmark's, with a reporter that drops the finished
// benchmark's fixtures (bench_fixture.h) before it reports its runs, and an exit status of 1
// when a benchmark reported an error (a run that could not measure what it measures).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "bench/support/bench_fixture.h"

namespace hzbench {

namespace detail {

FixtureRegistry& Fixtures() {
  static FixtureRegistry registry;
  return registry;
}

}  // namespace detail

void ReleaseFixtures() {
  detail::FixtureRegistry& registry = detail::Fixtures();
  std::lock_guard<std::recursive_mutex> lock(registry.mutex);
  while (!registry.slots.empty()) registry.slots.pop_back();
}

namespace {

// Reports through the display reporter the command line asks for; each benchmark's runs are
// reported once all of them ended, which is when its fixtures go.
class FixtureReleasingReporter final : public benchmark::BenchmarkReporter {
 public:
  explicit FixtureReleasingReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner)
      : inner_(std::move(inner)) {}
  bool ReportContext(const Context& context) override {
    inner_->SetOutputStream(&GetOutputStream());
    inner_->SetErrorStream(&GetErrorStream());
    return inner_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    ReleaseFixtures();
    for (const Run& run : runs) errors_ += run.error_occurred ? 1 : 0;
    inner_->ReportRuns(runs);
  }
  void Finalize() override { inner_->Finalize(); }
  int Errors() const { return errors_; }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> inner_;
  int errors_ = 0;
};

// The reporter of --benchmark_format (console or json), coloured on a terminal unless
// --benchmark_color says otherwise, counters in columns with --benchmark_counters_tabular.
std::unique_ptr<benchmark::BenchmarkReporter> DisplayReporter(int argc, char** argv) {
  std::string_view format = "console";
  bool colour = isatty(STDOUT_FILENO) != 0, tabular = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::string_view flag) -> std::string_view {
      return arg.substr(0, flag.size()) == flag ? arg.substr(flag.size()) : std::string_view{};
    };
    if (!value("--benchmark_format=").empty()) format = value("--benchmark_format=");
    if (!value("--benchmark_color=").empty()) {
      const std::string_view c = value("--benchmark_color=");
      colour = c == "true" || c == "yes" || c == "1" || (c == "auto" && colour);
    }
    if (!value("--benchmark_counters_tabular=").empty()) {
      const std::string_view t = value("--benchmark_counters_tabular=");
      tabular = t == "true" || t == "yes" || t == "1";
    }
  }
  if (format == "json") return std::make_unique<benchmark::JSONReporter>();
  int options = benchmark::ConsoleReporter::OO_None;
  if (colour) options |= benchmark::ConsoleReporter::OO_Color;
  if (tabular) options |= benchmark::ConsoleReporter::OO_Tabular;
  return std::make_unique<benchmark::ConsoleReporter>(
      static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
}

}  // namespace
}  // namespace hzbench

int main(int argc, char** argv) {
  std::unique_ptr<benchmark::BenchmarkReporter> display = hzbench::DisplayReporter(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  hzbench::FixtureReleasingReporter reporter(std::move(display));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  hzbench::ReleaseFixtures();
  benchmark::Shutdown();
  if (reporter.Errors() > 0) {
    std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.Errors());
    return 1;
  }
  return 0;
}

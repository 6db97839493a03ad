// The social-network service against the loopback fake: a 5 MiB photo post driven at 60
// updates a second beside a plain libcurl POST of the same bytes to the same fake, and the
// cost of one FacebookUpdate with a request pending beside an idle one.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "fixtures/net/loopback_transport.h"
#include "fixtures/net/social_fake.h"
#include "net/facebook/facebook.h"

namespace {

constexpr uint32_t kPhotoBytes = 5u << 20;
// One sixtieth of a second rounded up to whole microseconds: 60 of them make 1.00002 s.
constexpr auto kFrame = std::chrono::microseconds(16'667);

// The fake, its settings file in a configuration folder of its own, and a picture.
struct SocialBench {
  // The fake is built from the transport's server, so the transport must be declared first.
  // Members are destroyed in reverse order, which also ends the fake before the server it uses.
  fixtures::net::LoopbackTransport transport;
  fixtures::net::SocialFake fake{transport.server()};
  std::string folder;
  std::string picture = std::string(kPhotoBytes, '\x37');
  // Leaves the settings file and the variable that leads to it in place, so a benchmark must
  // construct this before it starts the service.
  SocialBench() {
    folder = std::filesystem::temp_directory_path().string() + "/facebook_bench_" +
             std::to_string(getpid());
    std::filesystem::create_directories(folder + "/BelduOrva");
    fixtures::net::WriteSocialSettings(folder + "/BelduOrva/social.ini");
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  ~SocialBench() {
    // The destructor's body runs before the members go, so the service ends while the fake server
    // still exists. BM_PlainCurlPost5MiB comes through here too, without ever having started the
    // service.
    bogsd::FacebookFinalize();
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(folder);
  }
};

constexpr bogsd::FacebookAppInfo kBenchApp{
    fixtures::net::kSocialAppId, fixtures::net::kSocialSecret, "publish_actions,user_photos"};

void BM_PhotoPost5MiBAt60Updates(benchmark::State& state) {
  SocialBench bench;
  if (!bogsd::FacebookInitialize(nullptr)) {
    state.SkipWithError("the service did not start");
    return;
  }
  // The post is given a pointer into the picture held by bench, so bench has to outlive the posts.
  const bogsd::FacebookPhotoPost post{fixtures::net::kSocialUser,
                                      fixtures::net::kSocialPassword,
                                      "bench",
                                      1,
                                      kPhotoBytes,
                                      "S_0001.jpg",
                                      bench.picture.data(),
                                      kPhotoBytes};
  for (auto _ : state) {
    bogsd::Ref<bogsd::Facebook::Response> response = bogsd::FacebookPostPhoto(kBenchApp, post);
    // The request is driven by these updates, and a step of 0 ends the wait. The step is looked at
    // once per frame, so the measured time is rounded up by as much as one frame. A null response
    // skips the loop and is reported below.
    while (response != nullptr && response->step != 0) {
      bogsd::FacebookUpdate();
      std::this_thread::sleep_for(kFrame);
    }
    if (response == nullptr || response->result != 0) state.SkipWithError("the post failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kPhotoBytes);
}
BENCHMARK(BM_PhotoPost5MiBAt60Updates)->Unit(benchmark::kMillisecond)->UseRealTime();

// Returning the full size tells libcurl that everything was consumed, as a smaller number would
// abort the transfer. Without a callback libcurl would print the reply to standard output.
size_t DiscardBytes(char*, size_t size, size_t count, void*) { return size * count; }

void BM_PlainCurlPost5MiB(benchmark::State& state) {
  SocialBench bench;
  const plat::http::TransportSettings settings = plat::http::GetTransportSettings();
  // As the client does: no wait for a 100-continue before the body.
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  // These entries make libcurl connect to another address while the URL keeps its host name for
  // TLS. libcurl does not copy the list, so it is freed only after the last transfer.
  curl_slist* routes = nullptr;
  for (const std::string& route : settings.connectTo)
    routes = curl_slist_append(routes, route.c_str());
  for (auto _ : state) {
    // A new handle for each round has no connection to reuse, so connecting and the TLS handshake
    // are part of every measured post.
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, "https://graph.social.test/v2.2/me/photos");
    curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, routes);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so the picture must stay alive until the transfer ends. The
    // explicit size stops it from measuring the body with strlen, and must really be a curl_off_t
    // because the call is variadic.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, bench.picture.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{kPhotoBytes});
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBytes);
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("the plain post failed");
    curl_easy_cleanup(easy);
  }
  curl_slist_free_all(headers);
  curl_slist_free_all(routes);
  // Widened before multiplying: at 820 rounds the total passes what 32 bits can hold.
  state.SetBytesProcessed(int64_t(state.iterations()) * kPhotoBytes);
}
BENCHMARK(BM_PlainCurlPost5MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FacebookUpdate(benchmark::State& state) {
  const bool pending = state.range(0) != 0;
  SocialBench bench;
  // Set before the request is made, so that it stays unanswered and pending while the updates are
  // timed.
  bench.fake.SetFault(fixtures::net::SocialFault::Silence);
  if (!bogsd::FacebookInitialize(nullptr)) {
    state.SkipWithError("the service did not start");
    return;
  }
  bogsd::Ref<bogsd::Facebook::Response> response;
  if (pending) {
    response = bogsd::FacebookEnableApplication(
        kBenchApp, {fixtures::net::kSocialUser, fixtures::net::kSocialPassword});
  }
  for (auto _ : state) bogsd::FacebookUpdate();
  // The response is let go here, before bench's destructor finalizes the service.
  response.reset();
}
// Argument 0 is the idle service, 1 the service with a request pending.
BENCHMARK(BM_FacebookUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

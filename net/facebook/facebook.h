// The social-network service: one process-wide object with one worker thread that runs
// submitted requests (enable the application, post to the wall, post a photo) as chains of
// steps over the web client. Callers poll a counted response handle once per frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "net/facebook/service_settings.h"
#include "net/fixed_list.h"
#include "net/memory.h"
#include "net/network/web_client.h"
#include "net/shared_pointer.h"
#include "net/sync.h"

namespace bogsd {

inline constexpr char kFacebookBoundary[] = "-BogsdFacebookContext";

class FacebookContextBase : public SharedPointer {
 public:
  uint64_t application_id = 0;
  String application_secret;
  String permissions;
  String login_name;
  String password;
  String login_body;
};

class FacebookContextEnableApplication final : public FacebookContextBase {
  BOGSD_COUNTED(FacebookContextEnableApplication)
};

class FacebookContextPostWall final : public FacebookContextBase {
 public:
  String boundary = kFacebookBoundary;
  String message;
  String body_head;
  String body_tail;
  BOGSD_COUNTED(FacebookContextPostWall)
};

class FacebookContextPostPhoto final : public FacebookContextBase {
 public:
  String boundary = kFacebookBoundary;
  String message;
  int32_t image_kind = 0;  // nonzero: JPEG, zero: PNG
  uint32_t image_size = 0;
  String file_name;
  const void* image_data = nullptr;  // the caller's, alive until the request has finished
  uint32_t chunk_length = 0;
  String body_head;
  String body_tail;
  BOGSD_COUNTED(FacebookContextPostPhoto)
};

struct FacebookAppInfo {
  uint64_t application_id;
  const char* application_secret;
  const char* permissions;
};
struct FacebookLogin {
  const char* login_name;
  const char* password;
};
struct FacebookWallPost {
  const char* login_name;
  const char* password;
  const char* message;
};
struct FacebookPhotoPost {
  const char* login_name;
  const char* password;
  const char* message;
  int32_t image_kind;
  uint32_t image_size;
  const char* file_name;
  const void* image_data;
  uint32_t chunk_length;
};

class Facebook {
 public:
  enum Kind : int32_t { kEnableApplication = 1, kPostWall = 2, kPostPhoto = 3 };
  static constexpr int kMaxPending = 4;
  // How long finalisation keeps signalling while callers still hold responses.
  static constexpr uint32_t kFinalizeGraceMs = 2'000;

  class Response final : public SharedPointer {
   public:
    Response(int32_t kind, Ref<FacebookContextBase> context)
        : kind(kind), context(std::move(context)) {}
    const int32_t kind;
    std::atomic<int32_t> result{-1};
    Ref<FacebookContextBase> context;
    std::atomic<int32_t> step{0};
    Ref<network::Http> web_request;
    String authorisation_code;
    String access_token;
    std::atomic<bool> abort{false};

    Ref<network::Http> current_web_request() const { return web_request; }
    bool waiting_for_next_chunk() const {
      return web_request != nullptr && web_request->state() == 10;
    }
    BOGSD_COUNTED(Response)
  };

  static Facebook& Instance();

  bool initialize(const ServiceSettings& settings);
  void finalize();
  void update();
  Ref<Response> submit(int32_t kind, Ref<FacebookContextBase> context);
  int32_t pending_count();
  const ServiceSettings& settings() const { return settings_; }

 private:
  static void thread_callback(uint64_t self);
  void run_step(const Ref<Response>& response);
  void pass();

  FixedList<Ref<Response>, kMaxPending> requests_;
  std::atomic<bool> running_{false};
  Ref<SyncMutex> mutex_;
  Ref<SyncCond> cond_;
  Ref<Thread> worker_;
  ServiceSettings settings_;
};

// Whether usable service settings exist (the user's social.ini or the program's).
bool IsServiceAvailable();
void ServiceTick();
// Reads the settings and starts the worker; false without usable settings or when running.
bool FacebookInitialize(const void* options);
void FacebookFinalize();
void FacebookUpdate();
Ref<Facebook::Response> FacebookEnableApplication(const FacebookAppInfo& app,
                                                  const FacebookLogin& login);
Ref<Facebook::Response> FacebookPostWall(const FacebookAppInfo& app, const FacebookWallPost& post);
Ref<Facebook::Response> FacebookPostPhoto(const FacebookAppInfo& app,
                                          const FacebookPhotoPost& post);
int32_t FacebookPendingCount();

// The step table's entry for one step index (0..18); the worker runs it.
void RunFacebookStep(const Ref<Facebook::Response>& response, const ServiceSettings& settings);

}  // namespace bogsd

#include "net/facebook/facebook.h"

#include <chrono>
#include <thread>

#include "net/network/web_url.h"

namespace bogsd {
namespace {

constexpr const char* kThreadName = "bogsd::{anonymous}::thread_callback";

String Text(const char* text) { return text != nullptr ? String(text) : String(); }

void FillBase(FacebookContextBase& context, const FacebookAppInfo& app, const char* login,
              const char* password) {
  context.application_id = app.application_id;
  context.application_secret = Text(app.application_secret);
  context.permissions = Text(app.permissions);
  context.login_name = Text(login);
  context.password = Text(password);
  context.login_body = "email=" + network::UrlEncode(context.login_name) +
                       "&pass=" + network::UrlEncode(context.password);
}

}  // namespace

Facebook& Facebook::Instance() {
  static Facebook service;
  return service;
}

bool Facebook::initialize(const ServiceSettings& settings) {
  constexpr const char* kWhere = "bogsd::Facebook::initialize";
  if (!network::WebClientInitialize()) {
    Log(kWhere, "WebClientInitialize Error\n");
    return false;
  }
  settings_ = settings;
  running_ = true;
  mutex_ = Adopt(New<SyncMutex>());
  cond_ = Adopt(New<SyncCond>());
  worker_ = Adopt(New<Thread>());
  if (mutex_ == nullptr || cond_ == nullptr || worker_ == nullptr ||
      !worker_->create(&Facebook::thread_callback, reinterpret_cast<uint64_t>(this))) {
    Log(kWhere, "Thread::make_instanc Error\n");
    // Nothing runs: the next initialisation must find the web client closed.
    worker_.reset();
    running_ = false;
    cond_.reset();
    mutex_.reset();
    network::WebClientFinalize();
    return false;
  }
  return true;
}

int32_t Facebook::pending_count() {
  if (mutex_ == nullptr) return 0;
  mutex_->lock(plat::os::INFINITE);
  const int32_t count = requests_.size();
  mutex_->unlock();
  return count;
}

Ref<Facebook::Response> Facebook::submit(int32_t kind, Ref<FacebookContextBase> context) {
  if (worker_ == nullptr) return nullptr;
  Ref<Response> response = Adopt(New<Response>(kind, std::move(context)));
  if (response == nullptr) return nullptr;
  mutex_->lock(plat::os::INFINITE);
  response->step = 1;
  const bool added = requests_.push_back(response);
  mutex_->unlock();
  if (!added) {
    Log("bogsd::Facebook::submit", "Error: too many pending requests.\n");
    return nullptr;
  }
  cond_->sig();
  return response;
}

void Facebook::update() {
  if (worker_ == nullptr) return;
  if (pending_count() != 0) cond_->sig();
}

void Facebook::run_step(const Ref<Response>& response) {
  Ref<Response> held = response;
  RunFacebookStep(held, settings_);
}

void Facebook::pass() {
  network::WebClientUpdate();
  Ref<Response> taken[kMaxPending];
  mutex_->lock(plat::os::INFINITE);
  const int32_t count = requests_.size();
  for (int32_t i = 0; i < count; ++i) taken[i] = requests_[i];
  mutex_->unlock();
  for (int32_t i = 0; i < count; ++i) {
    run_step(taken[i]);
    // Only the list and this pass hold it: its caller has let it go.
    if (taken[i]->ref_count() == 2) {
      Log(kThreadName, "Release Respons instance.\n");
      mutex_->lock(plat::os::INFINITE);
      for (int32_t j = 0; j < requests_.size(); ++j)
        if (requests_[j] == taken[i]) requests_[j].reset();
      mutex_->unlock();
    }
    taken[i].reset();
  }
  mutex_->lock(plat::os::INFINITE);
  if (requests_.size() != 0) requests_.remove(nullptr);
  mutex_->unlock();
}

void Facebook::thread_callback(uint64_t self) {
  auto* service = reinterpret_cast<Facebook*>(self);
  Log(kThreadName, "Thread Start...\n");
  for (;;) {
    service->mutex_->lock(plat::os::INFINITE);
    for (;;) {
      // Checked under the mutex that finalisation sets it under, so its signal is not lost.
      if (!service->running_) break;
      service->cond_->wait(service->mutex_, plat::os::INFINITE);
      service->mutex_->lock(plat::os::INFINITE);
      if (!service->running_ || service->requests_.size() != 0) break;
    }
    service->mutex_->unlock();
    if (!service->running_) break;
    service->pass();
  }
  Log(kThreadName, "Thread End...\n");
}

void Facebook::finalize() {
  if (worker_ == nullptr) return;
  // Callers drop their handles before they finalise; a caller that has not is given a
  // bounded grace, so no step blocks the program on the network.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinalizeGraceMs);
  while (pending_count() != 0 && std::chrono::steady_clock::now() < limit) {
    cond_->sig();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  mutex_->lock(plat::os::INFINITE);
  running_ = false;
  mutex_->unlock();
  cond_->sig();
  worker_->join();
  worker_.reset();
  for (int32_t i = 0; i < requests_.size(); ++i) {
    run_step(requests_[i]);
    requests_[i].reset();
  }
  if (requests_.size() != 0) requests_.remove(nullptr);
  cond_.reset();
  mutex_.reset();
  network::WebClientFinalize();
}

bool IsServiceAvailable() {
  ServiceSettings settings;
  return ReadServiceSettings(&settings);
}

void ServiceTick() {}

bool FacebookInitialize(const void*) {
  ServiceSettings settings;
  if (!ReadServiceSettings(&settings)) {
    Log("bogsd::FacebookInitialize", "No usable service settings.\n");
    return false;
  }
  return Facebook::Instance().initialize(settings);
}

void FacebookFinalize() { Facebook::Instance().finalize(); }
void FacebookUpdate() { Facebook::Instance().update(); }
int32_t FacebookPendingCount() { return Facebook::Instance().pending_count(); }

Ref<Facebook::Response> FacebookEnableApplication(const FacebookAppInfo& app,
                                                  const FacebookLogin& login) {
  Ref<FacebookContextEnableApplication> context = Adopt(New<FacebookContextEnableApplication>());
  if (context == nullptr) return nullptr;
  FillBase(*context, app, login.login_name, login.password);
  return Facebook::Instance().submit(Facebook::kEnableApplication, context);
}

Ref<Facebook::Response> FacebookPostWall(const FacebookAppInfo& app, const FacebookWallPost& post) {
  Ref<FacebookContextPostWall> context = Adopt(New<FacebookContextPostWall>());
  if (context == nullptr) return nullptr;
  FillBase(*context, app, post.login_name, post.password);
  context->message = Text(post.message);
  return Facebook::Instance().submit(Facebook::kPostWall, context);
}

Ref<Facebook::Response> FacebookPostPhoto(const FacebookAppInfo& app,
                                          const FacebookPhotoPost& post) {
  Ref<FacebookContextPostPhoto> context = Adopt(New<FacebookContextPostPhoto>());
  if (context == nullptr) return nullptr;
  FillBase(*context, app, post.login_name, post.password);
  context->message = Text(post.message);
  context->image_kind = post.image_kind;
  context->image_size = post.image_size;
  context->file_name = Text(post.file_name);
  context->image_data = post.image_data;
  context->chunk_length = post.chunk_length;
  context->body_head.reserve(context->message.size() + 512);
  return Facebook::Instance().submit(Facebook::kPostPhoto, context);
}

}  // namespace bogsd

// The slot of a replaceable service (the clock, the file system, the sound
// output, the glyph rasterizer, the message box, the cursor clip, the
// window back end, the MIDI device): the one in use is the installed one,
// else the service's default. A scope installs a service for its lifetime
// and puts the one it replaced back when it ends; scopes nest, innermost
// last. Reading the slot is safe from any thread while a scope installs or
// restores on another.
#pragma once

#include <atomic>

namespace port {

template <class Service>
class ServiceSlot {
 public:
  using Fallback = Service& (*)();

  // `fallback` gives the service in use while none is installed.
  explicit constexpr ServiceSlot(Fallback fallback) noexcept : fallback_(fallback) {}
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  Service& Current() const {
    Service* installed = installed_.load(std::memory_order_acquire);
    return installed ? *installed : fallback_();
  }

  // Puts `service` (none: back to the default) in the slot and answers
  // the one it replaced, for Restore.
  Service* Replace(Service* service) noexcept { return installed_.exchange(service, std::memory_order_acq_rel); }
  void Restore(Service* previous) noexcept { installed_.store(previous, std::memory_order_release); }

 private:
  std::atomic<Service*> installed_{nullptr};
  Fallback fallback_;
};

// Installs a service in the slot `Slot()` gives for the lifetime of this
// object. Each service names its own: using ScopedClock = ScopedService<Clock, ClockSlot>.
template <class Service, ServiceSlot<Service>& (*Slot)()>
class ScopedService {
 public:
  explicit ScopedService(Service& service) : previous_(Slot().Replace(&service)) {}
  ~ScopedService() { Slot().Restore(previous_); }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  Service* previous_;
};

}  // namespace port

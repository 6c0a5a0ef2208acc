// Time (tick, Sleep, periodic timers) and the system services: random numbers, locale, files.
#include <random>

#include "platform/win32/win32_internal.h"

namespace plat::win32 {
namespace {

// A timer is a SetTimer on its own message-only window, so WM_TIMER arrives through the
// user-interface thread's message loop like every other event.
class TWin32Timer final : public ITimer {
 public:
  TWin32Timer()
      : FWindow([this](UINT msg, WPARAM, LPARAM) {
          if (msg != WM_TIMER) return false;
          Fire();
          return true;
        }) {}
  ~TWin32Timer() override { Stop(); }

  void SetInterval(uint32_t ms) override {
    FInterval = ms;
    if (FEnabled) Start();  // restarts the period from now
  }
  uint32_t Interval() const override { return FInterval; }

  void SetEnabled(bool enabled) override {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    if (enabled) Start();
    else Stop();
  }
  bool Enabled() const override { return FEnabled; }
  void SetOnTimer(std::function<void()> onTimer) override { FOnTimer = std::move(onTimer); }

 private:
  static constexpr UINT_PTR kId = 1;

  void Start() {
    // An interval of 0 never fires, as a stopped period would.
    if (FInterval == 0) Stop();
    else if (FWindow.Handle()) SetTimer(FWindow.Handle(), kId, FInterval, nullptr);
  }
  void Stop() {
    if (FWindow.Handle()) KillTimer(FWindow.Handle(), kId);
  }
  void Fire() {
    if (!FEnabled || !FOnTimer) return;
    auto handler = FOnTimer;  // the handler may destroy or reprogram this timer
    handler();
  }

  THiddenWindow FWindow;
  uint32_t FInterval = 1000;
  bool FEnabled = false;
  std::function<void()> FOnTimer;
};

class TWin32Clock final : public IClock {
 public:
  uint64_t TickCount64() override { return GetTickCount64(); }
  void Sleep(uint32_t ms) override { ::Sleep(ms); }
  std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<TWin32Timer>(); }
};

class TWin32System final : public ISystem {
 public:
  TWin32System() : FRandom(GetTickCount64()) {}

  int32_t Random(int32_t n) override {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int32_t>(0, n - 1)(FRandom);
  }
  void Randomize(uint64_t seed) override { FRandom.seed(seed); }

  char DecimalSeparator() override {
    wchar_t buf[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, 8) > 0 && buf[0] == L',') return ',';
    return '.';
  }

  std::vector<std::string> FindFiles(const std::string& folder, const std::string& fileName) override {
    return FindFilesRecursive(folder, fileName);
  }

  std::unique_ptr<IUdpSocket> CreateUdpSocket() override { return win32::CreateUdpSocket(); }

 private:
  std::mt19937_64 FRandom;
};

}  // namespace

std::unique_ptr<IClock> CreateClock() { return std::make_unique<TWin32Clock>(); }
std::unique_ptr<ISystem> CreateSystem() { return std::make_unique<TWin32System>(); }

}  // namespace plat::win32

// tarnix-diagserver [address] [port] [--hang MS] [--verbose]
// Receives Tarnix's debug notices and prints, per program, which handler is running; a handler that
// began and has not ended after the threshold is flagged: the way to find the one that hangs.
// Each notice is acknowledged, so that Tarnix sends its next line at once.
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics/diaglistener.h"

namespace {

// The steady clock does not jump when the system time is changed, so differences between two
// readings are reliable. A reading is not a time of day.
uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int Usage() {
  std::fputs("usage: tarnix-diagserver [address] [port] [--hang MS] [--verbose]\n", stderr);
  return 2;
}

struct Options {
  std::string Address = "127.0.0.1";
  std::string Port = "1111";
  uint64_t Hang = 5000;
  bool Verbose = false;
};

// The first plain word is the address and the second the port, so a port can only be given after
// an address. A --hang with nothing after it fails its own test and is refused as an unknown
// option.
bool ParseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--verbose") {
      o.Verbose = true;
    } else if (a == "--hang" && i + 1 < argc) {
      char* end = nullptr;
      o.Hang = std::strtoull(argv[++i], &end, 10);
      // The number must use up the whole word: "5000ms" stops at the m and is refused.
      if (!end || *end) return false;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 2) return false;
  if (!positional.empty()) o.Address = positional[0];
  if (positional.size() == 2) o.Port = positional[1];
  return true;
}

// Returns a bound IPv4 datagram socket that the caller owns, or -1. The address list is freed on
// both paths once it has been found, and a socket that cannot be bound is closed.
int OpenSocket(const Options& o) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(o.Address.c_str(), o.Port.c_str(), &hints, &found) != 0 || !found) return -1;
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0 || bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
    freeaddrinfo(found);
    if (fd >= 0) close(fd);
    return -1;
  }
  freeaddrinfo(found);
  return fd;
}

void PrintAll(const std::vector<std::string>& lines, const char* prefix) {
  for (const std::string& l : lines) std::printf("%s%s\n", prefix, l.c_str());
  // Flushed per batch, so that lines show at once even when the output goes to a pipe or a file.
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return Usage();
  const int fd = OpenSocket(o);
  if (fd < 0) {
    std::fprintf(stderr, "tarnix-diagserver: cannot listen on %s port %s: %s\n", o.Address.c_str(), o.Port.c_str(),
                 std::strerror(errno));
    return 2;
  }
  std::printf("listening on %s port %s\n", o.Address.c_str(), o.Port.c_str());
  std::fflush(stdout);
  TDiagListener listener(o.Hang);
  uint64_t lastStatus = NowMs();
  // Larger than any UDP payload over IPv4, so a notice is not cut short.
  std::vector<char> buffer(65536);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The wait ends after 250 ms even in silence, because a hanging handler may send nothing and
    // its threshold must still be checked.
    if (poll(&p, 1, 250) > 0) {
      sockaddr_storage from{};
      socklen_t len = sizeof from;
      const ssize_t n = recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n >= 0) {
        const std::string d(buffer.data(), static_cast<size_t>(n));
        if (listener.Feed(d, NowMs())) {
          if (o.Verbose) std::printf("%s\n", d.c_str());
          // Only a notice that Feed accepts is answered. The 8 is the length of the text without
          // its closing null, and len is the sender's address size as set by recvfrom.
          sendto(fd, "DEBUG;ok", 8, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
      }
    }
    PrintAll(listener.NewHangs(NowMs()), "HANG ");
    // Tested once per pass, so in silence the status comes about 2000 to 2250 ms after the last
    // one.
    if (NowMs() - lastStatus >= 2000) {
      lastStatus = NowMs();
      PrintAll(listener.Status(lastStatus), "");
    }
  }
}

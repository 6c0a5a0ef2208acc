#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace plat {

namespace {
IPlatform* gPlatform = nullptr;

std::string Utf8(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

std::filesystem::path PathFromUtf8(const std::string& s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

IPlatform& P() {
  if (!gPlatform) {
    std::fputs("platform: no platform installed\n", stderr);
    std::abort();
  }
  return *gPlatform;
}

bool HasPlatform() { return gPlatform != nullptr; }

PlatformGuard::PlatformGuard(IPlatform& platform) : FPrevious(gPlatform) { gPlatform = &platform; }
PlatformGuard::~PlatformGuard() { gPlatform = FPrevious; }

std::string NativePath(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
#endif
}

std::vector<std::string> FindFilesRecursive(const std::string& folder, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::error_code ec;
  const std::string wanted = Lower(fileName);
  fs::recursive_directory_iterator it(PathFromUtf8(folder), fs::directory_options::skip_permission_denied, ec);
  if (ec) return found;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (it->is_regular_file(ec) && Lower(Utf8(it->path().filename())) == wanted) found.push_back(Utf8(it->path()));
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace plat

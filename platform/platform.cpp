/*
 * Holds the one installed platform and the file helpers that work with or without it. A guard
 * swaps the global pointer and later puts the old one back; the accessor aborts while the pointer
 * is null. Writes go to the installed platform's system interface, whose default is the same
 * stream write used when there is no platform, so a backend that overrides it also sees the writes
 * made by ReplaceFile.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // std::tolower is undefined for negative values other than EOF, and bytes above 127 are negative
  // where char is signed.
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

namespace {
bool WriteDirectly(const std::string& fileName, const std::string& content, bool append) {
  std::ofstream out(fileName, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Flushing before the state is read lets an error in the buffered data, such as a full disk,
  // show in the result.
  out.flush();
  return static_cast<bool>(out);
}
}  // namespace

bool ISystem::WriteFileData(const std::string& fileName, const std::string& content, bool append) {
  return WriteDirectly(fileName, content, append);
}

bool WriteFileData(const std::string& fileName, const std::string& content, bool append) {
  return HasPlatform() ? P().System().WriteFileData(fileName, content, append)
                       : WriteDirectly(fileName, content, append);
}

bool ReplaceFile(const std::string& fileName, const std::string& content) {
  namespace fs = std::filesystem;
  // The temporary sits in the same folder as the target, so the rename does not have to cross file
  // systems.
  const std::string tmp = fileName + ".tmp";
  std::error_code ec;
  const bool written = WriteFileData(tmp, content, false);
  if (written) fs::rename(tmp, fileName, ec);
  if (!written || ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// Only a pointer is kept: the platform must outlive its guard, and nested guards must end in
// reverse order, or the wrong platform is left installed.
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
  // Directory iteration order is unspecified; sorting makes the result repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace plat

// The debug manager DM: announces the start and end of every handler to the diagnostics server, so
// that a handler that hangs can be found from outside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "diagnostics/lcommunicator_unit.h"

inline constexpr uint16_t CONST_DEBUGSERVER_DEFAULT_PORT = 1111;
inline constexpr const char* CONST_DEBUGSERVER_DEFAULT_IP = "127.0.0.1";

class TDebugManager {
 public:
  // Becomes the global DM while it lives, unless one is already installed.
  TDebugManager(const std::string& progId, const std::string& ip, uint16_t port);
  ~TDebugManager();
  TDebugManager(const TDebugManager&) = delete;
  TDebugManager& operator=(const TDebugManager&) = delete;

  // Queue «DEBUG;<prog id>;DB;<name>» / «...;DE;<name>» through the global DM; nothing without one.
  static void DeclareBegin(std::string_view name);
  static void DeclareEnd(std::string_view name);

  TClientCommunicator* DebugClient_Comm() { return FComm.get(); }

 private:
  // Queues «DEBUG;<prog id><kind><name>» in one buffer.
  static void Declare(std::string_view kind, std::string_view name);

  std::string FCurProgId;
  std::unique_ptr<plat::IUdpSocket> DebugClientUDP;
  std::unique_ptr<TClientCommunicator> FComm;
};

extern TDebugManager* DM;

// Announces a handler for the length of a scope: the end notice goes out on every exit.
class TDeclareScope {
 public:
  // The name is a literal: it is kept by address, not copied.
  explicit TDeclareScope(const char* name) : FName(name) { TDebugManager::DeclareBegin(FName); }
  ~TDeclareScope() { TDebugManager::DeclareEnd(FName); }
  TDeclareScope(const TDeclareScope&) = delete;
  TDeclareScope& operator=(const TDeclareScope&) = delete;

 private:
  const char* FName;
};

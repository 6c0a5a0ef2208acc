#include "diagnostics/ldebug_unit.h"

TDebugManager* DM = nullptr;

TDebugManager::TDebugManager(const std::string& progId, const std::string& ip, uint16_t port)
    : FCurProgId(progId), DebugClientUDP(plat::System().CreateUdpSocket()) {
  FComm = std::make_unique<TClientCommunicator>(*DebugClientUDP, ip, port, nullptr, "");
  if (!DM) DM = this;
}

TDebugManager::~TDebugManager() {
  if (DM == this) DM = nullptr;
  FComm.reset();  // before the socket it uses
}

void TDebugManager::Declare(std::string_view kind, std::string_view name) {
  if (!DM || !DM->FComm) return;
  static const std::string kId = "DEBUG";
  std::string msg;
  // Room for the id that the communicator puts in front: the line is then built in this buffer.
  msg.reserve(kId.size() + 1 + DM->FCurProgId.size() + kind.size() + name.size());
  msg.append(DM->FCurProgId).append(kind).append(name);
  DM->FComm->SendWithLengthManagement(std::move(msg), kId);
}

void TDebugManager::DeclareBegin(std::string_view name) { Declare(";DB;", name); }

void TDebugManager::DeclareEnd(std::string_view name) { Declare(";DE;", name); }

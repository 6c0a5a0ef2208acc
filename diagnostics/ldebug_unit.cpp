/*
 * Builds each notice from the installed manager's program id and queues it on that manager's
 * communicator; while no manager is installed, the static calls do nothing.
 */
#include "diagnostics/ldebug_unit.h"

TDebugManager* DM = nullptr;

TDebugManager::TDebugManager(const std::string& progId, const std::string& ip, uint16_t port)
    : FCurProgId(progId), DebugClientUDP(plat::System().CreateUdpSocket()) {
  FComm = std::make_unique<TClientCommunicator>(*DebugClientUDP, ip, port, nullptr, "");
  if (!DM) DM = this;
}

TDebugManager::~TDebugManager() {
  // A second manager never took DM, so its end leaves the first one installed.
  if (DM == this) DM = nullptr;
  FComm.reset();  // before the socket it uses
}

void TDebugManager::Declare(std::string_view kind, std::string_view name) {
  if (!DM || !DM->FComm) return;
  static const std::string kId = "DEBUG";
  DM->FComm->SendJoined(kId, {DM->FCurProgId, kind, name});
}

void TDebugManager::DeclareBegin(std::string_view name) { Declare(";DB;", name); }

void TDebugManager::DeclareEnd(std::string_view name) { Declare(";DE;", name); }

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

void TDebugManager::DeclareBegin(const std::string& name) {
  if (DM && DM->FComm) DM->FComm->SendWithLengthManagement(DM->FCurProgId + ";DB;" + name, "DEBUG");
}

void TDebugManager::DeclareEnd(const std::string& name) {
  if (DM && DM->FComm) DM->FComm->SendWithLengthManagement(DM->FCurProgId + ";DE;" + name, "DEBUG");
}

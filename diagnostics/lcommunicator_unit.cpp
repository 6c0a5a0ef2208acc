#include "diagnostics/lcommunicator_unit.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "diagnostics/ltrace_unit.h"
#include "platform/platform.h"

namespace {

// Field n (from 1) of a ";"-separated line; "" past the last field.
std::string FieldOf(const std::string& line, int n) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    const size_t sep = line.find(';', start);
    if (sep == std::string::npos) return "";
    start = sep + 1;
  }
  const size_t end = line.find(';', start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The position just after the n-th ";", or npos.
size_t AfterSeparator(const std::string& line, int n) {
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    pos = line.find(';', pos);
    if (pos == std::string::npos) return pos;
    ++pos;
  }
  return pos;
}

bool IsDebugLine(const std::string& line) { return line.rfind("DEBUG;", 0) == 0; }

bool ParseInt(const std::string& s, int32_t& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

}  // namespace

TClientCommunicator::TClientCommunicator(plat::IUdpSocket& component, const std::string& ip, uint16_t port,
                                         TCallback callback, const std::string& requestTimesFileName)
    : FIP(ip),
      FPort(port),
      FComponent(component),
      FOnReceiveCallback(std::move(callback)),
      FRequestTimesFileName(requestTimesFileName) {
  FComponent.SetOnReceive([this](const std::string& d) { OnRe(d); });
  FComponent.SetOnCanSend([this] { OnCanS(); });
  if (!FComponent.Connect(FIP, FPort)) M.Error("error on connection");
  FConnexionTimer = plat::Clock().CreateTimer();
  FConnexionTimer->SetInterval(1000);
  FConnexionTimer->SetOnTimer([this] { CheckConnexion(); });
  FConnexionTimer->SetEnabled(true);
  FSendTimer = plat::Clock().CreateTimer();
  FSendTimer->SetInterval(100);
  FSendTimer->SetOnTimer([this] { ClientOnTimer(); });
  FSendTimer->SetEnabled(true);
  LoadRequestTimes();
}

TClientCommunicator::~TClientCommunicator() {
  FComponent.SetOnReceive(nullptr);
  FComponent.SetOnCanSend(nullptr);
  SaveRequestTimes();
}

std::string TClientCommunicator::NewReqId() {
  std::string id;
  for (int i = 0; i < 10; ++i) id += static_cast<char>('A' + plat::System().Random(25));
  return id;
}

void TClientCommunicator::SendWithLengthManagement(const std::string& msg, const std::string& idGiven) {
  if (idGiven.find(';') != std::string::npos)
    M.Error("TClientCommunicator.SendWithLengthManagement : Id ne doit pas contenir de point virgule");
  const std::string id = idGiven.empty() ? NewReqId() : idGiven;
  if (msg.size() <= CONST_MESSAGE_MAX_SIZE) {
    Enqueue(id + ";" + msg);
    return;
  }
  const size_t n = msg.size() / CONST_MESSAGE_MAX_SIZE + 1;
  for (size_t k = 1; k <= n; ++k) {
    const size_t from = (k - 1) * CONST_MESSAGE_MAX_SIZE;
    const std::string chunk = from < msg.size() ? msg.substr(from, CONST_MESSAGE_MAX_SIZE) : std::string();
    Enqueue("partiel;" + std::to_string(k) + ";" + std::to_string(n) + ";" + id + ";" + chunk);
    OnCanS();
  }
}

void TClientCommunicator::SendWithLengthManagement(std::string&& msg, const std::string& idGiven) {
  if (idGiven.empty() || idGiven.find(';') != std::string::npos || msg.size() > CONST_MESSAGE_MAX_SIZE) {
    SendWithLengthManagement(static_cast<const std::string&>(msg), idGiven);
    return;
  }
  msg.insert(0, idGiven.size() + 1, ';');
  msg.replace(0, idGiven.size(), idGiven);
  Enqueue(std::move(msg));
}

void TClientCommunicator::SendJoined(const std::string& id, std::initializer_list<std::string_view> pieces) {
  size_t size = 0;
  for (std::string_view piece : pieces) size += piece.size();
  if (id.empty() || id.find(';') != std::string::npos || size > CONST_MESSAGE_MAX_SIZE) {
    std::string msg;
    msg.reserve(size);
    for (std::string_view piece : pieces) msg.append(piece);
    SendWithLengthManagement(static_cast<const std::string&>(msg), id);
    return;
  }
  // An id holds no ';', so the line begins "DEBUG;" exactly when its id is "DEBUG": judged from the
  // id, the line is not read back from the cold buffer it is written into.
  const bool debugNotice = std::string_view(id) == "DEBUG";
  std::string line = MakeRoom();
  line.clear();
  line.reserve(id.size() + 1 + size);
  line.append(id).push_back(';');
  for (std::string_view piece : pieces) line.append(piece);
  if (!debugNotice) ++FOtherLines;
  FSendBuffer.push_back(std::move(line));
}

std::string TClientCommunicator::MakeRoom() {
  std::string dropped;
  if (FSendBuffer.size() < CONST_SEND_QUEUE_MAX_LINES) return dropped;
  // Debug notices are only worth their freshness: the oldest go first. With nothing but debug
  // notices queued (the usual case) that is the head, found without reading the lines.
  auto victim =
      FOtherLines == 0 ? FSendBuffer.begin() : std::find_if(FSendBuffer.begin(), FSendBuffer.end(), IsDebugLine);
  if (victim == FSendBuffer.end()) {
    victim = FSendBuffer.begin();
    --FOtherLines;
  }
  if (victim == FSendBuffer.begin()) {
    // The dropped line's buffer takes the new text: the oldest line's memory is long out of the
    // cache, and writing into it is cheaper than handing it back to the allocator.
    dropped = std::move(FSendBuffer.front());
    FSendBuffer.pop_front();
  } else {
    FSendBuffer.erase(victim);
  }
  if (!FQueueOverflowReported) {
    FQueueOverflowReported = true;
    M.Mess("TClientCommunicator : serveur injoignable, file d'envoi pleine, les plus anciens messages sont abandonnes");
  }
  return dropped;
}

void TClientCommunicator::Enqueue(std::string line) {
  const bool debugNotice = IsDebugLine(line);  // judged before the text may move to a cold buffer
  std::string dropped = MakeRoom();
  if (dropped.capacity() >= line.size()) {
    dropped.assign(line);
    line.swap(dropped);
  }
  if (!debugNotice) ++FOtherLines;
  FSendBuffer.push_back(std::move(line));
}

void TClientCommunicator::CheckConnexion() {
  if (!IsConnected()) FComponent.Connect(FIP, FPort);
}

void TClientCommunicator::ClientOnTimer() {
  if (!FSendBuffer.empty()) OnCanS();
}

void TClientCommunicator::OnCanS() {
  if (FSendBuffer.empty()) return;
  std::string& head = FSendBuffer.front();
  if (!head.empty()) {
    int64_t sent = FComponent.Send(head);
    if (sent < 0) {
      ReportSendFailure(head);
      sent = 0;
    }
    FCurRequestStartTime = plat::Clock().TickCount64();
    FCurReqId = FieldOf(head, 1);
    // What did not leave stays at the head, to go with the next tick.
    if (!IsDebugLine(head)) --FOtherLines;
    if (static_cast<size_t>(sent) >= head.size()) head.clear();
    else head.erase(0, static_cast<size_t>(sent));
    if (!IsDebugLine(head)) ++FOtherLines;
  }
  if (head.empty()) {
    --FOtherLines;  // an empty line is not a debug notice
    FSendBuffer.pop_front();
  }
}

void TClientCommunicator::ReportSendFailure(const std::string& line) {
  // A server down for hours must not flood the log and rewrite the trace file on every send.
  const uint64_t now = plat::Clock().TickCount64();
  if (!FInOutage) {
    FInOutage = true;
    FFailuresSinceReport = 0;
    FLastFailureReport = now;
    M.Error("echec a envoi de ", line);
    return;
  }
  ++FFailuresSinceReport;
  if (now - FLastFailureReport < CONST_SEND_FAILURE_REPORT_INTERVAL) return;
  M.Error("echec a envoi de ", line,
          "(" + std::to_string(FFailuresSinceReport) + " envois en echec depuis le message precedent)");
  FFailuresSinceReport = 0;
  FLastFailureReport = now;
}

std::string TClientCommunicator::StorePart(const std::string& m) {
  int32_t k = 0, n = 0;
  if (!ParseInt(FieldOf(m, 2), k) || !ParseInt(FieldOf(m, 3), n)) return "";
  if (n < 1 || n > CONST_MAX_PARTS || k < 1 || k > n) return "";  // cannot be placed
  const size_t afterId = AfterSeparator(m, 4);
  if (afterId == std::string::npos) return "";
  const std::string id = FieldOf(m, 4);
  auto it = FIncomingBuffer.find(id);
  if (it != FIncomingBuffer.end() && it->second.Count != n) return "";  // not the same reply
  if (it == FIncomingBuffer.end()) {
    if (FIncomingBuffer.size() >= CONST_MAX_REASSEMBLIES) {
      auto oldest = std::min_element(FIncomingBuffer.begin(), FIncomingBuffer.end(),
                                     [](const auto& a, const auto& b) { return a.second.Order < b.second.Order; });
      FIncomingBuffer.erase(oldest);
    }
    it = FIncomingBuffer.emplace(id, TReassembly{n, {}, FNextReassemblyOrder++}).first;
  }
  // Part 1 carries "id;" before its chunk, so that the joined parts read as a whole message.
  it->second.Parts[k] = k == 1 ? m.substr(AfterSeparator(m, 3)) : m.substr(afterId);
  if (static_cast<int32_t>(it->second.Parts.size()) < n) return "";
  std::string whole;
  for (const auto& [index, piece] : it->second.Parts) whole += piece;
  FIncomingBuffer.erase(it);
  return whole;
}

void TClientCommunicator::OnRe(const std::string& datagram) {
  if (FInOutage) {
    FInOutage = false;
    M.Mess("TClientCommunicator : serveur de nouveau joignable");
  }
  std::string m = datagram;
  if (FieldOf(m, 1) == "partiel") m = StorePart(m);
  const size_t sep = m.find(';');
  if (sep != std::string::npos) Deliver(m);
  OnCanS();
}

void TClientCommunicator::Deliver(const std::string& m) {
  const size_t sep = m.find(';');
  const std::string id = m.substr(0, sep);
  const std::string payload = m.substr(sep + 1);
  if (id == FCurReqId) FRequestTimes[id] = plat::Clock().TickCount64() - FCurRequestStartTime;
  if (FOnReceiveCallback) FOnReceiveCallback(id, payload);
  if (FCurAffectTo) *FCurAffectTo = payload;
}

std::vector<std::string> TClientCommunicator::RequestTimes() const {
  std::vector<std::string> lines;
  for (const auto& [id, ms] : FRequestTimes) lines.push_back(id + ";" + std::to_string(ms));
  std::sort(lines.begin(), lines.end());
  return lines;
}

void TClientCommunicator::LoadRequestTimes() {
  if (FRequestTimesFileName.empty()) return;
  std::ifstream in(FRequestTimesFileName, std::ios::binary);
  std::string line;
  while (in && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t sep = line.find(';');
    int32_t ms = 0;
    if (sep == std::string::npos || !ParseInt(line.substr(sep + 1), ms) || ms < 0) continue;
    FRequestTimes[line.substr(0, sep)] = static_cast<uint64_t>(ms);
  }
}

void TClientCommunicator::SaveRequestTimes() const {
  if (FRequestTimesFileName.empty()) return;
  std::string text;
  for (const std::string& l : RequestTimes()) text += l + "\r\n";
  // Written whole or not at all: the times of the last good save are kept for the next start.
  plat::ReplaceFile(FRequestTimesFileName, text);
}

// A client for a small line protocol over datagrams: request ids, long messages cut into numbered
// parts, a send queue drained by a timer, replies reassembled and handed to a callback.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

inline constexpr size_t CONST_MESSAGE_MAX_SIZE = 20000;
// Lines waiting for a peer that never answers must not eat the memory: past this many, the oldest
// debug notices are dropped.
inline constexpr size_t CONST_SEND_QUEUE_MAX_LINES = 10000;
// A split reply of more parts than this (20 MB) is not ours: it is ignored.
inline constexpr int32_t CONST_MAX_PARTS = 1000;
// Split replies being reassembled at once; the oldest is given up past this.
inline constexpr size_t CONST_MAX_REASSEMBLIES = 4;
// While the server is unreachable, a failed send is reported at most this often (ms), with the count
// of the sends that failed in between.
inline constexpr uint64_t CONST_SEND_FAILURE_REPORT_INTERVAL = 60 * 1000;

class TClientCommunicator {
 public:
  using TCallback = std::function<void(const std::string& id, const std::string& payload)>;

  // The socket stays the caller's; it must outlive the communicator.
  TClientCommunicator(plat::IUdpSocket& component, const std::string& ip, uint16_t port, TCallback callback,
                      const std::string& requestTimesFileName);
  ~TClientCommunicator();
  TClientCommunicator(const TClientCommunicator&) = delete;
  TClientCommunicator& operator=(const TClientCommunicator&) = delete;

  // Queues Msg under Id (a fresh id when empty); a long message leaves as parts at once.
  void SendWithLengthManagement(const std::string& msg, const std::string& id);
  // The same; a short message becomes the queued line in its own buffer.
  void SendWithLengthManagement(std::string&& msg, const std::string& id);
  // The same as SendWithLengthManagement(the pieces joined, id), the line written straight into its
  // queue buffer (for a full queue, the dropped line's).
  void SendJoined(const std::string& id, std::initializer_list<std::string_view> pieces);
  // Ten capital letters from "A" to "Y".
  static std::string NewReqId();
  bool IsConnected() const { return FComponent.IsConnected(); }
  // Connection timer: connects again while not connected.
  void CheckConnexion();
  // Send timer: sends the head line when there is one.
  void ClientOnTimer();
  // Sends the head of the queue.
  void OnCanS();
  // One datagram received.
  void OnRe(const std::string& datagram);

  const std::deque<std::string>& SendBuffer() const { return FSendBuffer; }
  // "id;milliseconds" lines, sorted.
  std::vector<std::string> RequestTimes() const;
  void SetCurAffectTo(std::string* target) { FCurAffectTo = target; }

 private:
  void Enqueue(std::string line);
  // Makes room for one more line when the queue is full (see Enqueue); the dropped head's text when
  // the head went, for its buffer to take the new line.
  std::string MakeRoom();
  void Deliver(const std::string& message);
  // Stores one part; the whole message when it completed it, "" otherwise.
  std::string StorePart(const std::string& datagram);
  void LoadRequestTimes();
  void SaveRequestTimes() const;

  std::string FIP;
  uint16_t FPort;
  plat::IUdpSocket& FComponent;
  TCallback FOnReceiveCallback;
  std::string FCurReqId;
  std::string* FCurAffectTo = nullptr;
  std::deque<std::string> FSendBuffer;
  // How many queued lines are not debug notices.
  size_t FOtherLines = 0;
  struct TReassembly {
    int32_t Count = 0;
    std::map<int32_t, std::string> Parts;  // only the parts that arrived
    uint64_t Order = 0;
  };
  std::map<std::string, TReassembly> FIncomingBuffer;  // by id: interleaved replies stay apart
  uint64_t FNextReassemblyOrder = 0;
  std::unique_ptr<plat::ITimer> FConnexionTimer;
  std::unique_ptr<plat::ITimer> FSendTimer;
  std::map<std::string, uint64_t> FRequestTimes;
  std::string FRequestTimesFileName;
  uint64_t FCurRequestStartTime = 0;
  // An outage starts at a failed send and ends only when the server is heard from: a send that
  // "succeeds" proves nothing (a datagram to a closed port may fail and succeed in turn).
  bool FInOutage = false;
  uint64_t FLastFailureReport = 0;
  uint64_t FFailuresSinceReport = 0;
  void ReportSendFailure(const std::string& line);
  bool FQueueOverflowReported = false;
};

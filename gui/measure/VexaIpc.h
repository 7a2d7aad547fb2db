#pragma once
// Links to the family's other programs (single-photo rectification,
// orientation, tachymeter and its CAD plug-in), which run as processes of
// the same user on the same desktop.
//
// Each side owns one link window: an endpoint of the message channel named
// by its role's title ("VEXASERVER", "VEXAPLUGIN", "THEOSERVER",
// "THEOPLUGIN"); it finds its peer by the peer title. A message is the
// request "WM_COPYDATA <sender> <kind> <bytes>", answered with the
// receiver's result ("COPYDATA_RESULT 1"). Sends run on the GUI thread
// after every click, so they wait at most a short time for the peer (an
// absent or hung peer gives false). A client role (1 to 3) starts its peer
// program when no peer exists. Only this system's programs take part;
// Windows programs do not.
//
// Point record (kind 2 carries one, kind 3 n back to back): 104 bytes,
// little-endian, written and read field by field: id (u32), name (40 bytes,
// zero-padded, no terminator at 40 characters), flags (u32), control flags
// (u16), 6 reserved bytes (zero), X, Y, Z and their accuracies (doubles).
//
// GUI thread only.

#include "core/base/Link.h"
#include "core/model/VxPoint.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class VexaIPC;
class VxIpcEndpoint;
class VxPointList;

inline constexpr std::size_t kVxIpcPointRecordSize = 104;

// The point record of a point, and a point from a record (only id, name,
// flags, control flags, coordinates and accuracies change).
void VxWritePointRecord(const VxPoint& point, unsigned char* record);
void VxReadPointRecord(const unsigned char* record, VxPoint& point);

// The link window: an endpoint under the role's own title, served by the
// Qt event loop.
class CIpcWnd {
 public:
  CIpcWnd(VexaIPC* owner, const char* title);
  ~CIpcWnd();
  CIpcWnd(const CIpcWnd&) = delete;
  CIpcWnd& operator=(const CIpcWnd&) = delete;
  // False when another live program owns the title.
  bool IsListening() const;
  VxIpcEndpoint& Endpoint() { return *m_pEndpoint; }

 private:
  VexaIPC* m_pOwner;
  std::unique_ptr<VxIpcEndpoint> m_pEndpoint;
  std::unique_ptr<QSocketNotifier> m_pNotifier;
};

class VexaIPC {
 public:
  explicit VexaIPC(int role);
  virtual ~VexaIPC();
  VexaIPC(const VexaIPC&) = delete;
  VexaIPC& operator=(const VexaIPC&) = delete;

  // A received message (sender's name, data, byte count, kind); the base does
  // nothing and returns false.
  virtual bool Receive(const std::string& sender, const void* data, unsigned long size, unsigned long kind);

  bool IsPeerPresent();
  bool SendToPeer(int kind, const void* data, int size);
  int GetRole() const { return m_nRole; }
  bool HasLinkWindow() const { return m_pWnd != nullptr; }
  CIpcWnd* GetLinkWindow() const { return m_pWnd.get(); }

  // Titles and peer program of a role; null when the role has none.
  static const char* OwnTitle(int role);
  static const char* PeerTitle(int role);
  static const char* PeerProgram(int role);
  // How long a send waits for the peer's answer (default 500 ms).
  static void SetSendTimeout(std::chrono::milliseconds timeout);

 protected:
  void CreateLinkWindow();
  // Starts the role's peer program from the install folder (VexaPath, then
  // VxTheoPath), in that folder, without waiting; the two messages on failure.
  void StartPeerProgram();

  std::unique_ptr<CIpcWnd> m_pWnd;
  std::uint64_t m_hPeer = 0;
  int m_nRole = 0;
};

// The link with its hooks (one per fixed kind) and registered handlers.
class VexaIpcComm : public VexaIPC {
 public:
  struct RegisteredMessages {
    int number;
    Link link;
  };

  explicit VexaIpcComm(int role);
  ~VexaIpcComm() override;

  bool Receive(const std::string& sender, const void* data, unsigned long size, unsigned long kind) override;

  // The hooks: each calls its link with this object; 0 when empty.
  virtual int OnKind1() { return m_Kind1.Call(this); }
  virtual int OnPointReceived() { return m_PointReceived.Call(this); }
  virtual int OnPointListReceived() { return m_PointListReceived.Call(this); }
  virtual int OnKind5() { return m_Kind5.Call(this); }
  virtual int OnKind21() { return m_Kind21.Call(this); }
  virtual int OnCoordListRequested() { return m_CoordListRequested.Call(this); }
  virtual int OnKind6() { return m_Kind6.Call(this); }
  virtual int OnKind20() { return m_Kind20.Call(this); }

  // Returns the new count.
  int AddLinkHandler(int number, const Link& link);
  bool SendPoint(const VxPoint& point);
  // Nothing is sent for an empty list (true).
  bool SendPointList(VxPointList* points);
  // The record of the last message when it is of kind 2.
  bool GetReceivedPoint(VxPoint* point) const;

  unsigned long GetLastKind() const { return m_nLastKind; }
  const void* GetLastData() const { return m_pLastData; }
  unsigned long GetLastSize() const { return m_nLastSize; }
  const std::string& GetLastSender() const { return m_sLastSender; }

  Link m_Kind1, m_PointReceived, m_PointListReceived, m_Kind5, m_Kind21, m_CoordListRequested, m_Kind6, m_Kind20;
  // Keeps an object whose handlers the links call alive as long as the link.
  std::shared_ptr<void> m_pHandlerOwner;

 private:
  std::vector<RegisteredMessages> m_Handlers;
  std::string m_sLastSender;
  const void* m_pLastData = nullptr;
  std::uint32_t m_nLastSize = 0;
  std::uint32_t m_nLastKind = 0;
};

// The outside program behind the endpoint "TrafficSite": receives
// "setpoint(%f;%f)" with its terminating zero, kind 4711.
class VxTechnoboxComm {
 public:
  virtual ~VxTechnoboxComm() = default;
  // True when the outside program was found.
  bool SendPoint(const VxPoint& point);
  // The text sent for a point.
  static std::string PointText(const VxPoint& point);
};

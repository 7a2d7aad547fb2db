/*
 * Carries numbered messages between two programs, each listening under a title that its role
 * decides. A send looks the peer up afresh, packs points into fixed-size records and waits for a
 * yes or no. On the receiving side the Qt event loop wakes the endpoint, its request handler
 * unpacks the message, and VexaIpcComm::Receive keeps the data pointer while the handler for that
 * kind runs. VxTechnoboxComm uses the same request with a text command and an endpoint of its own.
 */
#include "gui/measure/VexaIpc.h"

#include "core/base/VxCLocale.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxPrompts.h"
#include "gui/common/VxSettingsKey.h"
#include "platform/ipc/VxIpcEndpoint.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Shared by all senders in the process; SetSendTimeout changes it for every later request.
std::chrono::milliseconds g_sendTimeout{500};

// Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01. GetU32
// must mirror this.
void PutU32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void PutDouble(unsigned char* p, double d) {
  std::uint64_t v = 0;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint16_t GetU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
double GetDouble(const unsigned char* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

// The request of one WM_COPYDATA; the sender's result.
bool SendCopyData(VxIpcEndpoint& endpoint, std::uint64_t peer, const std::string& sender, unsigned long kind,
                  const void* data, std::size_t size) {
  VxIpcMessage reply;
  const std::string bytes(static_cast<const char*>(data), data ? size : 0);
  if (!endpoint.Request(peer, {"WM_COPYDATA", {sender, std::to_string(kind), bytes}}, reply, g_sendTimeout))
    return false;
  return reply.name == "COPYDATA_RESULT" && reply.fields.size() == 1 && reply.fields[0] != "0";
}

}  // namespace

// Layout by byte offset: id 0, name 4 to 43, flag 44, control flags 48, then six doubles from 56
// to 103. The initial zero fill pads short names and the gap at 50 to 55. A name of 40 or more
// bytes is cut and has no terminating zero, so readers must stop at 40.
void VxWritePointRecord(const VxPoint& point, unsigned char* r) {
  std::memset(r, 0, kVxIpcPointRecordSize);
  PutU32(r, point.GetId());
  const char* name = point.GetName().chars();
  std::memcpy(r + 4, name, std::min<std::size_t>(std::strlen(name), 40));
  PutU32(r + 44, static_cast<std::uint32_t>(point.GetFlag()));
  PutU16(r + 48, static_cast<std::uint16_t>(point.GetControlFlags()));
  const double values[] = {point.X, point.Y, point.Z, point.Dx, point.Dy, point.Dz};
  for (int i = 0; i < 6; ++i) PutDouble(r + 56 + 8 * i, values[i]);
}

void VxReadPointRecord(const unsigned char* r, VxPoint& point) {
  point.SetId(GetU32(r));
  std::size_t n = 0;
  while (n < 40 && r[4 + n] != 0) ++n;
  point.SetName(String(reinterpret_cast<const char*>(r + 4), static_cast<int>(n)));
  // The caller's point may carry flags already; they are cleared so that only those of the record
  // remain.
  point.ClearFlag(~0);
  point.SetFlag(static_cast<int>(GetU32(r + 44)));
  point.SetControlFlags(static_cast<short>(GetU16(r + 48)));
  double* values[] = {&point.X, &point.Y, &point.Z, &point.Dx, &point.Dy, &point.Dz};
  for (int i = 0; i < 6; ++i) *values[i] = GetDouble(r + 56 + 8 * i);
}

// ---------------------------------------------------------------------------

CIpcWnd::CIpcWnd(VexaIPC* owner, const char* title)
    : m_pOwner(owner), m_pEndpoint(std::make_unique<VxIpcEndpoint>(title)) {
  m_pEndpoint->SetRequestHandler([this](const VxIpcReceived& received) -> VxIpcMessage {
    const VxIpcMessage& m = received.message;
    if (m.name != "WM_COPYDATA" || m.fields.size() != 3) return {"COPYDATA_RESULT", {"0"}};
    char* end = nullptr;
    const unsigned long kind = std::strtoul(m.fields[1].c_str(), &end, 10);
    // An empty field would pass the end check and count as kind 0, so it is tested separately;
    // text such as 12x fails at the x.
    if (m.fields[1].empty() || *end != '\0') return {"COPYDATA_RESULT", {"0"}};
    // The data pointer leads into the received message, so the owner may use it only during this
    // call. Receive's result is not passed on to the sender.
    if (m_pOwner) m_pOwner->Receive(m.fields[0], m.fields[2].data(), m.fields[2].size(), kind);
    return {"COPYDATA_RESULT", {"1"}};
  });
  // A second program of the same role finds the title taken: it keeps its
  // window for sending but receives nothing.
  if (m_pEndpoint->Listen()) {
    m_pNotifier = std::make_unique<QSocketNotifier>(m_pEndpoint->Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { m_pEndpoint->ProcessPending(); });
  }
}

// The notifier goes first, since it watches the endpoint's descriptor and its slot calls the
// endpoint.
CIpcWnd::~CIpcWnd() { m_pNotifier.reset(); }

bool CIpcWnd::IsListening() const { return m_pEndpoint->IsListening(); }

// ---------------------------------------------------------------------------

const char* VexaIPC::OwnTitle(int role) {
  // Roles 1 and 2 share a title, so only one of them can listen at a time.
  switch (role) {
    case 1:
    case 2: return "VEXAPLUGIN";
    case 3: return "THEOPLUGIN";
    case 4: return "VEXASERVER";
    case 5: return "THEOSERVER";
    default: return nullptr;
  }
}

// Mirrors OwnTitle: role 3 listens as THEOPLUGIN and looks for THEOSERVER, role 5 the other way
// round. A change to one table needs the same change in the other.
const char* VexaIPC::PeerTitle(int role) {
  switch (role) {
    case 1:
    case 2: return "VEXASERVER";
    case 3: return "THEOSERVER";
    case 4: return "VEXAPLUGIN";
    case 5: return "THEOPLUGIN";
    default: return nullptr;
  }
}

const char* VexaIPC::PeerProgram(int role) {
  switch (role) {
    case 1: return "vxsp";
    case 2: return "Vx10";
    case 3: return "vxtheo";
    default: return nullptr;
  }
}

void VexaIPC::SetSendTimeout(std::chrono::milliseconds timeout) { g_sendTimeout = timeout; }

VexaIPC::VexaIPC(int role) : m_nRole(role) {}

VexaIPC::~VexaIPC() = default;

bool VexaIPC::Receive(const std::string&, const void*, unsigned long, unsigned long) { return false; }

// A role without a title gets no window, and then IsPeerPresent and SendToPeer return false.
void VexaIPC::CreateLinkWindow() {
  if (const char* title = OwnTitle(m_nRole)) m_pWnd = std::make_unique<CIpcWnd>(this, title);
}

bool VexaIPC::IsPeerPresent() {
  const char* peer = PeerTitle(m_nRole);
  // Connects anew on each call, so a peer that started or restarted since the last send is found.
  m_hPeer = m_pWnd && peer ? m_pWnd->Endpoint().Connect(peer) : 0;
  return m_hPeer != 0;
}

bool VexaIPC::SendToPeer(int kind, const void* data, int size) {
  if (!IsPeerPresent()) return false;
  // OwnTitle is not null here: IsPeerPresent needs the window, which CreateLinkWindow makes only
  // for a role with a title.
  return SendCopyData(m_pWnd->Endpoint(), m_hPeer, OwnTitle(m_nRole), static_cast<unsigned long>(kind), data,
                      size > 0 ? static_cast<std::size_t>(size) : 0);
}

void VexaIPC::StartPeerProgram() {
  const char* program = PeerProgram(m_nRole);
  if (!program) return;
  std::string path;
  std::string folder;
  for (const char* value : {"VexaPath", "VxTheoPath"}) {
    std::string text;
    if (!VxSettingsKey(kVexaInstallKey).ReadText(value, text)) continue;
    if (text.size() > 999) text.resize(999);
    // Nothing is put between the two parts, so the stored folder must end with a slash: /opt/vexa/
    // and Vx10 give /opt/vexa/Vx10.
    const std::string joined = text + program;
    if (joined.size() > 999 || ::access(joined.c_str(), R_OK) != 0) continue;
    folder = text;
    path = joined;
    break;
  }
  if (path.empty()) {
    VxPrompts::Message(QStringLiteral("Kein Registry????????"));
    return;
  }
  // The child starts in the install folder; this program's own current
  // directory stays where it is.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Keeps only standard input, output and error open in the child, so it does not inherit this
  // program's sockets and files.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (error != 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(error)).left(500);
    VxPrompts::Message(
        QStringLiteral("Kann die Applikation\nCan not execute\n%1\nnicht starten\n").arg(QString::fromStdString(path)) +
        reason);
    return;
  }
  // Not watched; only reaped when it ends.
  std::thread([pid] {
    // waitpid blocks until the program ends, hence the separate thread. A signal only interrupts
    // the wait, which is then repeated.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
}

// ---------------------------------------------------------------------------

VexaIpcComm::VexaIpcComm(int role) : VexaIPC(role) {
  // Up to 256 entries the vector does not reallocate, so a handler that registers another one
  // while Receive is calling it does not move its own link.
  m_Handlers.reserve(256);
  if (role == 0) return;
  CreateLinkWindow();
  // The start is not waited for; later sends look for the peer again and succeed once it listens.
  if (!IsPeerPresent()) StartPeerProgram();
}

VexaIpcComm::~VexaIpcComm() {
  m_Kind1 = m_PointReceived = m_PointListReceived = m_Kind5 = m_Kind21 = m_CoordListRequested = m_Kind6 = m_Kind20 =
      Link();
  m_Handlers.clear();
  // The window calls the virtual Receive through its owner pointer, so it is removed while this
  // class is still whole, not in the base destructor.
  m_pWnd.reset();
}

bool VexaIpcComm::Receive(const std::string& sender, const void* data, unsigned long size, unsigned long kind) {
  // Records that do not fit their kind are dropped (the sender still gets TRUE).
  if (kind == 2 && size < kVxIpcPointRecordSize) return false;
  // Size 0 passes as an empty list; with records of n bytes, n + 1 bytes are refused.
  if (kind == 3 && size % kVxIpcPointRecordSize != 0) return false;
  m_sLastSender = sender;
  m_pLastData = data;
  m_nLastSize = static_cast<std::uint32_t>(size);
  m_nLastKind = static_cast<std::uint32_t>(kind);
  // Clears the borrowed pointer on every way out, exceptions included. Sender, size and kind stay,
  // but GetReceivedPoint works only from within a handler.
  struct Forget {
    VexaIpcComm& self;
    ~Forget() { self.m_pLastData = nullptr; }
  } forget{*this};
  switch (kind) {
    case 1: OnKind1(); break;
    case 2: OnPointReceived(); break;
    case 3: OnPointListReceived(); break;
    case 4: OnCoordListRequested(); break;
    case 5: OnKind5(); break;
    case 6: OnKind6(); break;
    case 20: OnKind20(); break;
    case 21: OnKind21(); break;
    default:
      // Only the first entry with a matching number is called, and the kinds handled above never
      // get here. An unknown kind still returns true.
      for (const RegisteredMessages& handler : m_Handlers) {
        if (static_cast<unsigned long>(handler.number) != kind) continue;
        handler.link.Call(this);
        break;
      }
  }
  return true;
}

// Returns the number of entries after adding, so the first registration yields 1. A repeated
// number is stored but the earlier entry keeps getting the calls.
int VexaIpcComm::AddLinkHandler(int number, const Link& link) {
  m_Handlers.push_back({number, link});
  return static_cast<int>(m_Handlers.size());
}

bool VexaIpcComm::SendPoint(const VxPoint& point) {
  unsigned char record[kVxIpcPointRecordSize];
  VxWritePointRecord(point, record);
  return SendToPeer(2, record, sizeof record);
}

bool VexaIpcComm::SendPointList(VxPointList* points) {
  // An empty list counts as sent, although no message goes out.
  if (!points || !points->First()) return true;
  std::vector<unsigned char> buffer;
  for (VxPoint* p = points->First(); p; p = p->Next()) {
    buffer.resize(buffer.size() + kVxIpcPointRecordSize);
    // resize may move the buffer, so the record's address is worked out afterwards, counting back
    // from the new end.
    VxWritePointRecord(*p, buffer.data() + buffer.size() - kVxIpcPointRecordSize);
  }
  return SendToPeer(3, buffer.data(), static_cast<int>(buffer.size()));
}

bool VexaIpcComm::GetReceivedPoint(VxPoint* point) const {
  if (!point || m_nLastKind != 2 || !m_pLastData || m_nLastSize < kVxIpcPointRecordSize) return false;
  VxReadPointRecord(static_cast<const unsigned char*>(m_pLastData), *point);
  return true;
}

// ---------------------------------------------------------------------------

std::string VxTechnoboxComm::PointText(const VxPoint& point) {
  char text[1024];
  VxCLocale c(LC_NUMERIC);
  // In the C locale 1.5 and 2 give setpoint(1.500000;2.000000). The largest double takes 317
  // characters with its sign, so two fit in the buffer.
  std::snprintf(text, sizeof text, "setpoint(%f;%f)", point.X, point.Y);
  return text;
}

bool VxTechnoboxComm::SendPoint(const VxPoint& point) {
  // The process id keeps the titles of several running clients apart. The endpoint lives only for
  // this call.
  VxIpcEndpoint endpoint("TrafficSite.client-" + std::to_string(::getpid()));
  const std::uint64_t peer = endpoint.Connect("TrafficSite");
  if (peer == 0) return false;
  const std::string text = PointText(point);
  // The size includes the terminating zero. The peer's answer is not evaluated: true means that
  // the peer was found.
  SendCopyData(endpoint, peer, std::string(), 4711, text.c_str(), text.size() + 1);
  return true;
}

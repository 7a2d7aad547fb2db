#include "app/VxShellOpenChannel.h"

#include "platform/ipc/VxIpcEndpoint.h"

#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <string>

bool VxForwardShellOpen(const QString& absolutePath, std::chrono::milliseconds timeout) {
  VxIpcEndpoint endpoint("Vx10.Open-" + std::to_string(getpid()));
  const VxIpcPeer peer = endpoint.Connect(kVxShellOpenEndpoint);
  if (peer == 0) return false;
  VxIpcMessage reply;
  if (!endpoint.Request(peer, {"OPEN", {absolutePath.toStdString()}}, reply, timeout)) return false;
  return reply.name == "OK";
}

VxShellOpenServer::VxShellOpenServer(QObject* parent) : QObject(parent) {}

VxShellOpenServer::~VxShellOpenServer() {
  delete m_pNotifier;  // before the endpoint whose descriptor it watches
}

bool VxShellOpenServer::Listen(OpenHandler open) {
  m_Open = std::move(open);
  m_pEndpoint = std::make_unique<VxIpcEndpoint>(kVxShellOpenEndpoint);
  if (!m_pEndpoint->Listen()) {
    m_pEndpoint.reset();
    return false;
  }
  m_pEndpoint->SetRequestHandler([this](const VxIpcReceived& received) {
    const VxIpcMessage& message = received.message;
    if (message.name != "OPEN" || message.fields.size() != 1 || message.fields[0].empty())
      return VxIpcMessage{"ERROR", {"expected OPEN <path>"}};
    // Answered at once; the project opens when the event loop runs next, so
    // a slow open never makes the sender give up and start a second window.
    const QString path = QString::fromStdString(message.fields[0]);
    QTimer::singleShot(0, this, [this, path] {
      if (m_Open) m_Open(path);
    });
    return VxIpcMessage{"OK", {}};
  });
  m_pNotifier = new QSocketNotifier(m_pEndpoint->Descriptor(), QSocketNotifier::Read);
  connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { m_pEndpoint->ProcessPending(); });
  return true;
}

bool VxShellOpenServer::IsListening() const { return m_pEndpoint && m_pEndpoint->IsListening(); }

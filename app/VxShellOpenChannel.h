#pragma once
// How a second start of the program hands its project to the one already
// running: it sends "OPEN <absolute path>" to the endpoint "Vx10.ShellOpen"
// of the inter-process channel; the running program answers "OK" at once
// and opens the project when its event loop runs next. Only interactive
// starts listen; batch runs neither send nor listen.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;
class VxIpcEndpoint;

inline constexpr const char* kVxShellOpenEndpoint = "Vx10.ShellOpen";

// True when a live instance took the path.
bool VxForwardShellOpen(const QString& absolutePath,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

class VxShellOpenServer : public QObject {
  Q_OBJECT
 public:
  using OpenHandler = std::function<void(const QString& path)>;

  explicit VxShellOpenServer(QObject* parent = nullptr);
  ~VxShellOpenServer() override;

  // Owns the endpoint name from now on; false when another live instance
  // owns it or the channel's folder cannot be used.
  bool Listen(OpenHandler open);
  bool IsListening() const;

 private:
  std::unique_ptr<VxIpcEndpoint> m_pEndpoint;
  QSocketNotifier* m_pNotifier = nullptr;
  OpenHandler m_Open;
};

/*
 * Brings the tablet's records from the reader thread to the GUI thread and turns them into
 * measured points or pointer moves. TabletThread owns the driver and its reader; it queues each
 * record and posts a message, on which the GUI thread empties the queue and passes the records to
 * the serial TabletDigitizer. Pointer positions travel inside the message itself and end in
 * TabletMousePointer. TabletDigitizerManager opens and closes the port and the tablet window when
 * a digitizer starts or stops. On destruction the reader has to end before the digitizers are
 * deleted.
 */
#include "gui/measure/VxTabletManager.h"

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "compute/rectify/VxVirtualDigitizer.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxPrompts.h"
#include "gui/measure/VxMeasureGUI.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The GUI thread's end of the reader's messages.
class TabletMsgTarget : public VxMsgTarget {
 public:
  // m_Context lives in the thread that creates the target, and queued calls run there; the target
  // therefore has to be created on the GUI thread.
  explicit TabletMsgTarget(TabletThread* thread) : m_pThread(thread) { m_Context.setObjectName("TabletMsg"); }
  bool Post(unsigned int msg, VxWParam wParam, VxLParam lParam) override {
    // Queued, so the reader thread does not wait for the GUI. Qt drops calls still pending when
    // m_Context is destroyed, so none of them reaches a deleted target.
    return QMetaObject::invokeMethod(
        &m_Context, [this, msg, wParam, lParam] { Handle(msg, wParam, lParam); }, Qt::QueuedConnection);
  }

 private:
  // Unpacks what TabletPointer packed: the two lowest bits of lParam are the buttons, the rest is
  // y.
  void Handle(unsigned int msg, VxWParam wParam, VxLParam lParam) {
    if (msg == kVxTabletDataMessage) m_pThread->ReceiveSerTabMessage();
    if (msg == kVxTabletPointerMessage)
      m_pThread->MovePointer(static_cast<int>(wParam), static_cast<int>(lParam >> 2), static_cast<int>(lParam & 3));
  }

  TabletThread* m_pThread;
  QObject m_Context;
};

}  // namespace

// ---------------------------------------------------------------------------

void TabletMousePointer::Move(int x5, int y5, int buttons) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // Tablet y grows upwards.
  const QPoint pos(std::clamp(area.left() + x5 / 5, area.left(), area.right()),
                   std::clamp(area.bottom() - y5 / 5, area.top(), area.bottom()));
  // Where the pointer cannot be placed no button is sent either, and m_nButtons keeps its value.
  if (!PlaceAt(pos) || buttons == m_nButtons) return;
  const auto button = [](int b) { return b == 1 ? Qt::LeftButton : Qt::RightButton; };
  // The old button is released before the new one is pressed: a change from 1 to 2 sends left up,
  // then right down.
  if (m_nButtons) SendButton(pos, button(m_nButtons), false);
  if (buttons) SendButton(pos, button(buttons), true);
  m_nButtons = buttons;
}

bool TabletMousePointer::PlaceAt(const QPoint& pos) {
  // Static, so the log gets one entry instead of one for each tablet position.
  static bool logged = false;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QString platform = QGuiApplication::platformName();
  if (!screen || platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland"))) {
    if (!logged) VxApplicationLogger::Log(2, "Tablet mouse mode: this desktop lets no program move the pointer");
    logged = true;
    return false;
  }
  QCursor::setPos(screen, pos);
  return true;
}

void TabletMousePointer::SendButton(const QPoint& pos, Qt::MouseButton button, bool press) {
  // Null when no widget of this application lies there; the event is delivered inside the
  // application and does not reach other programs.
  QWidget* widget = QApplication::widgetAt(pos);
  if (!widget) return;
  QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, widget->mapFromGlobal(pos), pos,
                    button, press ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton), Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// ---------------------------------------------------------------------------

TabletDigitizer::TabletDigitizer(TabletDigitizerManager* manager, VxVirtualDigitizer* owner, int caps)
    : VxDigitizer(owner, caps), m_pManager(manager) {
  ObserveProject();
}

TabletDigitizer::~TabletDigitizer() {
  // Detached first, so that no notification from the photo list arrives while the digitizer is
  // being taken down.
  RemoveFromNotifyParent();
  if (m_pWindow) m_pWindow->Kill();
}

void TabletDigitizer::ObserveProject() {
  VxProject* project = GetProject();
  VxStandardNotifier* list = project ? project->GetPhotoList() : nullptr;
  // Called again on each project change; the test avoids registering anew with the same list, and
  // without a project the parent becomes null.
  if (GetNotifyParent() != list) ChangeNotifyParent(list);
}

void TabletDigitizer::Notify(VxNotifyEvent* event) {
  // The list goes with its project: no longer observed.
  if (event->GetKind() == eVxNotifyDestroyed) RemoveFromNotifyParent();
  if (m_pWindow) m_pWindow->Redraw(true);
}

void TabletDigitizer::StartDigitizer() {
  if (!m_pManager) return;
  // The serial tablet runs only when its port is open; the Wintab tablet
  // has no device and never runs.
  if (m_pManager->NotifyStartTablet(this) && IsSerial() && m_pManager->IsSerialTabletDriverRunning())
    VxDigitizer::StartDigitizer();
}

void TabletDigitizer::StopDigitizer() {
  VxDigitizer::StopDigitizer();
  // The driver is merely signalled, so records already queued may still arrive after this call.
  if (m_pManager) m_pManager->NotifyStopTablet(this);
}

void TabletDigitizer::NotifyDigitizerEnabledChanged() {
  // The tablet serves one purpose at a time: an enabled digitizer measures and leaves the pointer
  // alone, a disabled one moves it.
  TabletDigitizerManager::MouseMode(IsDigitizerEnabled() ? 0 : 1);
}

void TabletDigitizer::NotifyProjectChanged() {
  ObserveProject();
  if (m_pWindow) m_pWindow->Redraw(true);
}

// Shows each record in the window, idle ones included, but sends a point only when the key changes
// to a pressed one. After a release, the keys 0, 0, -1, 0 send two points; moving with a key held
// down sends none.
void TabletDigitizer::Receive(const TabletData& data) {
  if (m_pWindow) m_pWindow->SetTabletData(data);
  if (data.m_nState != TabletData::kPosition || data.m_nKey == m_nLastKey) return;
  m_nLastKey = data.m_nKey;
  if (data.m_nKey == -1) return;
  VxPoint point(0, data.m_dX, data.m_dY);
  // A position outside the photos is still sent, then without a photo id.
  if (VxPhoto* photo = FindPhotoAtPos(point, true)) point.SetPhotoId(photo->GetId());
  Send2D(point, data.m_nKey);
}

// ---------------------------------------------------------------------------

TabletThread::TabletThread() : m_pPointer(std::make_unique<TabletMousePointer>()) {
  // Set before the thread starts, since the reader calls the receiver without a lock.
  m_Serial.SetReceiver(this);
  m_Reader = std::thread([this] { m_Serial.Run(); });
}

TabletThread::~TabletThread() {
  // The reader must be gone before the queue is emptied, otherwise it could add records that
  // nobody frees.
  EndReader();
  while (auto* data = static_cast<TabletData*>(GetData())) delete data;
}

void TabletThread::EndReader() {
  // A repeated call finds the thread already joined and does nothing.
  if (!m_Reader.joinable()) return;
  m_Serial.Stop();
  m_Serial.Quit();
  m_Reader.join();
  // The reader may have left its loop without handling the stop event, so the port is closed here
  // as well, after the join, when no other thread uses it.
  m_Serial.CloseComm();
}

void TabletThread::EnsureMessageTarget() {
  if (!m_pMsgTarget) {
    m_pMsgTarget = std::make_unique<TabletMsgTarget>(this);
    SetMsgWindow(m_pMsgTarget.get());
  }
}

bool TabletThread::StartSerialTabletDriver(int configure) {
  // Read anew at each start, which discards changes to m_List that were not written to the
  // registry.
  m_List.ReadFromRegistry();
  if (!m_List.Active() || m_List.empty() || configure) {
    if (!VxLaunch::DlgSertabConfig.IsSet() || !VxLaunch::DlgSertabConfig(m_List)) return false;
  }
  // Fetched after the dialog, which gets the list itself and may have changed the entries or the
  // choice.
  const SerialTabletConfig* active = m_List.Active();
  if (!active) return false;
  // Has to exist before the port starts, because the first record may come at once.
  EnsureMessageTarget();
  std::string error;
  if (!m_Serial.Start(*active, &error)) {
    const std::wstring port(active->m_sPort.begin(), active->m_sPort.end());
    // The message names the device behind the port where there is one, else the port as
    // configured.
    std::string device = SerialCommPort::DevicePath(port.c_str());
    if (device.empty()) device = active->m_sPort;
    VxPrompts::Message(QString::fromUtf8("Das serielle Tablet \"%1\" kann %2 nicht öffnen:\n%3")
                           .arg(QString::fromStdString(active->m_sName), QString::fromStdString(device),
                                QString::fromStdString(error)));
    return false;
  }
  return true;
}

void TabletThread::StopSerialTabletDriver() { m_Serial.Stop(); }

bool TabletThread::StartWintabTabletDriver() {
  EnsureMessageTarget();
  return true;
}

void TabletThread::TabletRecord(TabletData* data) {
  // Queued before posting, so the GUI thread finds the record when the message arrives. If posting
  // fails, no message would fetch it, and one record is taken back and freed.
  AddData(data);
  if (!PostWinMessage(kVxTabletDataMessage, 0, 0)) delete static_cast<TabletData*>(GetData());
}

void TabletThread::TabletPointer(int x5, int y5, int buttons) {
  // The buttons, at most 2, fit into the two low bits: y5 1200 with button 1 becomes 4801, and
  // shifting by 2 gives 1200 again.
  PostWinMessage(kVxTabletPointerMessage, static_cast<VxWParam>(x5), (static_cast<VxLParam>(y5) << 2) | buttons);
}

void TabletThread::SetPointer(std::unique_ptr<TabletMousePointer> pointer) {
  // A null pointer is ignored, because MovePointer uses m_pPointer without a test.
  if (pointer) m_pPointer = std::move(pointer);
}

void TabletThread::MovePointer(int x5, int y5, int buttons) { m_pPointer->Move(x5, y5, buttons); }

void TabletThread::ReceiveSerTabMessage() {
  // Takes all that is queued, so one message may serve several records and later ones find
  // nothing. The records are freed here; receivers must copy what they want to keep.
  while (auto* data = static_cast<TabletData*>(GetData())) {
    NotifySerTabData(data);
    delete data;
  }
}

// ---------------------------------------------------------------------------

TabletDigitizerManager::TabletDigitizerManager(VxVirtualDigitizer* digitizers) : m_pDigitizers(digitizers) {
  // Without a screen the driver keeps its default size of 640 x 480.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    TabletDriver::SetScreenSize(screen->geometry().width(), screen->geometry().height());
  m_pSerial = new TabletDigitizer(this, digitizers, 0x100C4);
  m_pWintab = new TabletDigitizer(this, digitizers, 0x80C4);
}

TabletDigitizerManager::~TabletDigitizerManager() {
  EndReader();
  // Delivers the last records while the digitizers still exist; the join before it ensures that no
  // more follow.
  ReceiveSerTabMessage();
  for (TabletDigitizer* d : {m_pSerial, m_pWintab}) {
    if (!d) continue;
    // Taken out of the owner's list before deletion, or the list would keep a dangling pointer.
    // The qualified call bypasses overrides in derived classes.
    if (m_pDigitizers && d->GetOwner() == m_pDigitizers) m_pDigitizers->VxVirtualDigitizer::Subtract(d);
    delete d;
  }
}

int TabletDigitizerManager::StartSerialTablet() {
  if (!StartSerialTabletDriver(sVxGeneralVexaSettings.Get().m_nConfigureSerialDigitizers)) return 0;
  // A window from an earlier start is reused; without a registered launcher the tablet runs with
  // no window.
  if (!m_pSerial->Window() && VxLaunch::CreateTabletWindow.IsSet())
    m_pSerial->SetWindow(VxLaunch::CreateTabletWindow(m_pSerial));
  // Needed on a reused window too, as the configuration dialog may have chosen another tablet.
  UpdateSerialTabletWindowName();
  return 1;
}

int TabletDigitizerManager::StopSerialTablet() {
  StopSerialTabletDriver();
  if (VxTabletWindowBase* window = m_pSerial->Window()) {
    // Cleared before Kill, so the digitizer no longer refers to a window that is going away.
    m_pSerial->SetWindow(nullptr);
    window->Kill();
  }
  return 1;
}

void TabletDigitizerManager::UpdateSerialTabletWindowName() {
  VxTabletWindowBase* window = m_pSerial->Window();
  const SerialTabletConfig* active = List().Active();
  if (!window || !active) return;
  const std::wstring name(active->m_sName.begin(), active->m_sName.end());
  window->SetTabletName(name.c_str());
  window->SetTabletInfo(active);
}

int TabletDigitizerManager::NotifyStartTablet(TabletDigitizer* digitizer) {
  if (!digitizer->IsSerial()) return StartWintabTablet();
  return StartSerialTablet();
}

int TabletDigitizerManager::NotifyStopTablet(TabletDigitizer* digitizer) {
  if (!digitizer->IsSerial()) return StopWintabTablet();
  return StopSerialTablet();
}

int TabletDigitizerManager::MouseMode(int on) {
  // Process-wide, not per tablet; the reader thread sees it at the next changed position.
  g_nVxTabletMouseMode = on;
  return 1;
}

void TabletDigitizerManager::NotifySerTabData(TabletData* data) {
  if (data) m_pSerial->Receive(*data);
}

void TabletDigitizerManager::NotifyWintabData(TabletData* data) {
  if (data) m_pWintab->Receive(*data);
}

void VxRegisterTabletManager() {
  // The first registration stays in force, so repeated calls change nothing.
  if (VxLaunch::CreateTabletDigitizerManager.IsSet()) return;
  VxLaunch::CreateTabletDigitizerManager.Set([](VxMeasureGUI* measure) -> VxTabletManagerBase* {
    return measure ? new TabletDigitizerManager(measure) : nullptr;
  });
}

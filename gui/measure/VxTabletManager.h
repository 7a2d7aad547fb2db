#pragma once
// The tablet manager of the measuring object: a reader thread with the
// serial tablet driver, the tablet list, the message target "TabletMsg" that
// carries records to the GUI thread, and two digitizers of the measuring
// context (the serial tablet and a Wintab tablet without device).
//
// Threads: the reader thread waits on the driver's events (port, start,
// stop, quit); records travel as TabletData through the thread message
// queue plus message 1034 to the GUI thread, which owns and frees each
// record. In mouse mode the reader posts pointer positions (message 1035);
// the GUI thread places the pointer and turns keys into mouse events for
// this program's own widget under it. The destructor stops the port, quits
// and joins the reader before the drivers go.

#include "compute/rectify/VxDigitizer.h"
#include "core/base/VxStandardNotifier.h"
#include "gui/measure/VxSerialTablet.h"
#include "gui/measure/VxTabletManagerBase.h"

#include <QPoint>

#include <memory>
#include <thread>

class VxVirtualDigitizer;
class TabletDigitizerManager;

// What the manager asks of the tablet window.
class VxTabletWindowBase {
 public:
  virtual ~VxTabletWindowBase() = default;
  virtual void SetTabletName(const wchar_t* name) = 0;
  virtual void SetTabletInfo(const TabletInfo* info) = 0;
  virtual void SetTabletData(const TabletData& data) = 0;
  virtual void Redraw(bool erase) = 0;
  // Destroys the window (deletes this object).
  virtual void Kill() = 0;
};

// The GUI thread's half of mouse mode: places the pointer at the reader's
// positions and turns key changes into presses and releases of the mouse
// buttons. The two virtual operations are where the desktop is touched.
class TabletMousePointer {
 public:
  virtual ~TabletMousePointer() = default;
  // x5, y5: the reader's position (five times the screen pixel, y upwards);
  // buttons: 0 none, 1 left, 2 right.
  void Move(int x5, int y5, int buttons);

 protected:
  // Puts the pointer at the screen position; false where the desktop lets
  // no program move it (nothing is clicked then).
  virtual bool PlaceAt(const QPoint& pos);
  // A press or release at the screen position, sent to this program's own
  // widget under it.
  virtual void SendButton(const QPoint& pos, Qt::MouseButton button, bool press);

 private:
  int m_nButtons = 0;
};

inline constexpr unsigned int kVxTabletDataMessage = 1034;
inline constexpr unsigned int kVxTabletPointerMessage = 1035;

// Observes the photo list of its owner's project: every change of it
// redraws the tablet window (the photos placed on the tablet).
class TabletDigitizer : public VxDigitizer, public VxObserver {
 public:
  TabletDigitizer(TabletDigitizerManager* manager, VxVirtualDigitizer* owner, int caps);
  ~TabletDigitizer() override;
  bool IsSerial() const { return (GetCaps() & 0x10000) != 0; }
  // A record from the reader: to the window, and a changed key measures.
  void Receive(const TabletData& data);
  VxTabletWindowBase* Window() const { return m_pWindow; }
  void SetWindow(VxTabletWindowBase* window) { m_pWindow = window; }
  void StartDigitizer() override;
  void StopDigitizer() override;
  void NotifyDigitizerEnabledChanged() override;
  void NotifyProjectChanged() override;

 protected:
  void Notify(VxNotifyEvent* event) override;

 private:
  void ObserveProject();
  TabletDigitizerManager* m_pManager;
  VxTabletWindowBase* m_pWindow = nullptr;
  int m_nLastKey = -1;
};

class TabletThread : public CThreadMessageQueue, public CPostWinMsg, public TabletReceiver {
 public:
  TabletThread();
  ~TabletThread() override;
  // GUI thread. The list from the registry; the configuration dialog when
  // no tablet is chosen or configure is asked (Cancel: false); then the
  // port. False with a message when the port cannot be opened.
  bool StartSerialTabletDriver(int configure);
  void StopSerialTabletDriver();
  bool IsSerialTabletDriverRunning() const { return m_Serial.IsRunning(); }
  bool StartWintabTabletDriver();
  int IsWinTabTabletDriverRunning() const { return 0; }
  SerialTabletDriver* GetSerialTabletDriver() { return &m_Serial; }
  SerialTabletConfigList& List() { return m_List; }
  // GUI thread: every queued record to NotifySerTabData, then freed.
  void ReceiveSerTabMessage();
  virtual void NotifySerTabData(TabletData*) {}
  virtual void NotifyWintabData(TabletData*) {}
  // Reader thread.
  void TabletRecord(TabletData* data) override;
  void TabletPointer(int x5, int y5, int buttons) override;
  // Who carries out mouse mode on the GUI thread (the desktop's pointer
  // unless replaced).
  void SetPointer(std::unique_ptr<TabletMousePointer> pointer);
  // GUI thread: a position of message 1035.
  void MovePointer(int x5, int y5, int buttons);

 protected:
  // Stops the port, ends the reader and joins it (idempotent).
  void EndReader();

 private:
  void EnsureMessageTarget();
  SerialTabletConfigList m_List;
  SerialTabletDriver m_Serial;
  std::unique_ptr<TabletMousePointer> m_pPointer;
  std::unique_ptr<VxMsgTarget> m_pMsgTarget;
  std::thread m_Reader;
};

class TabletDigitizerManager : public TabletThread, public VxTabletManagerBase {
 public:
  explicit TabletDigitizerManager(VxVirtualDigitizer* digitizers);
  ~TabletDigitizerManager() override;

  int StartSerialTablet();
  int StopSerialTablet();
  int StartWintabTablet() { return 1; }
  int StopWintabTablet() { return 1; }
  int NotifyStartTablet(TabletDigitizer* digitizer);
  int NotifyStopTablet(TabletDigitizer* digitizer);
  static int MouseMode(int on);
  void NotifySerTabData(TabletData* data) override;
  void NotifyWintabData(TabletData* data) override;
  void UpdateSerialTabletWindowName();
  TabletDigitizer* SerialDigitizer() const { return m_pSerial; }
  TabletDigitizer* WintabDigitizer() const { return m_pWintab; }

 private:
  VxVirtualDigitizer* m_pDigitizers;
  TabletDigitizer* m_pSerial = nullptr;  // owned by the digitizer list
  TabletDigitizer* m_pWintab = nullptr;
};

// Puts the manager into the framework's slot CreateTabletDigitizerManager.
void VxRegisterTabletManager();

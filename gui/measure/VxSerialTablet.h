#pragma once
// Digitizer tablets on a serial port: the tablet descriptions kept in the
// registry (with three built-in ones), the interpreter of the tablet's text
// records by the description's mask, and the tablet driver that runs on the
// reader thread: it turns records into TabletData for the GUI thread and,
// in mouse mode, into pointer positions.

#include "platform/serial/SerialComm.h"

#include <atomic>
#include <string>
#include <vector>

// The size of the tablet surface in tablet units.
struct TabletInfo {
  double m_dLength = 1;  // x range
  double m_dWidth = 1;   // y range
};

struct SerialTabletConfig : TabletInfo {
  std::string m_sName = "??";
  std::string m_sInit = "\n";
  std::string m_sMask = "\n";
  int m_nKeys = 16;
  int m_nNoKeyCode = 85;
  int m_nFirstKeyCode = 48;
  std::string m_sPort = "COM1:";
  int m_nBaud = 9600;
  int m_nData = 8;
  int m_nStop = 0;
  int m_nParity = 0;
  int m_nHandshake = 2;

  // Values missing in the sub-key keep their defaults.
  void ReadFromRegistry(const std::string& key);
  void WriteToRegistry(const std::string& key) const;
};

class SerialTabletConfigList : public std::vector<SerialTabletConfig> {
 public:
  // The stored descriptions, then each built-in one whose name is not among them.
  void ReadFromRegistry();
  void WriteToRegistry() const;
  // The active description; null when none is chosen or the index lies
  // beyond the list.
  SerialTabletConfig* Active();
  // 1-based; 0 when none.
  int FindName(const std::string& name) const;

  int m_nActive = 0;  // 1-based, 0: none chosen
  int m_nWintab = 0;

  static std::vector<SerialTabletConfig> BuiltIns();
};

// A record handed from the reader thread to the GUI thread (the GUI thread
// owns and frees it).
struct TabletData {
  enum { kPosition = 1, kIdle = 2 };
  int m_nState = 0;
  int m_nKey = -1;
  double m_dX = 0;
  double m_dY = 0;
};

// The init string's escapes: "\r" 13, "\e" 27, "\l" 11, "\0" a blank, "\p"
// nothing; a backslash before anything else stays with that character.
std::string VxTranslateTabletInit(const std::string& init);
// The mask's escapes: "\l" 11, "\r" 13, a backslash before anything else
// stands for that character.
std::string VxTranslateTabletMask(const std::string& mask);

// Reads records character by character along the mask.
class SerialInterpreter {
 public:
  virtual ~SerialInterpreter() = default;
  void SetMask(const std::string& translatedMask);
  // Feeds one received character; a complete record goes to OnRecord.
  void Feed(unsigned char c);
  void Reset();

 protected:
  virtual void OnRecord(const std::string& x, const std::string& y, int keyChar) = 0;

 private:
  std::string m_sMask;
  char m_cTerminator = 0;
  std::string m_sX, m_sY;
  int m_nKeyChar = -1;
  std::size_t m_nPos = 0;
};

// Where the driver's results go; called on the reader thread.
class TabletReceiver {
 public:
  virtual ~TabletReceiver() = default;
  virtual void TabletRecord(TabletData* data) = 0;
  // Mouse mode: the pointer position (times 5) and the buttons (1 left,
  // 2 right) to set.
  virtual void TabletPointer(int x5, int y5, int buttons) = 0;
};

// The process-wide mouse-mode switch (on at start).
extern std::atomic<int> g_nVxTabletMouseMode;

class TabletDriver {
 public:
  virtual ~TabletDriver() = default;
  void SetReceiver(TabletReceiver* receiver) { m_pReceiver = receiver; }
  void SetRanges(double length, double width) {
    m_dLength = length > 0 ? length : 1;
    m_dWidth = width > 0 ? width : 1;
  }
  // The screen in pixels (640 x 480 when unknown).
  static void SetScreenSize(int width, int height);
  // A new position and key: one record when anything changed; in mouse
  // mode the pointer follows.
  void TakePosition(double x, double y, int key);
  // The reader's wait ran out: the current values as idle record.
  void ReportIdle();
  // The pointer position (times 5) of a tablet position.
  int PointerX(double x) const;
  int PointerY(double y) const;

 protected:
  TabletReceiver* m_pReceiver = nullptr;
  int m_nState = 0;
  int m_nKey = -1;
  double m_dX = 0, m_dY = 0;
  bool m_bHaveLast = false;
  double m_dLength = 1, m_dWidth = 1;
};

// The serial tablet: a port with 1000-byte buffers, the description and
// the start (index 2) and stop (index 3) events.
class SerialTabletDriver : public SerialComm, public SerialInterpreter, public TabletDriver {
 public:
  SerialTabletDriver();
  // GUI thread: opens the port and writes its settings; false with the
  // system's reason in *error when the port cannot be opened or refuses a
  // setting. Then signals the start event.
  bool Start(const SerialTabletConfig& config, std::string* error);
  // GUI thread: the stop event (the reader closes the port).
  void Stop() { SetEvent(m_nStopEvent); }
  // Any thread: the quit event ends the reader's loop.
  void Quit() { SetEvent(m_nQuitEvent); }
  // The reader's loop: waits on all events, 5000 ms time-outs report idle.
  void Run();
  const SerialTabletConfig& TabletConfig() const { return m_Config; }
  bool IsRunning() const { return m_bRunning.load(); }

  int LnkHdlStart(void*);
  int LnkHdlStop(void*);
  int LnkHdlQuit(void*) {
    m_bQuit = true;
    return 1;
  }

 protected:
  int CommCharReceived() override;
  int EventTimeout() override;
  void OnRecord(const std::string& x, const std::string& y, int keyChar) override;

 private:
  SerialTabletConfig m_Config;
  int m_nStartEvent = -1, m_nStopEvent = -1, m_nQuitEvent = -1;
  std::atomic<bool> m_bRunning{false};
  bool m_bQuit = false;  // reader thread only
};

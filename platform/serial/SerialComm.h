#pragma once
// Serial ports for digitizer tablets: the port's settings (SerialConfig,
// the fields of the Windows device control block with text forms), the
// code texts of parity, stop bits and handshake, a ring buffer of received
// bytes, the line-error counters, the port itself and SerialComm, which
// reads into the ring buffer, queues texts to send and reports through
// hooks while its owner thread waits on its two events.
//
// Port names: "COMn" or "COMn:" open /dev/ttyS(n-1) (a leading "\\.\" is
// dropped); a path beginning with "/" is used as given. A port opens
// non-blocking, without becoming the controlling terminal, close-on-exec
// and exclusive. The read event is "the port is readable", the write event
// "the queued text is written". One thread owns a SerialComm.

#include "platform/serial/CEvents.h"

#include <cstdint>
#include <set>
#include <string>

// ---- code texts (wide text is UTF-32 here)
int GetParityCode(const wchar_t* text);
int GetStopBitCode(const wchar_t* text);
int GetHandShakeCode(const wchar_t* text);
const wchar_t* GetParityString(int code);
const wchar_t* GetStopBitString(int code);
const wchar_t* GetHandShakeString(int code);

inline constexpr int DTR_CONTROL_DISABLE = 0;
inline constexpr int DTR_CONTROL_ENABLE = 1;
inline constexpr int RTS_CONTROL_DISABLE = 0;
inline constexpr int RTS_CONTROL_ENABLE = 1;
inline constexpr int RTS_CONTROL_HANDSHAKE = 2;

// The port's settings, with the field names of the device control block.
class SerialConfig {
 public:
  SerialConfig() = default;
  void Init();

  int SetBaud(int baud);
  int GetBaud() const;
  const char* GetBaudString() const;
  int SetData(int bits);
  int GetData() const { return ByteSize; }
  const char* GetDataString() const;
  int SetParity(const wchar_t* text);
  int SetParity(int code) { return SetParity(::GetParityString(code)); }
  int SetStop(const wchar_t* text);
  int SetStop(int code) { return SetStop(::GetStopBitString(code)); }
  const wchar_t* GetParityString() const { return ::GetParityString(Parity); }
  const wchar_t* GetStopBitString() const { return ::GetStopBitString(StopBits); }
  void SetNoHandshake();
  void SetHWHandshake();
  void SetSWHandshake();
  void SetHandshake(int code);
  void SetHandshake(const wchar_t* text) { SetHandshake(GetHandShakeCode(text)); }
  // Null for a mix of settings that is none of the three.
  const wchar_t* GetHandshakeString() const;
  void ClearDCB();

  std::uint32_t DCBlength = 28;
  std::uint32_t BaudRate = 9600;
  bool fBinary = true, fParity = false, fOutxCtsFlow = false, fOutxDsrFlow = false;
  int fDtrControl = DTR_CONTROL_ENABLE;
  bool fDsrSensitivity = false, fTXContinueOnXoff = true, fOutX = false, fInX = false;
  bool fErrorChar = false, fNull = false;
  int fRtsControl = RTS_CONTROL_ENABLE;
  bool fAbortOnError = false;
  std::uint16_t XonLim = 1, XoffLim = 1;
  std::uint8_t ByteSize = 8, Parity = 0, StopBits = 0;
  char XonChar = 0x11, XoffChar = 0x13, ErrorChar = 0, EofChar = 0, EvtChar = 0;
};

// Received bytes: at most size - 1 unread. A byte that does not fit is
// refused (AddCBuffChar returns 0); unread bytes are never overwritten.
class Circularbuffer {
 public:
  explicit Circularbuffer(int size = 0) { CreateCBuff(size); }
  ~Circularbuffer() { DestroyCBuff(); }
  Circularbuffer(const Circularbuffer&) = delete;
  Circularbuffer& operator=(const Circularbuffer&) = delete;

  void CreateCBuff(int size);
  void DestroyCBuff();
  int AddCBuffChar(int c);
  int AddCBuffCharSeq(const char* text);
  // 0 to 255, -1 when empty.
  int GetCBuffChar();
  int PeekCBuffChar() const;
  int GetCBuffString(char* buffer, int size, int stop);
  void SkipCBuffUntilChar(const char* set);
  void PurgeCBuff();
  void SetCBuffTriggChar(int c) { m_nTrigger = c & 0xFF; }
  int GetCBuffTriggChar() const { return m_nTrigger; }
  int GetCBuffTriggCharCount() const { return m_nTriggerCount; }
  int GetCBuffCount() const { return m_nCount; }
  int GetCBuffFree() const { return m_nSize - m_nCount; }
  int GetCBuffSize() const { return m_nSize; }

 private:
  unsigned char* m_pData = nullptr;
  int m_nSize = 0, m_nCount = 0, m_nRead = 0, m_nWrite = 0;
  int m_nTrigger = 0, m_nTriggerCount = 0;
};

struct SerialErrorCount {
  enum { Break, Frame, DeviceNotSelected, IoError, Mode, OutOfPaper, Overrun, RxOverflow, Parity, TxFull, kCount };
  SerialErrorCount() { ClearCount(); }
  void ClearCount() {
    for (std::uint32_t& c : count) c = 0;
  }
  std::uint32_t count[kCount];
};

class SerialCommPort {
 public:
  enum { kOpen = 0, kClosed = 1, kOpenFailed = 2 };
  ~SerialCommPort() { ClosePort(); }
  bool OpenPort(const wchar_t* name);
  int ClosePort();
  bool ReOpenPort();
  static bool ExistPort(const wchar_t* name);
  bool IsPortOpen() const { return m_nFd >= 0; }
  const wchar_t* GetDeviceName() const { return m_sName.c_str(); }
  // The device path the name stands for.
  static std::string DevicePath(const wchar_t* name);
  // The system's reason when the last open failed.
  const std::string& LastError() const { return m_sError; }
  int Fd() const { return m_nFd; }

  int m_nState = kClosed;
  SerialErrorCount m_Errors;

 private:
  std::wstring m_sName;
  std::string m_sError;
  int m_nFd = -1;
};

class SerialComm : public CEvents, public LinkHdl {
 public:
  explicit SerialComm(int bufferSize);
  ~SerialComm();

  int OpenComm(const wchar_t* name);
  int CloseComm();
  int ReOpenComm();
  // The port's settings into the configuration, or the configuration onto
  // the port; false when the device refuses a setting (logged).
  bool GetCommState();
  bool SetCommState();
  void SetCommTimeout(int ms) { m_nTimeout = ms; }
  int GetCommTimeout() const { return m_nTimeout; }
  void SetMinRecCount(int n) { m_nMinRec = n < 1 ? 1 : n; }
  int GetMinRecCount() const { return m_nMinRec; }
  void StartRead();
  int ReadComm(char* buffer, int size, int stop) { return m_Buffer.GetCBuffString(buffer, size, stop); }
  int WriteComm(const char* text);
  int WriteComm(char c);
  eEvent WaitForComm();
  void PurgeCommBuffer();
  void PurgePendingEvents();
  void PurgeComm();
  void PurgeWriteBuff();

  SerialConfig& Config() { return m_Config; }
  Circularbuffer& Buffer() { return m_Buffer; }
  SerialCommPort& Port() { return m_Port; }
  bool IsWritePending() const { return m_bWritePending; }

  int LnkHdlWrite(void*) { return WriteLink(); }
  int LnkHdlRead(void*) { return ReadLink(); }

 protected:
  virtual int CommCharReceived() { return 0; }
  virtual int CommTriggerReceived() { return 0; }
  virtual int CommWriteDone() { return 0; }

 private:
  int WriteLink();
  int ReadLink();
  void DoWriteComm();
  void FixSerialErrors(bool readFailed);

  SerialCommPort m_Port;
  SerialConfig m_Config;
  Circularbuffer m_Buffer;
  int m_nBufferSize;
  int m_nMinRec = 1;
  int m_nTimeout = 500;
  CDataQueue m_WriteQueue;     // heap copies (std::string) oldest first
  std::size_t m_nWritten = 0;  // of the oldest text
  bool m_bWritePending = false;
  bool m_bReadPending = false;
  int m_nWriteEvent = -1;
  int m_nReadEvent = -1;
  std::uint32_t m_LastCounts[5] = {};  // frame, overrun, parity, brk, buf_overrun
  bool m_bHaveCounts = false;
};

// The serial devices of the machine that answer as terminals: /dev/ttyS*,
// ttyUSB* and ttyACM*, by device name.
class SerialEnumerator {
 public:
  explicit SerialEnumerator(bool fill = true);
  virtual ~SerialEnumerator() = default;
  void Fill(const std::string& folder = "/dev");
  const std::set<std::string>& Names() const { return m_Names; }

 private:
  std::set<std::string> m_Names;
};

// The kernel's arbitrary-rate interface for rates without a B constant
// (56000); false when the device refuses it.
bool VxSetSerialCustomBaud(int fd, unsigned int baud);

/*
 * Carries bytes between a non-blocking terminal device and its owner thread. Opening a port takes
 * over its line settings into the configuration, but the device changes only when SetCommState is
 * called. The owner then waits repeatedly: a readable port leads to ReadLink, which fills the ring
 * buffer and calls the receive hooks, and a finished or resumable write leads to WriteLink, which
 * advances the queue of texts. Both paths share the port, its error counters and the pending flags
 * without a lock, so they belong on one thread. Closing discards whatever is unread or unsent.
 */
#include "platform/serial/SerialComm.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <linux/serial.h>

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <string>

#include "core/base/VxLogger.h"

namespace {

// The rates SetBaud accepts and GetBaud recognises. 56000 has no case in SpeedOf and takes a
// separate path in SetCommState, so a new rate needs either a case there or such a path.
const int kBauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 56000};

// At most 199 characters, lower case, the first word.
std::wstring Normalise(const wchar_t* text) {
  std::wstring s = text ? std::wstring(text).substr(0, 199) : std::wstring();
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const auto first = s.find_first_not_of(L" \t\n\r");
  // Text of nothing but blanks comes back as it is, not empty; the callers match nothing in it and
  // fall to their defaults.
  if (first == std::wstring::npos) return s;
  const auto end = s.find_first_of(L" \t\n\r", first);
  return s.substr(first, end == std::wstring::npos ? std::wstring::npos : end - first);
}

// Compares at most three characters, so "evening" finds "even" and "1.50" finds "1.5" (index 1).
// Unknown, empty or null text gives 0, the same answer as the first table entry.
int ByFirstThree(const wchar_t* text, const wchar_t* const* table, int n) {
  const std::wstring word = Normalise(text);
  for (int i = 0; i < n; ++i)
    if (word.compare(0, 3, std::wstring(table[i]).substr(0, 3)) == 0 && !word.empty()) return i;
  return 0;
}

const wchar_t* const kParity[] = {L"none", L"odd", L"even"};
const wchar_t* const kStop[] = {L"1", L"1.5", L"2"};

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 0x80 ? static_cast<char>(c) : '?';
  return s;
}

// B0 stands for "no constant for this rate". As a real speed it would hang up the line, so
// SetCommState must refuse it before setting anything.
speed_t SpeedOf(int baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    default: return B0;
  }
}

// 56000 is skipped because SpeedOf answers B0 for it, and a port standing at B0 would otherwise be
// reported as 56000. 0 means the speed is not in the list.
int BaudOf(speed_t speed) {
  for (int baud : kBauds)
    if (baud != 56000 && SpeedOf(baud) == speed) return baud;
  return 0;
}

}  // namespace

int GetParityCode(const wchar_t* text) { return ByFirstThree(text, kParity, 3); }
int GetStopBitCode(const wchar_t* text) { return ByFirstThree(text, kStop, 3); }

// The first letter decides: "XOn XOff" is normalised to "xon" and gives 3. Codes run from 1 to 3,
// unlike the parity and stop codes, which start at 0.
int GetHandShakeCode(const wchar_t* text) {
  const std::wstring word = Normalise(text);
  if (word.empty()) return 1;
  if (word[0] == L'h') return 2;
  if (word[0] == L's' || word[0] == L'x') return 3;
  return 1;
}

const wchar_t* GetParityString(int code) { return code >= 0 && code < 3 ? kParity[code] : L"none"; }
const wchar_t* GetStopBitString(int code) { return code >= 0 && code < 3 ? kStop[code] : L"1"; }

const wchar_t* GetHandShakeString(int code) {
  switch (code) {
    case 2: return L"Hardware";
    case 3: return L"XOn XOff";
    default: return L"None";
  }
}

// ---------------------------------------------------------------------------

void SerialConfig::Init() { *this = SerialConfig(); }

// A rate outside the list leaves BaudRate as it was and returns 0.
int SerialConfig::SetBaud(int baud) {
  for (int b : kBauds)
    if (b == baud) {
      BaudRate = static_cast<std::uint32_t>(baud);
      return 1;
    }
  return 0;
}

int SerialConfig::GetBaud() const {
  for (int b : kBauds)
    if (static_cast<std::uint32_t>(b) == BaudRate) return b;
  return -1;
}

const char* SerialConfig::GetBaudString() const {
  // One text per thread, shared by all SerialConfig objects: the pointer holds until the next call
  // on the same thread.
  static thread_local std::string text;
  const int baud = GetBaud();
  if (baud < 0) return nullptr;
  text = std::to_string(baud);
  return text.c_str();
}

int SerialConfig::SetData(int bits) {
  // A value outside 4 to 8 is replaced by 8 and reported with 0: SetData(9) stores 8, and 8
  // differs from 9.
  ByteSize = static_cast<std::uint8_t>(bits >= 4 && bits <= 8 ? bits : 8);
  return ByteSize == bits ? 1 : 0;
}

const char* SerialConfig::GetDataString() const {
  static thread_local std::string text;
  text = std::to_string(ByteSize);
  return text.c_str();
}

// Needs the exact table text, unlike GetParityCode: "Odd" is refused and changes nothing. The
// overload taking a code passes through GetParityString, so an unknown code there selects "none".
int SerialConfig::SetParity(const wchar_t* text) {
  for (int i = 0; i < 3; ++i)
    if (text && std::wcscmp(text, kParity[i]) == 0) {
      Parity = static_cast<std::uint8_t>(i);
      fParity = i != 0;
      return 1;
    }
  return 0;
}

int SerialConfig::SetStop(const wchar_t* text) {
  for (int i = 0; i < 3; ++i)
    if (text && std::wcscmp(text, kStop[i]) == 0) {
      StopBits = static_cast<std::uint8_t>(i);
      return 1;
    }
  return 0;
}

// The three handshake setters write fOutX and fRtsControl in the combinations GetHandshakeString
// tests for; change them together.
void SerialConfig::SetNoHandshake() {
  fOutX = fInX = false;
  fRtsControl = RTS_CONTROL_ENABLE;
  fTXContinueOnXoff = true;
  fAbortOnError = false;
}

void SerialConfig::SetHWHandshake() {
  fOutX = fInX = false;
  fAbortOnError = false;
  fRtsControl = RTS_CONTROL_HANDSHAKE;
}

void SerialConfig::SetSWHandshake() {
  fOutX = fInX = true;
  fRtsControl = RTS_CONTROL_ENABLE;
  fAbortOnError = false;
}

// Codes other than 1 to 3 leave the settings untouched.
void SerialConfig::SetHandshake(int code) {
  if (code == 1) SetNoHandshake();
  if (code == 2) SetHWHandshake();
  if (code == 3) SetSWHandshake();
}

// Decides by output XON/XOFF and RTS alone; fInX is not looked at. XON/XOFF combined with RTS
// handshake, for example, gives null, so callers must be ready for that.
const wchar_t* SerialConfig::GetHandshakeString() const {
  if (!fOutX && fRtsControl == RTS_CONTROL_HANDSHAKE) return L"Hardware";
  if (fOutX && fRtsControl == RTS_CONTROL_ENABLE) return L"XOn XOff";
  if (!fOutX && fRtsControl == RTS_CONTROL_ENABLE) return L"None";
  return nullptr;
}

void SerialConfig::ClearDCB() { fOutxCtsFlow = fOutxDsrFlow = false; }

// ---------------------------------------------------------------------------

void Circularbuffer::CreateCBuff(int size) {
  // Unread bytes are lost on a change of size; the trigger character is kept. A size of 0 or less
  // leaves no storage.
  DestroyCBuff();
  m_nSize = size > 0 ? size : 0;
  m_pData = m_nSize ? new unsigned char[static_cast<std::size_t>(m_nSize)] : nullptr;
  PurgeCBuff();
}

void Circularbuffer::DestroyCBuff() {
  delete[] m_pData;
  m_pData = nullptr;
  m_nSize = 0;
  PurgeCBuff();
}

int Circularbuffer::AddCBuffChar(int c) {
  // One place stays free: a size of 4 holds 3 bytes. With size 0 the test is 0 >= -1, so the call
  // ends before it touches the null storage or divides by zero.
  if (m_nCount >= m_nSize - 1) return 0;
  m_pData[m_nWrite] = static_cast<unsigned char>(c);
  m_nWrite = (m_nWrite + 1) % m_nSize;
  ++m_nCount;
  if ((c & 0xFF) == m_nTrigger) ++m_nTriggerCount;
  return 1;
}

// Returns 1 only if there is still room afterwards. With size 4, "ab" gives 1, while "abc" is
// stored completely but gives 0. Bytes stored before a stop remain in the buffer.
int Circularbuffer::AddCBuffCharSeq(const char* text) {
  for (const char* p = text; p && *p; ++p) {
    if (!AddCBuffChar(static_cast<unsigned char>(*p))) return 0;
    if (m_nCount >= m_nSize - 1 && p[1] != '\0') return 0;
  }
  return m_nCount >= m_nSize - 1 ? 0 : 1;
}

int Circularbuffer::GetCBuffChar() {
  if (m_nCount == 0) return -1;
  const int c = m_pData[m_nRead];
  m_nRead = (m_nRead + 1) % m_nSize;
  --m_nCount;
  // The trigger character may be changed while bytes are unread, so more matching bytes can come
  // out than were counted; the test keeps the count from going negative.
  if (c == m_nTrigger && m_nTriggerCount > 0) --m_nTriggerCount;
  return c;
}

int Circularbuffer::PeekCBuffChar() const { return m_nCount == 0 ? -1 : m_pData[m_nRead]; }

// The stop character is consumed and copied but not counted: with "ab\r" waiting and stop 13 the
// buffer receives all three characters and the result is 2. Without a stop character it ends when
// the ring is empty or size - 1 characters are copied.
int Circularbuffer::GetCBuffString(char* buffer, int size, int stop) {
  if (!buffer || size < 2) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  int copied = 0;
  int withoutStop = 0;
  while (copied < size - 1 && m_nCount > 0) {
    const int c = GetCBuffChar();
    buffer[copied++] = static_cast<char>(c);
    if (c == (stop & 0xFF)) break;
    ++withoutStop;
  }
  buffer[copied] = '\0';
  return withoutStop;
}

void Circularbuffer::SkipCBuffUntilChar(const char* set) {
  bool stopAt[256] = {};
  for (const char* p = set; p && *p; ++p) stopAt[static_cast<unsigned char>(*p)] = true;
  // Peeks before taking, so the character found stays unread for the next call. The loop also ends
  // at a zero byte, which is left in place, and at -1 for an empty ring.
  for (int c = PeekCBuffChar(); c > 0 && !stopAt[c]; c = PeekCBuffChar()) GetCBuffChar();
}

void Circularbuffer::PurgeCBuff() { m_nRead = m_nWrite = m_nCount = m_nTriggerCount = 0; }

// ---------------------------------------------------------------------------

std::string SerialCommPort::DevicePath(const wchar_t* name) {
  std::wstring s = name ? name : L"";
  if (s.rfind(L"\\\\.\\", 0) == 0) s.erase(0, 4);
  if (!s.empty() && s[0] == L'/') return Narrow(s);
  std::wstring upper = s;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  if (!upper.empty() && upper.back() == L':') upper.pop_back();
  // The length limit allows one to four digits, so n cannot overflow. "com3:" becomes
  // "/dev/ttyS2"; "COM0" falls through to the empty string, which OpenPort treats as no port.
  if (upper.rfind(L"COM", 0) == 0 && upper.size() > 3 && upper.size() < 8) {
    int n = 0;
    for (std::size_t i = 3; i < upper.size(); ++i) {
      if (!std::iswdigit(static_cast<wint_t>(upper[i]))) return std::string();
      n = n * 10 + (upper[i] - L'0');
    }
    if (n >= 1) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return std::string();
}

// Closes the current port first, so a failed open leaves none open. The name is kept even on
// failure, which lets ReOpenPort try again. m_nState is not set to open here; SerialComm does that
// once its own setup is done.
bool SerialCommPort::OpenPort(const wchar_t* name) {
  ClosePort();
  m_sName = name ? std::wstring(name).substr(0, 49) : std::wstring();
  const std::string path = DevicePath(m_sName.c_str());
  if (path.empty()) {
    m_sError = "kein serieller Anschluss";
    return false;
  }
  m_nFd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_nFd < 0) {
    m_sError = std::strerror(errno);
    return false;
  }
  // TIOCEXCL keeps other programs out, the lock also a second opener with
  // root's rights (which TIOCEXCL lets through).
  if (!::isatty(m_nFd) || ::ioctl(m_nFd, TIOCEXCL) != 0 || ::flock(m_nFd, LOCK_EX | LOCK_NB) != 0) {
    // The reason is taken before close, which may change errno.
    m_sError = std::strerror(errno ? errno : ENOTTY);
    ::close(m_nFd);
    m_nFd = -1;
    return false;
  }
  m_sError.clear();
  return true;
}

int SerialCommPort::ClosePort() {
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  m_nState = kClosed;
  return 1;
}

bool SerialCommPort::ReOpenPort() {
  const std::wstring name = m_sName;
  return OpenPort(name.c_str());
}

// Really opens the port, with the exclusive lock, and closes it when the local object goes. A port
// already held by another SerialCommPort therefore answers false.
bool SerialCommPort::ExistPort(const wchar_t* name) {
  SerialCommPort port;
  return port.OpenPort(name);
}

// ---------------------------------------------------------------------------

SerialComm::SerialComm(int bufferSize) : m_Buffer(bufferSize), m_nBufferSize(bufferSize) {
  // The write event is added first and gets the lower index, so when both are signalled the
  // finished write is dispatched before the read.
  m_nWriteEvent = AddEvent(Link(this, &SerialComm::LnkHdlWrite));
  m_nReadEvent = AddEvent(Link(this, &SerialComm::LnkHdlRead));
}

// The queue does not own its pointers, so unsent texts must be deleted here.
SerialComm::~SerialComm() { PurgeWriteBuff(); }

int SerialComm::OpenComm(const wchar_t* name) {
  if (!m_Port.OpenPort(name)) {
    m_Port.m_nState = SerialCommPort::kOpenFailed;
    VxApplicationLogger::Log(1, "Serial port %s cannot be opened: %s", SerialCommPort::DevicePath(name).c_str(),
                             m_Port.LastError().c_str());
    return 0;
  }
  m_Buffer.PurgeCBuff();
  PurgeWriteBuff();
  m_bWritePending = m_bReadPending = false;
  m_Port.m_Errors.ClearCount();
  // The driver's counters do not start at zero with this open. Their present values become the
  // baseline: with 7 frame errors now and 9 later, FixSerialErrors adds 2.
  serial_icounter_struct counts{};
  m_bHaveCounts = ::ioctl(m_Port.Fd(), TIOCGICOUNT, &counts) == 0;
  if (m_bHaveCounts) {
    const std::uint32_t now[5] = {static_cast<std::uint32_t>(counts.frame), static_cast<std::uint32_t>(counts.overrun),
                                  static_cast<std::uint32_t>(counts.parity), static_cast<std::uint32_t>(counts.brk),
                                  static_cast<std::uint32_t>(counts.buf_overrun)};
    std::memcpy(m_LastCounts, now, sizeof now);
  }
  // Takes over rate and format from the device, then sets no handshake in the configuration alone.
  // The device keeps its own settings until SetCommState is called.
  GetCommState();
  m_Config.ClearDCB();
  m_Config.SetNoHandshake();
  WatchDescriptor(m_nReadEvent, m_Port.Fd());
  m_Port.m_nState = SerialCommPort::kOpen;
  return 1;
}

int SerialComm::CloseComm() {
  // The purge comes first because flushing needs the open descriptor. Both slots must stop
  // watching before ClosePort, or the wait would poll a closed number that another open could
  // reuse.
  if (m_Port.IsPortOpen()) PurgeComm();
  WatchDescriptor(m_nReadEvent, -1);
  WatchDescriptor(m_nWriteEvent, -1);
  m_Port.ClosePort();
  return 1;
}

int SerialComm::ReOpenComm() {
  // OpenComm resets the handshake and reads the rest from the device, so a caller wanting other
  // settings must apply them again after reopening.
  const std::wstring name = m_Port.GetDeviceName();
  CloseComm();
  return OpenComm(name.c_str());
}

bool SerialComm::GetCommState() {
  termios t{};
  if (!m_Port.IsPortOpen() || ::tcgetattr(m_Port.Fd(), &t) != 0) return false;
  // A speed outside the list leaves the previous BaudRate standing.
  if (const int baud = BaudOf(cfgetospeed(&t))) m_Config.BaudRate = static_cast<std::uint32_t>(baud);
  switch (t.c_cflag & CSIZE) {
    case CS5: m_Config.ByteSize = 5; break;
    case CS6: m_Config.ByteSize = 6; break;
    case CS7: m_Config.ByteSize = 7; break;
    default: m_Config.ByteSize = 8; break;
  }
  m_Config.Parity = static_cast<std::uint8_t>(!(t.c_cflag & PARENB) ? 0 : (t.c_cflag & PARODD) ? 1 : 2);
  m_Config.StopBits = static_cast<std::uint8_t>(t.c_cflag & CSTOPB ? 2 : 0);
  m_Config.fRtsControl = t.c_cflag & CRTSCTS ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
  m_Config.fOutX = (t.c_iflag & IXON) != 0;
  m_Config.fInX = (t.c_iflag & IXOFF) != 0;
  return true;
}

bool SerialComm::SetCommState() {
  if (!m_Port.IsPortOpen()) return false;
  termios t{};
  if (::tcgetattr(m_Port.Fd(), &t) != 0) return false;
  // Starts from the device's current settings and makes them raw, so received bytes arrive without
  // echo, line editing or translation. CLOCAL then ignores the modem lines, and CREAD enables the
  // receiver.
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  const tcflag_t sizes[] = {CS5, CS5, CS5, CS5, CS5, CS6, CS7, CS8};
  t.c_cflag |= m_Config.ByteSize >= 5 && m_Config.ByteSize <= 8 ? sizes[m_Config.ByteSize - 1] : CS8;
  if (m_Config.ByteSize < 5) VxApplicationLogger::Log(2, "Serial port: %d data bits taken as 5", m_Config.ByteSize);
  if (m_Config.Parity == 1) t.c_cflag |= PARENB | PARODD;
  if (m_Config.Parity == 2) t.c_cflag |= PARENB;
  if (m_Config.StopBits == 1) VxApplicationLogger::Log(2, "Serial port: 1.5 stop bits taken as 2");
  if (m_Config.StopBits != 0) t.c_cflag |= CSTOPB;
  if (m_Config.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (m_Config.fOutX) t.c_iflag |= IXON;
  if (m_Config.fInX) t.c_iflag |= IXOFF;
  // With both at 0 a read returns at once with what has arrived, so the owner thread does not
  // block in ReadLink.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const bool custom = m_Config.BaudRate == 56000;
  if (!custom) {
    const speed_t speed = SpeedOf(static_cast<int>(m_Config.BaudRate));
    if (speed == B0) {
      VxApplicationLogger::Log(1, "Serial port: %u baud is not offered", m_Config.BaudRate);
      return false;
    }
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
  if (::tcsetattr(m_Port.Fd(), TCSANOW, &t) != 0) {
    VxApplicationLogger::Log(1, "Serial port: the settings were refused: %s", std::strerror(errno));
    return false;
  }
  // Must follow tcsetattr: for this rate t still holds the speed read from the device, and setting
  // it afterwards could undo the custom rate.
  if (custom && !VxSetSerialCustomBaud(m_Port.Fd(), 56000)) {
    VxApplicationLogger::Log(1, "Serial port: 56000 baud refused: %s", std::strerror(errno));
    return false;
  }
  // tcsetattr succeeds when any one setting took: check them.
  termios back{};
  // Compares data bits, parity and stop bits only; rate and flow control are not checked. On a
  // false result from here the other settings may already be in force.
  if (::tcgetattr(m_Port.Fd(), &back) != 0 ||
      (back.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB)) != (t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB))) {
    VxApplicationLogger::Log(1, "Serial port: the device did not take the data bits, parity or stop bits");
    return false;
  }
  return true;
}

void SerialComm::StartRead() {
  // Only marks a read as expected; the bytes are fetched by ReadLink when the wait finds the port
  // readable.
  if (m_bReadPending || !m_Port.IsPortOpen()) return;
  m_bReadPending = true;
}

int SerialComm::ReadLink() {
  m_bReadPending = false;
  if (!m_Port.IsPortOpen()) return 0;
  const int triggersBefore = m_Buffer.GetCBuffTriggCharCount();
  char bytes[256];
  // One read per dispatch, of at most the minimum record count or 256 bytes: a count of 300 asks
  // for 256. Whatever is left keeps the port readable, so the next wait brings it.
  const int want = m_nMinRec < static_cast<int>(sizeof bytes) ? m_nMinRec : static_cast<int>(sizeof bytes);
  const ssize_t got = ::read(m_Port.Fd(), bytes, static_cast<std::size_t>(want));
  // Saved at once, because the ioctl in FixSerialErrors may overwrite errno before the checks
  // below.
  const int readError = got < 0 ? errno : 0;
  FixSerialErrors(got < 0 && readError != EAGAIN && readError != EINTR);
  // A device that went away (unplugged, the other end of a terminal closed)
  // stays readable for ever: it is no longer watched, so the owner's wait
  // does not spin; the port stays open until its owner closes it.
  if (got == 0 || readError == EIO || readError == ENXIO || readError == ENODEV) {
    VxApplicationLogger::Log(1, "Serial port %s: the device is gone",
                             SerialCommPort::DevicePath(m_Port.GetDeviceName()).c_str());
    WatchDescriptor(m_nReadEvent, -1);
    return CommCharReceived();
  }
  for (ssize_t i = 0; i < got; ++i)
    if (!m_Buffer.AddCBuffChar(static_cast<unsigned char>(bytes[i])))
      ++m_Port.m_Errors.count[SerialErrorCount::RxOverflow];
  int result = 0;
  // Called once per read, however many trigger characters the block held, and before
  // CommCharReceived.
  if (m_Buffer.GetCBuffTriggCharCount() != triggersBefore) result = CommTriggerReceived();
  StartRead();
  // Also reached when the read was interrupted or found nothing, so the hook must not assume a new
  // byte. The two results are combined bit by bit.
  return result | CommCharReceived();
}

void SerialComm::FixSerialErrors(bool readFailed) {
  SerialErrorCount& e = m_Port.m_Errors;
  bool dataError = false;
  if (readFailed) {
    ++e.count[SerialErrorCount::IoError];
    dataError = true;
  }
  serial_icounter_struct counts{};
  if (m_bHaveCounts && ::ioctl(m_Port.Fd(), TIOCGICOUNT, &counts) == 0) {
    // The order must match kinds and m_LastCounts, here and in OpenComm, since one index serves
    // all three.
    const std::uint32_t now[5] = {static_cast<std::uint32_t>(counts.frame), static_cast<std::uint32_t>(counts.overrun),
                                  static_cast<std::uint32_t>(counts.parity), static_cast<std::uint32_t>(counts.brk),
                                  static_cast<std::uint32_t>(counts.buf_overrun)};
    const int kinds[5] = {SerialErrorCount::Frame, SerialErrorCount::Overrun, SerialErrorCount::Parity,
                          SerialErrorCount::Break, SerialErrorCount::RxOverflow};
    for (int i = 0; i < 5; ++i) {
      if (now[i] == m_LastCounts[i]) continue;
      // The unsigned difference stays right when a driver counter wraps. Overruns of the driver's
      // buffer join the same total as bytes refused by the ring.
      e.count[kinds[i]] += now[i] - m_LastCounts[i];
      if (kinds[i] != SerialErrorCount::Break) dataError = true;
      m_LastCounts[i] = now[i];
    }
  }
  // Flushes the driver's input and output after a data error; a break alone does not cause this.
  // Bytes already in the ring stay.
  if (dataError) PurgeCommBuffer();
}

int SerialComm::WriteComm(const char* text) {
  if (!text) return 0;
  // Queues a copy, so the caller may reuse its text at once. The copy is deleted by WriteLink or
  // PurgeWriteBuff. The result 1 means accepted, not sent: with the port closed, DoWriteComm
  // discards the queue.
  m_WriteQueue.AddData(new std::string(text));
  DoWriteComm();
  return 1;
}

int SerialComm::WriteComm(char c) {
  if (c == '\0') return 0;
  const char text[2] = {c, '\0'};
  return WriteComm(text);
}

void SerialComm::DoWriteComm() {
  // One text is under way at a time; later ones wait until WriteLink clears the flag.
  if (m_bWritePending || m_WriteQueue.Count() == 0) return;
  if (!m_Port.IsPortOpen()) {
    PurgeComm();
    return;
  }
  auto* text = static_cast<std::string*>(m_WriteQueue.PeekData());
  // m_nWritten lets a text go out in pieces: if the port takes 6 of 10 bytes, the slot waits until
  // it is writable, and WriteLink calls back here to send the other 4.
  while (m_nWritten < text->size()) {
    const ssize_t n = ::write(m_Port.Fd(), text->data() + m_nWritten, text->size() - m_nWritten);
    if (n > 0) {
      m_nWritten += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      ++m_Port.m_Errors.count[SerialErrorCount::IoError];
      // Counting a failed text as fully written lets WriteLink remove it and go on to the next.
      m_nWritten = text->size();  // dropped
      break;
    }
    // The port takes no more now: the write event follows its readiness.
    m_bWritePending = true;
    WatchDescriptor(m_nWriteEvent, m_Port.Fd(), true);
    return;
  }
  m_bWritePending = true;
  // Completion goes through the event even when everything was written at once, so CommWriteDone
  // runs from the owner's wait and not inside WriteComm.
  SetEvent(m_nWriteEvent);
}

int SerialComm::WriteLink() {
  // Watching must end first, as a port with room would signal again and again. The flag must be
  // cleared before DoWriteComm, which otherwise returns at once.
  WatchDescriptor(m_nWriteEvent, -1);
  m_bWritePending = false;
  auto* text = static_cast<std::string*>(m_WriteQueue.PeekData());
  if (text && m_nWritten < text->size()) {  // the port took the rest
    DoWriteComm();
    return 0;
  }
  if (text) {
    delete static_cast<std::string*>(m_WriteQueue.GetData());
    m_nWritten = 0;
  }
  // CommWriteDone waits for an empty queue: three texts queued together bring one call, after the
  // last.
  if (m_WriteQueue.Count() > 0) {
    DoWriteComm();
    return 0;
  }
  return CommWriteDone();
}

CEvents::eEvent SerialComm::WaitForComm() { return WaitForSomeObjects(m_nReadEvent, m_nTimeout); }

// Empties the driver's queues only; the ring buffer and the texts waiting in m_WriteQueue stay.
void SerialComm::PurgeCommBuffer() {
  if (m_Port.IsPortOpen()) ::tcflush(m_Port.Fd(), TCIOFLUSH);
}

void SerialComm::PurgePendingEvents() {
  m_bWritePending = m_bReadPending = false;
  WatchDescriptor(m_nWriteEvent, -1);
  // Takes back a completion already signalled, which would otherwise be dispatched after the
  // purge. The read slot goes on watching the port.
  ResetEvent(m_nWriteEvent);
}

void SerialComm::PurgeComm() {
  PurgeCommBuffer();
  PurgePendingEvents();
  m_Buffer.PurgeCBuff();
  PurgeWriteBuff();
}

void SerialComm::PurgeWriteBuff() {
  while (m_WriteQueue.Count() > 0) delete static_cast<std::string*>(m_WriteQueue.GetData());
  // The offset belongs to the oldest text; left standing, it would cut the start off the next one
  // queued.
  m_nWritten = 0;
}

// ---------------------------------------------------------------------------

SerialEnumerator::SerialEnumerator(bool fill) {
  if (fill) Fill();
}

// Rebuilds the list from nothing; a folder that cannot be opened leaves it empty. Names sort as
// text, so ttyS10 comes before ttyS2.
void SerialEnumerator::Fill(const std::string& folder) {
  m_Names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("ttyS", 0) != 0 && name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0) continue;
    const std::string path = folder + "/" + name;
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // A device that refuses to open is left out, including one another program holds exclusively.
    if (fd < 0) continue;
    termios t{};
    // A device node may exist with no hardware behind it; asking for the terminal settings sorts
    // those out.
    if (::tcgetattr(fd, &t) == 0) m_Names.insert(path);
    ::close(fd);
  }
  ::closedir(dir);
}

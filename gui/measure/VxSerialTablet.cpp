/*
 * Turns the characters of a serial tablet into positions and key numbers. A description from the
 * registry supplies the port settings, the init string and the mask; Start opens the port on the
 * GUI thread and signals the reader, which sends the init string and begins to read. From then on
 * received characters pass through CommCharReceived and Feed to OnRecord, which scales nothing but
 * decodes the key, and TakePosition hands changes to the receiver. Start, Stop and Quit only
 * signal events for the reader's loop in Run, so the receiver has to cope with calls from that
 * thread.
 */
#include "gui/measure/VxSerialTablet.h"

#include "core/base/VxLogger.h"
#include "gui/common/VxSettingsKey.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// Atomic because the GUI thread switches it while the reader thread tests it for each changed
// position.
std::atomic<int> g_nVxTabletMouseMode{1};

namespace {

// Set through SetScreenSize and read on the reader thread in PointerX and PointerY.
std::atomic<int> g_nScreenWidth{640};
std::atomic<int> g_nScreenHeight{480};

const char* const kTabletsKey = "Software\\Norbel AG Kalderoptik\\VEXAMETRIC 10 Lumo\\Settings\\Digitizer Tablets";

// The descriptions are numbered from 1 under kVexaSettingsKey, whereas their count and the chosen
// index are kept under kTabletsKey.
std::string DescriptionKey(int number) {
  char key[200];
  std::snprintf(key, sizeof key, "%s\\%s%d", kVexaSettingsKey, "Serial Digitizer", number);
  return key;
}

// Widens byte by byte without decoding, which is right for ASCII names such as those of ports.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

// ---------------------------------------------------------------------------
// Descriptions

void SerialTabletConfig::ReadFromRegistry(const std::string& key) {
  const VxSettingsKey k(key.c_str());
  String text;
  const auto readText = [&](const char* name, std::string& value) {
    // Read into a temporary, so that a failed read leaves the default in value untouched.
    std::string stored;
    if (k.ReadText(name, stored)) value = stored;
  };
  readText("Name", m_sName);
  readText("Init", m_sInit);
  readText("Mask", m_sMask);
  k.Read("Length", m_dLength);
  k.Read("Width", m_dWidth);
  k.Read("Keys", m_nKeys);
  k.Read("NoKeyPressedCode", m_nNoKeyCode);
  k.Read("FirstKeyCode", m_nFirstKeyCode);
  readText("Port", m_sPort);
  k.Read("Baud", m_nBaud);
  k.Read("Data", m_nData);
  k.Read("Stop", m_nStop);
  k.Read("Parity", m_nParity);
  k.Read("Handshake", m_nHandshake);
}

void SerialTabletConfig::WriteToRegistry(const std::string& key) const {
  const VxSettingsKey k(key.c_str());
  k.Write("Name", String(m_sName.c_str()));
  k.Write("Init", String(m_sInit.c_str()));
  k.Write("Mask", String(m_sMask.c_str()));
  k.Write("Length", m_dLength);
  k.Write("Width", m_dWidth);
  k.Write("Keys", m_nKeys);
  k.Write("NoKeyPressedCode", m_nNoKeyCode);
  k.Write("FirstKeyCode", m_nFirstKeyCode);
  k.Write("Port", String(m_sPort.c_str()));
  k.Write("Baud", m_nBaud);
  k.Write("Data", m_nData);
  k.Write("Stop", m_nStop);
  k.Write("Parity", m_nParity);
  k.Write("Handshake", m_nHandshake);
}

std::vector<SerialTabletConfig> SerialTabletConfigList::BuiltIns() {
  // Port, baud rate, data bits, stop bits, parity and key count stay at the defaults of
  // SerialTabletConfig.
  const auto make = [](const char* name, const char* init, const char* mask, double length, double width, int handshake,
                       int noKey, int firstKey) {
    SerialTabletConfig c;
    c.m_sName = name;
    c.m_sInit = init;
    c.m_sMask = mask;
    c.m_dLength = length;
    c.m_dWidth = width;
    c.m_nHandshake = handshake;
    c.m_nNoKeyCode = noKey;
    c.m_nFirstKeyCode = firstKey;
    return c;
  };
  return {
      make("Calcomp 2500", R"(\e%V9\r\e%C1N81\r\e%^5\r\e%L0\r\e%R\r\e%JM100,0\r\e%W10\r)", R"(X@Y@@b\r)", 46000, 31000,
           2, 85, 48),
      make("Altek Lite Line A2", R"(B0\rF19\rD6\rM8\rR4\rS2\rU0,0\r)", R"(@@@bXY\l\r)", 61400, 45000, 2, 85, 48),
      make("Aristo Grid DIN A2", "H;I;DELAY 10;MM;FULL;MC;DEC;NFLAG;XDEL ,; YDEL ,;SDEL M;KALPHA;KDOWN;H;V;",
           R"(b@X@Y\r)", 128514, 60944, 1, 32, 65),
  };
}

void SerialTabletConfigList::ReadFromRegistry() {
  const VxSettingsKey tablets(kTabletsKey);
  int count = 0;
  tablets.Read("Serial Digitizer", count);
  // Cleared before reading, so a missing value means that none is chosen instead of keeping an
  // earlier index.
  m_nActive = 0;
  m_nWintab = 0;
  tablets.Read("Aktual Serial Digitizer", m_nActive);
  tablets.Read("Wintab Digitizer", m_nWintab);
  // With no stored count the present entries stay, and just the missing built-in ones are added
  // below.
  if (count > 0) {
    clear();
    for (int n = 1; n <= count && n <= 1000; ++n) {
      SerialTabletConfig c;
      c.ReadFromRegistry(DescriptionKey(n));
      push_back(c);
    }
  }
  // Appended at the end, so the 1-based numbers of the stored descriptions, and with them
  // m_nActive, keep their meaning.
  for (const SerialTabletConfig& builtIn : BuiltIns())
    if (FindName(builtIn.m_sName) == 0) push_back(builtIn);
}

void SerialTabletConfigList::WriteToRegistry() const {
  const VxSettingsKey tablets(kTabletsKey);
  // Reading goes by this count, so sub-keys left from a longer list are ignored.
  tablets.Write("Serial Digitizer", static_cast<int>(size()));
  tablets.Write("Aktual Serial Digitizer", m_nActive);
  tablets.Write("Wintab Digitizer", m_nWintab);
  for (std::size_t i = 0; i < size(); ++i) (*this)[i].WriteToRegistry(DescriptionKey(static_cast<int>(i) + 1));
}

// The pointer leads into the vector: it is invalid once the list is read again or grows, so fetch
// it anew after such a change.
SerialTabletConfig* SerialTabletConfigList::Active() {
  if (m_nActive < 1 || static_cast<std::size_t>(m_nActive) > size()) return nullptr;
  return &(*this)[static_cast<std::size_t>(m_nActive) - 1];
}

int SerialTabletConfigList::FindName(const std::string& name) const {
  for (std::size_t i = 0; i < size(); ++i)
    if ((*this)[i].m_sName == name) return static_cast<int>(i) + 1;
  return 0;
}

// ---------------------------------------------------------------------------
// Escapes and records

std::string VxTranslateTabletInit(const std::string& init) {
  std::string out;
  for (std::size_t i = 0; i < init.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (init[i] != '\\' || i + 1 >= init.size()) {
      out += init[i];
      continue;
    }
    // Steps over the escaped character, so that both characters count as one: "\e%R\r" becomes
    // escape, %, R, carriage return.
    const char c = init[++i];
    switch (c) {
      case 'r': out += '\r'; break;
      case 'e': out += '\x1b'; break;
      case 'l': out += '\x0b'; break;
      case '0': out += ' '; break;
      case 'p': break;
      default: out += '\\'; out += c;
    }
  }
  return out;
}

std::string VxTranslateTabletMask(const std::string& mask) {
  std::string out;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '\\' || i + 1 >= mask.size()) {
      out += mask[i];
      continue;
    }
    const char c = mask[++i];
    out += c == 'l' ? '\x0b' : c == 'r' ? '\r' : c;
  }
  return out;
}

void SerialInterpreter::SetMask(const std::string& translatedMask) {
  m_sMask = translatedMask;
  // The last character of the translated mask also ends a record early. An untranslated mask would
  // give the letter r here instead of the carriage return.
  m_cTerminator = m_sMask.empty() ? '\0' : m_sMask.back();
  Reset();
}

void SerialInterpreter::Reset() {
  m_sX.clear();
  m_sY.clear();
  m_nKeyChar = -1;
  m_nPos = 0;
}

// Moves along the mask by at most one place per character. With the mask XYb\r the input 12,34,0
// and a carriage return gives x "12", y "34" and key character 48: each comma ends a number, b
// takes the 0, and the return completes the record.
void SerialInterpreter::Feed(unsigned char c) {
  bool complete = m_nPos >= m_sMask.size();
  if (!complete) {
    const char m = m_sMask[m_nPos];
    const bool digit = std::isdigit(c) != 0;
    switch (m) {
      case '\x0b':
      case '\r':
        // Letters and digits are swallowed here until a separator comes, so surplus characters at
        // the end of a record do no harm to the next one.
        if (!std::isalnum(c)) ++m_nPos;
        break;
      case 'X':
      case 'Y': {
        std::string& digits = m == 'X' ? m_sX : m_sY;
        // A capital X or Y takes a number of any length: non-digits before it are skipped, and the
        // first one after it is consumed as its end.
        if (digit)
          digits += static_cast<char>(c);
        else if (!digits.empty())
          ++m_nPos;
        break;
      }
      case 'x':
      case 'y':
        // A small x or y stands for exactly one character, so a fixed-width number needs one per
        // place; a non-digit uses up its place without being stored.
        if (digit) (m == 'x' ? m_sX : m_sY) += static_cast<char>(c);
        ++m_nPos;
        break;
      case 'b':
      case 'B':
        m_nKeyChar = c;
        ++m_nPos;
        break;
      default: ++m_nPos;
    }
    // The terminator completes the record even when the mask is not used up. A shortened record
    // thus goes out with what was gathered, and the next one starts at the beginning of the mask.
    complete = m_nPos >= m_sMask.size() || (m_cTerminator != '\0' && c == static_cast<unsigned char>(m_cTerminator));
  }
  if (!complete) return;
  // Copied because Reset clears the members; resetting before the call leaves the interpreter
  // ready for the next record whatever OnRecord does.
  const std::string x = m_sX, y = m_sY;
  const int key = m_nKeyChar;
  Reset();
  OnRecord(x, y, key);
}

// ---------------------------------------------------------------------------
// Driver

void TabletDriver::SetScreenSize(int width, int height) {
  // The two sizes are valid only together: one that is not positive brings back 640 x 480 for
  // both.
  g_nScreenWidth = width > 0 && height > 0 ? width : 640;
  g_nScreenHeight = width > 0 && height > 0 ? height : 480;
}

// Cut to whole pixels before the factor 5: on a screen 640 wide with length 46000, x 23000 gives
// 320 and returns 1600. SetRanges keeps the divisor above zero.
int TabletDriver::PointerX(double x) const { return static_cast<int>(g_nScreenWidth * x / m_dLength) * 5; }
int TabletDriver::PointerY(double y) const { return static_cast<int>(g_nScreenHeight * y / m_dWidth) * 5; }

void TabletDriver::TakePosition(double x, double y, int key) {
  // m_bHaveLast lets the first record through even if it equals the initial values. An idle report
  // does not clear it, so an unchanged position stays silent after a pause too.
  if (m_bHaveLast && x == m_dX && y == m_dY && key == m_nKey) return;
  m_bHaveLast = true;
  m_dX = x;
  m_dY = y;
  m_nKey = key;
  m_nState = TabletData::kPosition;
  if (m_pReceiver) m_pReceiver->TabletRecord(new TabletData{m_nState, m_nKey, m_dX, m_dY});
  if (g_nVxTabletMouseMode.load() && m_pReceiver) {
    // Even keys press the left button and odd ones the right; -1, no key, releases.
    const int buttons = key < 0 ? 0 : (key % 2 == 0 ? 1 : 2);
    m_pReceiver->TabletPointer(PointerX(x), PointerY(y), buttons);
  }
}

// Not filtered for repeats: each time-out sends a record with the last key and position.
void TabletDriver::ReportIdle() {
  m_nState = TabletData::kIdle;
  if (m_pReceiver) m_pReceiver->TabletRecord(new TabletData{m_nState, m_nKey, m_dX, m_dY});
}

SerialTabletDriver::SerialTabletDriver() : SerialComm(1000) {
  m_nStartEvent = AddEvent(Link(this, &SerialTabletDriver::LnkHdlStart));
  m_nStopEvent = AddEvent(Link(this, &SerialTabletDriver::LnkHdlStop));
  m_nQuitEvent = AddEvent(Link(this, &SerialTabletDriver::LnkHdlQuit));
}

bool SerialTabletDriver::Start(const SerialTabletConfig& config, std::string* error) {
  // A name starting with a slash is taken as a device path; others get the Windows device prefix,
  // which ports from COM10 upwards need.
  const std::wstring port = Wide(config.m_sPort.rfind('/', 0) == 0 ? config.m_sPort : "\\\\.\\" + config.m_sPort);
  if (!OpenComm(port.c_str())) {
    if (error) *error = Port().LastError();
    return false;
  }
  SerialConfig& c = SerialComm::Config();
  c.SetBaud(config.m_nBaud);
  c.SetData(config.m_nData);
  c.SetStop(GetStopBitString(config.m_nStop));
  c.SetParity(GetParityString(config.m_nParity));
  c.SetHandshake(config.m_nHandshake);
  if (!SetCommState()) {
    if (error) *error = "die Schnittstelle nimmt die Einstellungen nicht an";
    // Closed again so that a refused setting leaves no open port behind.
    CloseComm();
    return false;
  }
  // Stored before the start event is signalled, because LnkHdlStart reads the mask and the init
  // string from it on the reader thread.
  m_Config = config;
  SetRanges(config.m_dLength, config.m_dWidth);
  m_bRunning = true;
  SetEvent(m_nStartEvent);
  return true;
}

int SerialTabletDriver::LnkHdlStart(void*) {
  SetMinRecCount(10);
  // The mask is in place before the tablet is initialised and reading starts, so the first
  // characters already meet the right one.
  SetMask(VxTranslateTabletMask(m_Config.m_sMask));
  for (char c : VxTranslateTabletInit(m_Config.m_sInit)) WriteComm(c);
  StartRead();
  return 0;
}

int SerialTabletDriver::LnkHdlStop(void*) {
  CloseComm();
  m_bRunning = false;
  return 0;
}

void SerialTabletDriver::Run() {
  // A handler that returns non-zero ends one wait; only the quit event or
  // a failed wait ends the loop.
  while (!m_bQuit) {
    // LnkHdlQuit sets m_bQuit and returns 1, which ends this wait and lets the loop condition see
    // the flag; start and stop return 0.
    const eEvent e = WaitForMultipleObjects(5000);
    if (e == kFailed || e == kNothing) return;
  }
}

int SerialTabletDriver::CommCharReceived() {
  // Empties the buffer at one go; a negative value means that nothing is left.
  for (int c = Buffer().GetCBuffChar(); c >= 0; c = Buffer().GetCBuffChar()) Feed(static_cast<unsigned char>(c));
  return 0;
}

int SerialTabletDriver::EventTimeout() {
  ReportIdle();
  return 0;
}

void SerialTabletDriver::OnRecord(const std::string& x, const std::string& y, int keyChar) {
  const double dx = x.empty() ? 0 : std::strtod(x.c_str(), nullptr);
  const double dy = y.empty() ? 0 : std::strtod(y.c_str(), nullptr);
  // The no-key code is tested first, as the subtraction would turn it into a key number. With
  // first code 65 and no-key code 32, character 66 is key 1 and a blank is -1.
  const int key = keyChar == m_Config.m_nNoKeyCode ? -1 : std::abs(keyChar - m_Config.m_nFirstKeyCode);
  TakePosition(dx, dy, key);
}

/*
 * Turns the words of the command line into a record of flags, file names and orientation values.
 * ParseCommandLine filters out Qt's own options, ParseWord tells switches from values by their
 * prefix, and ParseParam either sets a flag or arms a value switch whose value TakeValue stores
 * when it arrives. The state carried from word to word is m_Pending, so the order of the words
 * matters. Errors do not stop the parse; they are kept for the caller, and FinishParse has to
 * follow the last word to catch a switch left without its value.
 */
#include "gui/framework/cmdline/CVexaCommandLineInfo.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which the bytes of a UTF-8 umlaut are where char is signed.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Must match the names ParseParam compares, in lower case. The list decides only about "/name": a
// switch missing here would still work as "-name", but "/name" would be taken as a value.
const char* const kSwitchWords[] = {"?",          "help",    "orienttarget", "autoorient", "calibcamera",
                                    "coofile",    "command", "imagefiles",   "outfile",    "quit",
                                    "noerror",    "cpu",     "density",      "startimo",   "nofastcheck",
                                    "pixelerror", "nogps",   "grid",         "repeatuntil"};

// Options of QApplication (and its platform plug-ins) that take a value,
// and those that stand alone. Qt accepts them with one or two dashes.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",     "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display",    "name",
    "title",       "geometry",           "style",         "stylesheet", "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "visual"};

bool InList(const std::string& name, const char* const* begin, const char* const* end) {
  return std::any_of(begin, end, [&](const char* word) { return name == word; });
}

// The name of a Qt option (without dashes and "=value"), or empty.
std::string QtOptionName(const std::string& word) {
  if (word.size() < 2 || word[0] != '-') return {};
  std::string name = word.substr(word[1] == '-' ? 2 : 1);
  // Without "=" find gives npos and the whole name stays. "--style=fusion" loses two dashes, then
  // everything from "=", and leaves "style".
  name = name.substr(0, name.find('='));
  if (InList(name, std::begin(kQtValueOptions), std::end(kQtValueOptions)) ||
      InList(name, std::begin(kQtFlagOptions), std::end(kQtFlagOptions)))
    return name;
  return {};
}

bool IsProjectName(const std::string& value) {
  const std::string lower = Lower(value);
  auto endsWith = [&](const char* tail) {
    const size_t n = std::strlen(tail);
    // The strict comparison demands something before the ending, so ".pro" alone is refused while
    // "Haus.PRO" passes.
    return lower.size() > n && lower.compare(lower.size() - n, n, tail) == 0;
  };
  return endsWith(".pro") || endsWith(".xml");
}

}  // namespace

int VxCmdLineToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap lies one above INT_MAX so that a negated value can still reach INT_MIN:
    // "-2147483648" stays exact, "2147483648" is clamped to 2147483647 at the end.
    if (value > static_cast<long long>(INT_MAX) + 1)
      value = static_cast<long long>(INT_MAX) + 1;  // saturated; more digits change nothing
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double VxCmdLineToDouble(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string number = text.substr(i);
  // std::from_chars accepts a leading minus but neither a plus nor blanks, so both are removed
  // first.
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  std::replace(number.begin(), number.end(), ',', '.');
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number outside the range of double also reports an error and gives 0. Trailing text does
  // not: "2,5px" is 2.5.
  return result.ec == std::errc() ? value : 0.0;
}

bool CVexaCommandLineInfo::IsSwitchWord(const std::string& name) {
  return InList(Lower(name), std::begin(kSwitchWords), std::end(kSwitchWords));
}

void CVexaCommandLineInfo::ParseCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i] ? argv[i] : "";
    // Tested before ParseWord, so Qt's options cause no unknown-switch warning and leave a pending
    // switch untouched: in "-outfile -platform offscreen a.pro" the outfile is a.pro.
    const std::string qtName = QtOptionName(word);
    if (!qtName.empty()) {
      const bool takesValue = InList(qtName, std::begin(kQtValueOptions), std::end(kQtValueOptions));
      std::string value;
      // With "=" the value is inside the word; otherwise ++i steps over the next word so that it
      // is not parsed as a project name.
      if (takesValue && word.find('=') != std::string::npos)
        value = word.substr(word.find('=') + 1);
      else if (takesValue && i + 1 < argc)
        value = argv[++i] ? argv[i] : "";
      if (qtName == "platform") m_QtPlatform = value;
      continue;
    }
    ParseWord(word, i + 1 == argc);
  }
}

void CVexaCommandLineInfo::ParseWord(const std::string& word, bool last) {
  m_CurrentWord = word;
  // The length checks settle the bare prefixes: "--" falls through to the next branch and is
  // reported as an unknown switch, while "-" alone is a value.
  if (word.size() > 2 && word.compare(0, 2, "--") == 0)
    ParseParam(word.c_str() + 2, true, last);
  else if (word.size() > 1 && word[0] == '-')
    ParseParam(word.c_str() + 1, true, last);
  else if (word.size() > 1 && word[0] == '/' && IsSwitchWord(word.substr(1)))
    ParseParam(word.c_str() + 1, true, last);
  else
    ParseParam(word.c_str(), false, last);
  m_CurrentWord.clear();
}

void CVexaCommandLineInfo::ParseValueWord(const std::string& word, bool last) {
  // Kept only for messages, which then show the word as typed; it is cleared afterwards so that a
  // direct ParseParam call builds its own "-name".
  m_CurrentWord = word;
  ParseParam(word.c_str(), false, last);
  m_CurrentWord.clear();
}

void CVexaCommandLineInfo::ParseParam(const char* param, bool isSwitch, bool /*last*/) {
  const std::string text = param ? param : "";
  const std::string written = !m_CurrentWord.empty() ? m_CurrentWord : isSwitch ? "-" + text : text;
  if (!isSwitch) {
    TakeValue(text);
    return;
  }
  const std::string name = Lower(text);
  if (name == "?" || name == "help") {
    m_bHelp = true;
  } else if (name == "orienttarget") {
    m_bOrientTarget = true;
    // Stored a second time because the orientation hook of a batch run receives only
    // m_AutoOrientParam.
    m_AutoOrientParam.m_bOrientTarget = 1;
  } else if (name == "autoorient") {
    m_bAutoOrient = true;
  } else if (name == "calibcamera") {
    m_bCalibCamera = true;
  } else if (name == "coofile") {
    SetPending(written, Pending::CooFile);
  } else if (name == "command") {
    SetPending(written, Pending::Command);
  } else if (name == "imagefiles") {
    SetPending(written, Pending::ImageFiles);
  } else if (name == "outfile") {
    SetPending(written, Pending::OutFile);
  } else if (name == "quit") {
    m_bQuit = true;
  } else if (name == "noerror") {
    m_bShowErrors = false;
  } else if (name == "cpu") {
    SetPending(written, Pending::Cpu);
  } else if (name == "density") {
    SetPending(written, Pending::Density);
  } else if (name == "startimo") {
    SetPending(written, Pending::StartImo);
  } else if (name == "nofastcheck") {
    m_AutoOrientParam.m_bFastCheck = false;
  } else if (name == "pixelerror") {
    SetPending(written, Pending::PixelError);
  } else if (name == "nogps") {
    m_AutoOrientParam.m_bNoGPS = true;
  } else if (name == "grid") {
    SetPending(written, Pending::Grid);
  } else if (name == "repeatuntil") {
    SetPending(written, Pending::RepeatUntil);
  } else {
    // An option file from another installation may carry switches this
    // program does not know: the batch runs all the same, and the warning
    // shows a mistyped one. A pending value switch stays in force.
    m_Warnings.push_back("Vx10: unknown switch " + written + " ignored");
  }
}

void CVexaCommandLineInfo::TakeValue(const std::string& value) {
  const Pending pending = m_Pending;
  if (pending != Pending::None) m_bPendingTookValue = true;
  // In "-imagefiles a.jpg b.jpg -outfile x.pro y.pro" both images are appended, x.pro becomes the
  // outfile and clears m_Pending, and y.pro is then the project. A plain flag such as -quit leaves
  // m_Pending alone, so images may continue after it.
  if (pending != Pending::ImageFiles) m_Pending = Pending::None;
  switch (pending) {
    case Pending::OutFile:
      m_OutFile = value;
      m_bBatch = true;
      break;
    case Pending::CooFile:
      m_CooFile = value;
      m_bBatch = true;
      break;
    // Option files accumulate like images, whereas for the single-valued switches the last value
    // wins. The values of command, grid and repeatuntil do not set m_bBatch.
    case Pending::Command: m_CommandFiles.push_back(value); break;
    case Pending::ImageFiles:
      m_ImageFiles.push_back(value);
      m_bBatch = true;
      break;
    case Pending::Cpu:
      m_AutoOrientParam.m_NbrCPU = VxCmdLineToInt(value);
      m_bBatch = true;
      break;
    case Pending::Density:
      m_AutoOrientParam.m_CloudDensity = VxCmdLineToInt(value);
      m_bBatch = true;
      break;
    case Pending::StartImo:
      m_AutoOrientParam.m_StartImo = VxCmdLineToInt(value);
      m_bBatch = true;
      break;
    case Pending::PixelError:
      m_AutoOrientParam.m_PixelError = VxCmdLineToDouble(value);
      m_bBatch = true;
      break;
    case Pending::Grid: m_AutoOrientParam.m_GridFile = value; break;
    case Pending::RepeatUntil: m_AutoOrientParam.m_RepeatUntil = VxCmdLineToInt(value); break;
    case Pending::None:
      // The project to open; only project files, so that a stray image name
      // does not end up opened as a project.
      if (!IsProjectName(value))
        Fail("Vx10: not a project file: " + value + " (see -help)");
      else if (!m_strFileName.empty())
        Fail("Vx10: more than one project file: " + m_strFileName + ", " + value + " (see -help)");
      else
        m_strFileName = value;
      break;
  }
}

void CVexaCommandLineInfo::SetPending(const std::string& written, Pending pending) {
  // Two value switches in a row, as in "-outfile -coofile a.txt", are an error for the first one;
  // the second still takes the value. An imagefiles switch that has had a value may be replaced
  // freely.
  if (m_Pending != Pending::None && !m_bPendingTookValue)
    Fail("Vx10: switch " + m_PendingWord + " needs a value (see -help)");
  m_Pending = pending;
  m_PendingWord = written;
  m_bPendingTookValue = false;
}

void CVexaCommandLineInfo::FinishParse() {
  // SetPending notices a missing value only when another value switch follows, so one at the very
  // end is caught here.
  if (m_Pending != Pending::None && !m_bPendingTookValue)
    Fail("Vx10: switch " + m_PendingWord + " needs a value (see -help)");
  // Calibrating is part of the orientation by targets; alone it would do nothing.
  if (m_bCalibCamera && !m_bOrientTarget) Fail("Vx10: -calibcamera needs -orienttarget (see -help)");
}

void CVexaCommandLineInfo::MakePathsAbsolute() {
  const auto absolute = [](std::string& path) {
    std::error_code error;
    // An empty name has to stay empty, since the batch run reads it as "not given".
    if (path.empty()) return;
    // The file need not exist, so patterns such as "*.jpg" get their folder too. If the call
    // fails, the name stays as written.
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error) path = full.string();
  };
  absolute(m_OutFile);
  absolute(m_CooFile);
  absolute(m_AutoOrientParam.m_GridFile);
  absolute(m_strFileName);
  for (std::string& file : m_ImageFiles) absolute(file);
}

void CVexaCommandLineInfo::Fail(const std::string& text) {
  if (m_SyntaxError.empty()) m_SyntaxError = text;
}

#pragma once
// The groups of a drawing exchange file read as values for the reader of
// drawings: objects collected group by group, numbers, handles and texts
// checked (a bad one fails with the line), texts decoded to UTF-8 (the code
// page of files before release 2007, "^J" control characters, "\\U+XXXX"
// escapes). The first failure is kept: "DXF-Fehler in Zeile N: reason".

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cadhost/arx/AcArray.h"
#include "cadhost/arx/acge.h"
#include "cadhost/dxf/DxfTokenizer.h"

namespace cadhost::dxf {

// Text values of files before release 2007: from the drawing's code page
// to UTF-8.
class CodePage {
 public:
  CodePage() = default;
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;
  ~CodePage();
  // "ANSI_1252" and the like; false for a code page this system cannot read.
  bool open(std::string_view name);
  bool convert(std::string_view in, std::string& out) const;

 private:
  void* mConverter = nullptr;
};

// The groups of one object of the file (from its type group to the next
// type group), views into the text.
class Groups {
 public:
  std::vector<DxfGroup> list;

  const DxfGroup* find(int code) const;
  std::string_view text(int code) const;
};

class DxfGroupReader {
 public:
  explicit DxfGroupReader(std::string_view text) noexcept : mTokens(text) {}

 protected:
  // Keeps the first failure; always false.
  bool fail(std::string reason, int line = 0);
  std::string errorText() const;

  // The next group; a broken pair or the end of the text fails.
  bool next(DxfGroup& g);
  // The groups up to the next type group (0), which stays unread.
  bool collect(const DxfGroup& head, Groups& groups);
  // Passes over the groups up to the next type group.
  bool skipGroups();
  // Calls handle(groups) for each object up to the end marker (a type
  // group); the marker's own groups stay unread.
  template <class F>
  bool eachObjectUntil(std::string_view end, F handle) {
    DxfGroup g;
    Groups gs;
    while (next(g)) {
      if (g.code != 0) return fail("Gruppe 0 erwartet", g.line);
      if (g.value == end) return true;
      if (g.value == "EOF" || (end != "ENDSEC" && g.value == "ENDSEC"))
        return fail(std::string(end) + " fehlt", g.line);
      if (!collect(g, gs) || !handle(gs)) return false;
    }
    return false;
  }

  // The release ($ACADVER) and code page ($DWGCODEPAGE) of the file.
  std::string mVersion, mCodePageName;
  bool beforeRelease2007() const { return !mVersion.empty() && mVersion < "AC1021"; }
  bool openCodePage(const DxfGroup& g);
  // A text value as UTF-8: decoded by the code page in older files, "^J"
  // control characters and "\\U+XXXX" escapes replaced.
  bool decode(const DxfGroup& g, std::string& out);
  // A value kept without being read: as it stands, from the code page to
  // UTF-8 in older files (the file written is UTF-8).
  std::string keptValue(const DxfGroup& g);

  bool realValue(const DxfGroup& g, double& value);
  bool intValue(const DxfGroup& g, long long& value, long long low, long long high);
  bool handleValue(const DxfGroup& g, std::uint64_t& value);
  template <class F>
  bool appendHex(const DxfGroup& g, F add) {
    std::string_view hex = g.value;
    while (!hex.empty() && hex.back() == ' ') hex.remove_suffix(1);
    if (hex.size() % 2) return fail("ungültige Binärdaten", g.line);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      unsigned v = 0;
      const auto [ptr, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, v, 16);
      if (ec != std::errc() || ptr != hex.data() + i + 2) return fail("ungültige Binärdaten", g.line);
      add(static_cast<unsigned char>(v));
    }
    return true;
  }

  // Optional groups of an object, with their defaults.
  bool real(const Groups& gs, int code, double& value);
  bool point(const Groups& gs, int code, AcGePoint3d& p);
  bool integer(const Groups& gs, int code, long long& value, long long low = -2147483648LL,
               long long high = 2147483647LL);
  bool text(const Groups& gs, int code, std::string& value);
  // The extrusion (210), (0, 0, 1) when there is none; a zero one fails.
  bool normal(const Groups& gs, AcGeVector3d& n);
  // The points of a run of groups code, code + 10, code + 20 (x, y, z).
  bool pointsOf(const Groups& gs, int code, AcArray<AcGePoint3d>& points);
  // A point of the object coordinate system of the normal in the world.
  static AcGePoint3d toWorld(const AcGePoint3d& p, const AcGeVector3d& normal);

  DxfTokenizer mTokens;

 private:
  CodePage mCodePage;
  bool mCodePageOpen = false, mCodePageOk = false;
  std::string mError;
  int mErrorLine = 0;
};

}  // namespace cadhost::dxf

/*
 * Classifies a path in two stages: the lower-cased extension picks a candidate kind, then a rule
 * for that kind accepts it, refuses it or looks at the file's first token. Detect runs once from
 * the constructor and stores both results, so later queries do not touch the disk. checkOf steers
 * both stages: it tells Detect when the extension alone is enough and tells DetectFromContent
 * which token type to expect. The enum values double as table indexes.
 */
#include "core/base/VxDetectVexaFiles.h"

#include "core/base/String.h"
#include "core/base/TextConversion.h"
#include "core/base/VxParser.h"
#include "core/base/VxPathHelpers.h"

#include <fstream>

#include <sys/stat.h>

namespace {

// Counts the unknown kind too, which is the last entry of both tables. A new kind needs a matching
// change in the enum, in both tables and here.
constexpr int kKinds = 26;

// The position is the enum value, so reordering entries would change the meaning of every later
// kind.
const char* const kExtensionsA[kKinds] = {"pro", "coo",  "coo2",  "aor",    "sip",    "imo",   "aob", "log", "mlg",
                                          "res", "dres", "atimo", "autopt", "korrel", "hdimo", "ply", "pts", "vxptc",
                                          "dwg", "dxf",  "gsi",   "zip",    "xml",    "txt",   "csv", ""};
const wchar_t* const kExtensionsW[kKinds] = {L"pro",   L"coo", L"coo2", L"aor",   L"sip",   L"imo",    L"aob",
                                             L"log",   L"mlg", L"res",  L"dres",  L"atimo", L"autopt", L"korrel",
                                             L"hdimo", L"ply", L"pts",  L"vxptc", L"dwg",   L"dxf",    L"gsi",
                                             L"zip",   L"xml", L"txt",  L"csv",   L""};

// What confirms a kind.
enum Check { ByExtension, Never, Word, Int, BlockBegin, QuotedString };

// Kinds that end in Never keep their result by extension but are not confirmed: "a.log" gives kind
// 7 by extension and 25 as the valid kind.
Check checkOf(eVexaFiletype kind) {
  switch (kind) {
    case VexaFilePro:
    case VexaFileAtimo: return Word;
    case VexaFileCoo:
    case VexaFileCoo2:
    case VexaFileAor:
    case VexaFileImo:
    case VexaFileAob: return Int;
    case VexaFileSip:
    case VexaFileDres: return BlockBegin;
    case VexaFileRes: return QuotedString;
    case VexaFileAutopt:
    case VexaFileKorrel:
    case VexaFilePly:
    case VexaFilePts:
    case VexaFileVxptc:
    case VexaFileGsi:
    case VexaFileXml:
    case VexaFileTxt:
    case VexaFileCsv: return ByExtension;
    default: return Never;  // log, mlg, hdimo, dwg, dxf, zip, unknown
  }
}

}  // namespace

const char* GetVxExtensionA(eVexaFiletype kind) { return (kind >= 0 && kind < kKinds) ? kExtensionsA[kind] : ""; }

const wchar_t* GetVxExtensionW(eVexaFiletype kind) { return (kind >= 0 && kind < kKinds) ? kExtensionsW[kind] : L""; }

VxDetectVexaFiles::VxDetectVexaFiles(const char* path) { Detect(path); }

VxDetectVexaFiles::VxDetectVexaFiles(const wchar_t* path) {
  UniToAnsi narrow(path);
  Detect(narrow());
}

void VxDetectVexaFiles::Detect(const char* path) {
  // Both results start as unknown, so each early return below leaves a defined answer.
  m_ByExtension = VexaFileUnknown;
  m_Valid = VexaFileUnknown;
  if (path == nullptr) return;
  String ext = VxGetExtension(String(path));
  ext.downcase();
  if (ext.empty()) return;
  // Stops before the unknown kind, whose empty extension is no candidate. The comparison is for
  // the whole extension, so "coo2" passes over "coo" and matches index 2.
  for (int k = 0; k < VexaFileUnknown; ++k) {
    if (ext == kExtensionsA[k]) {
      m_ByExtension = static_cast<eVexaFiletype>(k);
      break;
    }
  }
  const Check check = checkOf(m_ByExtension);
  // These kinds are confirmed without looking at the disk, so the file need not even exist.
  if (check == ByExtension) {
    m_Valid = m_ByExtension;
    return;
  }
  if (m_ByExtension == VexaFileUnknown) return;
  // Only a regular file has content to check: a folder opens as a stream on
  // Linux, and reading it fails in ways the parser does not expect.
  struct stat st;
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  m_Valid = DetectFromContent(in, m_ByExtension);
}

eVexaFiletype VxDetectVexaFiles::DetectFromContent(std::istream& is, eVexaFiletype byExtension) {
  // Catches a file that could not be opened, since Detect passes the stream on without testing it.
  if (!is.good()) return VexaFileUnknown;
  const Check check = checkOf(byExtension);
  if (check == Never || check == ByExtension) return check == ByExtension ? byExtension : VexaFileUnknown;
  VxParser parser;
  try {
    // One token is enough for the decision, so the size of the file hardly matters.
    parser.ParseForToken(is);
  } catch (const VxParserStatus&) {
    return VexaFileUnknown;
  }
  // Only the type counts, not the text: a "pro" file passes with any word at its start.
  const eVxTokentype type = parser.GetToken().GetType();
  bool ok = false;
  switch (check) {
    case Word: ok = type == VxTokenWord; break;
    case Int: ok = type == VxTokenInt; break;
    case BlockBegin: ok = type == VxTokenBlockBegin; break;
    case QuotedString: ok = type == VxTokenString; break;
    default: break;
  }
  return ok ? byExtension : VexaFileUnknown;
}

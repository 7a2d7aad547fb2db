/*
 * Builds one text line from a point and a token sequence, and a whole file from a point list.
 * FormatText walks the tokens from left to right and keeps the current decimal places in
 * m_nPrecision, which ValueText reads for each number, so a precision token affects only what
 * follows it. WriteToFile runs FormatText for each chosen point and streams the lines into an
 * atomic writer, whose Commit decides between the line count and kWriteFailed. Since the precision
 * is a member, two threads must not format with the same object at once.
 */
#include "gui/export/VxPointExportFormater.h"

#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"
#include "gui/common/VxTokenSequenceStore.h"
#include "gui/export/VxPointExportTokenSequenz.h"
#include "mfcutil/helpers/VxMessageEscapes.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string Integer(int value) { return std::to_string(value); }

}  // namespace

std::string VxPointExportFormater::ValueText(const VxPoint& p, int code) const {
  const auto fixed = [this](double value) {
    // "%.*f" takes its decimal sign from LC_NUMERIC, so this object has to live until the text is
    // made.
    const VxCLocale numbers(LC_NUMERIC);
    return VxFormatText("%.*f", m_nPrecision, value);
  };
  switch (code) {
    case ePtExpPtNr: return Integer(static_cast<int>(p.GetId()));
    case ePtExpName: return VxCp1252ToUtf8(p.GetName().chars());
    case ePtExpCode: return p.GetControlFlagsAs123();
    case ePtExpXKoord: return fixed(p.X);
    case ePtExpYKoord: return fixed(p.Y);
    case ePtExpZKoord: return fixed(p.Z);
    case ePtExpSx: return fixed(p.Dx);
    case ePtExpSy: return fixed(p.Dy);
    case ePtExpSz: return fixed(p.Dz);
    // The length of the vector (Dx, Dy, Dz): 0.3, 0.4 and 0 give 0.5, printed as "0.50000" with
    // five places.
    case ePtExpStdAbw: return fixed(std::sqrt(p.Dx * p.Dx + p.Dy * p.Dy + p.Dz * p.Dz));
    case ePtExpKlaffungX:
    case ePtExpRedu1: return fixed(p.Redu1);
    case ePtExpKlaffungY:
    case ePtExpRedu2: return fixed(p.Redu2);
    case ePtExpKlaffungZ:
    case ePtExpRedu3: return fixed(p.Redu3);
    case ePtExpNormX: return fixed(p.DirX);
    case ePtExpNormY: return fixed(p.DirY);
    case ePtExpNormZ: return fixed(p.DirZ);
    case ePtExpFarbeRGB: return Integer(p.Color);
    // Red sits in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
    case ePtExpFarbeR: return Integer(p.Color & 0xFF);
    case ePtExpFarbeG: return Integer((p.Color >> 8) & 0xFF);
    case ePtExpFarbeB: return Integer((p.Color >> 16) & 0xFF);
    case ePtExpMessungen: return Integer(p.NImo);
    default: return std::string();
  }
}

std::string VxPointExportFormater::FormatText(const VxPoint& point, const VxPointExportTokenSequenz& sequence) {
  // Without this reset a precision token would carry over from one point's line into the next.
  m_nPrecision = kDefaultPrecision;
  std::string line;
  for (int i = 0; i < sequence.Size(); ++i) {
    const VxPointExportToken& token = sequence[i];
    const int code = token.GetToken();
    if (code == ePtExpText) {
      std::string typed = token.GetText();
      VxRemoveTokenSeparators(typed);
      const VxEscapedText literal = VxExpandMessageEscapes(typed, kLineEnd);
      line += literal.text;
      // An escape that ends the line drops the tokens after it; the separator removal below still
      // runs.
      if (literal.ended) break;
    } else if (IsPtExpValueToken(code)) {
      std::string value = ValueText(point, code);
      std::replace(value.begin(), value.end(), ',', '.');
      line += value;
    } else if (IsPtExpPrecisionToken(code)) {
      // The precision codes are consecutive, so the distance from ePtExpNK0 is the number of
      // places: ePtExpNK3 is 28, and 28 - 25 = 3.
      m_nPrecision = code - ePtExpNK0;
    }
  }
  // A second pass, because a "#" ending one piece and a "#" starting the next form "##" only once
  // joined.
  VxRemoveTokenSeparators(line);
  return line;
}

int VxPointExportFormater::WriteToFile(const VxPointList* points, bool allPoints, const std::string& fileName,
                                       const VxPointExportTokenSequenz& sequence) {
  if (!points) return kWriteFailed;
  // Binary mode keeps Windows from turning the "\n" of each CR LF into a second CR LF.
  VxAtomicFileWriter file(fileName, std::ios::out | std::ios::binary);
  if (!file.IsOpen()) return kWriteFailed;
  int count = 0;
  for (const VxPoint* point = points->First(); point != nullptr; point = point->Next()) {
    if (!allPoints && !point->IsFlagSet(1)) continue;
    file.Stream() << FormatText(*point, sequence) << kLineEnd;
    ++count;
  }
  // An empty list or selection still commits, giving an empty file and the count 0, which callers
  // must tell apart from -1.
  return file.Commit() ? count : kWriteFailed;
}

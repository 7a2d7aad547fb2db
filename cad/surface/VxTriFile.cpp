/*
 * Saves and loads the flag, box and matrix that belong to a triangulation, as keyword text. Write
 * sends everything to an atomic writer and succeeds only if the final Commit does. Read registers
 * one object per keyword with a reader; these fill a TriBlocks that starts with the defaults, and
 * its values are copied to the members once the reader is done.
 */
#include "cad/surface/VxTriFile.h"

#include <ostream>

#include "core/base/Link.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/geometry/VxMatrix.h"

namespace {

constexpr int kExactDigits = 17;

// The keyword handlers of one read.
class TriBlocks : public LinkHdl {
 public:
  // Takes the six numbers in the order Write puts them, minima before maxima, moving on one token
  // after each.
  int LnkHdlBox(void* arg) {
    const VxStreamParser sp = static_cast<VxReaderObject*>(arg)->GetStreamParser();
    double v[6];
    for (double& value : v) {
      value = sp.GetParser()->GetTokenNumber();
      sp.Advance();
    }
    m_Box = VxBoundingBox3d(v[0], v[1], v[2], v[3], v[4], v[5]);
    return 1;
  }

  int LnkHdlMatrix(void* arg) {
    VxMatrix m;
    m.Read(static_cast<VxReaderObject*>(arg));
    // A matrix of another size is ignored and the identity stays. Elements are copied index by
    // index, matching Write, which builds its VxMatrix from the same array.
    if (m.GetZeilen() == 4 && m.GetSpalten() == 4) {
      for (int i = 0; i < 16; ++i) m_Matrix.asDblArray()[i] = m.Data()[i];
    }
    return 1;
  }

  // Despite the keyword's name, 1 stands for a closed surface, which LoadTriangulation does not
  // clip.
  int m_Clip = 0;
  VxBoundingBox3d m_Box;
  VxAffinMap3d m_Matrix;
};

}  // namespace

std::string VxWithExtension(const std::string& path, const char* extension) {
  String changed(path.c_str());
  VxChangeFileExtension(changed, extension);
  return std::string(static_cast<const char*>(changed));
}

bool VxTriFile::Write(const std::string& path) const {
  VxAtomicFileWriter file(path);
  if (!file.IsOpen()) return false;
  std::ostream& os = file.Stream();
  VxWriterReset(os);
  os << "CLIP " << (m_ClosedSurface ? 1 : 0) << '\n' << "BOUNDINGBOX\n" << VxBeginBlockNL;
  const std::streamsize precision = os.precision(kExactDigits);
  os << m_PointBox.Xmin() << ' ' << m_PointBox.Ymin() << ' ' << m_PointBox.Zmin() << ' ' << m_PointBox.Xmax() << ' '
     << m_PointBox.Ymax() << ' ' << m_PointBox.Zmax();
  // Set back before the matrix, so that the raised precision is meant for the box alone.
  os.precision(precision);
  os << VxEndBlockNL << '\n' << "SCALEMATRIX\n" << VxBeginBlockNL;
  VxMatrix matrix(m_ScaleMatrix.asDblArray(), 4, 4);
  matrix.Write(os);
  os << VxEndBlockNL;
  return file.Commit();
}

void VxTriFile::Read(const std::string& path) {
  // Declared outside the block because the registered objects point into it and must not outlive
  // it.
  TriBlocks blocks;
  {
    VxReader reader(path.c_str());
    VxReaderObject clip("CLIP", &blocks.m_Clip);
    VxReaderObject box("BOUNDINGBOX", Link(&blocks, &TriBlocks::LnkHdlBox));
    VxReaderObject matrix("SCALEMATRIX", Link(&blocks, &TriBlocks::LnkHdlMatrix));
    reader.RegisterObject(clip);
    reader.RegisterObject(box);
    reader.RegisterObject(matrix);
    reader.DoProcess(true);
  }
  // All three members are overwritten, so a missing file also resets values from an earlier read.
  m_ClosedSurface = blocks.m_Clip != 0;
  m_PointBox = blocks.m_Box;
  m_ScaleMatrix = blocks.m_Matrix;
}

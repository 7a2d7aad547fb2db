// The target file of a photo (".atimo" beside its image).
#include "compute/matching/VxDetectSignalizedTargets.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxClock.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

#include <ostream>

namespace {

// Rows of version 2.01: id, name, X, Y, flags, dx, dy, dz, colour.
const eVxPointRWMask kColumns[] = {VxRWId, VxRWName, VxRWX,  VxRWY,     VxRWFlag,
                                   VxRWDx, VxRWDy,   VxRWDz, VxRWColor, VxRWEnd};
// Rows of the older layout: no dx, dy, dz.
const eVxPointRWMask kOldColumns[] = {VxRWId, VxRWName, VxRWX, VxRWY, VxRWFlag, VxRWColor, VxRWEnd};

// Ties each block keyword to the list it fills. The reader calls these handlers through Links
// while it processes the file, and each passes the block on to its list's Read. The four pointers
// have no initial value, so RestoreTargets sets all of them before it registers a keyword; the
// lists stay its own.
struct TargetBlocks : LinkHdl {
  VxPointList* coded;
  VxPointList* uncoded;
  VxPointList* oldCoded;
  VxPointList* oldUncoded;
  int OnCoded(void* r) { return coded->Read(static_cast<VxReaderObject*>(r)); }
  int OnUncoded(void* r) { return uncoded->Read(static_cast<VxReaderObject*>(r)); }
  int OnOldCoded(void* r) { return oldCoded->Read(static_cast<VxReaderObject*>(r)); }
  int OnOldUncoded(void* r) { return oldUncoded->Read(static_cast<VxReaderObject*>(r)); }
};

// Keyword, block start, rows, block end: RestoreTargets depends on this frame and on the same
// column mask to read the rows back.
void WriteBlock(std::ostream& os, const char* keyword, const VxPointList& list, const VxPointList::Mask& mask) {
  os << keyword << Vxendl << VxBeginBlockNL;
  list.Write(os, mask);
  os << VxEndBlockNL << Vxendl << Vxendl << Vxendl;
}

}  // namespace

bool VxDetectSignalizedTargets::SaveTargets() const {
  if (!m_photo) return false;
  const std::string path(GetTargetFileName().chars());
  VxRemoveStaleTemporaries(path);
  const VxPointList::Mask mask(kColumns);
  return VxSaveFileAtomic(path, [&](std::ostream& os) {
    os.imbue(VxWriterLocale());
    os << VxComment << "VEXAMETRIC 10 Auto Target Measurement" << '\n';
    os << VxComment << "Date: " << VxAscTime(VxLocalTimeNow());
    os << VxComment << '\n';
    // These two words are also the keywords of the older blocks in RestoreTargets, so the line has
    // to stay behind VxComment.
    os << VxComment << "DETECTEDTARGETID"
       << ":  " << m_codedTargets.Count() << ", "
       << "DETECTEDTARGETNOID"
       << ":  " << m_uncodedTargets.Count() << '\n';
    os << '\n';
    // The stream's default of six digits writes 2.01 in full. A version with more digits would be
    // rounded here and might then compare as older in RestoreTargets.
    os << "VERSION" << ' ' << kFileVersion << '\n' << '\n';
    WriteBlock(os, "DETECTEDTARGET_ID", m_codedTargets, mask);
    WriteBlock(os, "DETECTEDTARGETNO_ID", m_uncodedTargets, mask);
    // A stream that failed during writing is reported as false to the atomic save.
    return static_cast<bool>(os);
  });
}

// Clears both lists before looking for the file, so a missing file leaves them empty and the
// result false.
bool VxDetectSignalizedTargets::RestoreTargets() {
  if (!m_photo) return false;
  const String path = GetTargetFileName();
  m_codedTargets.Destroy();
  m_uncodedTargets.Destroy();
  const VxPointList::Mask mask(kColumns), oldMask(kOldColumns);
  m_codedTargets.SetMask(mask);
  m_uncodedTargets.SetMask(mask);
  // Rows without dx, dy, dz need their own mask, so they are read into lists of their own and
  // joined to the others afterwards.
  VxPointList oldCoded(oldMask), oldUncoded(oldMask);
  // Stays 0.0 when no VERSION entry is read, which is tested below.
  double version = 0.0;
  if (VxExistFile(path)) {
    TargetBlocks blocks;
    blocks.coded = &m_codedTargets;
    blocks.uncoded = &m_uncodedTargets;
    blocks.oldCoded = &oldCoded;
    blocks.oldUncoded = &oldUncoded;
    VxReader reader(path.chars());
    // The underscore tells the layouts apart: DETECTEDTARGET_ID goes to the lists with the full
    // mask, DETECTEDTARGETID to those with the old one.
    VxReaderObject keywords[] = {
        VxReaderObject("VERSION", &version),
        VxReaderObject("DETECTEDTARGETID", Link(&blocks, &TargetBlocks::OnOldCoded)),
        VxReaderObject("DETECTEDTARGETNOID", Link(&blocks, &TargetBlocks::OnOldUncoded)),
        VxReaderObject("DETECTEDTARGET_ID", Link(&blocks, &TargetBlocks::OnCoded)),
        VxReaderObject("DETECTEDTARGETNO_ID", Link(&blocks, &TargetBlocks::OnUncoded)),
    };
    for (VxReaderObject& k : keywords) reader.RegisterObject(k);
    reader.DoProcess(true);
  }
  oldCoded.MoveTo(&m_codedTargets);
  oldUncoded.MoveTo(&m_uncodedTargets);
  // The photo id is not among the columns of the file. It is set after the old rows have been
  // moved over, so that they get it too.
  for (VxPoint* p = m_codedTargets.First(); p; p = p->Next()) p->SetPhotoId(m_photo->GetId());
  for (VxPoint* p = m_uncodedTargets.First(); p; p = p->Next()) p->SetPhotoId(m_photo->GetId());
  m_codedTargets.Sort();
  if (version == 0.0) return false;
  // A file of version 2.0, for example, loses its rows here, including those just moved from the
  // old lists.
  if (version < kFileVersion) {
    m_codedTargets.Destroy();
    m_uncodedTargets.Destroy();
    return false;
  }
  return true;
}

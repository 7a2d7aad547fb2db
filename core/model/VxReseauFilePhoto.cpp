// The réseau operations that take a photo.

#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxReseauFile.h"

VxReseauFile::VxReseauFile(const VxPhoto* photo) : VxReseauFile() {
  // A null photo leaves the object as the default constructor made it, with m_bValid not set here.
  if (!photo) return;
  m_Comment = VxGetFilenameNoExt(photo->GetName());
  m_PhotoRegion = photo->GetBikoRegion();
  const VxRegion& d = photo->GetDigiRegion();
  // Both corners count as pixels, hence the 1: X from 0 to 4095 gives a width of 4096.
  m_nExifPixelWidth = static_cast<int>(d.GetUR().X - d.GetLL().X + 1.0);
  m_nExifPixelHeight = static_cast<int>(d.GetUR().Y - d.GetLL().Y + 1.0);
  m_bValid = true;
}

VxReseauFile* VxReseaufileList::FindReseauFile(const VxPhoto* photo) const {
  return photo ? FindReseauFile(photo->GetReseauData()) : nullptr;
}

/*
 * Stores the five camera values of a photo in a small binary file and later compares that file
 * with the photo's present camera. One helper supplies the values for both writing and comparing,
 * so its order is the file's layout. The data base class makes the comparison once per photo of a
 * list and keeps the ids that failed, so a file saved afterwards changes its answers only after
 * another build.
 */
#include "compute/autoorient/VxKorrelUsedCameraDataInfo.h"

#include "compute/autoorient/VxKorrelFolder.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "match/dense/VxLittleEndian.h"

#include <fstream>
#include <ostream>

namespace {

void CameraValues(const VxPhoto* photo, double (&values)[5]) {
  const VxCamera& camera = photo->GetCamera();
  values[0] = camera.c;
  values[1] = camera.xh;
  values[2] = camera.yh;
  values[3] = camera.a1;
  values[4] = camera.a2;
}

}  // namespace

VxKorrelUsedCameraDataInfo::~VxKorrelUsedCameraDataInfo() = default;

std::string VxKorrelUsedCameraDataInfo::GetFilename() const {
  if (!m_pPhoto) return std::string();
  const std::string name = std::string(static_cast<const char*>(VxGetFilenameNoExt(m_pPhoto->GetName()))) + ".korinfo";
  return std::string(static_cast<const char*>(VxMakeFilename(VxKorrelFolderOf(m_pPhoto, false).c_str(), name.c_str())));
}

bool VxKorrelUsedCameraDataInfo::SaveData() const {
  if (!m_pPhoto) return false;
  VxKorrelFolderOf(m_pPhoto, true);
  double values[5];
  CameraValues(m_pPhoto, values);
  std::string bytes;
  for (double v : values) VxLittleEndian::Put<double>(bytes, v);
  return VxSaveFileAtomic(
      GetFilename(),
      [&bytes](std::ostream& os) {
        os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(os);
      },
      std::ios::out | std::ios::binary);
}

bool VxKorrelUsedCameraDataInfo::Same() const {
  if (!m_pPhoto) return false;
  std::ifstream file(GetFilename(), std::ios::binary);
  unsigned char bytes[kFileBytes];
  // A longer file passes, because only the first 40 bytes are read and compared.
  if (!file.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  double values[5];
  CameraValues(m_pPhoto, values);
  for (int i = 0; i < 5; ++i)
    if (!(VxLittleEndian::Get<double>(bytes + 8 * i) == values[i])) return false;
  return true;
}

void VxKorrelUsedCameraDataInfoDB::BuildDataBase(VxPhotoList* photos) {
  m_Changed.clear();
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next())
    if (!VxKorrelUsedCameraDataInfo(photo).Same()) m_Changed.insert(photo->GetId());
}

// The set names the changed photos only, so a photo that was not in the list of the last build
// counts as confirmed.
bool VxKorrelUsedCameraDataInfoDB::UsedSameCamera(const VxPhoto* photo) const {
  return photo && !m_Changed.count(photo->GetId());
}

/*
 * Stores the keypoint matches of a photo pair in a cache file and carries them between file,
 * memory and image measurements. The file name puts the two photos in a fixed order, and working
 * it out also sets m_bSwapped, which tells whether the two indexes of a record change sides; the
 * name must therefore be formed before records are read or written. Records name keypoints by
 * position, so saving renumbers the keypoints first. Measurements made from matches use the list
 * index as id, which later leads back from a surviving measurement to its match.
 */
#include "compute/autoorient/VxOrientAutoKorrelPair.h"

#include "compute/autoorient/VxKorrelFile.h"
#include "compute/autoorient/VxKorrelFolder.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/model/VxPhoto.h"
#include "match/dense/VxLittleEndian.h"
#include "match/features/VxAttributeImgFeature.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <ostream>
#include <utility>

namespace {

std::string LowerAsciiBaseName(const VxPhoto* photo) {
  std::string name(static_cast<const char*>(VxGetFilenameNoExt(photo->GetName())));
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// A count of 3000000000 would not fit into an int and is returned as 2147483647.
int ClampToInt(std::uint64_t n) { return n > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

// The matches of the cache file at path into lists (emptied first), with
// the used counts; keypoints are looked up by position in the two feature
// sets (null: none), records naming no keypoint are dropped. False for a
// file that is missing, broken, foreign or of another version than 2 and
// 3; version receives the version word when one was read.
template <class Entry, class Features>
bool ReadMatches(const std::string& path, bool swapped, Features* features1, Features* features2,
                 std::vector<Entry> (&lists)[3], int (&used)[3], int& version) {
  if (path.empty()) return false;
  VxMappedFileReader reader(path);
  VxKorrelFileHeader header;
  const VxKorrelFileStatus status = ReadKorrelFileHeader(reader, header);
  // Set even if the file is refused below, so the caller can still see which version was found.
  if (header.versionRead) version = static_cast<int>(header.version);
  if (status != VxKorrelFileStatus::Ok || !IsLoadableKorrelVersion(header.version)) return false;
  for (int level = 0; level < 3; ++level) {
    lists[level].clear();
    lists[level].reserve(header.counts[level]);
    used[level] = 0;
    for (std::uint32_t i = 0; i < header.counts[level]; ++i) {
      VxKorrelRecord record;
      // A file that ends early fails as a whole, with the lists partly filled by then; LoadInto
      // therefore passes temporary ones.
      if (!ReadKorrelRecord(reader, record)) return false;
      // Brings the file's order back to that of the caller, so that index1 belongs to features1 in
      // the lookup below.
      if (swapped) std::swap(record.index1, record.index2);
      auto* kp1 = features1 ? features1->GetKp(level, record.index1) : nullptr;
      auto* kp2 = features2 ? features2->GetKp(level, record.index2) : nullptr;
      // The record has already been read at this point, so dropping it keeps the reader in step.
      // If a feature set is null, all records are dropped and a readable file still returns true.
      if (!kp1 || !kp2) continue;
      // Entries hold pointers to keypoints, not copies, so the feature sets must outlive the
      // lists.
      lists[level].emplace_back(kp1, kp2, record.dist1, record.dist2, record.used);
      if (record.used) ++used[level];
    }
  }
  return true;
}

VxImgFeatures* FeaturesWithDescriptors(const VxPhoto* photo, int level) {
  try {
    VxAttributeImgFeature* attribute = VxAttributeImgFeature::FindOrLoad(photo, level, true);
    // A photo whose descriptors cannot be provided is treated like one without features.
    if (!attribute || !attribute->EnsureDescriptors(level)) return nullptr;
    return &attribute->GetFeatures();
  } catch (const std::exception&) {
    // Failure to load is reported as null, which callers handle as no features.
    return nullptr;
  }
}

VxImgFeatures_NoDesc* FeaturesWithoutDescriptors(const VxPhoto* photo, int level) {
  try {
    VxAttributeImgFeature_NoDesc* attribute = VxAttributeImgFeature_NoDesc::FindOrLoad(photo, level);
    return attribute ? &attribute->GetFeatures() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

// --- VxOrientAutoKorrelPairBase ---------------------------------------------

std::string VxOrientAutoKorrelPairBase::GetPairName(const VxPhoto* photo1, const VxPhoto* photo2, bool* swapped) {
  // Set before the early returns, so the caller gets a defined value even when no name results.
  if (swapped) *swapped = false;
  if (!photo1 || !photo2) return std::string();
  std::vector<int> counts1, counts2;
  // The name needs the counts of levels 1 and 2, hence at least three levels for both photos.
  if (!VxAttributeImgFeature::GetFeatureLevels(photo1, counts1) || counts1.size() < 3 ||
      !VxAttributeImgFeature::GetFeatureLevels(photo2, counts2) || counts2.size() < 3)
    return std::string();
  std::string first = LowerAsciiBaseName(photo1), second = LowerAsciiBaseName(photo2);
  // Byte order (std::string compares as unsigned char). Equal names are
  // ordered by the full paths, so the file's record order does not depend
  // on the order of the call.
  bool swap = first > second;
  if (first == second)
    swap = std::string(static_cast<const char*>(photo1->GetName())) >
           std::string(static_cast<const char*>(photo2->GetName()));
  if (swap) {
    std::swap(first, second);
    // The counts must follow their names, or the two call orders would lead to different files.
    std::swap(counts1, counts2);
  }
  if (swapped) *swapped = swap;
  // For photo "b" with counts 9, 20, 30 and photo "a" with 8, 5, 7 the name is
  // "a-b-572030.korrel". New counts on level 1 or 2 normally change the name, so a cache of other
  // features is not picked up; the count of level 0 plays no part.
  return first + "-" + second + "-" + std::to_string(counts1[1]) + std::to_string(counts1[2]) +
         std::to_string(counts2[1]) + std::to_string(counts2[2]) + ".korrel";
}

std::string VxOrientAutoKorrelPairBase::GetKorrelFilename() {
  // Refreshes m_bSwapped as a side effect, which LoadInto and Save depend on.
  const std::string name = GetPairName(m_pPhoto1, m_pPhoto2, &m_bSwapped);
  if (name.empty()) return std::string();
  // The folder follows m_pPhoto1 as given, not the photo that comes first in the name.
  const std::string folder = VxKorrelFolderOf(m_pPhoto1, true);
  return std::string(static_cast<const char*>(VxMakeFilename(folder.c_str(), name.c_str())));
}

int VxOrientAutoKorrelPairBase::CountFile(bool countUsed) {
  // Cleared first, so each early return leaves zero counts behind.
  std::fill(std::begin(m_nNbrKp), std::end(m_nNbrKp), 0);
  std::fill(std::begin(m_nNbrUsedKp), std::end(m_nNbrUsedKp), 0);
  const std::string path = GetKorrelFilename();
  if (path.empty()) return 0;
  VxMappedFileReader reader(path);
  VxKorrelFileHeader header;
  const VxKorrelFileStatus status = ReadKorrelFileHeader(reader, header);
  if (header.versionRead) m_nVersion = static_cast<int>(header.version);
  // Unlike loading, counting does not ask for a loadable version; the loops use the number of
  // levels from the header.
  if (status != VxKorrelFileStatus::Ok) return 0;
  std::uint64_t total = 0, totalUsed = 0;
  std::uint64_t used[3] = {0, 0, 0};
  for (int level = 0; level < header.levels; ++level) {
    total += header.counts[level];
    // The total needs just the header. Records are read only to count the used ones.
    if (!countUsed) continue;
    for (std::uint32_t i = 0; i < header.counts[level]; ++i) {
      VxKorrelRecord record;
      // The members are filled after this loop, so a broken record leaves them at zero.
      if (!ReadKorrelRecord(reader, record)) return 0;
      if (record.used) ++used[level];
    }
    totalUsed += used[level];
  }
  for (int level = 0; level < header.levels; ++level) {
    m_nNbrKp[level] = ClampToInt(header.counts[level]);
    m_nNbrUsedKp[level] = ClampToInt(used[level]);
  }
  return ClampToInt(countUsed ? totalUsed : total);
}

template <class Entry, class Features>
bool VxOrientAutoKorrelPairBase::LoadInto(Features* features1, Features* features2,
                                          std::vector<Entry> (&lists)[kLevels]) {
  // Reads into temporaries so that a failed load keeps the matches already in lists.
  std::vector<Entry> read[kLevels];
  int used[kLevels] = {0, 0, 0};
  // Must run before ReadMatches, since it sets the m_bSwapped passed there.
  const std::string path = GetKorrelFilename();
  if (!ReadMatches(path, m_bSwapped, features1, features2, read, used, m_nVersion)) return false;
  for (int l = 0; l < kLevels; ++l) {
    lists[l].swap(read[l]);
    m_nNbrUsedKp[l] = used[l];
  }
  return true;
}

// Also resets the used counts per level to 0, because the records are not read.
int VxOrientAutoKorrelPairBase::GetNbrKp() { return CountFile(false); }

int VxOrientAutoKorrelPairBase::GetNbrUsedKp() { return CountFile(true); }

// --- VxOrientAutoKorrelPair -------------------------------------------------

VxOrientAutoKorrelPair::~VxOrientAutoKorrelPair() = default;

bool VxOrientAutoKorrelPair::LoadFeatures(int level) {
  if (!m_pPhoto1 || !m_pPhoto2) return false;
  return FeaturesWithDescriptors(m_pPhoto1, level) && FeaturesWithDescriptors(m_pPhoto2, level);
}

bool VxOrientAutoKorrelPair::Load(int level) {
  if (!m_pPhoto1 || !m_pPhoto2) return false;
  // The level just selects the features asked for; the records of all three levels are read in any
  // case.
  return LoadInto(FeaturesWithDescriptors(m_pPhoto1, level), FeaturesWithDescriptors(m_pPhoto2, level), m_Ft);
}

bool VxOrientAutoKorrelPair::CheckValid() {
  if (!m_pPhoto1 || !m_pPhoto2) return false;
  const std::string path = GetKorrelFilename();
  if (path.empty()) return false;
  VxMappedFileReader reader(path);
  VxKorrelFileHeader header;
  const VxKorrelFileStatus status = ReadKorrelFileHeader(reader, header);
  if (header.versionRead) m_nVersion = static_cast<int>(header.version);
  // Judged by the header alone, without reading a record or touching the matches in memory.
  return status == VxKorrelFileStatus::Ok && IsLoadableKorrelVersion(header.version);
}

bool VxOrientAutoKorrelPair::Save() {
  if (!m_pPhoto1 || !m_pPhoto2) return false;
  if (m_Ft[0].empty() && m_Ft[1].empty() && m_Ft[2].empty()) {
    // A pair without matches gets no file. It is remembered in the database instead, and this
    // counts as success.
    GetGlobalKorrelPairMatchDataBase().AddToNoMatch(m_pPhoto1, m_pPhoto2);
    return true;
  }
  // Takes attributes that are already present, in contrast to Load, which fetches them if needed.
  VxAttributeImgFeature* attribute1 = VxAttributeImgFeature::Find(m_pPhoto1);
  VxAttributeImgFeature* attribute2 = VxAttributeImgFeature::Find(m_pPhoto2);
  const std::string path = GetKorrelFilename();
  if (!attribute1 || !attribute2 || path.empty()) {
    VxApplicationLogger::Log(2, "Pair cache not saved: photos %u and %u have no feature points", m_pPhoto1->GetId(),
                             m_pPhoto2->GetId());
    return false;
  }
  // The records name keypoints by their positions.
  for (VxAttributeImgFeature* attribute : {attribute1, attribute2})
    for (int level = 0; level < kLevels; ++level) {
      std::vector<KeypointN>& keypoints = attribute->GetFeatures().GetLevel(level);
      // The matches point to these same keypoints, so the loop that writes the records can read
      // each position from m_Id. Earlier values of m_Id are lost.
      for (std::size_t i = 0; i < keypoints.size(); ++i) keypoints[i].m_Id = static_cast<std::int32_t>(i);
    }
  std::string bytes;
  // Counted with the same null test as the writing loop; if the two differed, the header would
  // announce a wrong number of records.
  std::uint32_t counts[kLevels] = {0, 0, 0};
  for (int level = 0; level < kLevels; ++level)
    for (const KpMatchListEntry& match : m_Ft[level])
      if (match.m_pKp1 && match.m_pKp2) ++counts[level];
  // The header is five words of 4 bytes, 20 in all, and each record written below takes 1 + 4 + 4
  // + 8 + 8 = 25 bytes. The sum is formed in 64 bits so that large counts do not wrap.
  bytes.reserve(20 + kKorrelRecordBytes * (std::uint64_t(counts[0]) + counts[1] + counts[2]));
  VxLittleEndian::Put<std::uint32_t>(bytes, kMagic);
  VxLittleEndian::Put<std::uint32_t>(bytes, kCurrentVersion);
  for (std::uint32_t count : counts) VxLittleEndian::Put<std::uint32_t>(bytes, count);
  for (int level = 0; level < kLevels; ++level)
    for (const KpMatchListEntry& match : m_Ft[level]) {
      if (!match.m_pKp1 || !match.m_pKp2) continue;
      const auto id1 = static_cast<std::uint32_t>(match.m_pKp1->m_Id);
      const auto id2 = static_cast<std::uint32_t>(match.m_pKp2->m_Id);
      VxLittleEndian::Put<std::uint8_t>(bytes, match.m_bUsed ? 1 : 0);
      // Written in the file's order, the reverse of the exchange in ReadMatches. Just the indexes
      // change sides; the two distances are written as they stand.
      VxLittleEndian::Put<std::uint32_t>(bytes, m_bSwapped ? id2 : id1);
      VxLittleEndian::Put<std::uint32_t>(bytes, m_bSwapped ? id1 : id2);
      VxLittleEndian::Put<double>(bytes, match.m_dDist1);
      VxLittleEndian::Put<double>(bytes, match.m_dDist2);
    }
  const bool saved = VxSaveFileAtomic(
      path,
      [&bytes](std::ostream& os) {
        os.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Passes the stream's state on, so a failed write makes the save fail.
        return static_cast<bool>(os);
      },
      std::ios::out | std::ios::binary);
  if (!saved) VxApplicationLogger::Log(2, "Pair cache not saved: %s could not be written", path.c_str());
  return saved;
}

void VxOrientAutoKorrelPair::CreateImoFromFeatures(int level) { CreateImoFromFeatures(level, m_pPhoto1, m_pPhoto2); }

void VxOrientAutoKorrelPair::CreateImoFromFeatures(int level, VxPhoto* into1, VxPhoto* into2) {
  if (!into1 || !into2) return;
  // Both photos lose their measurements even if the level turns out to be invalid.
  into1->DestroyImo();
  into2->DestroyImo();
  if (!ValidLevel(level)) return;
  unsigned int id = 0;
  // Ids are new and unique on both photos: appended without a search.
  for (KpMatchListEntry& match : m_Ft[level]) {
    // Each match starts as unused; SetUsedFlagFromImo marks those whose measurement is still there
    // later.
    match.m_bUsed = false;
    if (match.m_pKp1 && match.m_pKp2) {
      // Shifts the keypoint by half a pixel in each axis: (10, 20) becomes (9.5, 20.5).
      into1->AddImoFast(VxPoint(id, match.m_pKp1->m_X - 0.5, match.m_pKp1->m_Y + 0.5, 0.0), PixelToBiko);
      into2->AddImoFast(VxPoint(id, match.m_pKp2->m_X - 0.5, match.m_pKp2->m_Y + 0.5, 0.0), PixelToBiko);
    }
    // Counts on for entries without keypoints too, so that the id stays equal to the list index.
    // If entry 1 lacks a keypoint, entry 2 still gets id 2.
    ++id;
  }
}

void VxOrientAutoKorrelPair::SetUsedFlagFromImo(int level, unsigned int idLimit) {
  SetUsedFlagFromImo(level, idLimit, m_pPhoto1);
}

void VxOrientAutoKorrelPair::SetUsedFlagFromImo(int level, unsigned int idLimit, const VxPhoto* from) {
  if (!from || !ValidLevel(level)) return;
  List& list = m_Ft[level];
  for (const VxPoint* imo = from->FirstImo(); imo; imo = imo->Next()) {
    const unsigned int id = imo->GetId();
    // Ids at or above the limit, or beyond the list, belong to no match here. With a limit of 100
    // and 80 matches, id 79 marks one and id 80 does not. Flags are set but not cleared, so old
    // ones survive unless they were reset before.
    if (id < idLimit && id < list.size()) list[id].m_bUsed = true;
  }
}

void VxOrientAutoKorrelPair::CountUsedUnused(int level, int& used, int& notUsed) const {
  // Zeroed first, so an invalid level reports 0 and 0. Otherwise the two add up to the length of
  // the level's list.
  used = notUsed = 0;
  if (!ValidLevel(level)) return;
  for (const KpMatchListEntry& match : m_Ft[level]) ++(match.m_bUsed ? used : notUsed);
}

void VxOrientAutoKorrelPair::ClearAllUsedFlags() {
  // Covers all levels, whereas CreateImoFromFeatures resets the flags of one.
  for (List& list : m_Ft)
    for (KpMatchListEntry& match : list) match.m_bUsed = false;
}

// --- VxOrientAutoKorrelPair_NoDesc ------------------------------------------

VxOrientAutoKorrelPair_NoDesc::~VxOrientAutoKorrelPair_NoDesc() = default;

bool VxOrientAutoKorrelPair_NoDesc::Load(int level) {
  if (!m_pPhoto1 || !m_pPhoto2) return false;
  // Reads the same cache file through the same code as the pair with descriptors; just the feature
  // and entry types differ, so the descriptors need not be loaded.
  return LoadInto(FeaturesWithoutDescriptors(m_pPhoto1, level), FeaturesWithoutDescriptors(m_pPhoto2, level), m_Ft);
}

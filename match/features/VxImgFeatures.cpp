/*
 * Holds a photo's keypoints in one vector per level, filled by detection or from a keypoint file,
 * and saves them to such a file. After filling, keypoints of the two reduced levels are linked by
 * plain pointers to nearby keypoints of level 2, and a search tree over one or all levels is built
 * on request. Links and tree records point into the vectors' storage, so the tree is released
 * before the levels change, the links are cleared before level 2 grows, and linking comes last.
 * The variant without descriptors reads the same format but makes no links and builds no tree.
 */
#include "match/features/VxImgFeatures.h"

#include "core/base/VxAtomicSave.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxProfiler.h"
#include "core/model/VxFileBuff.h"
#include "match/features/VxKeypointFile.h"
#include "match/maps/VxAutoMeasureComm.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <utility>

namespace kpf = VxKeypointFile;

namespace {

// Size limits of the reduced levels in pixels.
constexpr int kLevel0Size = 900;
constexpr int kLevel1Size = 1280;
// Progress step posted after a keypoint file was read.
constexpr int kReadProgressStep = 99;
// Bytes handed to the stream at once while writing.
constexpr std::size_t kWriteChunk = std::size_t{1} << 16;

bool IsLevel(int level) { return level >= 0 && level < kpf::kLevels; }

// x order for linking: NaN after every number, so the order stays strict.
bool XBefore(double u, double v) { return u < v || (!std::isnan(u) && std::isnan(v)); }

// A descriptor that is not wanted or not in the record leaves m_Descriptor as it is, which is
// empty for the newly appended keypoint ReadLevel passes.
void Fill(KeypointN& k, const kpf::Record& r, bool withDescriptor) {
  k.m_Id = r.id;
  k.m_Color = r.color;
  k.m_X = r.x;
  k.m_Y = r.y;
  k.m_Scale = r.scale;
  k.m_Angle = r.angle;
  if (withDescriptor && r.descriptor) k.m_Descriptor.assign(r.descriptor, r.descriptor + r.n);
  k.m_Valid = true;
}

// The unnamed flag keeps the signature the ReadLevel template calls for both keypoint types. The
// colour's a becomes 1 whatever the record holds.
void Fill(KeypointN_NoDesc& k, const kpf::Record& r, bool) {
  k.m_Id = r.id;
  k.m_Color = r.color;
  k.m_Color.a = 1;
  k.m_X = r.x;
  k.m_Y = r.y;
}

// Appends the count records of one level at the cursor. False when the
// rest of the file cannot hold count records (nothing is reserved then) or
// a record is wrong or cut off (the level ends there; the records before it
// stay). Running out of memory throws VxImageFeaturesMemoryLowException.
template <class Kp>
bool ReadLevel(VxFileBuff& file, std::int32_t count, std::vector<Kp>& level, bool withDescriptors) {
  // Follows the flag of this level, not of the whole read: a level above the caller's maxLevel
  // reports PositionsOnly.
  const auto cause = withDescriptors ? VxImageFeaturesMemoryLowException::WithDescriptors
                                     : VxImageFeaturesMemoryLowException::PositionsOnly;
  // The fixed bytes are the least a record takes, so a damaged count cannot make the reserve ask
  // for more records than the file has room for. The loop runs even when this fails, to keep the
  // records that are there.
  bool fits = static_cast<std::uint64_t>(count) * kpf::kRecordFixedBytes <= file.Remaining();
  try {
    if (fits) level.reserve(level.size() + static_cast<std::size_t>(count));
    kpf::Record record;
    for (std::int32_t i = 0; i < count; ++i) {
      if (kpf::ReadRecord(file, record) != kpf::RecordStatus::Ok) return false;
      level.emplace_back();
      try {
        Fill(level.back(), record, withDescriptors);
      } catch (const std::bad_alloc&) {
        level.pop_back();  // no half-read record stays behind
        throw;
      }
    }
  } catch (const std::bad_alloc&) {
    throw VxImageFeaturesMemoryLowException(cause);
  }
  return fits;
}

// With maxLevel 1, levels 0 and 1 get their descriptors and level 2 only its positions.
bool DescriptorsForLevel(int level, bool withDescriptors, int maxLevel) { return withDescriptors && level <= maxLevel; }

// Opens the file and reads its header. False for a file that cannot be
// opened or is empty; header is filled otherwise.
bool OpenKeypointFile(VxFileBuff& file, const std::string& path, kpf::Header& header) {
  if (file.Open(path.c_str()) != VxFileBuff::StatusOk) return false;
  header = kpf::ReadHeader(file);
  return true;
}

// The header and counts of a file read with the C stream functions; fields
// the file does not hold stay 0. False when it cannot be opened.
bool ReadHeaderOnly(const std::string& path, kpf::Header& header) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  unsigned char bytes[kpf::kHeaderBytes] = {};
  // A short file yields fewer bytes than asked for; ParseHeader is given the number really read.
  header = kpf::ParseHeader(bytes, std::fread(bytes, 1, sizeof bytes, f.get()));
  return true;
}

void PostReadProgress() { GetMeasureComm().SendPercent(VX_MSG_PROGRESS_PERCENT, 0, kReadProgressStep); }

}  // namespace

// --- VxImgFeatures -------------------------------------------------------

VxImgFeatures::VxImgFeatures(const VxImgFeatures& other)
    : m_FilePath(other.m_FilePath), m_CreateStatus(other.m_CreateStatus), m_CreateStatusText(other.m_CreateStatusText) {
  // The tree is not copied, since its records point to the other set's keypoints, and the copied
  // links are cleared for the same reason. A copy therefore starts with neither.
  for (int level = 0; level < kpf::kLevels; ++level) m_Levels[level] = other.m_Levels[level];
  ClearLinks();
}

VxImgFeatures& VxImgFeatures::operator=(const VxImgFeatures& other) {
  // Without this, assigning a set to itself would lose its tree and links.
  if (this == &other) return *this;
  ReleaseTree();
  for (int level = 0; level < kpf::kLevels; ++level) m_Levels[level] = other.m_Levels[level];
  ClearLinks();  // they would point into the other set
  m_FilePath = other.m_FilePath;
  m_CreateStatus = other.m_CreateStatus;
  m_CreateStatusText = other.m_CreateStatusText;
  return *this;
}

VxImgFeatures::~VxImgFeatures() = default;

void VxImgFeatures::ClearLinks() {
  for (std::vector<KeypointN>& level : m_Levels)
    for (KeypointN& k : level) k.m_PowerPoint = nullptr;
}

void VxImgFeatures::LinkReducedLevels() {
  FindAndLinkPowerPoints(eKpLevel0, eKpLevel2);
  FindAndLinkPowerPoints(eKpLevel1, eKpLevel2);
}

bool VxImgFeatures::Create(const VxBgraView& image, bool enhance, bool deepMemorySearch) {
  VxProfiler profiler("CreateFeatures");
  // Comes before any change, so a run cancelled beforehand leaves the keypoints, links and tree as
  // they were.
  if (GetMeasureComm().m_Cancel.load() != 0) return false;
  ReleaseTree();
  ClearLinks();  // level 2 grows: links into it would dangle
  VxDetectFeaturePoints level2(&image, 0, &m_Levels[eKpLevel2], true, enhance, deepMemorySearch);
  {
    // Each detector fills a vector of its own, so level 2 may still be at work while the reduced
    // levels are detected. The results outlive the two detectors because they lie in m_Levels.
    VxDetectFeaturePoints level0(&image, kLevel0Size, &m_Levels[eKpLevel0], false, enhance, false);
    VxDetectFeaturePoints level1(&image, kLevel1Size, &m_Levels[eKpLevel1], false, enhance, false);
  }
  // Status, text and keypoints of level 2 are read only after this wait.
  level2.WaitForThread();
  m_CreateStatus = level2.GetStatus();
  m_CreateStatusText = level2.GetStatusText();
  // Level 2 alone decides on success; an empty reduced level merely gets no links. The status is
  // stored before this, so it is there for a failed run too.
  if (m_Levels[eKpLevel2].empty()) return false;
  LinkReducedLevels();
  return true;
}

bool VxImgFeatures::Write(const std::string& path) const {
  std::int32_t counts[kpf::kLevels];
  for (int level = 0; level < kpf::kLevels; ++level) {
    // The file stores counts as 32-bit integers. This and the descriptor check run before the save
    // starts, so a set that cannot be stored leaves the file at path untouched.
    if (m_Levels[level].size() > static_cast<std::size_t>(INT32_MAX)) return false;
    counts[level] = static_cast<std::int32_t>(m_Levels[level].size());
    for (const KeypointN& k : m_Levels[level])
      if (!k.m_Descriptor.empty() && k.m_Descriptor.size() != kpf::kDescriptorLength) return false;
  }
  return VxSaveFileAtomic(
      path,
      [&](std::ostream& os) {
        std::string chunk;
        // A chunk is flushed after the append that reaches the threshold, so it needs some room
        // beyond kWriteChunk.
        chunk.reserve(kWriteChunk + 256);
        kpf::AppendHeader(chunk, counts);
        for (const std::vector<KeypointN>& level : m_Levels)
          for (const KeypointN& k : level) {
            kpf::AppendRecord(chunk, k);
            if (chunk.size() >= kWriteChunk) {
              if (!os.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return false;
              chunk.clear();
            }
          }
        // Writes what is left below the threshold; for a set without keypoints that is just the
        // header.
        return static_cast<bool>(os.write(chunk.data(), static_cast<std::streamsize>(chunk.size())));
      },
      std::ios::out | std::ios::binary);
}

// Appends to the levels, so keypoints already held stay in front of the new ones. The path is
// remembered even when the file cannot be opened. VxImageFeaturesMemoryLowException passes through
// to the caller, before any linking.
bool VxImgFeatures::Read(const std::string& path, bool withDescriptors, int maxLevel) {
  ReleaseTree();
  m_FilePath = path;
  VxFileBuff file;
  kpf::Header header;
  if (!OpenKeypointFile(file, path, header)) return false;
  bool ok = header.IsReadable();
  if (ok) {
    for (int level = 0; level < kpf::kLevels; ++level) {
      // Growth of levels 0 and 1 moves only the keypoints that hold links, not their targets, so
      // clearing can wait until here.
      if (level == eKpLevel2) ClearLinks();  // level 2 grows: links into it would dangle
      if (!ReadLevel(file, header.counts[level], m_Levels[level],
                     DescriptorsForLevel(level, withDescriptors, maxLevel)))
        ok = false;
    }
    PostReadProgress();
  }
  LinkReducedLevels();
  return ok;
}

// Uses the header's counts alone: levels are resized, not filled, so added entries are default
// keypoints and those past the count are dropped.
bool VxImgFeatures::Check(const std::string& path) {
  kpf::Header header;
  if (!ReadHeaderOnly(path, header) || !header.IsReadable()) return false;
  ReleaseTree();
  ClearLinks();
  try {
    for (int level = 0; level < kpf::kLevels; ++level)
      m_Levels[level].resize(static_cast<std::size_t>(header.counts[level]));
  } catch (const std::bad_alloc&) {
    // Levels resized before the failure keep their new size.
    return false;
  }
  PostReadProgress();
  return true;
}

// Leaves the set's own keypoints, links and tree alone. On failure counts is empty.
bool VxImgFeatures::Check(const std::string& path, std::vector<int>& counts) {
  counts.clear();
  kpf::Header header;
  if (!ReadHeaderOnly(path, header) || !header.complete || !header.HasCurrentMagicAndVersion()) return false;
  counts.assign(header.counts, header.counts + kpf::kLevels);
  return true;
}

// More than a report: for a file of the current version it appends the keypoints to the levels,
// and it links the levels in every case where the file opens.
std::string VxImgFeatures::DbgFileInfo(const std::string& path) {
  ReleaseTree();
  VxFileBuff file;
  const int status = file.Open(path.c_str());
  if (status == VxFileBuff::StatusCannotOpen) return "\nKeypoint File: Kann Datei nicht öffnen";
  if (status == VxFileBuff::StatusEmpty) return "\nKeypoint File: Datei invalid";
  const kpf::Header h = kpf::ReadHeader(file);
  std::string text;
  // For these versions two counts are printed and no records are read.
  if (h.version == 8 || h.version == 9) {
    text = VxFormatText("\nKeypoint File: Header: %08x %08x, Version %08x\n [0] %d, [1] %d", h.magic1, h.magic2,
                        h.version, h.counts[0], h.counts[1]);
  } else if (h.version == kpf::kVersion) {
    text = VxFormatText("\nKeypoint File: Header: %08x %08x, Version %08x\n [0] %6d, [1] %6d, [2] %6d", h.magic1,
                        h.magic2, h.version, h.counts[0], h.counts[1], h.counts[2]);
    if (h.CountsWithinLimits()) {
      for (int level = 0; level < kpf::kLevels; ++level) {
        if (level == eKpLevel2) ClearLinks();
        bool ok = false;
        try {
          // Positions are enough for the links counted below. Running out of memory becomes a line
          // of the report instead of an exception.
          ok = ReadLevel(file, h.counts[level], m_Levels[level], false);
        } catch (const VxImageFeaturesMemoryLowException&) {
          ok = false;
        }
        if (!ok) text += VxFormatText("\nVxImgFeatures::Read Fehler: Lesen %d", level);
      }
    }
  }
  const int links0 = FindAndLinkPowerPoints(eKpLevel0, eKpLevel2);
  const int links1 = FindAndLinkPowerPoints(eKpLevel1, eKpLevel2);
  text += VxFormatText("\nPowerpoints\n [0] %6d, [1] %6d,", links0, links1);
  return text;
}

// Links keypoints of one level to the nearest of another, if nearer than 1, and returns the number
// of links. Sorting the targets by x limits the search to x - 1 to x + 1: for (10, 5), targets
// (10.5, 5.5) and (9.2, 5) give squares 0.5 and 0.64, so the first is linked, while (11, 5) alone
// gives 1.0 and no link. A keypoint without a partner keeps the link it had.
int VxImgFeatures::FindAndLinkPowerPoints(int from, int to) {
  if (!IsLevel(from) || !IsLevel(to)) return 0;
  std::vector<KeypointN>& a = m_Levels[from];
  std::vector<KeypointN>& b = m_Levels[to];
  if (a.empty() || b.empty()) return 0;
  std::vector<KeypointN*> byX(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Replaces the target level's ids by vector indices, which the links are made from below; ids
    // read from a file are lost here.
    b[i].m_Id = static_cast<std::int32_t>(i);
    byX[i] = &b[i];
  }
  std::stable_sort(byX.begin(), byX.end(),
                   [](const KeypointN* p, const KeypointN* q) { return XBefore(p->m_X, q->m_X); });
  std::vector<std::pair<std::size_t, std::int32_t>> links;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const KeypointN& k = a[i];
    const auto first = std::lower_bound(byX.begin(), byX.end(), k.m_X - 1.0,
                                        [](const KeypointN* p, double x) { return XBefore(p->m_X, x); });
    const auto last = std::upper_bound(first, byX.end(), k.m_X + 1.0,
                                       [](double x, const KeypointN* p) { return XBefore(x, p->m_X); });
    const KeypointN* nearest = nullptr;
    double nearestSquared = std::numeric_limits<double>::infinity();
    for (auto it = first; it != last; ++it) {
      const double dx = (*it)->m_X - k.m_X, dy = (*it)->m_Y - k.m_Y;
      const double squared = dx * dx + dy * dy;
      // Being strict, it keeps the first of equally near targets, and a NaN distance never wins.
      if (squared < nearestSquared) {
        nearestSquared = squared;
        nearest = *it;
      }
    }
    if (nearest && nearestSquared < 1.0) links.emplace_back(i, nearest->m_Id);
  }
  // Set only after the whole search, so running out of memory earlier leaves the old links in
  // place.
  for (const auto& [index, id] : links) a[index].m_PowerPoint = &b[static_cast<std::size_t>(id)];
  return static_cast<int>(links.size());
}

bool VxImgFeatures::CreateSingleTree(int level) {
  // An invalid level also drops the present tree, so a failed call leaves no earlier tree to be
  // searched by mistake.
  if (!IsLevel(level)) {
    ReleaseTree();
    return false;
  }
  return m_Tree.CreateTree(m_Levels[level]);
}

// One feature may enter from several levels. Matching with promotion merges such copies through
// m_PowerPoint, so the links must be set before the match.
bool VxImgFeatures::CreateCombinedTree() {
  return m_Tree.CreateTree(m_Levels[eKpLevel0], m_Levels[eKpLevel1], m_Levels[eKpLevel2]);
}

void VxImgFeatures::ReleaseTree() { m_Tree.Release(); }

// One keypoint is not enough, because the ratio test of the matching needs a nearest and a second
// neighbour.
bool VxImgFeatures::IsValidTree() const { return m_Tree.IsBuilt() && m_Tree.Size() > 1; }

// Also wipes the numbering that FindAndLinkPowerPoints leaves on its target level.
void VxImgFeatures::ClearKpIds(int level) {
  if (!IsLevel(level)) return;
  for (KeypointN& k : m_Levels[level]) k.m_Id = 0;
}

// Renames every keypoint with oldId. If newId is already in use, the two groups can no longer be
// told apart.
void VxImgFeatures::RenameKpId(int level, int oldId, int newId) {
  if (!IsLevel(level)) return;
  for (KeypointN& k : m_Levels[level])
    if (k.m_Id == oldId) k.m_Id = newId;
}

// The pointer leads into the level's vector and is good only until that level grows or is
// replaced.
KeypointN* VxImgFeatures::GetKp(int level, std::size_t index) {
  if (!IsLevel(level) || index >= m_Levels[level].size()) return nullptr;
  return &m_Levels[level][index];
}

// --- VxImgFeatures_NoDesc -------------------------------------------------

VxImgFeatures_NoDesc::~VxImgFeatures_NoDesc() = default;

// The second parameter is ignored, as descriptors are never loaded here. Records are appended, and
// a level that fails does not stop the later ones from being tried.
bool VxImgFeatures_NoDesc::Read(const std::string& path, int) {
  m_FilePath = path;
  VxFileBuff file;
  kpf::Header header;
  if (!OpenKeypointFile(file, path, header)) return false;
  if (!header.IsReadable()) return false;
  bool ok = true;
  for (int level = 0; level < kpf::kLevels; ++level)
    if (!ReadLevel(file, header.counts[level], m_Levels[level], false)) ok = false;
  PostReadProgress();
  return ok;
}

void VxImgFeatures_NoDesc::ClearKpIds(int level) {
  if (!IsLevel(level)) return;
  for (KeypointN_NoDesc& k : m_Levels[level]) k.m_Id = 0;
}

void VxImgFeatures_NoDesc::RenameKpId(int level, int oldId, int newId) {
  if (!IsLevel(level)) return;
  for (KeypointN_NoDesc& k : m_Levels[level])
    if (k.m_Id == oldId) k.m_Id = newId;
}

// Null for an invalid level or index; otherwise the pointer holds until a further Read makes the
// level grow.
KeypointN_NoDesc* VxImgFeatures_NoDesc::GetKp(int level, std::size_t index) {
  if (!IsLevel(level) || index >= m_Levels[level].size()) return nullptr;
  return &m_Levels[level][index];
}

// Colour adjustment between the photos of a project: collecting common
// pixels, finding photos that look alike, and chaining adjustments from the
// reference photo.

#include "compute/matching/VxMatchImages.h"

#include "compute/matching/VexaOrthoDepthMap.h"
#include "compute/matching/VxAttributeImageAdjust.h"
#include "compute/matching/VxMatchImageApperance.h"
#include "compute/matching/VxMatchPhotoServices.h"
#include "compute/project/VxProject.h"
#include "core/base/TextConversion.h"
#include "core/base/VxDiagDir.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "core/model/VxPointList.h"
#include "match/maps/VxPgmWriter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// Room reserved for a new table entry, not a limit; the limit is VxImgMatchInfo::kMaxPairs.
constexpr std::size_t kInitialPairs = 4551;
// Pairs a comparison needs to count two photos as alike, and to adjust.
constexpr std::size_t kAlikePairs = 31;
// Also the lower end for the falling threshold in CreateAdjustAttributes.
constexpr std::size_t kAdjustPairs = 30;
// Two photos count as alike with gammas of 0.9 ... 1.1 and offsets of -2 ... 2.
constexpr double kAlikeGamma = 0.1;
constexpr double kAlikeOffset = 2.0;
constexpr int kMaxPasses = 100;
constexpr int kOrthoBorder = 20;

// Cuts towards zero, so 12.9 gives 12. Values an int cannot hold are clamped, because converting
// them directly is undefined; NaN fails both tests and gives INT32_MIN.
int Truncated(double v) {
  return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : (v > 0 ? INT32_MAX : INT32_MIN);
}

}  // namespace

VxMatchImages::VxMatchImages(VxProject* project, bool fromImos) : m_pProject(project) {
  if (m_pProject) {
    m_PhotoIndex.SetList(m_pProject->GetPhotoList());
    m_PhotoIndex.Build();
  }
  if (fromImos) AddFromImos();
}

VxPhotoList* VxMatchImages::Photos() const { return m_pProject ? m_pProject->GetPhotoList() : nullptr; }

// Files a pixel pair under its two photo ids in sorted order, so both orders of a pair share one
// table entry. The arguments are changed in the caller too. A border of 0 turns the position test
// off; with a border of 20 a coordinate of 20 passes and 19 does not.
bool VxMatchImages::AddCommonImgPixel(VxIdPair& ids, VxIntPt2dPair& pixels, int border) {
  // The pixels have to follow their ids, or each would be looked up in the other photo.
  if (ids.Sort()) pixels.Swap();
  if (border != 0 &&
      (pixels.first.x < border || pixels.first.y < border || pixels.second.x < border || pixels.second.y < border))
    return false;
  auto [entry, added] = m_Table.try_emplace(ids);
  std::vector<VxIntPt2dPair>& pairs = entry->second.m_Pairs;
  if (added) pairs.reserve(kInitialPairs);
  // Pairs beyond the limit are dropped, and the result is still true.
  if (pairs.size() < VxImgMatchInfo::kMaxPairs) pairs.push_back(pixels);
  return true;
}

void VxMatchImages::Add(const VxPoint* a, const VxPoint* b) {
  VxIdPair ids(a->GetPhotoId(), b->GetPhotoId());
  VxIntPt2dPair pixels(VxIntPt2d(Truncated(a->X), Truncated(a->Y)), VxIntPt2d(Truncated(b->X), Truncated(b->Y)));
  AddCommonImgPixel(ids, pixels, 0);
}

// Joins each point with all that follow it, so a point measured in 4 photos gives 6 pairs. The
// points must carry their photo ids and pixel positions.
void VxMatchImages::AddFromPixelList(VxPointList* list) {
  if (!list || list->Count() < 2) return;
  for (const VxPoint* a = list->First(); a; a = a->Next())
    for (const VxPoint* b = a->Next(); b; b = b->Next()) Add(a, b);
}

void VxMatchImages::AddFromImos() {
  VxProfiler profiler(" VxMatchImages::AddFromImos");
  VxPhotoList* photos = Photos();
  if (!photos) return;
  // Every photo's measurements in pixels (y up), with the photo's id.
  std::vector<VxPoint> all;
  for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    const VxBikoTransform toPixel(photo, BikoToPixel, false);
    for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) {
      VxPoint p(*imo);
      toPixel.Transform(&p.X, &p.Y, nullptr);
      // Add reads the photo from the point, and once all photos are in one vector nothing else
      // tells them apart.
      p.SetPhotoId(photo->GetId());
      all.push_back(p);
    }
  }
  // Brings measurements of the same point id together, and the loop below cuts the result into
  // runs. Ids 5, 5, 5, 8 give a run of three, which adds three pairs, and a run of one, which
  // AddFromPixelList ignores.
  std::stable_sort(all.begin(), all.end(), [](const VxPoint& a, const VxPoint& b) { return a.GetId() < b.GetId(); });
  for (std::size_t begin = 0; begin < all.size();) {
    std::size_t end = begin + 1;
    while (end < all.size() && all[end].GetId() == all[begin].GetId()) ++end;
    VxPointList run;
    for (std::size_t i = begin; i < end; ++i) run.Add(all[i]);
    AddFromPixelList(&run);
    begin = end;
  }
}

// Runs the whole adjustment, and the order matters. Old attributes go first, because
// CreateAdjustAttribute takes a photo that has one as already adjusted. Likeness is judged before
// any thumbnail is recoloured. The thumbnails are deleted last, since the chaining has changed
// their colours.
int VxMatchImages::CalcImageTransforms() {
  VxProfiler profiler("VxMatchImages::CalcImageTransforms");
  VxAttributeImageAdjust::Delete(Photos());
  CalcOriginalImageMatch();
  ConsolidateMatchingImages();
  CreateAdjustAttributes();
  VxMatchPhotoServices::Get().DeleteBigThumbnails(Photos());
  return 1;
}

// Compares the photos of each table entry and notes those that need hardly any correction. The
// fitted values serve only for this test; CreateAdjustAttribute fits again, by then against an
// adjusted thumbnail.
void VxMatchImages::CalcOriginalImageMatch() {
  VxProfiler profiler("..VxMatchImages::CalcOriginalImageMatch");
  m_MatchedPhotoIds.clear();
  for (const auto& [ids, info] : m_Table) {
    VxPhoto* first = FindPhoto(ids.GetFirst());
    VxPhoto* second = FindPhoto(ids.GetSecond());
    if (!first || !second || info.m_Pairs.size() < kAlikePairs) continue;
    VxMatchImageApperance match(first, second);
    match.AddCommonPointPairs(info.m_Pairs);
    if (match.CalcGammaAndRGBTransformation(VxMatchImageApperance::eAdjustSecond) &&
        match.m_ColorAdjust.IsIdentity(kAlikeGamma, kAlikeOffset)) {
      // Entered both ways, so that the sets can be followed from either photo.
      m_MatchedPhotoIds[first->GetId()].insert(second->GetId());
      m_MatchedPhotoIds[second->GetId()].insert(first->GetId());
    }
  }
}

// Adds to each photo's set the sets of the photos in it, in one pass in list order, so later
// photos see sets that have already grown. With the chain 1-2, 2-3, 3-4, photo 1 gets {1, 2, 3},
// while photos 2, 3 and 4 get {1, 2, 3, 4}. A photo's own id can thus enter its set.
bool VxMatchImages::ConsolidateMatchingImages() {
  VxPhotoList* photos = Photos();
  if (!photos) return true;
  for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    std::set<unsigned int>& own = m_MatchedPhotoIds[photo->GetId()];
    if (own.empty()) continue;
    // Collected apart, so that the loop visits just the ids that were in the set at its start.
    std::set<unsigned int> united;
    for (const unsigned int id : own)
      if (FindPhoto(id)) {
        const std::set<unsigned int>& theirs = m_MatchedPhotoIds[id];
        united.insert(theirs.begin(), theirs.end());
      }
    own.insert(united.begin(), united.end());
  }
  return true;
}

// Picks the photo with the largest set of alike photos; on a tie the earlier one in the list wins.
// When no candidate has a non-empty set, the first photo of the list is returned, even if
// onlyAdjusted is set and it has no attribute.
VxPhoto* VxMatchImages::FindBestConnectedPhoto(bool onlyAdjusted) {
  VxPhotoList* photos = Photos();
  if (!photos) return nullptr;
  VxPhoto* best = nullptr;
  std::size_t bestSize = 0;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) {
    if (onlyAdjusted && !VxAttributeImageAdjust::Find(photo)) continue;
    const auto set = m_MatchedPhotoIds.find(photo->GetId());
    const std::size_t size = set == m_MatchedPhotoIds.end() ? 0 : set->second.size();
    if (size > bestSize) {
      best = photo;
      bestSize = size;
    }
  }
  return best ? best : photos->First();
}

// Spreads the adjustment outwards from one reference photo, which keeps its own colours. It first
// follows the sets of alike photos, then goes through the whole table with a falling demand on the
// number of pairs, so that well-connected photos are adjusted before weakly connected ones.
void VxMatchImages::CreateAdjustAttributes() {
  VxProfiler profiler("....VxMatchImages::CreateAdjustAttributes");
  // An empty table would also make the division by entries below fail.
  if (m_Table.empty()) return;
  std::size_t largest = 0, total = 0;
  for (const auto& [ids, info] : m_Table) {
    largest = std::max(largest, info.m_Pairs.size());
    total += info.m_Pairs.size();
  }
  const std::size_t entries = m_Table.size();
  // Halfway between the largest and the mean pair count: with a largest of 200 and 600 pairs in 6
  // entries it is (200 + 100) / 2 = 150.
  int threshold = static_cast<int>((largest + total / entries) / 2);

  VxPhoto* reference = FindBestConnectedPhoto(false);
  if (!reference) return;
  // The chain needs one adjusted photo to start from, as CreateAdjustAttribute does nothing
  // between two photos without attributes.
  VxAttributeImageAdjust::FindOrAdd(reference)->GetAdjust() = VxImgColorAdjust();
  CreateAdjustAttribute(reference, threshold);
  // An empty set takes the photo out of the choice, so the next search finds another one.
  m_MatchedPhotoIds[reference->GetId()].clear();
  // The bound ends the loop, because FindBestConnectedPhoto goes on returning the first photo when
  // all sets are used up.
  for (std::size_t repetition = 0; repetition <= entries; ++repetition) {
    VxPhoto* photo = FindBestConnectedPhoto(true);
    if (!photo) break;
    CreateAdjustAttribute(photo, threshold);
    m_MatchedPhotoIds[photo->GetId()].clear();
  }

  for (int pass = 0; pass < kMaxPasses; ++pass) {
    std::size_t done = 0;
    for (const auto& entry : m_Table) {
      const VxPhoto* first = FindPhoto(entry.first.GetFirst());
      const VxPhoto* second = FindPhoto(entry.first.GetSecond());
      // Counts entries whose photos both had attributes before this pass reached them; the outer
      // loop ends once that holds for the whole table.
      if (first && second && VxAttributeImageAdjust::Find(first) && VxAttributeImageAdjust::Find(second))
        ++done;
      else if (entry.second.m_Pairs.size() > static_cast<std::size_t>(std::max(threshold, 0)))
        CreateAdjustAttribute(entry);
    }
    // Lowers the demand by a tenth and one more: 150, 134, 119 and so on. The passes end when it
    // falls below 30, so entries that can never be done do not keep them going.
    threshold = static_cast<int>(threshold - 0.1 * threshold - 1.0);
    if (done >= entries || threshold < static_cast<int>(kAdjustPairs)) break;
  }
}

// Passes the adjustment of a photo on to the photos in its set. The result counts the entries
// tried, not the attributes created.
int VxMatchImages::CreateAdjustAttribute(VxPhoto* photo, int minPairs) {
  if (!photo || !VxAttributeImageAdjust::Find(photo)) return 0;
  int calls = 0;
  // A copy: the entry form changes no set, but the caller clears this one.
  const std::set<unsigned int> matched = m_MatchedPhotoIds[photo->GetId()];
  for (const unsigned int id : matched) {
    VxIdPair ids(photo->GetId(), id);
    ids.Sort();
    const auto entry = m_Table.find(ids);
    // Ids that came in through ConsolidateMatchingImages may share no pixels with this photo and
    // then have no entry in the table.
    if (entry == m_Table.end() || entry->second.m_Pairs.size() <= static_cast<std::size_t>(std::max(minPairs, 0)))
      continue;
    CreateAdjustAttribute(*entry);
    ++calls;
  }
  return calls;
}

// Adjusts the one photo of the entry that has no attribute yet to the one that has. With A as
// reference, B is fitted to A and its thumbnail recoloured; C fitted to B then takes on A's look
// without sharing a pixel with A. An existing attribute is never recomputed here.
VxAttributeImageAdjust* VxMatchImages::CreateAdjustAttribute(const std::pair<const VxIdPair, VxImgMatchInfo>& entry) {
  VxPhoto* first = FindPhoto(entry.first.GetFirst());
  VxPhoto* second = FindPhoto(entry.first.GetSecond());
  if (!first || !second) return nullptr;
  VxAttributeImageAdjust* firstAdjust = VxAttributeImageAdjust::Find(first);
  VxAttributeImageAdjust* secondAdjust = VxAttributeImageAdjust::Find(second);
  if (firstAdjust && secondAdjust) return firstAdjust;
  // Without an adjusted side there is no look to pass on; a later pass may find one.
  if (!firstAdjust && !secondAdjust) return nullptr;
  if (entry.second.m_Pairs.size() < kAdjustPairs) return nullptr;

  // The adjusted photo is the reference, and the mode passed below has to name the other side.
  VxPhoto* target = firstAdjust ? second : first;
  VxMatchImageApperance match(first, second);
  match.AddCommonPointPairs(entry.second.m_Pairs);
  if (!match.CalcGammaAndRGBTransformation(firstAdjust ? VxMatchImageApperance::eAdjustSecond
                                                       : VxMatchImageApperance::eAdjustFirst))
    return nullptr;
  VxAttributeImageAdjust* adjust = VxAttributeImageAdjust::FindOrAdd(target);
  adjust->GetAdjust() = match.m_ColorAdjust;
  // The target's thumbnail takes the adjustment: later comparisons with it
  // see it in the reference's look.
  ImageMap<VxBgra>* thumbnail = VxMatchPhotoServices::Get().FindOrLoadBigThumbnail(target);
  // The attribute is already stored at this point, so a null result does not mean that the target
  // has none.
  if (!thumbnail) return nullptr;
  adjust->GetAdjust().Adjust(*thumbnail);
  return adjust;
}

// Fills a new entry with random positions that are equal in both photos, drawn over the first
// photo's region. An entry that exists is left alone and gives false.
bool VxMatchImages::DbgAddRandomCommonPixel(VxIdPair& ids, int count) {
  ids.Sort();
  if (m_Table.count(ids)) return false;
  const VxPhoto* first = FindPhoto(ids.GetFirst());
  if (!first) return false;
  std::vector<VxIntPt2dPair>& pairs = m_Table[ids].m_Pairs;
  pairs.reserve(static_cast<std::size_t>(std::max(count, 0)));
  const VxRegion& region = first->GetDigiRegion();
  const double width = region.Right() - region.Left(), height = region.Top() - region.Bottom();
  for (int i = 0; i < count; ++i) {
    const int x = Truncated(VxRand() * width / 32767.0), y = Truncated(VxRand() * height / 32767.0);
    pairs.emplace_back(VxIntPt2d(x, y), VxIntPt2d(x, y));
  }
  return true;
}

// Turns the table into image measurements, so that the collected pairs can be seen in the photos.
// The existing measurements of all photos are destroyed first.
void VxMatchImages::DbgCreatePseudoImo() {
  VxProfiler profiler("VxMatchImages::DbgCreatePseudoImo");
  VxPhotoList* photos = Photos();
  if (!photos) return;
  for (VxPhoto* photo = photos->First(); photo; photo = photo->Next()) photo->DestroyImo();
  for (const auto& [ids, info] : m_Table) {
    VxPhoto* first = FindPhoto(ids.GetFirst());
    VxPhoto* second = FindPhoto(ids.GetSecond());
    if (!first || !second) continue;
    const VxBikoTransform firstToImage(first, PixelToBiko, false), secondToImage(second, PixelToBiko, false);
    unsigned int k = 0;
    for (const VxIntPt2dPair& pair : info.m_Pairs) {
      ++k;
      // Each id names the other photo and the pair: pair 2 of photos 3 and 7 becomes 7002 in photo
      // 3 and 3002 in photo 7.
      VxPoint a(1000 * second->GetId() + k, pair.first.x, pair.first.y, 0.0);
      VxPoint b(1000 * first->GetId() + k, pair.second.x, pair.second.y, 0.0);
      firstToImage.Transform(&a.X, &a.Y, nullptr);
      secondToImage.Transform(&b.X, &b.Y, nullptr);
      a.SetFlag(0x200);
      b.SetFlag(0x200);
      a.SetPhotoId(first->GetId());
      b.SetPhotoId(second->GetId());
      // The positions were converted from pixels just above, so they must not be converted again.
      first->AddImoFast(a, NoBikoConversion);
      second->AddImoFast(b, NoBikoConversion);
    }
  }
}

// Goes through all photos of the project, not just those in the table, and loads thumbnails that
// are not there yet. Photo 7 is written as Thumb7.ppm.
void VxMatchImages::DbgSaveUsedThumbnails() {
  VxPhotoList* photos = Photos();
  if (!photos) return;
  VxMatchPhotoServices& services = VxMatchPhotoServices::Get();
  for (const VxPhoto* photo = photos->First(); photo; photo = photo->Next())
    if (const ImageMap<VxBgra>* thumbnail = services.FindOrLoadBigThumbnail(photo))
      if (!thumbnail->IsEmpty())
        VxSaveBgraAsPpm(VxGetDiagFilePath("Thumb" + std::to_string(photo->GetId()) + ".ppm"), thumbnail->GetWidth(),
                        thumbnail->GetHeight(), thumbnail->GetData());
}

// Decides whether two neighbouring cells show one continuous surface. Without this test, a jump in
// depth between them would pair pixels of different objects.
bool VxOrthoSeamJoinsSurface(const VexaOrthoDepthMap& map, int i1, int j1, int i2, int j2) {
  const std::uint32_t f1 = map.GetFace(i1, j1), f2 = map.GetFace(i2, j2);
  // Face 0 does not count as a match, so two cells with 0 go on to the depth test.
  if (f1 != 0 && f1 == f2) return true;
  const float tolerance = map.GetSeamDepthTolerance();
  if (tolerance > 0.0f) {
    const float d1 = map.At(i1, j1).depth, d2 = map.At(i2, j2).depth;
    // A depth that is not finite never joins. With a tolerance of 0.5, depths 10.0 and 10.5 join
    // and 10.0 and 10.75 do not.
    return std::isfinite(d1) && std::isfinite(d2) && std::fabs(double(d1) - double(d2)) <= double(tolerance);
  }
  // With no tolerance set, differing faces separate the cells if the map has a face index; without
  // one, neighbours are taken as joined.
  return !map.HasFaceIndex();
}

// Collects pixel pairs where neighbouring cells of the map come from different photos, as both
// cells then show nearly the same spot.
void VxMatchImages::AddOrthoSeams(const VexaOrthoDepthMap& map) {
  const auto add = [this, &map](int i1, int j1, int i2, int j2) {
    const VexaOrthoDepthMap::Cell &a = map.At(i1, j1), &b = map.At(i2, j2);
    // A photo id of 0 marks a cell without a photo.
    if (!a.photoId || !b.photoId || a.photoId == b.photoId) return;
    if (!VxOrthoSeamJoinsSurface(map, i1, j1, i2, j2)) return;
    VxIdPair ids(a.photoId, b.photoId);
    VxIntPt2dPair pixels(VxIntPt2d(Truncated(a.x), Truncated(a.y)), VxIntPt2d(Truncated(b.x), Truncated(b.y)));
    AddCommonImgPixel(ids, pixels, kOrthoBorder);
  };
  for (int j = 0; j + 1 < map.GetHeight(); ++j)
    for (int i = 0; i + 1 < map.GetWidth(); ++i) {
      // Looking right and to the next row meets each pair of neighbours at most once. The last row
      // and column serve only as neighbours.
      add(i, j, i + 1, j);
      add(i, j, i, j + 1);
    }
}

// Both sources of pairs have to be in the table before the transforms are computed, because the
// threshold is taken from the pair counts of all entries.
int ComputeColorAdjustAttributes(VxProject* project, const VexaOrthoDepthMap& map) {
  VxProfiler profiler("ComputeColorAdjustAttributes");
  VxMatchImages match(project, true);
  match.AddOrthoSeams(map);
  return match.CalcImageTransforms();
}

std::wstring GetVxspFolder(const VxProject& project) {
  // A project without a file name gives an empty string, and no folder is created.
  if (project.GetProjectFilename().length() == 0) return std::wstring();
  const String folder = VxMakeFilename(project.GetProjectFolder(), String("Vxsp"));
  std::error_code error;
  // The error code form does not throw when the folder cannot be created; the path is returned in
  // that case too.
  std::filesystem::create_directories(std::filesystem::path(folder.chars()), error);
  return std::wstring(AnsiToUni(folder.chars())());
}

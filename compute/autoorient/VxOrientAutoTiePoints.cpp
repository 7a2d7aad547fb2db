// VxOrientAuto: tie points from the accepted pairs' matches, the colours of
// the object points, and the check of pairs against existing orientations.

#include <deque>
#include <map>

#include "compute/autoorient/VxAutoRelorModel.h"
#include "compute/autoorient/VxIdMap.h"
#include "compute/autoorient/VxKorrelPairMatchDataBase.h"
#include "compute/autoorient/VxOrientAuto.h"
#include "compute/autoorient/VxOrientAutoKorrelPair.h"
#include "compute/autoorient/VxTieIdUnion.h"
#include "compute/matching/VxDetectSignalizedTargets.h"
#include "compute/orient/VxVorwartsschnittBase.h"
#include "core/base/VxLogger.h"
#include "core/base/VxParallelFor.h"
#include "core/base/VxProfiler.h"
#include "core/base/VxRand.h"
#include "core/model/VxPhoto.h"
#include "match/features/VxAttributeImgFeature.h"

namespace {

// Photos whose positions stay loaded while the pairs are read.
constexpr std::size_t kPositionsKept = 8;

// The colour of a keypoint: its third colour byte lowest, its first highest.
int KeypointColour(const VxBgra& c) { return int(c.r) | (int(c.g) << 8) | (int(c.b) << 16); }

// Each of the three colour bytes is averaged on its own, so no carry runs into the neighbouring
// byte. Halves round down: 0x10 and 0x21 give (16 + 33) / 2 = 24, which is 0x18. Bits above the
// third byte are dropped.
int MeanColour(int a, int b) {
  int mean = 0;
  for (int shift = 0; shift < 24; shift += 8) mean |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return mean;
}

// The photo's keypoint positions (all levels) from its attribute or file.
VxAutoFeatureAccess::eResult LoadPositionsOf(VxPhoto* photo) {
  try {
    return VxAttributeImgFeature_NoDesc::FindOrLoad(photo, VxAutoFeatureAccess::kAllLevels)
               ? VxAutoFeatureAccess::Loaded
               : VxAutoFeatureAccess::Missing;
  } catch (const VxImageFeaturesMemoryLowException&) {
  } catch (const std::bad_alloc&) {}
  // Reached only after one of the two memory exceptions. Whatever was loaded so far is deleted, so
  // that a later attempt starts from nothing.
  VxAttributeImgFeature_NoDesc::Delete(photo);
  return VxAutoFeatureAccess::OutOfMemory;
}

}  // namespace

// Works in two passes. The first goes through the pairs one after another and joins matched
// keypoints into ids; the second turns each photo's keypoints with an id into measurements,
// several photos at a time. The second needs the finished ids of the first, because a later pair
// can still join keypoints of an earlier one.
void VxOrientAuto::CreateProjectImos(VxAutoRelorModel& model) {
  Post(kMsgCreateImos, 0, 0);
  // Existing measurements go first, because the numbering starts again at m_StartId below and old
  // ids would mix with the new ones.
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    m_Features.Release(photo);
    VxAttributeImgFeature_NoDesc::Delete(photo);
    photo->DestroyImo();
  }
  m_NextId = m_StartId;
  VxIdMap<VxPhoto> photos(m_Project.GetPhotoList());
  std::vector<VxPhoto*> photoVector;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photoVector.push_back(photo);

  // The used full-resolution matches of every pair, in table and list
  // order, joined into tie ids; only a few photos' positions are held.
  VxTieIdUnion ids(m_StartId);
  std::deque<VxPhoto*> held;
  // The deque is kept in order of last use: a photo already in it moves to the back, so the front
  // is the one unused for longest.
  const auto hold = [&](VxPhoto* photo) {
    for (auto it = held.begin(); it != held.end(); ++it)
      if (*it == photo) {
        held.erase(it);
        break;
      }
    held.push_back(photo);
  };
  // When memory runs out, every held position set is freed and the load
  // tried once more; a second failure ends the run for lack of memory.
  const auto hasPositions = [&](VxPhoto* photo) {
    VxAutoFeatureAccess::eResult result = LoadPositionsOf(photo);
    if (result == VxAutoFeatureAccess::OutOfMemory) {
      for (VxPhoto* other : held) VxAttributeImgFeature_NoDesc::Delete(other);
      held.clear();
      DeleteImageFeatures();
      result = LoadPositionsOf(photo);
    }
    if (result == VxAutoFeatureAccess::OutOfMemory) {
      VxApplicationLogger::Log(1, "Automatic orientation: not enough memory for the tie points of photo %u",
                               photo->GetId());
      m_RunStatus = RunOutOfMemory;
    }
    return result == VxAutoFeatureAccess::Loaded;
  };
  const VxIdPairTable& pairs = model.m_MaxRelorPairs;
  for (int i = 0; i < pairs.Size() && !StopRequested(); ++i) {
    VxPhoto* photo1 = photos.Find(pairs[i].GetFirst());
    VxPhoto* photo2 = photos.Find(pairs[i].GetSecond());
    if (!photo1 || !photo2) continue;
    // The first photo once more: a retry for the second may have freed it.
    if (!hasPositions(photo1) || !hasPositions(photo2) || !hasPositions(photo1)) continue;
    // Both photos of the pair now stand at the back, so the eviction below cannot take either
    // while at least two are kept. With 8 held and 2 new ones there are 10, and the two at the
    // front go.
    hold(photo1);
    hold(photo2);
    while (held.size() > kPositionsKept) {
      VxAttributeImgFeature_NoDesc::Delete(held.front());
      held.pop_front();
    }
    VxOrientAutoKorrelPair_NoDesc pair(photo1, photo2);
    if (!pair.Load(VxAutoFeatureAccess::kAllLevels)) continue;
    // The positions had to be loaded before the pair, since the matches point into these level
    // arrays and the index is taken from the distance to their start.
    const auto& level1 = VxAttributeImgFeature_NoDesc::Find(photo1)->GetFeatures().GetLevel(2);
    const auto& level2 = VxAttributeImgFeature_NoDesc::Find(photo2)->GetFeatures().GetLevel(2);
    for (const KpMatchListEntry_NoDesc& match : pair.GetFt(2)) {
      if (!match.m_bUsed || !match.m_pKp1 || !match.m_pKp2) continue;
      // A keypoint is known by its photo id and its index in level 2; a pointer to level1[17]
      // gives 17. The second pass asks with the same key after loading the positions again, so
      // both loads must give the keypoints in the same order.
      ids.Match({photo1->GetId(), static_cast<std::uint32_t>(match.m_pKp1 - level1.data())},
                {photo2->GetId(), static_cast<std::uint32_t>(match.m_pKp2 - level2.data())});
    }
  }
  for (VxPhoto* photo : held) VxAttributeImgFeature_NoDesc::Delete(photo);
  m_NextId = ids.GetNextId();

  VxProfiler profiler("Imos von %d bis %d - Start Create Imos", int(m_StartId), int(m_NextId));
  // Each photo: its keypoints with an id become measurements, in
  // ascending keypoint order; one measurement per id stays.
  std::vector<char> failed(photoVector.size(), 0);
  // Called from several threads, one photo per call. It changes only its own photo and failed[i],
  // and asks the ids, which gain no further matches by then.
  const auto createImos = [&](std::size_t i) {
    VxPhoto* photo = photoVector[i];
    const VxAutoFeatureAccess::eResult loaded = LoadPositionsOf(photo);
    if (loaded != VxAutoFeatureAccess::Loaded) {
      // Missing positions are no failure: the photo just gets no measurements here. Only lack of
      // memory is marked for the second attempt. The vector holds char and not bool, because
      // packed bits of neighbouring photos could not be written by different threads at once.
      failed[i] = loaded == VxAutoFeatureAccess::OutOfMemory;
      return;
    }
    const auto& keypoints = VxAttributeImgFeature_NoDesc::Find(photo)->GetFeatures().GetLevel(2);
    for (std::size_t k = 0; k < keypoints.size(); ++k) {
      const unsigned int id = ids.IdOf({photo->GetId(), static_cast<std::uint32_t>(k)});
      if (id == 0) continue;
      // The same half-pixel shift as in CalcVWS, so a keypoint at (100, 200) becomes (99.5, 200.5)
      // before the conversion. Both places must change together, or the tie points no longer fit
      // the checked matches.
      VxPoint imo(id, keypoints[k].m_X - 0.5, keypoints[k].m_Y + 0.5, 0.0, 0);
      imo.Color = KeypointColour(keypoints[k].m_Color);
      photo->AddImoFast(imo, PixelToBiko);
    }
    // Freed before the target detection, so that the positions do not take up memory during it.
    VxAttributeImgFeature_NoDesc::Delete(photo);
    if (m_bDetectTargets) {
      VxDetectSignalizedTargets targets(photo, false);
      targets.AssignTargetsAsImo(0);
    }
    // Comes after the target detection, so that the target measurements go through the id map
    // together with the tie points.
    VxIdMap<VxPoint> byId(photo->GetImoList());
    byId.ResortList();
  };
  VxParallelFor(m_NbrThreads, static_cast<std::ptrdiff_t>(photoVector.size()),
                [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                  for (std::ptrdiff_t i = begin; i < end; ++i) createImos(static_cast<std::size_t>(i));
                });
  // A photo whose positions could not be read: once more after freeing
  // the user project's memory, then the run ends for lack of memory.
  for (std::size_t i = 0; i < photoVector.size(); ++i) {
    if (!failed[i]) continue;
    if (!m_bMemoryCleared) ClearMemory();
    // A successful load does not write this mark, so it must be reset before the attempt. The
    // attempts run one after another on the calling thread, when no other photo of the parallel
    // loop needs memory.
    failed[i] = 0;
    createImos(i);
    if (failed[i]) m_RunStatus = RunOutOfMemory;
  }
  Post(kMsgCreateImos, m_StartId, m_NextId);
}

// Collects one colour per id from the measurements of the usable photos and then gives it to the
// object point with that id. Ids without an object point are passed over. The mean is a running
// one, so photo order matters: byte values 40, 80 and 100 give 60, then 80.
std::uint64_t VxOrientAuto::SetCooColour() {
  VxProfiler profiler(String("VxOrientAuto::SetCooColour"));
  VxIdMap<VxPoint> points(m_Project.GetCooList());
  std::map<unsigned int, int> colours;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!IsUsablePhoto(photo, false)) continue;
    for (VxPoint* imo = photo->GetImoList()->First(); imo; imo = imo->Next()) {
      const auto it = colours.find(imo->GetId());
      if (it != colours.end())
        it->second = MeanColour(it->second, imo->Color);
      else
        colours.emplace(imo->GetId(), imo->Color & 0xFFFFFF);
      // Tie ids begin at m_StartId, so smaller ids are those of targets.
      if (m_bDetectTargets && imo->GetId() < m_StartId) imo->ClearFlag(kColourFlag);
    }
  }
  std::uint64_t coloured = 0;
  for (const auto& [id, colour] : colours)
    if (VxPoint* point = points.Find(id)) {
      // Targets get the flag here too, so the loop that clears it for ids below m_StartId has to
      // come after this one.
      point->Color = colour;
      point->SetFlag(kColourFlag);
      ++coloured;
    }
  // Targets keep no colour.
  if (m_bDetectTargets)
    for (VxPoint* point = m_Project.GetCooList()->First(); point; point = point->Next())
      if (point->GetId() < m_StartId) point->ClearFlag(kColourFlag);
  return coloured;
}

// Intersects the two rays of each match with the known orientations and marks the match used when
// the residuals in both photos are small enough. Returns the number of used matches; without both
// orientations that is 0 and the flags stay as they were. The pair is saved in either case.
std::uint64_t VxOrientAuto::CalcVWS(VxOrientAutoKorrelPair& pair, int level) {
  VxPhoto* photo1 = pair.GetPhoto1();
  VxPhoto* photo2 = pair.GetPhoto2();
  std::uint64_t count = 0;
  if (photo1 && photo2 && photo1->HasAOR() && photo2->HasAOR()) {
    // The limit in pixels becomes one in photo units, separately for each photo: a pixel size of
    // 0.005 and a limit of 3 give 0.015.
    const double tolerance1 = photo1->GetPixelSize() * GetMaxPixelError();
    const double tolerance2 = photo2->GetPixelSize() * GetMaxPixelError();
    VxVorwartsschnittBase intersection;
    for (KpMatchListEntry& match : pair.GetFt(level)) {
      if (!match.m_pKp1 || !match.m_pKp2) continue;
      VxPoint ray1(0, match.m_pKp1->m_X - 0.5, match.m_pKp1->m_Y + 0.5, 0.0, 0);
      VxPoint ray2(0, match.m_pKp2->m_X - 0.5, match.m_pKp2->m_Y + 0.5, 0.0, 0);
      photo1->ConvertBiko(&ray1, PixelToBiko);
      photo2->ConvertBiko(&ray2, PixelToBiko);
      // Match2PhotoWithVWS clears the flags before it calls, so a match skipped here stays unused
      // there.
      if (!intersection.CalcVWS2Pic(&ray1, &ray2, photo1, photo2)) continue;  // the match keeps its flag
      match.m_bUsed = std::fabs(ray1.Dx) < tolerance1 && std::fabs(ray1.Dy) < tolerance1 &&
                      std::fabs(ray2.Dx) < tolerance2 && std::fabs(ray2.Dy) < tolerance2;
      if (match.m_bUsed) ++count;
    }
  }
  pair.Save();
  return count;
}

// Checks one pair against the orientations. A cached pair goes straight into the table, and only
// PairExamine leads to any work. An examined pair ends in the table or in the no-match list, and
// one used match is enough to accept it.
void VxOrientAuto::Match2PhotoWithVWS(VxPhoto* photo1, VxPhoto* photo2, VxIdPairTable& table, int level) {
  if (!photo1 || !photo2) return;
  VxOrientAutoKorrelPair pair(photo1, photo2);
  const bool valid = pair.CheckValid();
  const ePairVerdict verdict = ConsultMatchDataBase(pair, valid);
  if (verdict == PairCached) table.Add(VxIdPair(photo1->GetId(), photo2->GetId()));
  if (verdict != PairExamine) return;
  VxKorrelPairMatchDataBase& db = GetGlobalKorrelPairMatchDataBase();
  pair.GetNbrKp();
  Post(kMsgKorrelPair, photo1->GetId(), photo2->GetId());
  // A pair whose features cannot be loaded is recorded nowhere, neither as accepted nor as
  // refused.
  if (!LoadPairFeatures(photo1, photo2, level)) return;
  bool accepted = false;
  // Matches already present at this level are used again, but their old flags are dropped so that
  // the orientations alone decide.
  if (pair.GetLevelCount(level) > 0) {
    pair.Load(level);
    pair.ClearAllUsedFlags();
    pair.Save();
    accepted = CalcVWS(pair, level) > 0;
    if (accepted) pair.Save();
  } else {
    CorrelateInto(pair, level, m_RatioSmall, false, level == 0);
    pair.ClearAllUsedFlags();
    pair.Save();
    accepted = CalcVWS(pair, level) > 0;
  }
  if (accepted)
    table.Add(VxIdPair(photo1->GetId(), photo2->GetId()));
  else
    db.AddToNoMatch(photo1, photo2);
  int used = 0, unused = 0;
  pair.CountUsedUnused(level, used, unused);
  Post(kMsgVwsPair, static_cast<unsigned int>(used), static_cast<unsigned int>(unused));
}

// Tests every pair of photos outside a common skip set, first at level 0 and then at level 2. Five
// photos give at most 10 pairs per level. The result is in the table; the return value is 0 on
// every path.
std::uint64_t VxOrientAuto::KorrelatePhotoForHdCloud(VxIdPairTable& table, double /*unused*/) {
  ReleaseFeatureTrees();
  m_TimePairSearch.Start();
  m_NbrPairsTested = 0;
  if (VxPhoto* first = m_Project.FirstPhoto()) GetGlobalKorrelPairMatchDataBase().CreateDataBase(first);
  std::vector<VxPhoto*> photos;
  for (VxPhoto* photo = m_Project.FirstPhoto(); photo; photo = photo->Next()) photos.push_back(photo);
  if (photos.size() < 2) return 0;
  VxSrand(m_pContext->GetSeed());
  Post(kMsgPairSearch, 0, 5);
  for (const int level : {0, 2}) {
    if (level == 2) {
      ReleaseFeatureTrees();
      DeleteImageFeatures();
      // The table ends up with the pairs of level 2 only. What level 0 leaves behind is what
      // Match2PhotoWithVWS stored for its pairs.
      table.Clear();
    }
    for (std::size_t i = 0; i < photos.size() && !StopRequested(); ++i)
      for (std::size_t k = i + 1; k < photos.size() && !StopRequested(); ++k)
        if (!m_SkipSets.InSameSet(photos[i]->GetId(), photos[k]->GetId()))
          Match2PhotoWithVWS(photos[i], photos[k], table, level);
  }
  DeleteImageFeatures();
  m_TimePairSearch.Stop();
  return 0;
}

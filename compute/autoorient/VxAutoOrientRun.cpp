/*
 * Runs an unattended orientation in a working project and reports the result. VxRunAutoOrient sets
 * up the run, carries out the image analysis and the orientation one after the other on worker
 * threads, and hands the ended run to VxSummarizeAutoOrient. The summary first takes the
 * orientation off photos above the pixel limit, then counts photos, groups and residuals, and
 * derives the outcome last. VxRunAutoOrient transfers the result only if VxAutoOrientResultUsable
 * accepts it. User photos and their working copies are matched by photo id.
 */
#include "compute/autoorient/VxAutoOrientRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>

#include "compute/autoorient/VxAutoOrientHelpers.h"
#include "compute/autoorient/VxIdMap.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxVirtualProject.h"
#include "core/base/VxLogger.h"
#include "core/model/VxPhoto.h"
#include "match/maps/VxAutoMeasureComm.h"

namespace {

// Groups of photos joined by the pairs, each ascending, in the order of
// their smallest id.
std::vector<std::vector<unsigned int>> PairGroups(const VxIdPairTable& pairs) {
  // Union-find: each id points to a parent, a root to itself. The larger root is hung below the
  // smaller, so a root is its group's smallest id and the map keyed by root yields the groups in
  // that order. Pairs (5,7) and (2,7) put 7 below 5, then 5 below 2: one group 2, 5, 7.
  std::map<unsigned int, unsigned int> parent;
  // Shortens the path while it climbs. The id must already be in the map, as operator[] would add
  // an unknown one with parent 0.
  const auto root = [&parent](unsigned int id) {
    while (parent[id] != id) id = parent[id] = parent[parent[id]];
    return id;
  };
  for (int i = 0; i < pairs.Size(); ++i)
    for (unsigned int id : {pairs[i].GetFirst(), pairs[i].GetSecond()}) parent.emplace(id, id);
  for (int i = 0; i < pairs.Size(); ++i) {
    const unsigned int a = root(pairs[i].GetFirst()), b = root(pairs[i].GetSecond());
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  std::map<unsigned int, std::vector<unsigned int>> byRoot;
  for (const auto& entry : parent) byRoot[root(entry.first)].push_back(entry.first);
  std::vector<std::vector<unsigned int>> groups;
  for (auto& entry : byRoot) groups.push_back(std::move(entry.second));
  return groups;
}

bool Contains(const VxIdTable& table, unsigned int id) {
  for (int i = 0; i < table.Size(); ++i)
    if (table[i] == id) return true;
  return false;
}

// The run status decides before the counts, so a cancelled run is reported as such whatever it
// oriented. Because leftOut also holds user photos that were not usable, a single inactive photo
// makes a good run Partial.
VxAutoOrientSummary::eOutcome OutcomeOf(const VxAutoOrientSummary& summary) {
  switch (summary.status) {
    case VxOrientAuto::RunCancelled: return VxAutoOrientSummary::Cancelled;
    case VxOrientAuto::RunOutOfMemory:
    case VxOrientAuto::RunEngineMissing: return VxAutoOrientSummary::Failed;
    case VxOrientAuto::RunOk: break;
  }
  if (summary.orientedPhotos == 0) return VxAutoOrientSummary::NothingOriented;
  return summary.leftOut.empty() && summary.otherGroups.empty() ? VxAutoOrientSummary::AllOriented
                                                                : VxAutoOrientSummary::Partial;
}

// Why a user photo is not oriented by the run.
std::string ReasonNotOriented(const VxOrientAuto& orient, const VxProject& working, unsigned int id,
                              const std::set<unsigned int>& inSmallerGroup,
                              const std::map<unsigned int, std::string>& aboveLimit) {
  // The first matching cause wins. The pixel limit leads because such a photo was oriented and has
  // lost its flag since, which the later texts would misreport.
  if (const auto failed = aboveLimit.find(id); failed != aboveLimit.end()) return failed->second;
  const auto recorded = orient.GetLeftOut().find(id);
  if (recorded != orient.GetLeftOut().end()) return recorded->second;
  if (!working.FindPhoto(id)) return "not a usable photo (inactive or not digital)";
  if (orient.GetRunStatus() != VxOrientAuto::RunOk)
    return std::string("run ended: ") + VxOrientAuto::RunStatusText(orient.GetRunStatus());
  // Must come before the model list is asked, or a photo with pairs outside the model would be
  // reported as having no overlap.
  if (inSmallerGroup.count(id) != 0) return "in a smaller group of overlapping photos";
  if (!Contains(orient.GetModelPhotos(), id)) return "no overlapping photo found";
  return "not oriented by the block orientation";
}

// Walks the user's photos rather than the working copies, so a photo without a copy still gets a
// reason. Each one is either counted as oriented or put into leftOut; unless the status is RunOk,
// all are left out.
void FillPhotos(VxAutoOrientSummary& summary, VxProject& user, VxOrientAuto& orient,
                const std::map<unsigned int, std::string>& aboveLimit) {
  VxProject& working = orient.GetWorkingProject();
  summary.usablePhotos = orient.CountUsablePhotos();
  std::set<unsigned int> inSmallerGroup;
  if (orient.GetRunStatus() == VxOrientAuto::RunOk && !orient.EndedWithoutPairs())
    for (std::vector<unsigned int>& group : PairGroups(orient.GetAcceptedPairs()))
      if (!Contains(orient.GetModelPhotos(), group.front())) {
        inSmallerGroup.insert(group.begin(), group.end());
        summary.otherGroups.push_back(std::move(group));
      }
  for (VxPhoto* photo = user.FirstPhoto(); photo; photo = photo->Next()) {
    const VxPhoto* copy = working.FindPhoto(photo->GetId());
    if (copy && copy->HasAOR() && orient.GetRunStatus() == VxOrientAuto::RunOk) {
      ++summary.orientedPhotos;
      continue;
    }
    summary.leftOut.push_back({photo->GetId(), photo->GetName().chars(),
                               ReasonNotOriented(orient, working, photo->GetId(), inSmallerGroup, aboveLimit)});
  }
}

// Must follow the removal of photos above the limit, since pixel size and residuals are averaged
// over the photos that still have an orientation.
void FillQuality(VxAutoOrientSummary& summary, VxOrientAuto& orient) {
  VxProject& working = orient.GetWorkingProject();
  summary.points = working.GetCooList()->Count();
  summary.sigma0Mm = orient.m_ModelOrientation.m_Sigma0;
  summary.sigma0Px = VxImageLengthInPixels(working, summary.sigma0Mm);
  VxReprojectionStatistics(working, summary.rmsPx, summary.observations, summary.meanTrack);
}

// The photo grid of a grid file in place of the project's for one run; the
// project's own grid comes back at the end.
class ScopedPhotoGrid {
 public:
  // The file is read into a local grid first, so a file without a grid leaves the project's own
  // untouched and the destructor has nothing to restore.
  ScopedPhotoGrid(VxProject& user, const std::string& file) : m_User(user) {
    if (file.empty()) return;
    VxPhotoGrid grid;
    grid.ReadFile(file.c_str());
    if (!grid.IsSet()) {
      VxApplicationLogger::Log(1,
                               "Automatic orientation: the photo grid file %s holds no grid; every pair "
                               "is searched",
                               file.c_str());
      return;
    }
    m_Saved = user.GetAutoOrientPhotoGrid();
    user.GetAutoOrientPhotoGrid() = grid;
    m_bActive = true;
  }
  ~ScopedPhotoGrid() {
    if (m_bActive) m_User.GetAutoOrientPhotoGrid() = m_Saved;
  }
  ScopedPhotoGrid(const ScopedPhotoGrid&) = delete;
  ScopedPhotoGrid& operator=(const ScopedPhotoGrid&) = delete;
  bool IsActive() const { return m_bActive; }

 private:
  VxProject& m_User;
  VxPhotoGrid m_Saved;
  bool m_bActive = false;
};

// Text beyond 511 characters is cut, as the buffer has 512 bytes. The attribute lets the compiler
// check the arguments against the format.
[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

}  // namespace

// Takes PhotoSigma(photo, 1.0) as the size of a pixel in mm and averages it over the oriented
// photos. Values of 0.004 and 0.006 average 0.005, so 0.002 mm become 0.4 px.
double VxImageLengthInPixels(VxProject& project, double mm) {
  double pixelSum = 0.0;
  int oriented = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
    if (photo->HasAOR()) {
      pixelSum += PhotoSigma(photo, 1.0);
      ++oriented;
    }
  return oriented > 0 && pixelSum > 0.0 ? mm / (pixelSum / oriented) : 0.0;
}

namespace {

// The squared reprojection errors (pixels) of the photo's measurements of
// the points; false for a measurement that cannot be projected.
template <typename Visit>
void ForEachResidual(const VxIdMap<VxPoint>& points, VxPhoto& photo, Visit visit) {
  // Passes on the point id and the squared distance: 3 and 4 pixels off give 25. Measurements
  // without an object point or with a failed conversion are skipped, so callers count the visits
  // themselves.
  for (const VxPoint* imo = photo.GetImoList()->First(); imo; imo = imo->Next()) {
    const VxPoint* point = points.Find(imo->GetId());
    if (!point) continue;
    VxPoint projected(*point);
    VxPoint measured(*imo);
    if (!photo.ConvertBiko(&projected, ObjectToPixel) || !photo.ConvertBiko(&measured, BikoToPixel)) continue;
    const double dx = projected.X - measured.X, dy = projected.Y - measured.Y;
    visit(imo->GetId(), dx * dx + dy * dy);
  }
}

}  // namespace

// Judges each photo by its own measurements: squared errors 1, 4 and 4 give sqrt(3) = 1.73 px,
// which fails a limit of 1.5. The object points are not recalculated afterwards.
std::vector<VxPhotoAboveLimit> VxUnorientPhotosAboveLimit(VxProject& project, double limitPx) {
  std::vector<VxPhotoAboveLimit> failed;
  VxIdMap<VxPoint> points(project.GetCooList());
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    double sum = 0.0;
    int observations = 0;
    ForEachResidual(points, *photo, [&](unsigned int, double squared) {
      sum += squared;
      ++observations;
    });
    const double rms = observations > 0 ? std::sqrt(sum / observations) : 0.0;
    // A photo without a measured object point has nothing that shows its
    // orientation; NaN residuals fail too.
    if (observations > 0 && rms <= limitPx) continue;
    failed.push_back({photo->GetId(), rms, observations});
    photo->SetHasAOR(false);
  }
  if (!failed.empty()) project.GetPhotoList()->NotifyChanged(nullptr, nullptr);
  return failed;
}

std::string VxAboveLimitReason(const VxPhotoAboveLimit& photo, double limitPx) {
  // Such a photo carries an rms of 0, which would read as within the limit.
  if (photo.observations == 0) return "oriented without any measured object point";
  return Printf("residuals %.2f px rms above the run's pixel limit of %.2f px", photo.rmsPx, limitPx);
}

// The mean runs over measurements, so a photo with many points weighs more than one with few. The
// set counts each point once: one point measured in 3 photos and another in 2 give a mean track of
// 5 / 2 = 2.5. Without measurements all outputs stay 0.
void VxReprojectionStatistics(VxProject& project, double& rmsPx, int& observations, double& meanTrack) {
  rmsPx = 0.0;
  observations = 0;
  meanTrack = 0.0;
  VxIdMap<VxPoint> points(project.GetCooList());
  std::set<unsigned int> observed;
  double sum = 0.0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->HasAOR()) continue;
    ForEachResidual(points, *photo, [&](unsigned int id, double squared) {
      sum += squared;
      ++observations;
      observed.insert(id);
    });
  }
  if (observations > 0) {
    rmsPx = std::sqrt(sum / observations);
    meanTrack = static_cast<double>(observations) / static_cast<double>(observed.size());
  }
}

// Call it once per run: a second call finds the photos above the limit already without orientation
// and can no longer give the limit as their reason.
VxAutoOrientSummary VxSummarizeAutoOrient(VxProject& user, VxOrientAuto& orient) {
  VxAutoOrientSummary summary;
  summary.userPhotos = user.GetPhotoList()->Count();
  summary.workingFile = orient.GetWorkingProject().GetProjectFilename().chars();
  summary.status = orient.GetRunStatus();
  summary.noPairs = orient.EndedWithoutPairs() && summary.status == VxOrientAuto::RunOk;

  // Photos whose residuals fail the pixel limit are not oriented.
  std::map<unsigned int, std::string> aboveLimit;
  if (summary.status == VxOrientAuto::RunOk) {
    const double limit = orient.GetMaxPixelError();
    for (const VxPhotoAboveLimit& photo : VxUnorientPhotosAboveLimit(orient.GetWorkingProject(), limit))
      aboveLimit[photo.photoId] = VxAboveLimitReason(photo, limit);
  }
  FillPhotos(summary, user, orient, aboveLimit);
  FillQuality(summary, orient);
  summary.secondsFeatures = orient.m_TimeFeatures.Value();
  summary.secondsPairs = orient.m_TimePairSearch.Value();
  summary.secondsKorrel = orient.m_TimeKorrel.Value();
  summary.secondsOrient = orient.m_TimeOrient.Value();
  summary.secondsTotal = orient.GetTimeTotal().Value();
  summary.engineRuns = orient.GetContext().GetEngineRuns();
  summary.engineSeconds = orient.GetContext().GetEngineSeconds();
  summary.featurePeakBytes = orient.GetFeatureAccess().GetPeakBytes();
  summary.outcome = OutcomeOf(summary);
  return summary;
}

bool VxAutoOrientResultUsable(const VxAutoOrientSummary& summary) {
  return summary.status == VxOrientAuto::RunOk && !summary.noPairs && summary.orientedPhotos > 0;
}

VxAutoOrientSummary VxRunAutoOrient(VxProject& user, const VxAutoOrientOptions& options, VxMsgTarget* target) {
  const auto start = std::chrono::steady_clock::now();
  VxAutoOrientSummary summary;
  summary.userPhotos = user.GetPhotoList()->Count();

  VxVirtualProject handle(&user);
  VxOrientAuto orient(nullptr);
  orient.SetComm(&GetMeasureComm());
  // Read when the working project is built.
  orient.m_bUseExistingImos = options.m_bUseExistingImos;
  orient.SetMeasure(&handle);
  options.Apply(orient, VxAutoOrientOptions::AvailableProcessors());
  // Candidate pairs from the grid file, when one is given and read.
  const ScopedPhotoGrid grid(user, options.m_GridFile);
  // Follows the file's grid alone: without one the flag is 0, even if the project holds a grid.
  orient.m_bUsePhotoGrid = grid.IsActive() ? 1 : 0;
  summary.workingFile = orient.GetWorkingProject().GetProjectFilename().chars();

  // The target is bound (and the cancel flag cleared) once for both
  // stages, so a cancel between them is not lost.
  GetMeasureComm().SetHWnd(target);
  if (!options.m_bUseExistingImos) {
    orient.LaunchThread(&VxOrientAuto::FeatureDetectThreadProc);
    orient.WaitForThread();
  }
  // A cancel after the analysis ends the orientation at its first step.
  if (orient.GetRunStatus() == VxOrientAuto::RunOk) {
    orient.LaunchThread(&VxOrientAuto::OrientThreadProc);
    orient.WaitForThread();
  }
  // The new summary replaces the earlier one, so the file name taken before the run is carried
  // over. This call also drops the photos above the limit, so it has to come before the transfer.
  VxAutoOrientSummary result = VxSummarizeAutoOrient(user, orient);
  result.workingFile = summary.workingFile;
  summary = std::move(result);
  if (VxAutoOrientResultUsable(summary)) {
    orient.FinishResultIntoProject();
    summary.transferred = true;
  }
  GetMeasureComm().SetHWnd(nullptr);
  // Replaces the run's stopwatch value with the time since entry, including setup and transfer.
  summary.secondsTotal = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

// The percentage refers to usable photos, the left-out count to all user photos: 10 photos with 8
// usable and 6 oriented show 75.0 % and 4 left out.
std::vector<std::string> VxFormatAutoOrientSummary(const VxAutoOrientSummary& s) {
  std::vector<std::string> lines;
  const double percent = s.usablePhotos > 0 ? 100.0 * s.orientedPhotos / s.usablePhotos : 0.0;
  lines.push_back(Printf("photos   %d usable, %d oriented (%.1f %%), %d left out", s.usablePhotos, s.orientedPhotos,
                         percent, static_cast<int>(s.leftOut.size())));
  lines.push_back(Printf("points   %d", s.points));
  lines.push_back(Printf("sigma0   %.2f \xC2\xB5m (%.2f px)", s.sigma0Mm * 1000.0, s.sigma0Px));
  lines.push_back(
      Printf("rms      %.2f px over %d observations, mean track %.1f", s.rmsPx, s.observations, s.meanTrack));
  const double perPhoto = s.secondsTotal / std::max(s.usablePhotos, 1);
  lines.push_back(
      Printf("time     %.1f s (%.2f s per photo): features %.1f, pairs %.1f, correlation %.1f, "
             "orientation %.1f",
             s.secondsTotal, perPhoto, s.secondsFeatures, s.secondsPairs, s.secondsKorrel, s.secondsOrient));
  lines.push_back(Printf("engine   %d runs, %.1f s", s.engineRuns, s.engineSeconds));
  for (const VxAutoOrientLeftOut& photo : s.leftOut)
    lines.push_back(Printf("left out %u %s: %s", photo.photoId, photo.name.c_str(), photo.reason.c_str()));
  for (const std::vector<unsigned int>& group : s.otherGroups) {
    // Joined as a string, because a long group would be cut by Printf's buffer.
    std::string line = "group   ";
    for (unsigned int id : group) line += " " + std::to_string(id);
    lines.push_back(line + " (not joined to the oriented photos)");
  }
  return lines;
}

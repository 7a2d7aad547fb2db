/*
 * Prepares the photos of a project on a worker thread and brings the results back to the GUI
 * thread. StartPass copies what is needed into a snapshot and starts or wakes Run, which hands the
 * snapshot to RunPass; results come back through Commit and EndPass into one queue that RunQueued
 * empties on the GUI thread. A generation number, raised when the project changes, keeps late
 * commits off another project. Three separate locks guard the pass state, the queue and the
 * message target.
 */
#include "gui/framework/documents/VxThumbnailLoader.h"

#include "compute/project/VxProject.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxLaunchers.h"
#include "imaging/attributes/VxAttributeExif.h"
#include "imaging/attributes/VxAttributeHandOver.h"
#include "imaging/attributes/VxAttributeThumbnail.h"
#include "imaging/exif/Cexif.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// An id is looked up only together with its kind, since photos, panoramas and rectified photos are
// found through different project functions.
enum class Kind { Photo, Panorama, Rectified };

// The element of that kind and id in the project; null when it is gone.
VxPhoto* Find(VxProject& project, Kind kind, unsigned int id) {
  switch (kind) {
    case Kind::Photo: return project.FindPhoto(id);
    case Kind::Panorama: return project.FindZoriPano(id);
    case Kind::Rectified: return project.FindOrthoPhoto(id);
  }
  return nullptr;
}

// The deferred image measurements of the oriented photos, and the réseau
// conversion the project file asked for (unless the pass was stopped).
void CommitImageMeasurements(VxProject& project, bool stopped) {
  int added = 0;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    VxPointList* pending = photo->GetTempList();
    // Without an orientation the transformation has no basis, so the points stay in the pending
    // list for a later pass.
    if (!photo->HasAOR() || !pending->First()) continue;
    const VxBikoTransform transform(photo, ObjectToBiko, false);
    // Each point is taken out of the pending list before it is changed, so from here it has one
    // owner: it goes into the photo's image list or is deleted.
    while (VxPoint* point = pending->Subtract(pending->First())) {
      transform.Transform(point);
      // The region test needs the transformed coordinates, hence it follows Transform; points
      // outside the region are dropped.
      if (photo->GetBikoRegion().Overlap(point)) {
        point->SetPhotoId(photo->GetId());
        photo->GetImoList()->Add(point);
        ++added;
      } else {
        delete point;
      }
    }
  }
  // The project's own list is refreshed once after the loop, and not at all if no point was added.
  if (added > 0) project.CopyPhotoImoToImo(true);
  if (project.IsRedoReseauMeasurement() && !stopped) {
    // Cleared as the conversion begins, so a later pass does not convert the same points twice.
    // After a stop the request stays set and the next full pass carries it out.
    project.ResetRedoReseauMeasurement();
    VxApplicationLogger::Log(2, "Redo Imo Réseau Transformation");
    for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next())
      photo->ConvertList(photo->GetImoList(), PixelToBiko);
    project.CopyPhotoImoToImo(true);
  }
}

}  // namespace

struct VxThumbnailLoader::Item {
  Kind kind = Kind::Photo;
  unsigned int id = 0;
  bool digital = false;
  bool needsThumbnail = false;
  bool needsExif = false;
  bool autoReseau = false;
  // A detached copy: the image file, its page and turns (the whole photo
  // for the réseau measurement).
  std::unique_ptr<VxPhoto> photo;
};

struct VxThumbnailLoader::Snapshot {
  unsigned int pass = 0;
  VxProject* project = nullptr;  // a key for the hand-over, never read here
  std::uint64_t generation = 0;
  std::vector<Item> panoramas;
  std::vector<Item> photos;
  std::vector<Item> rectified;
};

namespace {

VxThumbnailLoader::Item MakeItem(const VxPhoto& photo, Kind kind, bool autoReseau) {
  VxThumbnailLoader::Item item;
  item.kind = kind;
  item.id = photo.GetId();
  item.digital = photo.IsDigital();
  // Decided on the GUI thread, where the live photo's attributes may be read; the worker sees just
  // the resulting flags.
  item.needsThumbnail = photo.IsDigital() && !VxAttributeThumbnail::Find(&photo);
  item.needsExif = kind == Kind::Photo && photo.IsDigital() && !photo.FindAttribute(VxAttributeExif::kName);
  // Only inactive digital photos are measured automatically, and only if StartPass found both the
  // setting on and a measuring function installed.
  item.autoReseau = kind == Kind::Photo && autoReseau && photo.IsDigital() && !photo.IsActive();
  if (item.autoReseau) {
    item.photo = std::make_unique<VxPhoto>(photo);
  } else {
    // For thumbnails and EXIF the file name, type, page and rotation suffice, which spares copying
    // the whole photo.
    item.photo = std::make_unique<VxPhoto>(photo.GetId(), photo.GetName());
    item.photo->SetPhototype(photo.GetPhototype());
    item.photo->SetDigPictPage(photo.GetDigPictPage());
    item.photo->SetDigPictRot(photo.GetDigPictRot());
  }
  return item;
}

}  // namespace

VxThumbnailLoader::VxThumbnailLoader(QObject* parent) : QObject(parent) {}

VxThumbnailLoader::~VxThumbnailLoader() {
  // The stop has to come before Join: an idle worker sleeps in Run until it is woken, and Join
  // would wait for it forever.
  RequestStop();
  m_Worker.Join();
}

void VxThumbnailLoader::SetTarget(VxMsgTarget* target) {
  std::lock_guard<std::mutex> lock(m_TargetMutex);
  m_pTarget = target;
  // Without a target the pending messages stay. With one they are sent under the lock, so a
  // message posted meanwhile by the worker cannot overtake them.
  if (!target) return;
  for (const Pending& pending : m_Pending) target->Post(pending.msg, pending.wParam, pending.lParam);
  m_Pending.clear();
}

unsigned int VxThumbnailLoader::StartPass(VxProject* project) {
  if (project != m_pProject) {
    // Opened for hand-overs once: a new opening would drop those queued.
    if (m_pProject) VxAttributeHandOver::CloseProject(m_pProject);
    m_pProject = project;
    // Commits queued for the previous project carry the old number and are skipped by RunQueued. A
    // new pass over the same project keeps the number, so results of the running pass still
    // arrive.
    ++m_nGeneration;
    if (project) VxAttributeHandOver::OpenProject(project);
  }
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->project = project;
  snapshot->generation = m_nGeneration;
  if (project) {
    const bool autoReseau =
        sVxGeneralVexaSettings.Get().m_nAutoMeasureReseau != 0 && VxLaunch::ComputeAutoReseau.IsSet();
    for (VxPhoto* pano = project->FirstZoriPano(); pano; pano = pano->Next())
      snapshot->panoramas.push_back(MakeItem(*pano, Kind::Panorama, false));
    for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
      snapshot->photos.push_back(MakeItem(*photo, Kind::Photo, autoReseau));
    for (VxPhoto* ortho = project->FirstOrthoPhoto(); ortho; ortho = ortho->Next())
      snapshot->rectified.push_back(MakeItem(*ortho, Kind::Rectified, false));
  }
  std::unique_lock<std::mutex> lock(m_Mutex);
  snapshot->pass = ++m_nRequested;
  // Replaces a snapshot the worker has not yet taken. If pass 3 is running and 4 and 5 are asked
  // for, just 5 runs after it, and its end also releases a waiter for 4.
  m_pNext = std::move(snapshot);
  const unsigned int pass = m_nRequested;
  if (!m_bRunning) {
    // The first pass, or the worker ended after a stop: a new one.
    m_bStop = false;
    // Set under the lock, before the thread starts, so that the next StartPass wakes this worker
    // and does not start a second one.
    m_bRunning = true;
    lock.unlock();
    m_Worker.Start([this] { Run(); });
  } else {
    m_Wake.notify_all();
  }
  return pass;
}

void VxThumbnailLoader::ForgetProject() {
  if (m_pProject) VxAttributeHandOver::CloseProject(m_pProject);
  m_pProject = nullptr;
  // The pointer alone is not enough: another project could be set before the queue runs, and the
  // number tells its commits from the old ones.
  ++m_nGeneration;
}

void VxThumbnailLoader::RequestStop() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Changed under the mutex the worker waits with, so the wake-up cannot fall between its test and
  // its sleep.
  m_bStop = true;
  m_Wake.notify_all();
}

bool VxThumbnailLoader::WaitForPass(unsigned int pass, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_Mutex);
  // Compared with >= because one end may stand for several passes; a pass that ended earlier
  // returns at once.
  return m_PassDone.wait_for(lock, timeout, [&] { return m_nEnded >= pass; });
}

unsigned int VxThumbnailLoader::PassesEnded() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_nEnded;
}

bool VxThumbnailLoader::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_bRunning;
}

bool VxThumbnailLoader::Stopped() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_bStop;
}

void VxThumbnailLoader::Post(unsigned int msg, VxWParam wParam, VxLParam lParam) {
  std::lock_guard<std::mutex> lock(m_TargetMutex);
  if (m_pTarget) {
    m_pTarget->Post(msg, wParam, lParam);
    return;
  }
  // Kept for the window that comes: one message per kind, in first-posted order.
  for (Pending& pending : m_Pending) {
    // A kept progress message 3 of 9 is overwritten by 4 of 9 and keeps its place in the order.
    if (pending.msg == msg) {
      pending = {msg, wParam, lParam};
      return;
    }
  }
  m_Pending.push_back({msg, wParam, lParam});
}

void VxThumbnailLoader::Commit(std::uint64_t generation, std::function<void(VxProject&)> change) {
  // An empty function marks the end of a pass in the queue, so it must not get in as a commit.
  if (!change) return;
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    Queued queued;
    queued.generation = generation;
    queued.change = std::move(change);
    m_Queue.push_back(std::move(queued));
  }
  QMetaObject::invokeMethod(this, &VxThumbnailLoader::RunQueued, Qt::QueuedConnection);
}

void VxThumbnailLoader::RunQueued() {
  std::vector<Queued> queued;
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    // The queue is emptied under the lock but run outside it, so the worker can go on queueing and
    // a change may itself commit. One call may run the entries of several; the later calls then
    // find nothing.
    queued.swap(m_Queue);
  }
  for (Queued& item : queued) {
    // Pass ends are announced whatever the generation, so listeners hear of them even after the
    // project is gone.
    if (!item.change)
      emit PassEnded(item.pass, item.stopped);
    else if (item.generation == m_nGeneration && m_pProject)
      item.change(*m_pProject);
  }
}

void VxThumbnailLoader::EndPass(unsigned int pass, bool stopped) {
  // The end is queued first: a waiter that wakes finds it (and every
  // commit of the pass) queued already.
  {
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    Queued queued;
    queued.pass = pass;
    queued.stopped = stopped;
    m_Queue.push_back(std::move(queued));
  }
  QMetaObject::invokeMethod(this, &VxThumbnailLoader::RunQueued, Qt::QueuedConnection);
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Never lowered, so waiters cannot see a pass end and then become unfinished again.
    if (pass > m_nEnded) m_nEnded = pass;
  }
  m_PassDone.notify_all();
}

void VxThumbnailLoader::Run() {
  for (;;) {
    std::unique_ptr<Snapshot> snapshot;
    {
      std::unique_lock<std::mutex> lock(m_Mutex);
      m_Wake.wait(lock, [this] { return m_bStop || m_pNext; });
      // A stop takes precedence over a waiting snapshot, which is then not run.
      if (m_bStop) {
        // Passes asked for and not run end as stopped ones.
        const unsigned int last = m_nRequested;
        // Cleared under the same lock that read the last number: a StartPass before this is
        // covered by that number, one after it starts a new worker.
        m_bRunning = false;
        lock.unlock();
        if (last > PassesEnded()) EndPass(last, true);
        return;
      }
      snapshot = std::move(m_pNext);
    }
    if (!RunPass(*snapshot)) {
      // Passes asked for meanwhile will not run now: they end with it.
      unsigned int last = snapshot->pass;
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bRunning = false;
        // If pass 4 is stopped while 5 is already asked for, the end is reported once, as 5.
        last = std::max(last, m_nRequested);
      }
      EndPass(last, true);
      return;
    }
    EndPass(snapshot->pass, false);
  }
}

bool VxThumbnailLoader::RunPass(Snapshot& s) {
  const std::uint64_t generation = s.generation;
  // One more than the elements: with 2 panoramas, 5 photos and 1 rectified photo the total is 9
  // and the running number ends at 8.
  const auto total = static_cast<VxLParam>(s.photos.size() + s.rectified.size() + s.panoramas.size() + 1);
  VxWParam running = 0;

  // Thumbnails of photos go through the hand-over; those of panoramas and
  // rectified photos, and EXIF records (whose adding copies the position
  // into the photo), as commits.
  const auto prepareThumbnail = [&](Item& item) {
    if (!item.needsThumbnail) return;
    std::unique_ptr<VxAttributeThumbnail> thumbnail = VxAttributeThumbnail::Build(item.photo.get());
    if (!thumbnail) return;
    if (item.kind == Kind::Photo) {
      VxAttributeHandOver::Post(s.project, item.id, std::move(thumbnail));
      // Queued after the post, so the thumbnail is already waiting when Deliver runs on the GUI
      // thread.
      Commit(generation, [](VxProject&) { VxAttributeHandOver::Deliver(); });
      return;
    }
    // std::function requires a copyable callable, which a captured unique_ptr would prevent; the
    // shared holder gets round that and frees the thumbnail if the commit is dropped.
    auto holder = std::make_shared<std::unique_ptr<VxAttributeThumbnail>>(std::move(thumbnail));
    Commit(generation, [kind = item.kind, id = item.id, holder](VxProject& project) {
      VxPhoto* photo = Find(project, kind, id);
      // Checked again, since the photo may have been deleted or given a thumbnail after the
      // snapshot was taken.
      if (!photo || !*holder || VxAttributeThumbnail::Find(photo)) return;
      VxAttributeThumbnail* attribute = holder->release();
      attribute->SetLoadThumbnailOnAdd(0);  // loaded already
      photo->AddAttribute(attribute);
    });
  };

  bool stopFlag = false;
  for (Item& pano : s.panoramas) {
    if (Stopped()) {
      stopFlag = true;
      break;
    }
    Post(kProgress, ++running, total);
    prepareThumbnail(pano);
    // Sent even if no thumbnail had to be built or building failed.
    Post(kThumbnailReady, pano.id, 0);
  }

  if (!stopFlag) {
    int missing = 0;
    for (Item& item : s.photos) {
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Counted over all passes, so a later pass without photos still reports that it finished.
        ++m_nVisited;
      }
      if (Stopped()) {
        stopFlag = true;
        break;
      }
      Post(kProgress, ++running, total);
      prepareThumbnail(item);
      if (item.needsExif) {
        const Cexif exif(item.photo->GetName().chars());
        if (exif.HasInfo()) {
          // The reader lives only in this block while the commit runs later, so the record is
          // copied.
          auto record = std::make_shared<ExifInfo>(exif.GetInfo());
          Commit(generation, [id = item.id, record](VxProject& project) {
            VxPhoto* photo = project.FindPhoto(id);
            if (!photo || photo->FindAttribute(VxAttributeExif::kName)) return;
            auto* attribute = new VxAttributeExif();
            attribute->SetInfo(*record);
            photo->AddAttribute(attribute);
          });
        }
      }
      if (item.autoReseau) {
        // The measurement runs here on the detached full copy; the function it returns applies the
        // result to the live photo on the GUI thread.
        std::function<void(VxProject&, VxPhoto&)> change = VxLaunch::ComputeAutoReseau(*item.photo);
        if (change)
          Commit(generation, [id = item.id, change](VxProject& project) {
            if (VxPhoto* photo = project.FindPhoto(id)) change(project, *photo);
          });
      }
      // A stop during the preparation of this photo ends the loop before its ready message and
      // before it is checked for a missing file.
      if (Stopped()) {
        stopFlag = true;
        break;
      }
      Post(kThumbnailReady, item.id, 0);
      if (item.digital && !item.photo->ExistFile()) ++missing;
    }
    if (missing > 0) Post(kMissingFiles, static_cast<VxWParam>(missing), 0);
  }

  // The deferred image measurements are committed also after a stop.
  Commit(generation, [stopFlag](VxProject& project) { CommitImageMeasurements(project, stopFlag); });
  // Asked again because a stop can arrive after the photo loop, when stopFlag is still false.
  if (stopFlag || Stopped()) return false;

  for (Item& ortho : s.rectified) {
    if (Stopped()) return false;
    Post(kProgress, ++running, total);
    prepareThumbnail(ortho);
    Post(kThumbnailReady, ortho.id, 1);
  }
  bool visited = false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    visited = m_nVisited > 0;
  }
  if (visited) Post(kPassFinished, 0, 0);
  return true;
}

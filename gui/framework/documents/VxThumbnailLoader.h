#pragma once
// VxThumbnailLoader: the worker thread of a document that prepares its
// photos after a project is opened or changed: thumbnails (their cache
// files and images), EXIF records, the automatic réseau measurement, and
// the deferred image measurements.
//
// Passes. StartPass (GUI thread) takes a snapshot of what the pass needs
// (ids, kinds, image files, flags, settings) and wakes the worker; the
// worker reads only the snapshot, never the project. Passes are numbered:
// StartPass returns n; every pass ends (also an empty or stopped one) with
// PassEnded(number, stopped) and with the count that WaitForPass watches,
// so a waiter for "pass >= n" never hangs, however close the starts were.
// A pass started while one runs is run afterwards on a fresh snapshot.
//
// Results reach the project on the GUI thread: finished thumbnails through
// VxAttributeHandOver, everything else as commits queued to this object
// (dropped when it is gone, skipped for photos deleted meanwhile). The
// worker never waits for the GUI thread.
//
// Messages to the target (any thread may post; the project frame handles
// them): 1025 pass finished (0, 0), only once a photo was ever visited;
// 1026 thumbnail ready (photo id, 0 photo or panorama / 1 rectified photo);
// 1027 missing image files (count, 0); 1028 progress (running number from 1,
// photos + rectified photos + panoramas + 1).

#include "core/base/VxMsgTarget.h"
#include "core/base/VxWorkerThread.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VxPhoto;
class VxProject;

class VxThumbnailLoader : public QObject {
  Q_OBJECT
 public:
  static constexpr unsigned int kPassFinished = 1025;
  static constexpr unsigned int kThumbnailReady = 1026;
  static constexpr unsigned int kMissingFiles = 1027;
  static constexpr unsigned int kProgress = 1028;

  explicit VxThumbnailLoader(QObject* parent = nullptr);
  // Stops the worker and waits for it.
  ~VxThumbnailLoader() override;

  // Where the messages go; any thread. Without a target the last message of
  // each kind is kept and handed to the next target.
  void SetTarget(VxMsgTarget* target);

  // GUI thread: a pass over the project's present state; its number.
  unsigned int StartPass(VxProject* project);
  // GUI thread: the project goes away; commits still queued for it are
  // dropped.
  void ForgetProject();
  // Asks the worker to end (as the document's end does); the pass running
  // ends after its deferred image measurements.
  void RequestStop();
  // Any thread: waits until pass n has ended; false on timeout.
  bool WaitForPass(unsigned int pass, std::chrono::milliseconds timeout) const;
  unsigned int PassesEnded() const;
  bool IsRunning() const;

  // The snapshot of one photo, panorama or rectified photo.
  struct Item;
  struct Snapshot;

 signals:
  void PassEnded(unsigned int pass, bool stopped);

 private:
  void Run();
  // One pass; false when stopped.
  bool RunPass(Snapshot& snapshot);
  bool Stopped() const;
  void Post(unsigned int msg, VxWParam wParam, VxLParam lParam);
  // Runs on the GUI thread, unless the project changed meanwhile.
  void Commit(std::uint64_t generation, std::function<void(VxProject&)> change);
  void EndPass(unsigned int pass, bool stopped);
  // GUI thread: the commits and pass ends queued so far, in their order.
  void RunQueued();

  // What the worker hands to the GUI thread, guarded by its own lock (the
  // queued call that runs it carries nothing, so every handed-over value
  // passes this lock).
  struct Queued {
    std::uint64_t generation = 0;
    std::function<void(VxProject&)> change;  // empty: the end of a pass
    unsigned int pass = 0;
    bool stopped = false;
  };
  std::mutex m_QueueMutex;
  std::vector<Queued> m_Queue;

  mutable std::mutex m_Mutex;
  mutable std::condition_variable m_Wake;
  mutable std::condition_variable m_PassDone;
  std::unique_ptr<Snapshot> m_pNext;  // the snapshot of the pass asked for
  unsigned int m_nRequested = 0;
  unsigned int m_nEnded = 0;
  bool m_bStop = false;
  bool m_bRunning = false;
  std::uint64_t m_nVisited = 0;  // photos visited over the thread's life

  std::mutex m_TargetMutex;
  VxMsgTarget* m_pTarget = nullptr;
  // The last message of each kind posted while there was no target (the
  // window is made after the document's first pass starts); handed to the
  // next target.
  struct Pending {
    unsigned int msg;
    VxWParam wParam;
    VxLParam lParam;
  };
  std::vector<Pending> m_Pending;

  // GUI thread only.
  VxProject* m_pProject = nullptr;
  std::uint64_t m_nGeneration = 1;

  VxWorkerThread m_Worker;
};

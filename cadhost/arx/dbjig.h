#pragma once
// Jigs: an entity dragged by the cursor. drag() shows the prompt and then
// takes tokens of the input queue until one ends the drag:
//   "@drag x,y,z"   a sample: sampler(), and when it reports kNormal,
//                   update() and the entity's redraw; all logged in the
//                   transient graphics log; the drag goes on
//   "x,y,z"         a click: sampled as above, then drag() returns kNormal
//                   (or the sampler's failure status)
//   a keyword       of keywordList(): kKW1 for the first, kKW2 …
//   Enter           kNull;  "@esc" (or an empty queue): kCancel
// Points are typed in the UCS; acquirePoint hands them over in the world
// system, as the host does. Anything a jig throws ends the drag with
// kCancel and an "[EXCEPTION] …" line in the transcript.

#include <string>

#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acge.h"

class AcDbEntity;
namespace cadhost {
class Editor;
}

class AcEdJig {
 public:
  enum UserInputControls {
    kGovernedByOrthoMode = 0x0001,
    kNullResponseAccepted = 0x0002,
    kDontEchoCancelForCtrlC = 0x0004,
    kDontUpdateLastPoint = 0x0008,
    kNoDwgLimitsChecking = 0x0010,
    kNoZeroResponseAccepted = 0x0020,
    kNoNegativeResponseAccepted = 0x0040,
    kAccept3dCoordinates = 0x0080,
    kAcceptMouseUpAsPoint = 0x0100,
    kAnyBlankTerminatesInput = 0x0200,
    kInitialBlankTerminatesInput = 0x0400,
    kAcceptOtherInputString = 0x0800,
  };
  enum DragStatus {
    kNoChange = -6,
    kCancel = -4,
    kOther = -3,
    kNull = -1,
    kNormal = 0,
    kKW1 = 1,
    kKW2 = 2,
    kKW3 = 3,
    kKW4 = 4,
    kKW5 = 5,
    kKW6 = 6,
    kKW7 = 7,
    kKW8 = 8,
    kKW9 = 9,
  };

  AcEdJig();
  virtual ~AcEdJig();
  AcEdJig(const AcEdJig&) = delete;
  AcEdJig& operator=(const AcEdJig&) = delete;

  DragStatus drag();
  // Called by drag for every sample; the jig reads the sample with an
  // acquire call and answers kNormal (changed), kNoChange or a failure.
  virtual DragStatus sampler();
  // Brings the entity up to date with the sample; true when it changed.
  virtual Adesk::Boolean update();
  // The entity being dragged (owned by the jig).
  virtual AcDbEntity* entity() const;
  // Appends entity() to the current space and closes it; its id, or the
  // null id when it cannot be appended.
  AcDbObjectId append();

  const ACHAR* dispPrompt() const noexcept { return mPrompt.c_str(); }
  void setDispPrompt(const ACHAR* prompt) { mPrompt = prompt ? prompt : ""; }
  const ACHAR* keywordList() const noexcept { return mKeywords.c_str(); }
  void setKeywordList(const ACHAR* keywords) { mKeywords = keywords ? keywords : ""; }
  UserInputControls userInputControls() const noexcept { return mControls; }
  void setUserInputControls(UserInputControls controls) noexcept { mControls = controls; }

  // The current sample as a world point: kNormal when it differs from the
  // point of the previous acquire, kNoChange when it is the same; kCancel
  // outside a drag. With a base point (world) the rubber band is logged.
  DragStatus acquirePoint(AcGePoint3d& point);
  DragStatus acquirePoint(AcGePoint3d& point, const AcGePoint3d& basePoint);

 private:
  // Runs sampler, update and the redraw for one sample and logs it; false
  // when the jig threw (status is then kCancel).
  bool sample(cadhost::Editor& editor, const AcGePoint3d& ucsPoint, const char* kind, DragStatus& status);

  std::string mPrompt;
  std::string mKeywords;
  UserInputControls mControls = UserInputControls(0);
  bool mDragging = false;
  bool mHasSample = false;
  bool mHasAcquired = false;
  AcGePoint3d mSample;    // world
  AcGePoint3d mAcquired;  // world, the last point handed out
  bool mHasBase = false;
  AcGePoint3d mBase;  // world, the rubber band's start of this sample
};

#pragma once
// Files dropped from the desktop enter the project through the drop
// target: a window derives from VxDropTarget, chooses the kinds of files it
// accepts, points the target's project reference at a project before each
// drop and hands over the dropped paths. Each file is sorted by its kind
// and handed to the matching insertion of the document helpers; a file of
// a kind the window does not accept is refused with a message. Each file is
// handled on its own: one failing does not stop the others.

#include "gui/framework/documents/CVxProjectDocHelper.h"

#include <QStringList>

#include <array>
#include <initializer_list>

// The kinds of files a window accepts (index of the accept flags).
enum eVxDropAccept : int {
  VxDropImageAlt = 0,  // image files (a second flag for the same kind)
  VxDropImage = 2,
  VxDropProject = 3,  // pro and xml projects
  VxDropCoo = 4,      // coordinate and GSI files
  VxDropImo = 5,
  VxDropAor = 6,
  VxDropAob = 7,
  VxDropSip = 8,
  VxDropPts = 18,
  VxDropPly = 19,
  VxDropVxptc = 20,
  VxDropEnd = 21,  // ends an accept list
};

class VxDropAccept {
 public:
  void SetDropAccept(eVxDropAccept kind) { Set(kind, true); }
  void DropUnAccept(eVxDropAccept kind) { Set(kind, false); }
  bool IsDropAccepted(eVxDropAccept kind) const { return kind >= 0 && kind < VxDropEnd && m_Flags[kind]; }
  // Sets the flags of the listed kinds (a VxDropEnd ends the list early).
  void SetDropAcceptList(std::initializer_list<eVxDropAccept> kinds);

 private:
  void Set(eVxDropAccept kind, bool on) {
    if (kind >= 0 && kind < VxDropEnd) m_Flags[kind] = on;
  }
  std::array<bool, VxDropEnd> m_Flags{};
};

// The accept kind of a dropped file, by what the detector finds (image
// files first); -1 for a file no kind takes, VxDropEnd for a file the
// detector cannot classify.
int VxDropKindOf(const QString& path);

class VxDropTarget : public VxDropAccept, public CVxProjectDocHelper {
 public:
  // Accepts nothing.
  VxDropTarget() = default;
  ~VxDropTarget() override;

  // Whether a file of the paths is of the kind and the kind is accepted.
  bool DTContains(const QStringList& paths, eVxDropAccept kind) const;
  // Hands every file to its insertion, in order.
  void DTOnDropFiles(const QStringList& paths);

 private:
  void DropOne(const QString& path);
};

#pragma once
// The choice of a plane of the project's plane list in the measuring
// window. The plane lists' own drop-down lives above this folder, so it is
// put in at start-up through a maker; without one the window gets a plain
// drop-down with the planes' "%d - %s" texts.

#include <functional>
#include <memory>

class QComboBox;
class QWidget;
class VxPlaneList;

class VxPlaneChoice {
 public:
  virtual ~VxPlaneChoice() = default;
  // The drop-down, a child of the parent it was made for.
  virtual QComboBox* Widget() const = 0;
  // Shows the list (null: none).
  virtual void SetPlanes(VxPlaneList* list) = 0;
  virtual void SelectPlane(unsigned id) = 0;
  // 0 when none is chosen.
  virtual unsigned SelectedPlane() const = 0;
};

using VxPlaneChoiceMaker = std::function<std::unique_ptr<VxPlaneChoice>(QWidget* parent)>;
void VxSetPlaneChoiceMaker(VxPlaneChoiceMaker maker);
std::unique_ptr<VxPlaneChoice> VxMakePlaneChoice(QWidget* parent);

#pragma once
// The rules of the supplementary measurement window, without widgets: the
// colours of the accuracy display, which photos its thumbnail strip shows,
// the point number typed and stepped, the point name as it reaches the
// object point, and renumbering the current point in its photos.

#include "core/base/String.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

class VxPhoto;
class VxPoint;
class VxPointList;
class VxProject;

// The colours of the accuracy field and of its label. A failed
// intersection shows its status text in red; a valid one is green while
// its sigma 0 is at most the project's MEASURE_ERROR, else red. An
// invalid label colour keeps the label's own colour.
struct VxErgMessColours {
  QColor field;
  QColor label;
};
VxErgMessColours VxErgMessAccuracyColours(bool valid, double sigma0, double measureError);

// Whether the strip shows the photos with an epipolar line of the point
// (fewer than two measurements, or a failed intersection) instead of the
// photos that see the intersected point.
bool VxErgMessShowsEpipolarPhotos(int measurementCount, bool valid);

// The photos of the strip in project order: those with an epipolar line,
// or those in whose view (and in front of them) position lies.
std::vector<VxPhoto*> VxErgMessStripPhotos(VxProject& project, int measurementCount, bool valid,
                                           const VxPoint& position,
                                           const std::function<bool(VxPhoto*)>& hasEpipolarLine);

// A typed number: 0 becomes 1.
unsigned int VxErgMessTypedNumber(unsigned int typed);
// The up-down control: a negative delta goes up by one, any other down by
// one, never below 1.
unsigned int VxErgMessSteppedNumber(unsigned int current, int delta);

// The name as the object point receives it: without double quotes, in the
// 8-bit form of the system's strings.
String VxErgMessPointName(const QString& text);

// Gives the measurement oldId the number newId in the photo of every
// measurement of rays, except in photos that hold newId already (both
// measurements stay as they are there). The photos' id indexes follow.
// Object points are not renumbered. The number of photos changed.
int VxErgMessRenumberInPhotos(VxProject& project, const VxPointList& rays, unsigned int oldId, unsigned int newId);

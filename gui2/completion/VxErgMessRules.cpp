/*
 * Holds the supplementary measurement's decisions apart from its window: colours, the photos to
 * show, number and name handling, and renumbering a point across photos. Apart from the
 * renumbering, which changes the photos' measurements, the functions just compute a result from
 * their arguments.
 */
#include "gui2/completion/VxErgMessRules.h"

#include "compute/project/VxProject.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "core/model/VxPointList.h"

#include <set>

// The limit itself still counts as accurate. A failed intersection gives no label colour.
VxErgMessColours VxErgMessAccuracyColours(bool valid, double sigma0, double measureError) {
  if (!valid) return {QColor(255, 0, 0), QColor()};
  if (sigma0 <= measureError) return {QColor(0, 204, 0), QColor(0, 170, 0)};
  return {QColor(204, 0, 0), QColor(170, 0, 0)};
}

// One ray gives true, two rays with a valid point false, two without one true.
bool VxErgMessShowsEpipolarPhotos(int measurementCount, bool valid) { return measurementCount < 2 || !valid; }

std::vector<VxPhoto*> VxErgMessStripPhotos(VxProject& project, int measurementCount, bool valid,
                                           const VxPoint& position,
                                           const std::function<bool(VxPhoto*)>& hasEpipolarLine) {
  const bool epipolar = VxErgMessShowsEpipolarPhotos(measurementCount, valid);
  std::vector<VxPhoto*> photos;
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    // Without a callback no photo qualifies in the epipolar case.
    const bool shown = epipolar ? (hasEpipolarLine && hasEpipolarLine(photo)) : photo->IsInPhotoView(position, true);
    if (shown) photos.push_back(photo);
  }
  return photos;
}

unsigned int VxErgMessTypedNumber(unsigned int typed) { return typed == 0 ? 1 : typed; }

// A negative delta counts up; downwards 1 is the lowest number, so 1 stays 1.
unsigned int VxErgMessSteppedNumber(unsigned int current, int delta) {
  if (delta < 0) return current + 1;
  return current > 1 ? current - 1 : 1;
}

String VxErgMessPointName(const QString& text) {
  QString name = text;
  name.remove(QLatin1Char('"'));
  return String(name.toUtf8().constData());
}

int VxErgMessRenumberInPhotos(VxProject& project, const VxPointList& rays, unsigned int oldId, unsigned int newId) {
  if (oldId == newId) return 0;
  std::set<unsigned int> done;
  int changed = 0;
  for (const VxPoint* ray = rays.First(); ray; ray = ray->Next()) {
    // A photo with several rays is handled once.
    if (!done.insert(ray->GetPhotoId()).second) continue;
    VxPhoto* photo = project.FindPhoto(ray->GetPhotoId());
    // A photo that already uses the new number is skipped, so the number does not occur twice in
    // it.
    if (photo == nullptr || photo->FindImo(newId) != nullptr) continue;
    VxPoint* imo = photo->FindImo(oldId);
    if (imo == nullptr) continue;
    imo->SetId(newId);
    // The photo's id index would still know the measurement by its old id.
    if (photo->GetSortHelperImo()->GetList()) photo->SetImoSorted();
    ++changed;
  }
  return changed;
}

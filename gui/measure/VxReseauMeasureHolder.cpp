#include "gui/measure/VxReseauMeasureHolder.h"

#include "gui/measure/VxMeasureGUI.h"
#include "gui/measure/VxReseaumessungGUI.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<VxReseaumessungGUI>& Running() {
  static std::unique_ptr<VxReseaumessungGUI> running;
  return running;
}

// Counts the starts: a deferred end ends only the measurement it was meant
// for, even when a new one took the same address.
unsigned int& Generation() {
  static unsigned int generation = 0;
  return generation;
}

}  // namespace

bool VxStartReseauMeasurement(VxMeasureGUI* measure, unsigned int photoId) {
  if (!measure || Running()) return false;
  ++Generation();
  Running() = std::make_unique<VxReseaumessungGUI>(measure, false);
  VxReseaumessungGUI* gui = Running().get();
  if (photoId != 0) gui->GuiSelectPhoto(static_cast<int>(photoId));
  gui->Start();
  return true;
}

bool VxIsReseauMeasurementRunning() { return Running() != nullptr; }

VxReseaumessungGUI* VxRunningReseauMeasurement() { return Running().get(); }

void VxEndReseauMeasurement() {
  // Out of the slot first: the destructor may reach code that asks whether
  // a measurement runs.
  std::unique_ptr<VxReseaumessungGUI> ending = std::move(Running());
  ending.reset();
}

void VxEndReseauMeasurementLater(VxReseaumessungGUI* gui) {
  if (!gui || Running().get() != gui) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [gui, generation = Generation()] {
    if (Running().get() == gui && Generation() == generation) VxEndReseauMeasurement();
  });
}

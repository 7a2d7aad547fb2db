/*
 * Writes the report in three nested loops over photos, their trafos and their image observations.
 * The public method checks the context, opens the stream and prints the headings, then hands each
 * observation to a local helper that transforms it and prints one line. Object points are looked
 * up by the observation's id in the project's list.
 */
#include "compute/rectify/VxVxspSelftest.h"

#include <fstream>
#include <locale>

#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

namespace {

// One observation through one trafo, compared with its object point when
// there is one.
void WriteObservation(std::ostream& os, const VxVxspTrafo& trafo, const VxPoint& imo, const VxPointList& points) {
  VxPoint rectified;
  trafo.Transform(&imo, &rectified);
  os << p4 << w6 << imo.X << " " << w6 << imo.Y << " -> " << w6 << rectified.X << " " << w6 << rectified.Y << " " << w6
     << rectified.Z << " ";
  // Without an object point of the same id the line ends after the transformed coordinates.
  // Differences are object minus rectified: 10.50 against 10.25 gives 0.25.
  if (const VxPoint* object = points.Find(imo.GetId())) {
    os << "Diff: " << w6 << object->X << " " << w6 << object->Y << " " << w6 << object->Z << " - " << p6 << w8
       << object->X - rectified.X << " " << w8 << object->Y - rectified.Y << " " << w8 << object->Z - rectified.Z;
  }
  os << '\n';
}

}  // namespace

void VxVxspSelftest::TestTransformImoAndCompereWithCoo(const char* fileName) {
  if (!m_pMeasure || !m_pMeasure->IsProjectValid() || !fileName) return;
  std::ofstream os(fileName, std::ios::out | std::ios::app);
  if (!os) return;
  // The classic locale keeps the decimal point whatever the global locale is.
  os.imbue(std::locale::classic());
  os << "VxVxspSelftest: " << '\n';
  VxProject& project = *m_pMeasure->GetProject();
  const VxPointList& points = *project.GetCooList();
  for (VxPhoto* photo = project.FirstPhoto(); photo; photo = photo->Next()) {
    if (!photo->FirstVxspTrafo() || !photo->FirstImo()) continue;
    os << "Photo " << photo->GetId() << " - " << photo->GetName().chars() << '\n';
    for (const VxVxspTrafo* trafo = photo->FirstVxspTrafo(); trafo; trafo = trafo->Next()) {
      os << "Vxsp " << trafo->GetId() << " - " << trafo->GetName().chars() << '\n';
      for (const VxPoint* imo = photo->FirstImo(); imo; imo = imo->Next()) WriteObservation(os, *trafo, *imo, points);
    }
  }
}

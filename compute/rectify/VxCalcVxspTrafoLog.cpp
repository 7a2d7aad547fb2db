// Between measurements of a plane rectification (selected pass points, the
// next point to measure) and its "VXSP PLANE" protocol.

#include <algorithm>
#include <vector>

#include "compute/orient/VxOrientLogfile.h"
#include "compute/rectify/VxCalcVxspTrafo.h"
#include "core/base/VxIdTable.h"
#include "core/base/VxWriter.h"
#include "core/model/VxPhoto.h"

namespace {

// Reports on the state of a plane rectification between two measurements. The selected flag on the
// used points drives both queries: one returns the flagged ids, the other compares them with the
// photo's measure list to find what is still to be measured. The protocol writes the same two
// lists, with a block of distances before them when distances are given. The column tables here
// end with VxRWEnd and decide what is printed for each list.
const eVxPointRWMask kPassPointColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWEnd};
const eVxPointRWMask kMeasureColumns[] = {VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};

// The list in the columns, which become its mask: header line, the points,
// an empty line.
void WriteList(std::ostream& os, const char* title, VxPointList& list, const eVxPointRWMask* columns) {
  // The mask has to be set before GetMask, so that the header line names the columns the points
  // are written in.
  list.SetMask(VxPointList::Mask(columns));
  os << title << '\n' << list.GetMask() << '\n';
  list.Write(os);
  if (!list.IsEmpty()) os << '\n';
  os << '\n';
}

}  // namespace

int VxCalcVxspTrafo::GetSelectedPointId(VxIdTable* table) {
  if (!table) return 0;
  table->Clear();
  for (const VxPoint* p = m_UsedPoints.First(); p; p = p->Next())
    if (p->IsFlagSet(FlagSelected)) table->Add(p->GetId());
  return table->Size();
}

// Returns the lowest selected id without a measurement, or the highest selected id once all are
// measured; 0 means no suggestion. With 3, 5 and 8 selected and 3 and 8 measured it gives 5.
unsigned int VxCalcVxspTrafo::SuggestNextMeasureId() {
  if (!m_pPhoto || m_UsedPoints.IsEmpty()) return 0;
  std::vector<unsigned int> selected, measured;
  for (const VxPoint* p = m_UsedPoints.First(); p; p = p->Next())
    if (p->IsFlagSet(FlagSelected)) selected.push_back(p->GetId());
  for (const VxPoint* p = m_pPhoto->GetMeasureList()->First(); p; p = p->Next()) measured.push_back(p->GetId());
  if (selected.empty()) return 0;
  std::sort(selected.begin(), selected.end());
  // binary_search below needs this order; sorting the selected ids is what makes the first hit the
  // lowest.
  std::sort(measured.begin(), measured.end());
  for (unsigned int id : selected)
    if (!std::binary_search(measured.begin(), measured.end(), id)) return id;
  return selected.back();
}

void VxCalcVxspTrafo::WriteLogfile(const VxProject* project, const VxVxspDist* dist) {
  if (!m_pPhoto) return;
  VxOrientLogfile log(project);
  log << (dist ? "VXSP PLANE by Distance" : "VXSP PLANE by Points") << "\n\n";
  log << "PHOTO : " << m_pPhoto->GetId() << " - " << m_pPhoto->GetName().chars() << '\n';
  if (dist) {
    // The fourth side (P4 - P1) is not part of the protocol.
    log << p8;
    static const struct {
      const char* label;
      int field;
    } kLines[] = {{"1 - 2  ", 1}, {"2 - 3  ", 2}, {"3 - 4  ", 3}, {"1 - 3  ", 5}, {"2 - 4  ", 6}};
    for (const auto& line : kLines) log << line.label << dist->Get(line.field) << '\n';
  }
  if (CompensateDistortion()) log << "DISTORTION Compensation: " << GetDistortCameraParam().GetName().chars() << "\n\n";
  WriteList(log, "POINT (3D)", m_UsedPoints, kPassPointColumns);
  WriteList(log, "MEASUREMENT", *m_pPhoto->GetMeasureList(), kMeasureColumns);
}

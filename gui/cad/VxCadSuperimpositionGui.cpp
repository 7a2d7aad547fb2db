/*
 * Connects the CAD superimposition to the rest of the program through launchers and a drawer set
 * once at start-up. Object points to be shown become elements of the shared list, which the
 * photos' attributes then draw; hiding them empties that list.
 */
#include "gui/cad/VxCadSuperimpositionGui.h"

#include "core/model/VxPointList.h"
#include "gui/cad/CDlgCadSuperimposition.h"
#include "gui/cad/VxCadSuperimposition.h"
#include "gui/common/VxCadSuperimposedItem.h"
#include "gui/common/VxColourSetting.h"
#include "gui/common/VxLaunchers.h"
#include "gui/images/VxCadSuperimpositionDrawer.h"

namespace {

// The image views' CAD overlay: the photo's attribute, never created here.
class AttributeDrawer : public VxCadSuperimpositionDrawer {
 public:
  void Draw(VxOverlayPainter& painter, const VxMatrix& m, VxPhoto& photo) override {
    // A photo without the attribute simply draws no overlay.
    if (VxAttributeCADSuperimposition* attribute = VxAttributeCADSuperimposition::Find(&photo, false))
      attribute->Draw(painter, m);
  }
};

// One labelled element per object point, in the colours of the object
// point display.
void ShowPoints(VxProject* project, const VxPointList& points) {
  VxCadSuperimpDrawItemList* list = VxCadSuperimpDrawItemListSingleton::Instance();
  // Announcements stay off while adding, so a large set of points causes one repaint instead of
  // one per point.
  list->SetNotify(false);
  for (const VxPoint* p = points.First(); p != nullptr; p = p->Next()) {
    auto* item = new VxCadSuperimpDrawItem;
    item->SetName(p->GetName());
    item->SetVisible(true);
    item->m_pColorSource = &sVxColourSetting.CooPoint;
    item->m_pColorObjectIdSource = &sVxColourSetting.CooPointText;
    item->m_nObjectId = static_cast<int>(p->GetId());
    item->m_Vertices.emplace_back(p->X, p->Y, p->Z);
    item->m_bShowLabel = true;
    list->Add(item);
  }
  list->SetNotify(true);
  // Show comes before the announcement, so that photos which only now receive the attribute
  // already observe the list and repaint too.
  VxAttributeCADSuperimposition::Show(project);
  list->NotifyChanged(nullptr, nullptr);
}

}  // namespace

void VxRegisterCadSuperimposition() {
  // Registered by address, so it has to be static to outlive this function.
  static AttributeDrawer drawer;
  VxSetCadSuperimpositionDrawer(&drawer);
  VxLaunch::DoDlgCadSuperimposition.Set(&VxDoDlgCadSuperimposition);
  VxLaunch::CadSuperimposedItems.Set(&VxCadSuperimposedItemsForView);
  VxLaunch::ShowSuperimposedPoints.Set(&ShowPoints);
  VxLaunch::HideSuperimposedPoints.Set([](VxProject*) { VxCadSuperimpDrawItemListSingleton::Destroy(); });
}

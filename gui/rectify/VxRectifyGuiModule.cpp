#include "gui/rectify/VxRectifyGuiModule.h"

#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/rectify/CVxspListCtrl.h"

#include <memory>

namespace {

// The property sheet's view of the list; the list itself is a child of the
// page and goes with it.
class VxspListPort : public VxVxspListPort {
 public:
  explicit VxspListPort(QWidget* parent) : m_pList(new CVxspListCtrl(parent)) {
    static const eVxVxspDispFormat columns[] = {VxVxspDispId,     VxVxspDispComment,    VxVxspDispActive,
                                                VxVxspDispRegion, VxVxspDispDistortion, VxVxspDispCamera,
                                                VxVxspDispArea,   VxVxspDispLength,     VxVxspDispEnd};
    m_pList->SetFormat(columns);
  }
  QWidget* Widget() override { return m_pList; }
  void SetTrafoList(VxVxspTrafoList* list) override {
    m_pList->SetVxspList(list);
    if (!m_pList->IsInitialUpdateDone() && list != nullptr) m_pList->DoInitialUpdate();
  }
  VxVxspTrafo* GetLastSelectedTrafo() const override { return m_pList->GetSelVxspTrafo(); }

 private:
  CVxspListCtrl* m_pList;
};

}  // namespace

void VxRegisterRectifyGui() {
  VxRegisterVxspList([](QWidget* parent) { return std::make_unique<VxspListPort>(parent); });
}

/*
 * Makes the control for choosing a plane: a maker set from outside is asked first, and a plain
 * combo box serves when there is none or it returns null.
 */
#include "gui/measure/VxPlaneChoice.h"

#include "core/geometry/VxPlane.h"

#include <QComboBox>

namespace {

// A function-local static is built on first use, so a maker can be set even during static
// initialisation.
VxPlaneChoiceMaker& Maker() {
  static VxPlaneChoiceMaker maker;
  return maker;
}

class VxPlainPlaneChoice : public VxPlaneChoice {
 public:
  explicit VxPlainPlaneChoice(QWidget* parent) : m_pCombo(new QComboBox(parent)) {}
  QComboBox* Widget() const override { return m_pCombo; }
  // Each entry keeps the plane's id as item data, since SelectPlane and SelectedPlane work by id,
  // not by row.
  void SetPlanes(VxPlaneList* list) override {
    m_pCombo->clear();
    if (!list) return;
    for (const VxPlane* plane = list->First(); plane; plane = plane->Next())
      m_pCombo->addItem(
          QString::asprintf("%d - ", static_cast<int>(plane->GetId())) + QString::fromUtf8(plane->GetName().chars()),
          plane->GetId());
  }
  // An id not in the list leaves the current selection unchanged.
  void SelectPlane(unsigned id) override {
    const int index = m_pCombo->findData(id);
    if (index >= 0) m_pCombo->setCurrentIndex(index);
  }
  // With nothing selected, as after a null list, the result is 0.
  unsigned SelectedPlane() const override {
    return m_pCombo->currentIndex() >= 0 ? m_pCombo->currentData().toUInt() : 0;
  }

 private:
  // Owned by the Qt parent, so this object must not be used after the parent is destroyed.
  QComboBox* m_pCombo;
};

}  // namespace

void VxSetPlaneChoiceMaker(VxPlaneChoiceMaker maker) { Maker() = std::move(maker); }

std::unique_ptr<VxPlaneChoice> VxMakePlaneChoice(QWidget* parent) {
  if (Maker()) {
    if (auto choice = Maker()(parent)) return choice;
  }
  return std::make_unique<VxPlainPlaneChoice>(parent);
}

/*
 * Runs the renumber dialog through a replaceable function pointer and sets the shared buttons and
 * point number from the state of a plane definition.
 */
#include "gui/rectify/VxPlaneDialogControls.h"

#include "gui/measure/CDlgRenumberWrapper.h"
#include "gui/rectify/VxDefineVxspBase.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

void RunRenumber(VxPointList* list, unsigned oldId, unsigned maxId) {
  CDlgRenumberWrapper renumber;
  renumber.SetOldId(oldId);
  renumber.SetMaxId(maxId);
  renumber.SetList1(list);
  renumber.DoModal();
}

// Not null at any time, because the setter turns null into RunRenumber; the call therefore needs
// no check.
VxPlaneRenumberRunner gRunner = &RunRenumber;

}  // namespace

void VxRunPlaneRenumber(VxPointList* list, unsigned oldId, unsigned maxId) { gRunner(list, oldId, maxId); }

void VxSetPlaneRenumberRunner(VxPlaneRenumberRunner runner) { gRunner = runner ? runner : &RunRenumber; }

void VxRefreshPlaneButtons(const VxDefineVxspBase& definition, QPushButton* remove, QPushButton* renumber,
                           QPushButton* loadImage, QSpinBox* number) {
  const bool measured = definition.CanDelete();
  if (remove) remove->setEnabled(measured);
  if (renumber) renumber->setEnabled(measured);
  if (loadImage) {
    if (!definition.GetPhoto())
      loadImage->setEnabled(false);
    else if (definition.CanLoadImage())
      loadImage->setEnabled(true);
  }
  if (number) {
    // Without the block, setting the value would emit valueChanged as if the user had typed a
    // number. The block ends with this scope.
    const QSignalBlocker block(number);
    number->setValue(static_cast<int>(definition.GetPointNumber()));
  }
}

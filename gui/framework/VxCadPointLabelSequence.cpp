/*
 * Puts the CAD point-label sequence behind the VxPointLabelSequence interface. The registration
 * function fills launcher slots, through which the settings create, edit and show a sequence
 * without naming CAD types. It must run before those slots are used.
 */
#include "gui/framework/VxCadPointLabelSequence.h"

#include "gui/cad/CDlgFormatPointText.h"
#include "gui/cad/CDlgFormatStempelText.h"
#include "gui/cad/CVxPointTextRichEditCtrl.h"
#include "gui/common/VxLaunchers.h"
#include "gui/framework/settings/VxSettingsSlots.h"

#include <QApplication>

std::unique_ptr<VxPointLabelSequence> VxCadPointLabelSequence::Clone() const {
  return std::make_unique<VxCadPointLabelSequence>(*this);
}

bool VxCadPointLabelSequence::ReadFromRegistry(const char* name) {
  return name != nullptr && m_Sequenz.ReadFromRegistry(name);
}

bool VxCadPointLabelSequence::SaveToRegistry(const char* name) const {
  if (name == nullptr) return false;
  // Saving works on a copy, which this const method may change; true means only that a name was
  // given.
  VxCadPointTextTokenSequenz stored(m_Sequenz);
  stored.SaveToRegistry(name);
  return true;
}

void VxRegisterCadPointLabelSequence() {
  // The caller owns the new object; CVexaSettings puts it into a unique_ptr.
  VxLaunch::CreatePointLabelSequence.Set([]() -> VxPointLabelSequence* { return new VxCadPointLabelSequence; });
  VxLaunch::DoDlgFormatPointText.Set([](VxPointLabelSequence& sequence) {
    // Another implementation of the interface gives null here: no dialog opens and the result is
    // false.
    auto* cad = dynamic_cast<VxCadPointLabelSequence*>(&sequence);
    return cad != nullptr && DoDlgFormatPointText(cad->Sequenz(), QApplication::activeWindow());
  });
  // The label field of the settings' CAD page, bound to the sequence.
  VxLaunch::CreatePointLabelEditor.Set([](QWidget* parent, VxPointLabelSequence* sequence) -> QWidget* {
    auto* field = new CVxPointTextRichEditCtrl(parent);
    field->CreateCtrl(parent, 1949, eVxCadModePointNumber);
    // A null or non-CAD sequence leaves the field unbound, but the field is still returned.
    if (auto* cad = dynamic_cast<VxCadPointLabelSequence*>(sequence)) field->SetSequenz(&cad->Sequenz());
    return field;
  });
  VxRegisterStampCommandList();
}

#pragma once
// The settings' point-label sequence over the CAD label sequence
// (gui/cad): the label of transferred points, stored under
// "VexaPointString" with its "Activ" flag. VxRegisterCadPointLabelSequence
// puts it into the slot VxLaunch::CreatePointLabelSequence, and fills the
// slots of the label editors: DoDlgFormatPointText, CreatePointLabelEditor
// and the stamp command list.

#include "gui/cad/VxCadPointTextTokenSequenz.h"
#include "gui/framework/VxPointLabelSequence.h"

class VxCadPointLabelSequence : public VxPointLabelSequence {
 public:
  std::unique_ptr<VxPointLabelSequence> Clone() const override;
  bool ReadFromRegistry(const char* name) override;
  bool SaveToRegistry(const char* name) const override;
  bool IsActive() const override { return m_Sequenz.GetActiv() != 0; }
  void SetActive(bool active) override { m_Sequenz.SetActiv(active ? 1 : 0); }

  VxCadPointTextTokenSequenz& Sequenz() { return m_Sequenz; }
  const VxCadPointTextTokenSequenz& Sequenz() const { return m_Sequenz; }

 private:
  VxCadPointTextTokenSequenz m_Sequenz;
};

void VxRegisterCadPointLabelSequence();

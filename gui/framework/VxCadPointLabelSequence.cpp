#include "gui/framework/VxCadPointLabelSequence.h"

#include "gui/common/VxLaunchers.h"

std::unique_ptr<VxPointLabelSequence> VxCadPointLabelSequence::Clone() const {
  return std::make_unique<VxCadPointLabelSequence>(*this);
}

bool VxCadPointLabelSequence::ReadFromRegistry(const char* name) {
  return name != nullptr && m_Sequenz.ReadFromRegistry(name);
}

bool VxCadPointLabelSequence::SaveToRegistry(const char* name) const {
  if (name == nullptr) return false;
  VxCadPointTextTokenSequenz stored(m_Sequenz);
  stored.SaveToRegistry(name);
  return true;
}

void VxRegisterCadPointLabelSequence() {
  VxLaunch::CreatePointLabelSequence.Set([]() -> VxPointLabelSequence* { return new VxCadPointLabelSequence; });
}

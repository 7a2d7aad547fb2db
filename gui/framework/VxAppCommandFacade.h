#pragma once
// The static command facade as the image windows' command facade: the
// frames and views of gui/images route their commands through it. Registered
// by the start of the measuring context, withdrawn at its end.

#include "gui/images/VxCommandFacade.h"

class VxAppCommandFacade : public VxCommandFacade {
 public:
  // The one instance, registered with VxSetCommandFacade while the
  // measuring context runs.
  static VxAppCommandFacade& Instance();
  static void Register();
  // Withdraws it when it is the registered facade.
  static void Withdraw();

  bool IsGuiEnabled() const override;
  VxProject* GetCurrentVexaProject() const override;
  void SwitchVxProjectIntoMeasure(VxFrameworkDocument* doc) override;
  void SwitchVxProjectIntoMeasure(VxProject* project) override;
  void ExecutePhotoRotate(VxPhoto* photo) override;
  bool CanExecutePhotoRotate() const override;
  void Execute(VxFacadeCommand command) override;
  bool CanExecute(VxFacadeTest test) const override;
};

#pragma once
// VexaCadInterface: the application object of the GUI inside a CAD host,
// which owns the toolkit's application itself. It joins the command facade
// and the owner of the project and image document templates; the CAD
// plug-in derives its application class from it, keeps one instance for
// its lifetime and registers the templates with the host. While an
// instance lives, VxRunsInsideCadHost() is true.

#include "gui/framework/CVexaAppBaseStatic.h"
#include "gui/framework/documents/CVexaDocTemplate.h"

class VexaCadInterface : public CVexaAppBaseStatic, public CVexaMFCTemplateStatic {
 public:
  VexaCadInterface();
  VexaCadInterface(const VexaCadInterface& other);
  VexaCadInterface& operator=(const VexaCadInterface& other);
  ~VexaCadInterface() override;

  // Makes the project of the host's active document the measuring
  // object's (switchIn non-zero) or only asks (0); non-zero when there is
  // one. This version knows no document: 0, nothing done. The host's
  // subclass overrides it.
  virtual int TakeVxProject(int switchIn);
};

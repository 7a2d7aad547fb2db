#include "gui/common/VxGUIModule.h"

#include "gui/cad/VxCadStrings.h"
#include "gui/export/VxExportStrings.h"
#include "gui/framework/documents/VxDocumentStrings.h"
#include "gui/framework/printing/VxPrintStrings.h"
#include "gui/framework/views/VxModelListColumns.h"
#include "gui/framework/views/VxProjectFrameStrings.h"
#include "gui/framework/views/VxProjectTreeStrings.h"
#include "gui/framework/views/VxThumbnailToolTip.h"
#include "gui/images/VxImageListStrings.h"
#include "gui/images/properties/VxPhotoDialogStrings.h"
#include "gui/import/VxImportStrings.h"
#include "gui/measure/VxCoordListStrings.h"
#include "gui/measure/VxMeasureStrings.h"
#include "gui/measure/camera/VxCameraTexts.h"
#include "gui/ortho/VxOrthoListColumns.h"
#include "gui/rectify/VxRectifyListColumns.h"

namespace {

std::vector<VxResourceString> GuiStrings() {
  using S = VxTextStyle;
  std::vector<VxResourceString> strings{
      // The photo attributes of the image library (their texts come from here).
      {753, "Kann das Bild %1 nicht laden.", S::Numbered},
      {758, "Lade Bilddatei %1", S::Numbered},
      // The save dialog of images, on an existing file.
      {793, "Es existiert schon eine Datei mit diesem Namen!\nSoll Sie überschrieben werden?", S::Plain},
      {915, "Speichere Bilddatei %1", S::Numbered},
  };
  // The photo lists, choosers and property lists.
  for (VxResourceString& string : VxImageListStrings()) strings.push_back(std::move(string));
  // The photo property sheet and the image processing dialog.
  for (VxResourceString& string : VxPhotoDialogStrings()) strings.push_back(std::move(string));
  // Documents, file dialogs and insertion helpers.
  for (VxResourceString& string : VxDocumentStrings()) strings.push_back(std::move(string));
  // Printing: the page setup, the masks and the printer.
  for (VxResourceString& string : VxPrintStrings()) strings.push_back(std::move(string));
  // The thumbnail views' tool tips.
  for (VxResourceString& string : VxThumbnailViewStrings()) strings.push_back(std::move(string));
  // The project window's loader messages and the project tree's groups.
  for (VxResourceString& string : VxProjectFrameStrings()) strings.push_back(std::move(string));
  for (VxResourceString& string : VxProjectTreeStrings()) strings.push_back(std::move(string));
  // The mesh, point-cloud and cloud-point lists of the project window.
  for (VxResourceString& string : VxModelListStrings()) strings.push_back(std::move(string));
  // The coordinate list of the measurement GUI.
  for (VxResourceString& string : VxCoordListStrings()) strings.push_back(std::move(string));
  // The measuring object's messages and the automatic measurement window.
  for (VxResourceString& string : VxMeasureStrings()) strings.push_back(std::move(string));
  // The point export tokens, the CAD label tokens and their samples.
  for (VxResourceString& string : VxExportStrings()) strings.push_back(std::move(string));
  for (VxResourceString& string : VxCadStrings()) strings.push_back(std::move(string));
  // The rectification plane, definition-line and spatial plane lists, and
  // the orthophoto lists.
  for (VxResourceString& string : VxRectifyStrings()) strings.push_back(std::move(string));
  for (VxResourceString& string : VxOrthoStrings()) strings.push_back(std::move(string));
  // The camera and réseau controls and the observation list.
  for (VxResourceString& string : VxCameraStrings()) strings.push_back(std::move(string));
  // The instrument job import and the panorama mosaics.
  for (VxResourceString& string : VxImportStrings()) strings.push_back(std::move(string));
  return strings;
}

}  // namespace

VxResourceModule& VxGUIModule() {
  static VxResourceModule module("VexaGUI", GuiStrings());
  return module;
}

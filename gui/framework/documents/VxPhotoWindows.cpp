/*
 * Opens and restores photo windows of a document and runs a photo's property sheet. The overloads
 * that take an id or no template look up what is lacking and pass it on unchecked, so a null photo
 * or template is turned away in one place, the full overload. Restoring goes through that same
 * function photo by photo and positions the windows afterwards.
 */
#include "gui/framework/documents/VxPhotoWindows.h"

#include "compute/project/VxProject.h"
#include "gui/common/VxPrompts.h"
#include "gui/framework/documents/CVexaDoc.h"
#include "gui/framework/documents/CVexaDocTemplate.h"
#include "gui/framework/documents/VxDocumentStrings.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"

#include <QApplication>

#include <vector>

namespace {

bool HasOpenWindow(const VxPhoto* photo) {
  const VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
  return gui && gui->GetImageView();
}

}  // namespace

int CreatePhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, VxPhoto* photo) {
  if (!doc || !tmpl || !photo) return 0;
  // Tested before the image is touched: a photo that already has its view counts as success,
  // without a reload and without a change of the document's current photo.
  if (HasOpenWindow(photo)) return 1;
  if (!VxAttributeImage::FindOrAdd(photo)) {
    VxPrompts::Message(VxDocumentText(kImageLoadFailedString).arg(QString::fromUtf8(photo->GetName().chars())));
    return 0;
  }
  // The frame call below gets the document but no photo, so the photo has to be made current
  // first.
  doc->SetCurrentPhoto(photo);
  QWidget* frame = tmpl->CreateNewFrame(doc);
  if (!frame) return 0;
  tmpl->InitialUpdateFrame(frame, doc, true);
  return 1;
}

int CreatePhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, unsigned int photoId) {
  VxProject* project = doc ? doc->GetProject() : nullptr;
  return CreatePhotoWindow(doc, tmpl, project ? project->FindPhoto(photoId) : nullptr);
}

int CreateOrthoPhotoWindow(CVexaDoc* doc, CVexaDocTemplate* tmpl, unsigned int id) {
  VxProject* project = doc ? doc->GetProject() : nullptr;
  return CreatePhotoWindow(doc, tmpl, project ? project->FindOrthoPhoto(id) : nullptr);
}

int CreatePhotoWindow(CVexaDoc* doc, VxPhoto* photo) {
  return CreatePhotoWindow(doc, CVexaMFCTemplateStatic::VexaImageDocTemplate(), photo);
}

int RestorePhotoWindows(CVexaDoc* doc) {
  return RestorePhotoWindows(doc, CVexaMFCTemplateStatic::VexaImageDocTemplate());
}

int RestorePhotoWindows(CVexaDoc* doc, CVexaDocTemplate* tmpl) {
  VxProject* project = doc ? doc->GetProject() : nullptr;
  if (!sVxGeneralVexaSettings.Get().m_nAutoReloadImages || !project || !tmpl) return 0;
  std::vector<VxPhoto*> opened;
  const auto open = [&](VxPhoto* photo) {
    // CreatePhotoWindow also returns 1 for a window that was open before, so such a photo is
    // counted and positioned as well.
    if (photo->GetScreenFlags() != 0 && CreatePhotoWindow(doc, tmpl, photo)) opened.push_back(photo);
  };
  for (VxPhoto* photo = project->FirstPhoto(); photo; photo = photo->Next())
    if (photo->IsDigital()) open(photo);
  for (VxPhoto* pano = project->FirstZoriPano(); pano; pano = pano->Next()) open(pano);
  // Positions are applied in a second pass, once the windows of both lists exist; the view is
  // looked up afresh for each photo.
  for (VxPhoto* photo : opened)
    if (VxAttributeGUI* gui = VxAttributeGUI::Find(photo); gui && gui->GetImageView()) gui->SetWindowPosition();
  return static_cast<int>(opened.size());
}

int PhotoPropertiesDlg(CVexaDoc* doc, unsigned int id, int photoFlag) {
  VxProject* project = doc ? doc->GetProject() : nullptr;
  if (!project) return 0;
  return PhotoPropertiesDlg(doc, photoFlag ? project->FindPhoto(id) : project->FindOrthoPhoto(id));
}

int PhotoPropertiesDlg(CVexaDoc* doc, VxPhoto* photo) {
  VxProject* project = doc ? doc->GetProject() : nullptr;
  // A null photo from a failed id lookup ends here, as does a run without a user, in which exec()
  // would wait for an answer.
  if (!project || !photo || VxPrompts::GetMode() != VxPrompts::Mode::Interactive) return 0;
  CPhotoPropSheet sheet(photo, QApplication::activeWindow());
  sheet.setWindowTitle(QString::asprintf(VxDocumentText(kPhotoPropertiesString).toUtf8().constData(), photo->GetId()));
  if (sheet.exec() != QDialog::Accepted) return 0;
  // The photo's own tests choose the list and thereby justify the static_cast; a photo that is
  // neither kind is announced by the plain photo list.
  if (photo->IsZoriPanorama())
    project->GetPanoramaList()->NotifyChanged(static_cast<VxZarerUruzPano*>(photo), nullptr);
  else if (photo->IsOrthoPhoto())
    project->GetOrthoPhotoList()->NotifyChanged(static_cast<VxOrthoPhoto*>(photo), nullptr);
  else
    project->GetPhotoList()->NotifyChanged(photo, nullptr);
  return 0;
}

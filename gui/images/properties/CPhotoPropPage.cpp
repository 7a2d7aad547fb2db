/*
 * Gives property pages their deferred initialisation and keeps the program-wide registry of page
 * factories, the trafo list factory and the camera services. A page accepts a photo at any time
 * but reacts to it only once EnsureInitialised has run. Looking up an unregistered factory yields
 * an empty one, which the caller must test before calling, whereas the camera services fall back
 * to built-in defaults.
 */
#include "gui/images/properties/CPhotoPropPage.h"

#include "core/geometry/VxRegion.h"
#include "core/model/VxCamera.h"

#include <map>

CPhotoPropPage::CPhotoPropPage(int dialogId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_Caption(caption) {
  setObjectName(QString::number(dialogId));
}

CPhotoPropPage::~CPhotoPropPage() = default;

void CPhotoPropPage::SetPhoto(VxPhoto* photo) {
  m_pPhoto = photo;
  if (m_bInitialised) OnPhotoChanged();
}

void CPhotoPropPage::EnsureInitialised() {
  if (m_bInitialised) return;
  // Set before OnInitDialog, so a call to EnsureInitialised from inside it returns at once instead
  // of starting again.
  m_bInitialised = true;
  OnInitDialog();
}

namespace {

std::map<std::string, VxPhotoPropPageFactory>& PageFactories() {
  // Built on first use, so registering from another source file's static initialiser works in
  // whatever order those run.
  static std::map<std::string, VxPhotoPropPageFactory> factories;
  return factories;
}

VxVxspListFactory& VxspListFactory() {
  static VxVxspListFactory factory;
  return factory;
}

VxCameraPageServices* g_pCameraServices = nullptr;

}  // namespace

void VxRegisterPhotoPropPage(const std::string& className, VxPhotoPropPageFactory factory) {
  if (factory)
    PageFactories()[className] = std::move(factory);
  else
    PageFactories().erase(className);
}

VxPhotoPropPageFactory VxFindPhotoPropPage(const std::string& className) {
  // Searched with find, since operator[] would leave an empty entry behind for an unknown name.
  const auto it = PageFactories().find(className);
  return it == PageFactories().end() ? VxPhotoPropPageFactory() : it->second;
}

void VxRegisterVxspList(VxVxspListFactory factory) { VxspListFactory() = std::move(factory); }

VxVxspListFactory VxFindVxspList() { return VxspListFactory(); }

VxCameraPageServices::~VxCameraPageServices() = default;

const VxCamera* VxCameraPageServices::SelectCamera(QWidget*) { return nullptr; }

QString VxCameraPageServices::CameraDescription(const VxCamera& camera) {
  return QString::fromUtf8(static_cast<const char*>(camera.GetName()));
}

QWidget* VxCameraPageServices::CreateChart(QWidget*) { return nullptr; }

void VxCameraPageServices::ShowCurve(QWidget*, const QString&, const std::vector<QPointF>&) {}

// Without a region the camera page falls back to the photo's own one.
std::optional<VxRegion> VxCameraPageServices::ReseauRegion(const VxPhoto&) { return std::nullopt; }

void VxCameraPageServices::ShowDistortionDialog(VxPhoto&, QWidget*) {}
bool VxCameraPageServices::HasDistortionDialog() const { return false; }

void VxSetCameraPageServices(VxCameraPageServices* services) { g_pCameraServices = services; }

VxCameraPageServices& VxGetCameraPageServices() {
  static VxCameraPageServices defaults;
  return g_pCameraServices != nullptr ? *g_pCameraServices : defaults;
}

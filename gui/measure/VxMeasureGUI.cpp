// The application's measuring object.

#include "gui/measure/VxMeasureGUI.h"

#include "gui/measure/CDlgMeasureControl.h"

#include "compute/orient/VxEpipolar.h"
#include "compute/project/VxProject.h"
#include "compute/project/VxProjectSettings.h"
#include "core/base/VxLogger.h"
#include "gui/common/VxPhotoViewRedraw.h"
#include "gui/common/VxPrompts.h"
#include "gui/images/overlays/VxAttributeDrawItem.h"
#include "gui/images/overlays/VxAttributeDrawVxspItem.h"
#include "gui/images/properties/CPhotoPropPage.h"
#include "gui/images/properties/CPhotoPropSheet.h"
#include "gui/measure/CDlgDoubleMeasure.h"
#include "gui/measure/CDlgProgrammButtons.h"
#include "gui/measure/VexaDdeServer.h"
#include "gui/measure/VexaIpc.h"
#include "gui/measure/VxDigiButtonStore.h"
#include "gui/measure/VxDigitizerPause.h"
#include "gui/measure/VxMeasureDrawStyles.h"
#include "gui/measure/VxMeasureFileDialogs.h"
#include "gui/measure/VxMeasureMessages.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/overlays/VxAttributeHoughElements.h"

// Only the flag value 1 creates the DDE server and the IPC link; with another value both pointers
// stay null, and SendToOtherPrograms tests them before use. The value is kept because that method
// checks it again.
VxMeasureGUI::VxMeasureGUI(VxProject* project, int flags) : VxMeasure(project), m_nStartFlags(flags) {
  if (flags == 1) {
    m_pDdeServer = std::make_unique<VexaDdeServer>("VEXAMETRIC10");
    m_pIpcComm = std::make_unique<VexaIpcComm>(4);
  }
}

// The measuring window was made with a pointer to this object, so it goes first, while the links
// and the rest of the object still exist.
VxMeasureGUI::~VxMeasureGUI() {
  m_pMeasureControl.reset();
  m_pDdeClient.reset();
  m_pIpcComm.reset();
  m_pDdeServer.reset();
  // The symbol sink is shared by the program. It is cleared only when it still points here, so
  // that a sink set by another object survives the end of this one.
  if (VxGetMeasureSymbolSink() == this) VxSetMeasureSymbolSink(nullptr);
}

// Calls fn for the given photo, or for each photo of the project when the photo is null. Without a
// photo and a project fn is not called, so the queries built on this return false.
template <class Fn>
void VxMeasureGUI::ForPhotos(VxPhoto* photo, Fn fn) {
  if (photo) {
    fn(photo);
    return;
  }
  VxProject* project = GetProject();
  if (!project) return;
  // The next photo is read after fn has run, so fn must not delete the photo or take it out of the
  // list.
  for (VxPhoto* p = project->GetPhotoList()->First(); p; p = p->Next()) fn(p);
}

namespace {

using Styles = VxMeasureDrawStyles::Entry;

// The mask 1 tests flag bit 0, which selects between entries 1 and 2 of the style table.
const VxDrawSymbolStyle* ImoStyle(const VxPoint& point) {
  return VxMeasureDrawStyles::Symbol(point.IsFlagSet(1) ? Styles::FlaggedImageMeasurement : Styles::ImageMeasurement);
}

// X and Y go into the symbol unchanged, so the point must already be in pixels of the photo's
// image.
void AddSymbol(VxDrawItemList& list, const VxPoint& point, const VxDrawSymbolStyle* style) {
  list.Add(new VxDrawItemSymbol(point.GetId(), point.X, point.Y, style), 1);
}

// The symbol's id and position into point.
bool CopySymbol(VxDrawItemList& list, unsigned int id, VxPoint* point) {
  const VxDrawItemSymbol* symbol = nullptr;
  // An item with the right id that is not a symbol makes the cast null, and the search goes on to
  // the next one. The first matching symbol wins.
  for (VxDrawItem* item = list.GetItems().First(); item && !symbol; item = item->Next())
    if (item->GetId() == id) symbol = dynamic_cast<const VxDrawItemSymbol*>(item);
  // On failure the caller's point is left untouched; on success only its id, X and Y are written.
  if (!symbol || !point) return false;
  point->SetId(symbol->GetId());
  point->X = symbol->x;
  point->Y = symbol->y;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Programmed buttons

void VxMeasureGUI::SaveDigiButtons(VxDigitizer* digitizer) {
  if (digitizer) VxDigiButtonStore::Save(*digitizer);
}

void VxMeasureGUI::RestoreDigiButtons(VxDigitizer* digitizer) {
  if (digitizer) VxDigiButtonStore::Restore(*digitizer);
}

void VxMeasureGUI::SaveProgrammedDigiButtons() {
  for (VxDigitizer* d = VxVirtualDigitizer::First(); d; d = d->Next()) SaveDigiButtons(d);
}

void VxMeasureGUI::RestoreProgrammedDigiButtons() {
  for (VxDigitizer* d = VxVirtualDigitizer::First(); d; d = d->Next()) RestoreDigiButtons(d);
}

// ---------------------------------------------------------------------------
// Symbols

void VxMeasureGUI::AddToMeasureDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  // ConvertBiko changes the point in place, so it gets a copy and the caller's point keeps its
  // coordinates.
  VxPoint pixel(point);
  photo->ConvertBiko(&pixel, mode);
  AddSymbol(items->MeasuredPoints(), pixel, VxMeasureDrawStyles::Symbol(Styles::Measurement));
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::AddToImoDrawItemSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode mode) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  VxPoint pixel(point);
  photo->ConvertBiko(&pixel, mode);
  AddSymbol(items->ImageMeasurements(), pixel, ImoStyle(pixel));
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::AddMeasureAsDrawItemSymbol(const VxMeasureControl& control) {
  VxPhoto* photo = control.GetPhoto();
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  // The event's point is drawn without a conversion, unlike in the overloads that take a
  // conversion mode.
  AddSymbol(items->MeasuredPoints(), control.GetEvent().GetPoint(), VxMeasureDrawStyles::Symbol(Styles::Measurement));
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::AddImoAsDrawItemSymbol(const VxMeasureControl& control, bool) {
  VxPhoto* photo = control.GetPhoto();
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  const VxPoint& point = control.GetEvent().GetPoint();
  AddSymbol(items->ImageMeasurements(), point, ImoStyle(point));
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::AddImoAsDrawItemSymbol(unsigned int id, VxPhoto* photo, bool withObjectPoint) {
  // A null photo means all photos of the project. Each inner call gets a real photo, so the
  // recursion ends after one level.
  if (!photo) {
    ForPhotos(nullptr, [&](VxPhoto* p) { AddImoAsDrawItemSymbol(id, p, withObjectPoint); });
    return;
  }
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  VxPointList pixels;
  // Id 0 takes all image measurements of the photo, another id just that one. An unknown id leaves
  // the list empty, so nothing is added below. Both ways fill a local list, because the conversion
  // that follows would otherwise change the photo's own measurements.
  if (id == 0) {
    pixels = *photo->GetImoList();
  } else if (const VxPoint* imo = photo->GetImoList()->Find(id)) {
    pixels.Add(new VxPoint(*imo));
  }
  photo->ConvertList(&pixels, BikoToPixel);
  VxProject* project = GetProject();
  // Back projection needs the object points of the project and the photo's exterior orientation.
  // If one of them is missing, each measurement gets a plain symbol.
  const bool project_points = withObjectPoint && photo->HasAOR() && project;
  for (const VxPoint* p = pixels.First(); p; p = p->Next()) {
    // Image and object points belong together by their id. A measurement without an object point
    // of the same id is drawn alone.
    const VxPoint* object = project_points ? project->GetCooList()->Find(p->GetId()) : nullptr;
    if (!object) {
      AddSymbol(items->ImageMeasurements(), *p, VxMeasureDrawStyles::Symbol(Styles::ImageMeasurement));
      continue;
    }
    // The projection overwrites its argument, so it works on a copy and the project's coordinates
    // stay as they are.
    VxPoint projected(*object);
    photo->ConvertBiko(&projected, ObjectToPixel);
    // One symbol holds both positions, the measured one and the projected one, each with its own
    // style, under the id of the measurement.
    items->ImageMeasurements().Add(new VxDrawItemSymbol(p->GetId(), p->X, p->Y, projected.X, projected.Y,
                                                        VxMeasureDrawStyles::Symbol(Styles::ImageMeasurement),
                                                        VxMeasureDrawStyles::Symbol(Styles::BackProjectedPoint)),
                                   1);
  }
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::AddMeasureAsDrawItemSymbol(unsigned int id, VxPhoto* photo) {
  if (!photo) {
    ForPhotos(nullptr, [&](VxPhoto* p) { AddMeasureAsDrawItemSymbol(id, p); });
    return;
  }
  // A single id goes through the overload that converts and redraws by itself; an id that is not
  // in the list adds nothing.
  if (id != 0) {
    if (const VxPoint* measure = photo->GetMeasureList()->Find(id))
      AddToMeasureDrawItemSymbol(*measure, photo, BikoToPixel);
    return;
  }
  // A copy: the photo's own list keeps its image coordinates.
  VxPointList pixels(*photo->GetMeasureList());
  // The list overload called next takes the coordinates as they are, so the conversion to pixels
  // has to come first.
  photo->ConvertList(&pixels, BikoToPixel);
  AddToMeasureDrawItemSymbol(&pixels, photo);
}

// Unlike the overload for a single point, this one neither converts nor redraws: the points must
// already be in pixels.
void VxMeasureGUI::AddToMeasureDrawItemSymbol(VxPointList* points, VxPhoto* photo) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items || !points) return;
  for (const VxPoint* p = points->First(); p; p = p->Next())
    AddSymbol(items->MeasuredPoints(), *p, VxMeasureDrawStyles::Symbol(Styles::Measurement));
}

void VxMeasureGUI::AddToImoDrawItemSymbol(VxPointList* points, VxPhoto* photo) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items || !points) return;
  // The style is chosen for each point, so flagged and unflagged measurements can be mixed in one
  // list.
  for (const VxPoint* p = points->First(); p; p = p->Next()) AddSymbol(items->ImageMeasurements(), *p, ImoStyle(*p));
}

void VxMeasureGUI::AddToSuggestSymbol(VxPointList* points, VxPhoto* photo) {
  if (!points) return;
  // The points are passed on as they are and must already be pixel coordinates.
  for (const VxPoint* p = points->First(); p; p = p->Next()) AddToSuggestSymbol(*p, photo, NoBikoConversion);
}

void VxMeasureGUI::AddToSuggestSymbol(const VxPoint& point, VxPhoto* photo, eConvertBikoMode) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  AddSymbol(items->Suggestions(), point, VxMeasureDrawStyles::Symbol(Styles::Suggestion));
}

bool VxMeasureGUI::HasImoDrawItemSymbol(VxPhoto* photo) {
  bool has = false;
  ForPhotos(photo, [&](VxPhoto* p) {
    // Find is used instead of FindOrCreate, so that asking does not attach a drawing attribute to
    // a photo. Once one photo has a symbol, the lists of the others are no longer counted.
    const VxAttributeDrawItem* items = VxAttributeDrawItem::Find(p);
    has = has || (items && const_cast<VxAttributeDrawItem*>(items)->ImageMeasurements().Count() > 0);
  });
  return has;
}

namespace {

template <class List>
void DeleteSymbols(VxPhoto* photo, unsigned int id, bool redraw, List list) {
  // A photo without a drawing attribute has nothing to delete; it gets no attribute and no redraw.
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  if (!items) return;
  // The caller's function picks which of the attribute's lists is meant, so one template serves
  // the symbols and the epipolar lines.
  list(*items).Delete(id);
  if (redraw) RedrawPhotoImageView(photo);
}

}  // namespace

void VxMeasureGUI::DeleteMeasureDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) {
  ForPhotos(photo, [&](VxPhoto* p) {
    // The lambda must name its reference return type. Without it the type would be deduced as a
    // value, and the deletion would not reach the attribute's own list.
    DeleteSymbols(p, id, redraw, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.MeasuredPoints(); });
  });
}

void VxMeasureGUI::DeleteImoDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) {
  ForPhotos(photo, [&](VxPhoto* p) {
    DeleteSymbols(p, id, redraw, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.ImageMeasurements(); });
  });
}

void VxMeasureGUI::DeleteSuggestDrawItemSymbol(unsigned int id, VxPhoto* photo, bool redraw) {
  ForPhotos(photo, [&](VxPhoto* p) {
    DeleteSymbols(p, id, redraw, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.Suggestions(); });
  });
}

bool VxMeasureGUI::GetImoDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  // False when the photo has no drawing attribute, when no symbol has the id or when the point is
  // null. The coordinates are those stored in the symbol, without a conversion back.
  return items && CopySymbol(items->ImageMeasurements(), id, point);
}

bool VxMeasureGUI::GetMeasureDrawItemSymbolAsDigiCoord(VxPoint* point, unsigned int id, VxPhoto* photo) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::Find(photo);
  return items && CopySymbol(items->MeasuredPoints(), id, point);
}

// The leading :: selects the free function; without it the method would call itself without end.
void VxMeasureGUI::RedrawPhotoImageView(VxPhoto* photo) { ::RedrawPhotoImageView(photo); }

void VxMeasureGUI::ShowFittedEllipse(VxPhoto* photo, const VxPoint& ellipse) {
  VxAttributeHoughElements* elements = photo ? VxAttributeHoughElements::FindOrCreate(photo) : nullptr;
  if (!elements) return;
  // Both lists are emptied first, so the new ellipse replaces earlier elements, the identified
  // ones included, and is the only one left.
  elements->GetIdentified().Destroy();
  elements->GetUnidentified().Destroy();
  elements->GetUnidentified().Add(ellipse);
  elements->SetFine(1);
}

// ---------------------------------------------------------------------------
// Planes and epipolar lines

void VxMeasureGUI::ShowVxspPlanes(unsigned int photoId) {
  VxProject* project = GetProject();
  if (!project) return;
  // Photo id 0 stands for the whole project and goes to the free function of the same name.
  if (photoId == 0) {
    ::ShowVxspPlanes(project);
    return;
  }
  VxAttributeDrawVxspItem* planes = VxAttributeDrawVxspItem::FindOrCreate(project->FindPhoto(photoId));
  if (!planes) return;
  // The items are created before they are switched on, because HideVxspPlanes deletes them instead
  // of only hiding them.
  planes->CreateItems(false);
  planes->Show(true);
}

void VxMeasureGUI::HideVxspPlanes(unsigned int photoId) {
  VxProject* project = GetProject();
  if (!project) return;
  if (photoId == 0) {
    ::HideVxspPlanes(project);
    return;
  }
  // Find suffices here: a photo without the attribute shows no planes, and none needs to be
  // created just to hide them.
  if (VxAttributeDrawVxspItem* planes = VxAttributeDrawVxspItem::Find(project->FindPhoto(photoId)))
    planes->DeleteAll(true);
}

bool VxMeasureGUI::IsPhotoVisible(VxPhoto* photo) {
  if (!photo) return false;
  if (photo->IsDigital()) {
    const VxAttributeGUI* gui = VxAttributeGUI::Find(photo);
    // For a digital photo the attribute alone is not enough; it must also have an image view.
    return gui && gui->GetImageView();
  }
  // A photo measured on a tablet is on the tablet while it is active.
  return photo->IsActive();
}

void VxMeasureGUI::ShowEpipolarLine(const VxEpipolar& epipolar, VxPhoto* photo) {
  VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(photo);
  if (!items) return;
  // The epipolar line and the outline of the target are separate point lists and become separate
  // line items; an empty one is left out. A call adds to the lines already there, so old ones must
  // be removed with DeleteEpipolarLine.
  for (const VxPointList* line : {&epipolar.GetLine(), &epipolar.GetTargetOutline()}) {
    if (line->Count() > 0)
      items->EpipolarLines().Add(new VxDrawItemLine(1, *line, VxMeasureDrawStyles::EpipolarLine()), 1);
  }
  RedrawPhotoImageView(photo);
}

void VxMeasureGUI::DeleteEpipolarLine(VxPhoto* photo, bool redraw) {
  ForPhotos(photo, [&](VxPhoto* p) {
    DeleteSymbols(p, 0, redraw, [](VxAttributeDrawItem& a) -> VxDrawItemList& { return a.EpipolarLines(); });
  });
}

void VxMeasureGUI::DisplayEpipolarLine(VxPhoto* photo, bool show, bool redraw) {
  ForPhotos(photo, [&](VxPhoto* p) {
    // The attribute is created if needed, so that the switch is also stored for a photo that has
    // no epipolar line yet.
    VxAttributeDrawItem* items = VxAttributeDrawItem::FindOrCreate(p);
    // This return leaves only the lambda; the remaining photos are still handled.
    if (!items) return;
    items->SetShowEpipolarLines(show);
    if (redraw) RedrawPhotoImageView(p);
  });
}

bool VxMeasureGUI::HasEpipolarLine(VxPhoto* photo) {
  bool has = false;
  ForPhotos(photo, [&](VxPhoto* p) {
    VxAttributeDrawItem* items = VxAttributeDrawItem::Find(p);
    // Lines that exist but are switched off do not count, so after DisplayEpipolarLine with show
    // false the answer is false for that photo.
    has = has || (items && items->IsShowEpipolarLines() && items->EpipolarLines().Count() > 0);
  });
  return has;
}

// ---------------------------------------------------------------------------
// Questions

bool VxMeasureGUI::DlgMeasureError() {
  // The control is copied, so the message is built from the state at the time of the call.
  const VxMeasureControl control = GetControl();
  const VxMeasureMessage message = VxMeasureErrorMessage(control, GetProject());
  // The pause lasts until the method returns, which covers the whole time the message is open.
  VxDigitizerPause pause(*this);
  VxPrompts::Message(message.text);
  return true;
}

bool VxMeasureGUI::DlgMeasureWarning() {
  const VxMeasureControl control = GetControl();
  const VxMeasureMessage message = VxMeasureWarningMessage(control);
  VxDigitizerPause pause(*this);
  // An unknown warning cannot be put as a question. Its text is only shown, and the result is
  // false, the same as a declined question.
  if (!message.known) {
    VxPrompts::Message(message.text);
    return false;
  }
  return VxPrompts::Question(message.text, false);
}

void VxMeasureGUI::GuiMeasureBeep() {
  if (sVxGeneralVexaSettings.Get().m_nBeepOnMeasure) VxPrompts::Beep();
}

void VxMeasureGUI::PlatformBeep(int, int) { VxPrompts::Beep(); }

String VxMeasureGUI::DlgLoadReseau(const String& name) {
  // The pause must be a named variable: a temporary would end with its own statement and turn the
  // digitizers on again before the dialog opens.
  VxDigitizerPause pause(*this);
  // The :: reaches the free dialog function that this method hides. The name is converted from
  // UTF-8 and back, so umlauts in a path survive, and a cancelled dialog gives an empty name.
  return String(::DlgLoadReseau(QString::fromUtf8(name.chars())).toUtf8().constData());
}

String VxMeasureGUI::DlgLoadCamerafile(const String& name) {
  VxDigitizerPause pause(*this);
  return String(::DlgLoadCamerafile(QString::fromUtf8(name.chars())).toUtf8().constData());
}

int VxMeasureGUI::DlgDoubleMeasure(const VxPhoto* photo, const VxPoint* existing, const VxPoint* measured) {
  // Without all three objects there is nothing to compare, so the answer is to keep the existing
  // measurement and no dialog opens.
  if (!photo || !existing || !measured) return DblMeasKeep;
  VxDigitizerPause pause(*this);
  return CDlgDoubleMeasure::Ask(*photo, *existing, *measured);
}

VxVxspTrafo* VxMeasureGUI::DlgSelectVxspTrafo(VxPhoto* photo, VxPoint*) {
  if (!photo) return nullptr;
  if (!VxFindVxspList()) {
    // The sheet shows its rectification page only once the rectification
    // GUI provides the trafo list.
    static bool logged = false;
    // The flag is static, so the notice is logged once per program run, not once per measuring
    // object or call.
    if (!logged) {
      logged = true;
      VxApplicationLogger::LogText(2, "Die Auswahl der Entzerrungsebene ist noch nicht verfügbar.");
    }
    return nullptr;
  }
  // The sheet waits for a user, so an unattended run has to leave before it is opened; the result
  // is the same as for a cancelled selection.
  if (VxPrompts::IsUnattended()) return nullptr;
  VxDigitizerPause pause(*this);
  CPhotoPropSheet sheet(photo, nullptr, ePhotoPropVxsp);
  sheet.SetActivePage(ePhotoPropVxsp);
  // The selection is read while the sheet still exists; if the sheet is closed in another way than
  // by accepting it, the result is null.
  return sheet.exec() == QDialog::Accepted ? sheet.GetSelVxspTrafo() : nullptr;
}

// ---------------------------------------------------------------------------
// Button programming window

void VxMeasureGUI::StartProgrammButtons() {
  // The window is made once and then kept, so repeated calls are harmless and hiding it does not
  // lose its state.
  if (m_pProgrammButtons) return;
  m_pProgrammButtons = std::make_unique<CDlgProgrammButtons>();
  // The owner is set before Create, so the window already knows its measuring object while it is
  // being built.
  m_pProgrammButtons->SetOwner(this);
  m_pProgrammButtons->Create();
}

void VxMeasureGUI::ShowProgrammButtons() {
  StartProgrammButtons();
  m_pProgrammButtons->show();
}

void VxMeasureGUI::HideProgranmmButtons() {
  // The window is created even if it is only to be hidden, which keeps the pointer valid for the
  // next line.
  StartProgrammButtons();
  m_pProgrammButtons->hide();
}

void VxMeasureGUI::MCModeChanged() {
  // Both windows are created if they do not exist yet, since both must follow the mode; this
  // method itself does not show them.
  StartMeasureControl();
  m_pMeasureControl->UpdateTitle();
  StartProgrammButtons();
  m_pProgrammButtons->OnMeasureModeChanged();
}

// ---------------------------------------------------------------------------
// The measuring window

void VxMeasureGUI::StartMeasureControl() {
  // The measuring window is created at first use and reused afterwards. The methods below call
  // this first and can then use the pointer without a test.
  if (!m_pMeasureControl) m_pMeasureControl = std::make_unique<CDlgMeasureControl>(this);
}

void VxMeasureGUI::ShowMeasureControl() {
  StartMeasureControl();
  m_pMeasureControl->show();
}

void VxMeasureGUI::HideMeasureControi() {
  StartMeasureControl();
  m_pMeasureControl->hide();
}

void VxMeasureGUI::MCDisplay3D() {
  StartMeasureControl();
  m_pMeasureControl->Display3D();
}

void VxMeasureGUI::MCNotifyProjectHasChanged() {
  // A project change may come before the window was ever shown; it is then created here and
  // notified like an existing one.
  StartMeasureControl();
  m_pMeasureControl->ProjectHasChanged();
}

// ---------------------------------------------------------------------------
// Links

void VxMeasureGUI::SendToOtherPrograms(const VxPoint& point) {
  // The point goes to every link that exists, one after the other. The links do not depend on each
  // other: a missing server does not keep the point from the channels.
  if (m_pDdeServer) m_pDdeServer->SendDDE(point);
  if (m_pIpcComm) m_pIpcComm->SendPoint(point);
  if (m_nStartFlags == 1) VxTechnoboxComm().SendPoint(point);
  // An empty channel is skipped instead of being called.
  for (const PointChannel& channel : m_PointChannels)
    if (channel) channel(point);
}

// A point of the DDE client: 3-D digitizer input, as a point of the
// program link.
int VxMeasureGUI::LnkHdlDdeClientPoint(void* client) {
  // The cast is unchecked, so this handler may only be attached to a VexaDdeClient, as
  // ToggleDdeClient does.
  const VxPoint point = static_cast<VexaDdeClient*>(client)->GetReceivedCoord();
  return ReceiveDigitzer3dData(point, VxPoint()) ? 1 : 0;
}

bool VxMeasureGUI::ToggleDdeClient(const char* service) {
  // An existing client is closed, whatever service name is passed. The result tells whether a
  // client is connected afterwards: a first successful call gives true, the next one false.
  if (m_pDdeClient) {
    m_pDdeClient.reset();
    return false;
  }
  auto client = std::make_unique<VexaDdeClient>(service);
  // A client that could not connect is destroyed here with the local pointer, so the member only
  // ever receives a connected one and the next call tries again.
  if (!client->IsConnected()) return false;
  // The link is set before the client is moved into the member; the move changes only the owner,
  // not the address of the client.
  client->SetNotifyLink(Link(this, &VxMeasureGUI::LnkHdlDdeClientPoint));
  m_pDdeClient = std::move(client);
  return true;
}

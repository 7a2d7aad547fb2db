// The face texture command of AcadTrueOrthoPhoto: the mode dialog, the
// rectified textures of mode 0 and the face colours of mode 1.
#include "cad/acad/AcDbFaceSelection.h"
#include "cad/acad/AcadOrthoPhotoLoader.h"
#include "cad/acad/AcadTrueOrthoPhoto.h"
#include "cad/acad/VexaAcadModule.h"
#include "cad/acad/VxAcadStrings.h"
#include "cad/common/AcDbConnector.h"
#include "cad/common/AcDbMeshReader.h"
#include "cadhost/arx/acdb.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbcolor.h"
#include "cadhost/arx/dbpolyline.h"
#include "compute/project/VxProject.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxPoint.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "imaging/VexaGmImage.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "imaging/ortho/VxOrthoProgress.h"
#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace vexaacad {

namespace {

// The settings entry under which RunTextureMode keeps the last confirmed mode.
constexpr const char* kModeValue = "OrthoPhotoMode";

std::string Text(unsigned id) { return VexaAcadResources().String(id).toStdString(); }

// The text of the id with its "%d" filled in by the numbers, in order.
std::string WithNumbers(unsigned id, std::initializer_list<int> values) {
  std::string text = Text(id);
  // Searching goes on behind the inserted number. "%d of %d" with 3 and 5 first becomes "3 of %d",
  // then "3 of 5". Surplus numbers are dropped and surplus placeholders stay in the text.
  std::size_t from = 0;
  for (const int value : values) {
    const std::size_t at = text.find("%d", from);
    if (at == std::string::npos) break;
    const std::string number = std::to_string(value);
    text.replace(at, 2, number);
    from = at + number.size();
  }
  return text;
}

// The face's corners by the visible-edge rule; false, with the error
// printed, for fewer than three.
bool FaceVertices(const AcDbFace& face, AcGePoint3dArray& corners) {
  // The check on three corners is what allows FaceNormal to read corners 0 to 2 without a test of
  // its own.
  AcDbGetFaceCorners(&face, corners);
  if (corners.length() >= 3) return true;
  acutPrintf("ERROR: AcDbFace %d Vertex! \n", int(corners.length()));
  return false;
}

// (P1 − P0) × (P2 − P0).
VxVector FaceNormal(const AcGePoint3dArray& c) {
  // The result is not scaled to unit length. Corners (0,0,0), (4,0,0) and (4,3,0) give (0,0,12),
  // twice the area of their triangle; reversing the corner order flips the sign.
  const AcGeVector3d n = (c[1] - c[0]).crossProduct(c[2] - c[0]);
  return VxVector(n.x, n.y, n.z);
}

VxPointList FacePoints(const AcGePoint3dArray& corners) {
  VxPointList points;
  for (int k = 0; k < corners.length(); ++k)
    points.Add(new VxPoint(unsigned(k + 1), corners[k].x, corners[k].y, corners[k].z));
  return points;
}

}  // namespace

// Counts the entities in the held set, including those that AcDbForEachSelectedEntity later leaves
// out. Without a held set m_Selection is not read at all.
int AcadTrueOrthoPhoto::SelectedCount() const {
  Adesk::Int32 length = 0;
  if (!m_bSelectionHeld || acedSSLength(m_Selection, &length) != RTNORM) return 0;
  return int(length);
}

// Runs work on the usable entities of the selection while a one-bar progress window is shown. The
// result is the number of entities handed to work, whatever work made of them.
int AcadTrueOrthoPhoto::ForEachSelectedWithProgress(const std::string& text,
                                                    const std::function<void(const AcDbEntity&)>& work) {
  const int length = SelectedCount();
  if (length <= 0) return 0;
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(1);
  progress->SetText(0, text);
  progress->Show();
  int index = 0;
  const int handled = AcDbForEachSelectedEntity(m_Selection, [&](const AcDbEntity& entity) {
    work(entity);
    // Advances after the work is done, so the first entity reports 1 and not 0.
    progress->SetBars(VxOrthoPercent(++index, length), 0);
  });
  progress->Close();
  return handled;
}

// ------------------------------------------------------------------ the command

void AcadTrueOrthoPhoto::RunTextureMode() {
  VxProject* project = GetProject();
  if (!project || !VxLaunch::DoDlgVxspDTMTextur.IsSet()) return;
  VxSettingsKey settings;
  int mode = 0;
  settings.Read(kModeValue, mode);
  // The dialog starts with no planes left over from an earlier run.
  m_PlaneGenerator.DeletePlanes();
  m_PlaneGenerator.SetPhotoFlagGuiCheckAktive();
  bool hidden = true;
  // The dialog is shown again after each face selection, with the new count. Result 1 goes on with
  // the chosen mode, 2 leaves the command, and other results ask for faces.
  for (;;) {
    const int result = VxLaunch::DoDlgVxspDTMTextur(project, m_nPlaneHandling, SelectedCount(), mode, hidden,
                                                    m_dPixelOverlap, m_bTextureFlag1, m_bTextureFlag2, nullptr);
    if (result == 1) break;
    if (result == 2) return;
    SelectFaces();
  }
  // Reached only after confirmation, so leaving the dialog with result 2 does not change the
  // stored mode.
  settings.Write(kModeValue, mode);
  switch (mode) {
    case 0: CreateFaceTextures(); break;
    case 1:
      // The constructor of this temporary does the whole colouring. The count tested here is of
      // entities looked at; an empty colour list is caught inside the constructor.
      if (CollectFaceColours() > 0) ColorizeAcDbObjects(m_pMeasure, m_FaceColours);
      break;
    case 2: CreateTrueOrthoPhoto(); break;
    default: break;
  }
  // Drops the project's entries for face textures after the chosen mode has run; false keeps their
  // image files on disk.
  RemoveTrueOrthoTextures(false);
}

// ------------------------------------------------------------------ mode 0

void AcadTrueOrthoPhoto::CreateFaceTextures() {
  VxProject* project = GetProject();
  if (!project) return;
  {
    CResourceDll guard(VexaAcadResources());
    acutPrintf("%s", Text(kMakePlanesTextId).c_str());
  }
  // Zero means that no selected entity could be used, so there is nothing to report or load.
  if (CreateFacePlanes() == 0) return;
  VxVxspTrueOrtho& planes = m_PlaneGenerator;
  planes.SelectPlanes();
  acutPrintf("%s", WithNumbers(kTextureCountId, {planes.GetTextureCount()}).c_str());
  if (planes.GetToSmallTextureCount() != 0)
    acutPrintf("%s", WithNumbers(kTooSmallCountId, {planes.GetToSmallTextureCount()}).c_str());
  if (planes.GetTextureNoPhotoFound() != 0)
    acutPrintf("%s", WithNumbers(kNoPhotoCountId, {planes.GetTextureNoPhotoFound()}).c_str());
  // Either kind of invalid plane triggers the message, which takes both counts in this order.
  if (planes.GetInvalid3dPlanes() != 0 || planes.GetInvalidVxspPlanes() != 0)
    acutPrintf("%s",
               WithNumbers(kInvalidPlanesId, {planes.GetInvalid3dPlanes(), planes.GetInvalidVxspPlanes()}).c_str());

  // The false is passed on by the loader to the rectifier, whose own progress display then stays
  // off beside the loader's window.
  AcadOrthoPhotoLoader loader(m_pMeasure, false);
  bool imagesOnly = false;
  if (VxLaunch::DoDlgSelectVxspPlanes.IsSet() &&
      VxLaunch::DoDlgSelectVxspPlanes(project, false, imagesOnly, nullptr) == 1) {
    // The same steps as in LoadVxspImages, whose order matters: SortKeys needs both key lists, and
    // ComputeTextures adds to the list that LoadTextures works through.
    loader.SetImagesOnly(imagesOnly);
    loader.CollectNeededKeys();
    if (imagesOnly)
      loader.ClearPresentKeys();
    else
      loader.CollectPresentKeys();
    loader.SortKeys();
    loader.ComputeTextures();
    loader.LoadTextures();
  }
  // Applied even when the plane dialog was missing or not confirmed, so the planes made above end
  // up in the chosen state either way.
  switch (m_nPlaneHandling) {
    case 0: planes.SelectPlanes(); break;
    case 1: planes.DeselectPlanes(); break;
    case 2: planes.DeletePlanes(); break;
    default: break;
  }
}

int AcadTrueOrthoPhoto::CreateFacePlanes() {
  return ForEachSelectedWithProgress(Text(kMakePlanesProgressId), [this](const AcDbEntity& entity) {
    // Faces from an exploded mesh are not in the drawing and have a null id; they take the id of
    // the mesh, so all of a mesh's planes carry the same "EntId" number.
    const AcDbObjectId id = entity.objectId();
    AcDbForEachFace(
        entity, [&](const AcDbFace& face) { CreateFacePlane(face, face.objectId().isNull() ? id : face.objectId()); });
  });
}

// Hands one face to the plane generator. False means too few corners or no plane; in the second
// case the face's outline is drawn as well.
bool AcadTrueOrthoPhoto::CreateFacePlane(const AcDbFace& face, AcDbObjectId id) {
  AcGePoint3dArray corners;
  if (!FaceVertices(face, corners)) return false;
  char name[48];
  // The mask keeps the low 32 bits, at most eight hex digits, so the name has at most 18
  // characters and fits the buffer. RemoveTrueOrthoTextures looks for "EntId" in comments, so the
  // two texts must change together.
  std::snprintf(name, sizeof name, "EntId 0x%lx :", static_cast<unsigned long>(id.asOldId() & 0xFFFFFFFFu));
  if (m_PlaneGenerator.CreateVxspPlane(FacePoints(corners), FaceNormal(corners), name, m_dPixelOverlap, m_bTextureFlag1,
                                       m_bTextureFlag2))
    return true;
  // The face without a texture is marked in the drawing.
  auto* mark = new AcDb3dPolyline(AcDb::k3dSimplePoly, corners, true);
  mark->setColorIndex(1);
  AcDbConnector connector;
  connector.AppendToModelSpace(mark);
  return false;
}

// Takes the orthophotos made for drawing faces out of the project. Both "EntId" and the
// generator's marker have to be in the comment, so an orthophoto with just one of them stays.
int AcadTrueOrthoPhoto::RemoveTrueOrthoTextures(bool deleteFiles) {
  VxProject* project = GetProject();
  if (!project) return 0;
  VxOrthoPhotoList* orthos = project->GetOrthoPhotoList();
  int removed = 0;
  for (VxOrthoPhoto* ortho = orthos->First(); ortho;) {
    // Read before the entry may be deleted, since the loop could not go on from a deleted
    // orthophoto.
    VxOrthoPhoto* next = ortho->Next();
    const std::string comment = ortho->GetComment().chars();
    if (comment.find("EntId") != std::string::npos && comment.find(VxVxspTrueOrtho::Marker) != std::string::npos) {
      if (deleteFiles) {
        // With an error code, a file that cannot be removed raises no exception, and its entry
        // still leaves the project.
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(ortho->GetName().chars()), error);
      }
      delete orthos->Subtract(ortho);
      ++removed;
    }
    ortho = next;
  }
  // The project is marked as changed only when an entry was removed.
  if (removed) project->SetDirty(true);
  return removed;
}

// ------------------------------------------------------------------ mode 1

int AcadTrueOrthoPhoto::CollectFaceColours() {
  if (SelectedCount() <= 0) return 0;
  // Colours of an earlier run would otherwise be applied again along with the new ones.
  m_FaceColours.clear();
  return ForEachSelectedWithProgress(Text(kFaceColoursId), [this](const AcDbEntity& entity) {
    // Meshes are passed over here, unlike in CreateFacePlanes: a colour is set on a whole entity,
    // so only entities that are faces themselves get one.
    if (const auto* face = AcDbFace::cast(&entity)) FaceColour(*face, entity.objectId());
  });
}

bool AcadTrueOrthoPhoto::FaceColour(const AcDbFace& face, AcDbObjectId id) {
  AcGePoint3dArray corners;
  if (!FaceVertices(face, corners)) return false;
  unsigned int photo = 0;
  double x = 0.0, y = 0.0;
  // A face for which no photo is found gets no entry and so keeps its present colour.
  if (!m_PlaneGenerator.GetBestPhotoForColorize(FacePoints(corners), FaceNormal(corners), photo, x, y)) return false;
  // Stores where to look, not the colour itself; the pixel is read later, when ColorizeAcDbObjects
  // has the photo's image open.
  m_FaceColours.emplace_back(id, photo, x, y);
  return true;
}

ColorizeAcDbObjects::ColorizeAcDbObjects(VxMeasure* measure, const std::vector<CadObjectColor>& colours) {
  VxProject* project = measure ? measure->GetProject() : nullptr;
  if (!project || colours.empty()) return;
  // Sorting by photo lets each image be opened once for all its faces. Photo ids 7, 3, 7 become 3,
  // 7, 7 and give the groups 0 to 0 and 1 to 2. The caller's list keeps its order.
  std::vector<CadObjectColor> sorted = colours;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CadObjectColor& a, const CadObjectColor& b) { return a.m_nPhotoId < b.m_nPhotoId; });
  std::unique_ptr<VxOrthoProgress> progress = VxMakeOrthoProgress(1);
  progress->SetText(0, Text(kColourFacesId));
  progress->Show();
  const int count = int(sorted.size());
  for (int i = 0; i < count;) {
    const unsigned int id = sorted[std::size_t(i)].m_nPhotoId;
    // Afterwards end is one past the group's last entry, so the group is never empty and the outer
    // loop moves on.
    int end = i;
    while (end < count && sorted[std::size_t(end)].m_nPhotoId == id) ++end;
    VxPhoto* photo = project->GetPhotoList()->Find(id);
    // A photo that is gone leaves attribute and image null; its group is then skipped without an
    // error.
    VxAttributeImage* attribute = photo ? VxAttributeImage::FindOrAdd(photo) : nullptr;
    VexaGmImage* image = attribute && attribute->IsValid() ? attribute->GetImage() : nullptr;
    // If the pixels were already accessible, someone else is using them, so the access is ended
    // below only when it was begun here.
    const bool wasOpen = image && image->HasPixelView();
    if (image && (wasOpen || image->BeginPixelOperation())) {
      for (int k = i; k < end; ++k) {
        const CadObjectColor& entry = sorted[std::size_t(k)];
        AcDbEntity* entity = nullptr;
        // An entity that cannot be opened for write, for instance one erased since, is skipped and
        // the rest of the group goes on.
        if (acdbOpenObject(entity, entry.m_Id, AcDb::kForWrite) != Acad::eOk) continue;
        VxPixel pixel;
        // Without a readable pixel at the stored position the entity keeps its colour and is not
        // counted, but it is still closed.
        if (image->GetAntialisedPixelRKS(entry.m_dX, entry.m_dY, pixel)) {
          AcCmColor colour;
          colour.setRGB(pixel.red, pixel.green, pixel.blue);
          entity->setColor(colour, true);
          ++m_nColoured;
        }
        entity->close();
        progress->SetBars(VxOrthoPercent(k + 1, count), 0);
      }
      if (!wasOpen) image->EndPixelOperation();
    }
    // The image stays only under a window that shows the photo.
    if (photo && !VxAttributeGUI::Find(photo)) VxAttributeImage::Delete(photo);
    i = end;
  }
  progress->Close();
}

}  // namespace vexaacad

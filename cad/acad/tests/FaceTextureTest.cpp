// The face texture command on a synthetic façade: photos rendered from a
// texture function, faces drawn in the test host. The mode dialog's loop,
// rectified textures (their files, their raster images on the faces, what
// a later run computes again), the texture names, the planes per face, the
// writable-folder question and the face colours of mode 1.
#include <QImage>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/acad/AcDbImageConnector.h"
#include "cad/acad/AcadOrthoPhotoLoader.h"
#include "cad/acad/AcadTrueOrthoPhoto.h"
#include "cad/acad/tests/AcadTestSupport.h"
#include "cad/acad/tests/OrthoFaces.h"
#include "cad/common/AcDbConnector.h"
#include "cadhost/arx/dbimage.h"
#include "cadhost/arx/dbpolyline.h"
#include "compute/rectify/VxMeasure.h"
#include "core/model/VxOrthoPhoto.h"
#include "core/model/VxPhoto.h"
#include "core/model/VxVxspTrafo.h"
#include "gui/common/VxLaunchers.h"
#include "gui/common/VxSettingsKey.h"
#include "imaging/attributes/VxAttributeGUI.h"
#include "imaging/attributes/VxAttributeImage.h"
#include "mfcutil/resources/VxMessageSink.h"

namespace fs = std::filesystem;
using acadtest::AcadHost;
using cadhost::ReadOpened;
using namespace ortho_test;
using vexaacad::AcadOrthoPhotoLoader;
using vexaacad::AcadTrueOrthoPhoto;

namespace {

// The façade y = 5, x 0 … 8, z 0 … 4. Photo 1 stands near its left half
// and does not see its right end; photo 2 farther, in front of its right
// half.
const Face kFacade = WallY(5.0, 0, 8, 0, 4);

Face FacadePart(double x0, double x1) { return WallY(5.0, x0, x1, 0, 4); }

AcDbFace* NewFace(const Face& f) {
  const std::vector<AcGePoint3d> c = Corners(f);
  return new AcDbFace(c[0], c[1], c[2], c[3]);
}

std::string Key(const VxIdPair& key) { return std::to_string(key.GetFirst()) + "_" + std::to_string(key.GetSecond()); }

int TrueOrthoPlanes(VxProject& project) {
  int n = 0;
  for (VxPhoto* p = project.GetPhotoList()->First(); p; p = p->Next())
    for (const VxVxspTrafo* trafo = p->FirstVxspTrafo(); trafo; trafo = trafo->Next())
      n += VxVxspTrueOrtho::IsTrueOrthoPlane(trafo) ? 1 : 0;
  return n;
}

void WriteImage(const fs::path& path) {
  fs::create_directories(path.parent_path());
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::gray);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

class FaceTextures : public AcadHost {
 protected:
  FaceTextures() : scene({kFacade}, {Pose(1, 2, -6, 2, 2, 5, 2, 0, 0, 1), Pose(2, 6, -9, 2, 6, 5, 2, 0, 0, 1)}) {
    measure.SetProject(&scene.Project());
    vexaacad::AcadOrthoPhotoLoader::SetSettingsHook(nullptr);
  }
  ~FaceTextures() override {
    vexaacad::AcadOrthoPhotoLoader::SetSettingsHook(nullptr);
    VxSetMessageSink(nullptr);
  }

  fs::path Folder() const { return fs::path(scene.Folder()) / "Vxsp"; }

  void Draw(const std::vector<AcDbEntity*>& entities) {
    t.AddCommand("Draw", [&] {
      AcDbConnector connector;
      for (AcDbEntity* entity : entities) connector.AppendToModelSpace(entity);
    });
    ASSERT_TRUE(t.Run("Draw\n"));
  }

  // The command with the dialog's answers in turn (each -1 is followed by
  // selecting everything), the mode and plane handling it sets, and the
  // plane dialog's answer and images-only flag.
  std::string RunCommand(std::vector<int> results, int mode, int planeHandling = 2, int planeResult = 1,
                         bool imagesOnly = false, const std::string& more = "") {
    counts.clear();
    VxLaunch::DoDlgVxspDTMTextur.Set([=, this, k = std::size_t(0)](VxProject*, int& planes, int faces, int& m,
                                                                   bool& hidden, double&, bool&, bool&,
                                                                   QWidget*) mutable {
      counts.push_back(faces);
      hidden = false;
      planes = planeHandling;
      m = mode;
      return results[std::min(k++, results.size() - 1)];
    });
    planeDialogs = 0;
    VxLaunch::DoDlgSelectVxspPlanes.Set([=, this](VxProject*, bool, bool& renderOnly, QWidget*) {
      ++planeDialogs;
      renderOnly = imagesOnly;
      return planeResult;
    });
    t.AddCommand("Tex", [this] {
      AcadTrueOrthoPhoto ortho(&measure);
      ortho.RunTextureMode();
    });
    std::string script = "Tex\n";
    for (const int r : results)
      if (r == -1) script += "@select all\n";
    const std::size_t mark = Mark();
    EXPECT_TRUE(t.Run(script + more));
    return Since(mark);
  }

  // Within a command: the planes of every drawn face and a loader on them.
  void WithPlanes(const std::function<void(AcadTrueOrthoPhoto&, AcadOrthoPhotoLoader&)>& work,
                  const std::string& answers = "") {
    t.AddCommand("Planes", [&] {
      AcadTrueOrthoPhoto ortho(&measure);
      ASSERT_TRUE(ortho.SelectFaces());
      ortho.GetPlaneGenerator().SetPhotoFlagGuiCheckAktive();
      ortho.CreateFacePlanes();
      ortho.GetPlaneGenerator().SelectPlanes();
      AcadOrthoPhotoLoader loader(&measure, false);
      work(ortho, loader);
    });
    ASSERT_TRUE(t.Run("Planes\n@select all\n" + answers));
  }

  std::vector<fs::path> Textures() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(Folder(), error))
      if (entry.path().filename().string().rfind("VXSP_", 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  VxMeasure measure;
  OrthoScene scene;
  std::vector<int> counts;
  int planeDialogs = 0;
};

// --------------------------------------------------------------- names

TEST_F(FaceTextures, TextureNamesAreRecognisedByTheirExactFirstToken) {
  EXPECT_EQ(vexaacad::FormatTextureName(VxIdPair(3, 14)), L"VXSP_3_14");
  EXPECT_EQ(vexaacad::FormatTextureFileName(VxIdPair(3, 14), L"JPG"), L"VXSP_3_14.JPG");
  struct Case {
    const char* name;
    bool texture;
    unsigned photo, trafo;
  } cases[] = {{"VXSP_3_14.JPG", true, 3, 14},
               {"C:\\Bilder\\VXSP_1_2.BMP", true, 1, 2},
               {"/home/a/Vxsp/VXSP 7 8.TIFF", true, 7, 8},
               {"VXSP_1_2_2.BMP", true, 1, 2},
               {"vxsp_1_2.BMP", false, 0, 0},
               {"Vxsp_1_2.BMP", false, 0, 0},
               {"VXSPX_1_2.BMP", false, 0, 0},
               {"VXSP_1.BMP", false, 0, 0},
               {"VXSP_1_a.BMP", false, 0, 0},
               {"VXSP_-1_2.BMP", false, 0, 0},
               {"VexaOrtho20240131143005.BMP", false, 0, 0}};
  for (const Case& c : cases) {
    VxIdPair key;
    EXPECT_EQ(vexaacad::ParseTextureName(std::string(c.name), key), c.texture) << c.name;
    if (c.texture) {
      EXPECT_EQ(key.GetFirst(), c.photo) << c.name;
      EXPECT_EQ(key.GetSecond(), c.trafo) << c.name;
    }
  }
}

// --------------------------------------------------------------- the dialog

// "Objekte selektieren" selects and asks again with the new count; Cancel
// ends without storing the mode; OK stores it.
TEST_F(FaceTextures, TheDialogLoopSelectsAndCancelLeavesTheModeUnwritten) {
  Draw({NewFace(FacadePart(0, 4)), NewFace(FacadePart(4, 8)), new AcDbLine({0, 0, 0}, {1, 1, 1})});
  VxSettingsKey().Write("OrthoPhotoMode", 1);
  RunCommand({-1, -1, 2}, 0);
  EXPECT_EQ(counts, (std::vector<int>{0, 3, 3}));
  std::string stored;
  VxSettingsKey().ReadText("OrthoPhotoMode", stored);
  EXPECT_EQ(stored, "1");
  EXPECT_EQ(planeDialogs, 0);
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 0);
  // OK with mode 0: stored, the planes made; the plane dialog cancelled.
  const std::string out = RunCommand({-1, 1}, 0, 0, 2);
  VxSettingsKey().ReadText("OrthoPhotoMode", stored);
  EXPECT_EQ(stored, "0");
  EXPECT_EQ(planeDialogs, 1);
  EXPECT_NE(out.find("Entzerrungsebenen erzeugen...\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2 Entzerrungen durchführen.\n"), std::string::npos) << out;
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 2);
  EXPECT_TRUE(Textures().empty());
}

// --------------------------------------------------------------- mode 0

// Two faces get their textures: files named by photo and plane in the CAD
// image folder, raster images on the façade that show its texture, the
// temporary orthophotos gone, the planes deleted, the project saved.
TEST_F(FaceTextures, TexturesLieOnTheirFacesInTheirFilesAndTheProjectIsSaved) {
  const Face left = FacadePart(0, 4), right = FacadePart(4, 8);
  Draw({NewFace(left), NewFace(right)});
  const fs::path project(scene.Project().GetProjectFilename().chars());
  ASSERT_NE(scene.Project().Write(), 0);
  fs::last_write_time(project, fs::last_write_time(project) - std::chrono::hours(1));
  const auto saved = fs::last_write_time(project);

  const std::string out = RunCommand({-1, 1}, 0);
  EXPECT_NE(out.find("2 Entzerrungen durchführen."), std::string::npos) << out;
  const std::vector<fs::path> files = Textures();
  ASSERT_EQ(files.size(), 2u) << out;
  for (const fs::path& file : files) {
    VxIdPair key;
    EXPECT_TRUE(vexaacad::ParseTextureName(file.string(), key)) << file;
    EXPECT_EQ(file.extension(), ".BMP");
    EXPECT_NE(out.find("\n" + file.string()), std::string::npos) << out;
  }
  // Each face its own photo: photo 1 does not see the right end.
  VxIdPair first, second;
  vexaacad::ParseTextureName(files[0].string(), first);
  vexaacad::ParseTextureName(files[1].string(), second);
  EXPECT_EQ(first.GetFirst(), 1u);
  EXPECT_EQ(second.GetFirst(), 2u);

  const std::vector<AcDbObjectId> images = t.All<AcDbRasterImage>();
  ASSERT_EQ(images.size(), 2u);
  for (const AcDbObjectId id : images) {
    ReadOpened<AcDbRasterImage> image(id);
    AcGePoint3d origin;
    AcGeVector3d u, v;
    image->getOrientation(origin, u, v);
    EXPECT_NEAR(origin.y, 5.0, 1e-6);
    EXPECT_NEAR(u.y, 0.0, 1e-6);
    EXPECT_NEAR(v.y, 0.0, 1e-6);
    int counted = 0;
    const double rms = RmsOfImage(
        *image,
        [](const double X[3], VxBgra& f) {
          if (X[2] < 0.1 || X[2] > 3.9 || X[0] < 0.1 || X[0] > 7.9 || std::fabs(X[0] - 4.0) < 0.1) return false;
          f = WallTexture(X);
          return true;
        },
        &counted);
    EXPECT_GT(counted, 1000);
    EXPECT_LT(rms, 6.0);
  }
  EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 0);
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 0);
  EXPECT_NE(fs::last_write_time(project), saved);
}

// With the planes kept, loading the rectified images of the active planes
// again computes and inserts nothing that the drawing holds; with
// images-only it computes them again and inserts nothing.
TEST_F(FaceTextures, TexturesInTheDrawingAreNotComputedAgainUnlessImagesOnly) {
  Draw({NewFace(FacadePart(0, 4)), NewFace(FacadePart(4, 8))});
  RunCommand({-1, 1}, 0, 0);
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 2);
  const std::vector<fs::path> files = Textures();
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(t.All<AcDbRasterImage>().size(), 2u);
  std::vector<fs::file_time_type> times;
  for (const fs::path& file : files) {
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
    times.push_back(fs::last_write_time(file));
  }
  auto load = [&](bool imagesOnly) {
    t.AddCommand("Load", [&] { AcadOrthoPhotoLoader(&measure, true).LoadVxspImages(false, imagesOnly); });
    ASSERT_TRUE(t.Run("Load\n"));
  };
  load(false);
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 2u);
  for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(fs::last_write_time(files[k]), times[k]);
  load(true);
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 2u);
  EXPECT_EQ(Textures(), files);
  for (std::size_t k = 0; k < files.size(); ++k) EXPECT_NE(fs::last_write_time(files[k]), times[k]);
}

// A face selected on its own and inside a mesh gets two planes; a face no
// photo sees is marked by a red closed polyline through its corners.
TEST_F(FaceTextures, AFaceTwiceGivesTwoPlanesAndAFailedPlaneARedPolyline) {
  AcGePoint3dArray grid;
  for (const AcGePoint3d& p : Corners(FacadePart(0, 4))) grid.append(p);
  // Rows of the 2 x 2 mesh: (0,0) (4,0) / (4,4) (0,4) as corners 0 1 / 3 2.
  AcGePoint3dArray rows;
  rows.append(grid[0]), rows.append(grid[3]), rows.append(grid[1]), rows.append(grid[2]);
  const Face unseen = WallY(5.0, 100, 104, 0, 4);
  Draw({NewFace(FacadePart(0, 4)), new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 2, rows, false, false), NewFace(unseen)});
  const std::string out = RunCommand({-1, 1}, 0, 0, 2);
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 2) << out;
  EXPECT_NE(out.find("Für 1 Flächen kein geeignetes Bild gefunden."), std::string::npos) << out;
  ReadOpened<AcDb3dPolyline> mark = t.Only<AcDb3dPolyline>();
  ASSERT_TRUE(mark);
  EXPECT_TRUE(mark->isClosed());
  EXPECT_EQ(mark->colorIndex(), 1);
  const AcGePoint3dArray vertices = mark->vertexPositions();
  ASSERT_EQ(vertices.length(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(vertices[k].isEqualTo(Corners(unseen)[std::size_t(k)]));
}

// The work lists: a texture of this folder in the drawing is dropped, one
// of the same name in another folder is computed anew, a texture record
// with its file is loaded, one whose file is gone is deleted and computed.
TEST_F(FaceTextures, WhatIsPresentLoadedOrComputed) {
  Draw({NewFace(FacadePart(0, 2)), NewFace(FacadePart(2, 4)), NewFace(FacadePart(4, 6)), NewFace(FacadePart(6, 8))});
  const fs::path other = fs::path(scene.Folder()) / "other";
  WithPlanes([&](AcadTrueOrthoPhoto&, AcadOrthoPhotoLoader& loader) {
    ASSERT_EQ(loader.CollectNeededKeys(), 4);
    const TVxArray<VxIdPair>& keys = loader.GetNeededKeys();
    auto name = [&](int k) { return fs::path(vexaacad::FormatTextureFileName(keys[k], L"BMP")); };
    // 0 in this folder and 1 in another one, both in the drawing.
    WriteImage(Folder() / name(0));
    WriteImage(other / name(1));
    for (const fs::path& file : {Folder() / name(0), other / name(1)}) {
      AcDbRasterImage* image = vexaacad::AcDbImageConnector().InsertImage(file.string().c_str());
      ASSERT_NE(image, nullptr);
      image->close();
    }
    // 2 with its file, 3 without.
    WriteImage(Folder() / name(2));
    VxOrthoPhotoList* orthos = scene.Project().GetOrthoPhotoList();
    for (const int k : {2, 3}) {
      auto* ortho = new VxOrthoPhoto(unsigned(50 + k));
      ortho->SetName(String((Folder() / name(k)).string().c_str()));
      orthos->Add(ortho);
    }
    ASSERT_EQ(loader.CollectPresentKeys(), 1);
    EXPECT_EQ(loader.GetPresentKeys()[0], keys[0]);
    EXPECT_EQ(loader.SortKeys(), 2);
    ASSERT_EQ(loader.GetLoadIds().Size(), 1);
    EXPECT_EQ(loader.GetLoadIds()[0], 52u);
    ASSERT_EQ(loader.GetComputeKeys().Size(), 2);
    EXPECT_EQ(Key(loader.GetComputeKeys()[0]), Key(keys[1]));
    EXPECT_EQ(Key(loader.GetComputeKeys()[1]), Key(keys[3]));
    EXPECT_EQ(orthos->Find(53u), nullptr);
    EXPECT_EQ(orthos->Count(), 1);
    // Both computed into this project's folder.
    EXPECT_EQ(loader.ComputeTextures(), 2);
    EXPECT_TRUE(fs::is_regular_file(Folder() / name(1)));
    EXPECT_TRUE(fs::is_regular_file(Folder() / name(3)));
    EXPECT_EQ(loader.GetLoadIds().Size(), 3);
    EXPECT_EQ(loader.LoadTextures(), 3);
  });
  // The record without a plane cannot be placed.
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 4u) << t.Transcript();
}

// A texture that cannot be written is named and neither kept nor loaded.
TEST_F(FaceTextures, ATextureThatCannotBeWrittenIsNotLoaded) {
  Draw({NewFace(FacadePart(0, 4)), NewFace(FacadePart(4, 8))});
  // The image class's own report of the failed write.
  std::vector<std::string> reports;
  VxSetMessageSink([&](const QString& text) { reports.push_back(text.toStdString()); });
  const std::size_t mark = Mark();
  fs::path blocked;
  WithPlanes([&](AcadTrueOrthoPhoto&, AcadOrthoPhotoLoader& loader) {
    ASSERT_EQ(loader.CollectNeededKeys(), 2);
    // A folder where the first texture's file would go.
    blocked = Folder() / vexaacad::FormatTextureFileName(loader.GetNeededKeys()[0], L"BMP");
    fs::create_directories(blocked);
    loader.CollectPresentKeys();
    ASSERT_EQ(loader.SortKeys(), 2);
    EXPECT_EQ(loader.ComputeTextures(), 2);
    EXPECT_EQ(loader.GetLoadIds().Size(), 1);
    EXPECT_EQ(scene.Project().GetOrthoPhotoList()->Count(), 1);
    EXPECT_EQ(loader.LoadTextures(), 1);
  });
  EXPECT_NE(Since(mark).find("Die Textur kann nicht gespeichert werden: " + blocked.string()), std::string::npos)
      << Since(mark);
  EXPECT_EQ(t.All<AcDbRasterImage>().size(), 1u);
  VxSetMessageSink(nullptr);
  EXPECT_EQ(reports.size(), 1u);
}

// A file where the folder should be: the question, Cancel gives up, OK
// opens the settings and tries their folder.
TEST_F(FaceTextures, AnUnwritableFolderAsksCancelSkipsOkTriesTheSettingsAgain) {
  const fs::path file = fs::path(scene.Folder()) / "not-a-folder";
  std::ofstream(file) << "x";
  scene.Project().GetProjectSettings().m_CadVxspPath = String(file.string().c_str());
  int settingsOpened = 0;
  AcadOrthoPhotoLoader::SetSettingsHook([&] {
    ++settingsOpened;
    // The second time the user fixes the folder.
    if (settingsOpened == 2) scene.Project().GetProjectSettings().m_CadVxspPath = String(Folder().string().c_str());
  });
  bool cancelled = true, fixed = false;
  std::wstring folder;
  t.AddCommand("Check", [&] {
    AcadOrthoPhotoLoader loader(&measure, false);
    folder = file.wstring();
    cancelled = loader.CheckWritableFolder(folder);
    folder = file.wstring();
    fixed = loader.CheckWritableFolder(folder);
  });
  const std::size_t mark = Mark();
  ASSERT_TRUE(t.Run("Check\n@answer cancel\n@answer ok\n@answer ok\n"));
  const std::string out = Since(mark);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(fixed);
  EXPECT_EQ(settingsOpened, 2);
  EXPECT_EQ(fs::path(folder), Folder());
  EXPECT_NE(out.find("[MSGBOX] VEXAMETRIC 10: Die entzerrten Bilder können nicht nach\n" + file.string() +
                     "\ngespeichert werden. Überprüfen Sie die CAD Einstellungen."),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::is_regular_file(file));
  // Nothing but the folder was made there.
  EXPECT_TRUE(fs::is_empty(Folder()));
}

// --------------------------------------------------------------- mode 1

// Each 3D face takes the colour of the texture at its centre, from its best
// photo; a mesh keeps its colour. The photo a window shows keeps its image,
// the other one is released.
TEST_F(FaceTextures, FacesTakeTheTextureColourAtTheirCentreMeshesAreLeftOut) {
  const Face left = FacadePart(0, 4), right = FacadePart(4, 8);
  AcGePoint3dArray grid;
  for (const AcGePoint3d& p : {AcGePoint3d(1, 5, 1), AcGePoint3d(1, 5, 2), AcGePoint3d(2, 5, 1), AcGePoint3d(2, 5, 2)})
    grid.append(p);
  Draw({NewFace(left), NewFace(right), new AcDbPolygonMesh(AcDb::kSimpleMesh, 2, 2, grid, false, false)});
  scene.Photo(1)->AddAttribute(new VxAttributeGUI());
  RunCommand({-1, 1}, 1);
  std::vector<AcDbObjectId> faces = t.All<AcDbFace>();
  ASSERT_EQ(faces.size(), 2u);
  const double centres[2][3] = {{2, 5, 2}, {6, 5, 2}};
  for (int k = 0; k < 2; ++k) {
    ReadOpened<AcDbFace> face(faces[std::size_t(k)]);
    const AcCmColor colour = face->color();
    EXPECT_EQ(int(colour.colorMethod()), 194);
    const VxBgra expected = WallTexture(centres[k]);
    EXPECT_NEAR(colour.red(), expected.r, 4) << k;
    EXPECT_NEAR(colour.green(), expected.g, 4) << k;
    EXPECT_NEAR(colour.blue(), expected.b, 4) << k;
  }
  ReadOpened<AcDbPolygonMesh> mesh = t.Only<AcDbPolygonMesh>();
  EXPECT_TRUE(mesh->color().isByLayer());
  EXPECT_NE(VxAttributeImage::Find(scene.Photo(1)), nullptr);
  EXPECT_EQ(VxAttributeImage::Find(scene.Photo(2)), nullptr);
  EXPECT_EQ(TrueOrthoPlanes(scene.Project()), 0);
}

}  // namespace

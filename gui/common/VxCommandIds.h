#pragma once
// Every command id of the GUI in one table, and the ranges kept free for
// the GUI libraries still to come. A new command takes its id from here
// (from its library's range) and gets a row; the command-id tests check
// that no id is used twice, that the windows' own id lists are in the
// table, and that every menu or tool-bar id has a text and a handler, or a
// recorded reason why it stays disabled.
//
// Header only (no library): the windows of every GUI folder read it.

#include <array>
#include <cstddef>
#include <string_view>

enum class VxCommandOwner {
  Framework,      // main window and application (menus 100, 669, 672, main tool bars)
  Program,        // the orientation program's own bars and commands
  ImageView,      // an image window's view (context menu 674)
  ImageFrame,     // an image window's frame (menu 672)
  ProjectWindow,  // thumbnails, tree and lists of a project window
  GlControl,      // the menu of the 3-D displays (coordinate control and project view)
  ListControl,    // the list controls' own menus
};

struct VxCommandId {
  unsigned id;
  std::string_view symbol;
  VxCommandOwner owner;
  // Why the command stands greyed in a menu or bar (it has no handler, or
  // one that never enables it); empty for a command that can run.
  std::string_view disabledReason = {};
};

// A block of ids kept for a library that does not exist yet.
struct VxCommandIdRange {
  unsigned first;
  unsigned last;
  std::string_view library;
};

namespace vx_command_ids {

using O = VxCommandOwner;

inline constexpr std::array kCommands = std::to_array<VxCommandId>({
    // Files, printing, help (the class library's standard numbers).
    {57600, "FileNew", O::Framework},
    {57601, "FileOpen", O::Framework},
    {57603, "FileSave", O::Framework},
    {57606, "FilePrintSetup", O::Framework},
    {57607, "FilePrint", O::Framework},
    {57632, "EditClear", O::ListControl},
    {57634, "EditCopy", O::ImageView},
    {57642, "EditSelectAll", O::ListControl},
    {57664, "AppAbout", O::Framework},
    {57665, "AppExit", O::Framework},
    {57671, "HelpDefault", O::Framework},
    // Main window.
    {35554, "ViewLogWindow", O::Framework},
    {35563, "InsertImageFiles", O::Framework},
    {35561, "InsertCoordinateFile", O::Framework},
    {35602, "InsertProjectFile", O::Framework},
    {35647, "InsertPointCloud", O::Framework},
    {35648, "InsertMesh", O::Framework},
    {35661, "ExportObjects", O::Framework},
    {35609, "ExportObjectPoints", O::Framework},
    {35587, "SaveImageMeasurements", O::Framework},
    {35588, "SaveOrientations", O::Framework},
    {35531, "SerialTablet", O::Framework},
    {35534, "WintabTablet", O::Framework, "Wintab-Tablets gibt es unter Linux nicht: immer gesperrt"},
    {35530, "ConnectMobi", O::Framework},
    {35525, "ReseauMeasure", O::Framework},
    {35528, "ShowImageMeasurements", O::Framework},
    {35516, "HideImageMeasurements", O::Framework},
    {35614, "ShowImageResiduals", O::Framework},
    {35613, "ShowObjectPoints", O::Framework},
    {35649, "ShowSelectedObjectPoints", O::Framework},
    {35615, "HideObjectPoints", O::Framework},
    {35527, "ShowPlanes", O::Framework},
    {35515, "HidePlanes", O::Framework},
    {35500, "ShowFeaturePoints", O::Framework},
    {35501, "HideFeaturePoints", O::Framework},
    {35502, "ShowEllipses", O::Framework},
    {35506, "RenewEllipses", O::Framework},
    {35503, "HideEllipses", O::Framework},
    {35504, "ShowDensePoints", O::Framework},
    {35505, "HideDensePoints", O::Framework},
    {35619, "ShowPhotoIds", O::Framework},
    {35620, "HidePhotoIds", O::Framework},
    {2339, "ShowEpipolarLine", O::Framework},
    {2340, "HideEpipolarLine", O::Framework},
    {35529, "DefineSinglePhotoPlane", O::Framework},
    {35520, "Settings", O::Framework},
    {38500, "StartVxCad", O::Framework},
    {38501, "RegisterCadPlugins", O::Framework},
    {38000, "CadSuperimposedElements", O::Framework},
    {35670, "ChooseLanguage", O::Framework},
    {35512, "PlaneByPoints", O::Framework},
    {35612, "PlaneByCircle", O::Framework},
    {35513, "PlaneByDistance", O::Framework},
    {35595, "PlaneByParallelLines", O::Framework},
    {35510, "LimitPlane", O::Framework},
    {35511, "DigitalRectification", O::Framework},
    {35519, "MeasureRectified", O::Framework},
    {35522, "MeasureSinglePhoto", O::Framework},
    {35658, "MeasureSinglePhotoOnMesh", O::Framework,
     "Nur im Kontextmenü eines Bildfensters; die Werkzeugleiste hat keinen Handler dafür"},
    {35518, "MeasureTwoPhotos", O::Framework},
    {35521, "MeasureManyPhotos", O::Framework},
    {35514, "ProgramButtons", O::Framework},
    {35517, "MeasureLog", O::ImageFrame},
    {35523, "PointMeasure", O::Program},
    {38001, "SelectVxspPlanes", O::Framework},
    {38002, "CadPointLabel", O::Framework},
    {38003, "CadStamps", O::Framework},
    {38004, "CadStampTexts", O::Framework},
    {38005, "CadTransferWizard", O::Framework},
    {38006, "CadFaceTextures", O::Framework},
    // The orientation program.
    {36507, "OrientMeasure", O::Program},
    {36508, "DensePointCloud", O::Program},
    {36509, "GlobalOrientation", O::Program},
    {36514, "EditCameraFile", O::Program},
    {36515, "SupplementaryMeasure", O::Program},
    {36521, "NewCoordinateSystem", O::Program},
    {36522, "AutoOrient", O::Program},
    {36523, "AutoOrientTargets", O::Program},
    {36524, "AutoOrientMeasurements", O::Program},
    {36525, "MeshPoints", O::Program},
    {36529, "MeshOrthophoto", O::Program},
    {36530, "MeshVolume", O::Program},
    {36531, "SimplifyMesh", O::Program},
    // Image window: view.
    {35581, "Zoom400", O::ImageView},
    {35579, "Zoom200", O::ImageView},
    {35577, "Zoom100", O::ImageView},
    {35582, "Zoom50", O::ImageView},
    {35580, "Zoom25", O::ImageView},
    {35576, "Zoom10", O::ImageView},
    {35553, "Zoom5", O::ImageView},
    {35578, "Zoom2", O::ImageView},
    {35617, "Zoom1", O::ImageView},
    {35555, "MagnifierFloating", O::ImageView},
    {35556, "MagnifierStatic", O::ImageView},
    {35591, "ImageProcessing", O::ImageView},
    {35599, "RotatePhoto", O::ImageView},
    {35610, "MirrorVertical", O::ImageView},
    {35611, "MirrorHorizontal", O::ImageView},
    {35573, "PhotoProperties", O::ImageView},
    {35570, "PrintOverview", O::ImageView},
    {35569, "PrintOverviewRectified", O::ImageView},
    {35524, "PrintImage", O::ImageView},
    {35526, "SaveImageAs", O::ImageView},
    // Project window.
    {35562, "OpenPhoto", O::ProjectWindow},
    {35574, "SortPhotos", O::ProjectWindow},
    {35509, "DeletePhoto", O::ProjectWindow},
    {35655, "ThumbnailsSmall", O::ProjectWindow},
    {35656, "ThumbnailsMedium", O::ProjectWindow},
    {35657, "ThumbnailsLarge", O::ProjectWindow},
    // The 3-D coordinate control's menu.
    {35552, "GlZoomIn", O::GlControl},
    {35549, "GlZoomOut", O::GlControl},
    {35551, "GlZoomAll", O::GlControl},
    {35538, "GlIncreaseObjects", O::GlControl},
    {35536, "GlDecreaseObjects", O::GlControl},
    {35535, "GlViewXY", O::GlControl},
    {35548, "GlViewXZ", O::GlControl},
    {35508, "GlViewYZ", O::GlControl},
    {35550, "GlViewYX", O::GlControl},
    {35547, "GlViewIso", O::GlControl},
    {35542, "GlPerspective", O::GlControl},
    {35545, "GlPushView", O::GlControl},
    {35543, "GlPopView", O::GlControl},
    {35544, "GlTrackball", O::GlControl},
    {35541, "GlNumberPoints", O::GlControl},
    {35540, "GlNumberPhotos", O::GlControl},
    {35546, "GlSelectPoints", O::GlControl},
    {35537, "GlDeselectPoints", O::GlControl},
    {35539, "GlInvertSelection", O::GlControl},
    {35586, "GlPointDistances", O::GlControl},
    {35594, "GlPhotoTextures", O::GlControl},
    {35596, "GlOnlySelectedPhotos", O::GlControl},
    {35601, "GlTrueColours", O::GlControl},
    {35606, "GlFalseColours", O::GlControl},
    {35603, "GlDeleteSelected", O::GlControl},
    {35604, "GlDeviationVectors", O::GlControl},
    {35605, "GlBoundingBox", O::GlControl},
    {35607, "GlEditPoints", O::GlControl},
    {35640, "GlEndSelection", O::GlControl},
    {35631, "GlMeshPoints", O::GlControl},
    {35632, "GlMeshLines", O::GlControl},
    {35633, "GlMeshFaces", O::GlControl},
    {35644, "GlUndo", O::GlControl},
    // The list controls' menus.
    {35200, "ListExcel", O::ListControl},
    {35201, "ListPrint", O::ListControl},
    {35202, "ListDelete", O::ListControl},
    {35203, "ListSortDown", O::ListControl},
    {35205, "ListSortUp", O::ListControl},
    {35208, "ListDeselectAll", O::ListControl},
    {35211, "ListCopy", O::ListControl},
    {34100, "UnitMicrometer", O::ListControl},
    {34101, "UnitMillimeter", O::ListControl},
    {34102, "UnitCentimeter", O::ListControl},
    {34103, "UnitMeter", O::ListControl},
    {34104, "UnitInch", O::ListControl},
    {34105, "UnitFoot", O::ListControl},
});

// The coming GUI libraries take their new ids from these blocks only.
inline constexpr std::array kReservedRanges = std::to_array<VxCommandIdRange>({
    {37000, 37499, "Messen (gui/measure)"},
    {37500, 37999, "Orientierung (gui2/)"},
    // 38000 superimposed elements, 38001 plane selection, 38002-38004 CAD labels,
    // 38005-38006 the CAD transfer wizard and the face textures
    {38007, 38499, "Entzerrung, Orthophoto und Export"},
    {38502, 38999, "CAD-Host (cadhost/)"},  // 38500 starts VxCad, 38501 registers the plug-ins
});

}  // namespace vx_command_ids

// The row of a command id; null for an id not in the table.
constexpr const VxCommandId* VxFindCommandId(unsigned id) {
  for (const VxCommandId& command : vx_command_ids::kCommands)
    if (command.id == id) return &command;
  return nullptr;
}

// The id of a symbol; 0 for an unknown one (a compile-time error where a
// constant is needed).
constexpr unsigned VxCommandIdOf(std::string_view symbol) {
  for (const VxCommandId& command : vx_command_ids::kCommands)
    if (command.symbol == symbol) return command.id;
  return 0;
}

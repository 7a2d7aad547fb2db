// Writing a project: the project file, the mirror of its reader, and the
// side files coo, coo2 and vxptc, saved as one set (VxProjectFileSet): every
// file is written out before anything is replaced, the project file is
// replaced last, and a failed replacement puts the previous set back.
// Changed meshes are written to their own files before the set.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "compute/project/VxProject.h"
#include "compute/project/VxProjectFileSet.h"
#include "core/base/TextConversion.h"
#include "core/base/VxAtomicSave.h"
#include "core/base/VxDetectVexaFiles.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxWriter.h"

namespace {

// The layout read back by the reader: VERSION 0 or missing is the 5.0 layout.
constexpr int kFileVersion = 6;

const eVxPointRWMask kMeasurementsColumns[] = {VxRWPhotoId, VxRWId, VxRWX, VxRWY, VxRWDx, VxRWDy, VxRWEnd};
// Column 3 writes nothing, so the number goes out in column 1 and the
// reader's id-or-name column takes it back.
const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};
const eVxPointRWMask kCoo2Columns[] = {VxRWId,    VxRWName,      VxRWDx,        VxRWDy,
                                       VxRWDz,    VxRWFlag,      VxRWColor,     VxRWNImo,
                                       VxRWResidualX, VxRWResidualY, VxRWResidualZ, VxRWEnd};

std::ostringstream MakeTextStream()
{
    std::ostringstream os;
    os.imbue(VxWriterLocale());
    os.precision(16);
    return os;
}

// One block: the keyword, "{", the body indented by one level, "}". The body
// is written into its own stream so that its last line end and indentation
// can be dropped before the closing brace, whatever the element writer ends
// with.
void WriteBlock(std::ostream& os, const char* keyword, const std::function<void(std::ostream&)>& body)
{
    std::ostringstream inner = MakeTextStream();
    inner << VxTabPlus;
    body(inner);
    std::string text = inner.str();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    os << s12 << keyword << w4 << '{' << '\n';
    if (!text.empty())
        os << "    " << text << '\n';
    os << '}' << '\n';
}

// The points in the given columns, one per line (the list's own mask stays).
void WritePoints(std::ostream& os, const VxPointList& list, const eVxPointRWMask* columns)
{
    const VxPointList::Mask mask(columns);
    for (const VxPoint* p = list.First(); p; p = p->Next()) {
        if (!VxPointList::CanWrite(*p, mask))
            continue;
        p->Write(os, mask);
        os << '\n';
    }
}

String SideFileName(const String& projectFile, eVexaFiletype kind)
{
    String path = projectFile;
    VxChangeFileExtension(path, GetVxExtensionA(kind));
    return path;
}

// Copies the current project file to the backup name (saved atomically as
// well); true when there is nothing to keep.
bool KeepBackup(const String& projectFile)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(projectFile.chars()), ec))
        return true;
    String backup = projectFile;
    VxChangeFileExtension(backup, "bak");
    std::ifstream in(projectFile.chars(), std::ios::binary);
    if (!in)
        return false;
    return VxSaveFileAtomic(
        backup.chars(),
        [&in](std::ostream& os) {
            os << in.rdbuf();
            return static_cast<bool>(os) && !in.bad();
        },
        std::ios::out | std::ios::binary);
}

}  // namespace

int VxProject::Write(const char* fileName, bool keepBackup)
{
    if (!fileName || !*fileName)
        return 0;
    const String target(fileName);
    // Only a project file is a save target: an instrument job or any other
    // document beside the project must never be written over.
    String extension = VxGetExtension(target);
    extension.downcase();
    if (!(extension == GetVxExtensionA(VexaFilePro))) {
        VxApplicationLogger::Log(1, "Project not saved: %s is not a project file (.%s)", fileName,
                                 GetVxExtensionA(VexaFilePro));
        return 0;
    }
    // Changed meshes go to their own files first; one that cannot be
    // written makes the save fail, but the project file is still written.
    const bool meshesWritten = m_MeshContainer.WriteChangedPlyFiles(target);

    std::ostringstream pro = MakeTextStream();
    pro << s12 << "VERSION" << w4 << kFileVersion << '\n';
    pro << s12 << "UNIT" << w4 << static_cast<int>(m_Unit) << '\n';
    pro << s12 << "UNITACCURACY" << w4 << static_cast<int>(m_AccuracyUnit) << '\n';
    WriteBlock(pro, "PROJECTSETTINGS", [this](std::ostream& os) { m_Settings.Write(os); });
    // A block, also for the local system: its reader steps past its last
    // value, which only the closing brace makes harmless.
    WriteBlock(pro, "LOKALSYSTEM", [this](std::ostream& os) { m_LokalSystem.Write(os); });
    WriteBlock(pro, "AOB", [this](std::ostream& os) { m_AobList.Write(os); });
    for (const VxListnode* path = m_ReseauPathList.First(); path; path = path->Next())
        pro << s12 << "RESEAUPATH" << w4 << VxQuoted(path->GetName().chars()) << '\n';
    for (const VxPhoto* photo = m_PhotoList.First(); photo; photo = photo->Next())
        WriteBlock(pro, "PHOTO", [photo](std::ostream& os) { photo->Write(os); });
    for (const VxZarerUruzPano* pano = m_ZoriPanoList.First(); pano; pano = pano->Next())
        WriteBlock(pro, "VIVAPANO", [pano](std::ostream& os) { pano->Write(os); });
    WriteBlock(pro, "MEASUREMENTS",
               [this](std::ostream& os) { m_ImoList.Write(os, VxPointList::Mask(kMeasurementsColumns)); });
    for (const VxPlane* plane = m_SipList.First(); plane; plane = plane->Next())
        WriteBlock(pro, "SIPPLANE", [plane](std::ostream& os) { plane->Write(os); });
    for (const VxOrthoPhoto* ortho = m_OrthoPhotoList.First(); ortho; ortho = ortho->Next())
        WriteBlock(pro, "ORTHOPHOTO", [ortho](std::ostream& os) { ortho->Write(os); });
    WriteBlock(pro, "BUNDLEPHOTOSID", [this](std::ostream& os) { m_BundleIdTable.Write(os); });
    for (const VxSpheron* s = m_SpheronList.First(); s; s = s->Next())
        WriteBlock(pro, "SPHERON", [s](std::ostream& os) { s->Write(os); });
    WriteBlock(pro, "AUTOORIENTRELOR", [this](std::ostream& os) { m_AutoOrientRelorPair.Write(os); });
    WriteBlock(pro, "AUTOORIENTGRID", [this](std::ostream& os) { m_AutoOrientPhotoGrid.Write(os); });
    pro << s12 << "CMD_REDO_RESEAU" << w4 << m_RedoReseauMeasurement << '\n';
    for (const VxMesh* mesh = m_MeshContainer.First(); mesh; mesh = mesh->Next())
        WriteBlock(pro, "PLYMESH", [mesh](std::ostream& os) { mesh->Write(os); });
    if (!pro || !SaveFileSet(target, pro.str(), keepBackup)) {
        VxApplicationLogger::Log(1, "Project file %s could not be written", fileName);
        return 0;
    }
    return meshesWritten ? 1 : 0;
}

bool VxProject::SaveFileSet(const String& target, const std::string& projectText, bool keepBackup)
{
    // The whole set is written to temporary files first; the targets are
    // replaced afterwards in one sequence, the project file last, and a
    // failing step puts back what was replaced before it.
    VxProjectFileSet set;
    VxPointCloudContainer& clouds = m_PointCloudContainer;
    const String cloudFile = SideFileName(target, VexaFileVxptc);
    const int cloudsDirty = clouds.GetDirty();
    bool cloudsWritten = false;
    if (!clouds.GetList().First()) {
        // A cloud file left from an earlier save would bring deleted clouds
        // back on the next read.
        set.AddRemoval(cloudFile.chars());
    } else if (cloudsDirty != 0 || target != m_ProjectFilename || !VxExistFile(cloudFile)) {
        // The clouds are saved when they changed or when the project goes to
        // a file set that does not hold them yet.
        const std::string temp = VxProjectFileSet::TemporaryName(cloudFile.chars());
        if (clouds.Write(temp.c_str()) == 0)
            return false;
        set.AddWritten(cloudFile.chars(), temp);
        cloudsWritten = true;
    }
    VxAtomicFileWriter& coo = set.AddText(SideFileName(target, VexaFileCoo).chars());
    VxAtomicFileWriter& coo2 = set.AddText(SideFileName(target, VexaFileCoo2).chars());
    VxAtomicFileWriter& proFile = set.AddText(target.chars());
    bool ok = coo.IsOpen() && coo2.IsOpen() && proFile.IsOpen();
    if (ok) {
        coo.Stream().precision(16);
        WritePoints(coo.Stream(), m_CooList, kCooColumns);
        coo2.Stream().precision(16);
        WritePoints(coo2.Stream(), m_CooList, kCoo2Columns);
        proFile.Stream() << projectText;
        // Every text reaches its temporary file before anything is
        // replaced; a full disk shows here.
        for (VxAtomicFileWriter* file : {&coo, &coo2, &proFile})
            ok = static_cast<bool>(file->Stream().flush()) && ok;
    }
    ok = ok && (!keepBackup || KeepBackup(target)) && set.Commit();
    if (!ok && cloudsWritten && cloudsDirty != 0)
        clouds.SetDirty();  // not saved after all
    return ok;
}

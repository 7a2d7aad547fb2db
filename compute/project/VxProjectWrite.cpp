// Writing a project: the project file, the mirror of its reader, and the
// side files coo, coo2 and vxptc. Every file is saved through a temporary
// file beside it. All texts are written out before anything is replaced,
// and the project file is replaced last.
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
    os.imbue(std::locale::classic());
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
               [this](std::ostream& os) {
                   const VxPointList::Mask mask(kMeasurementsColumns);
                   for (const VxPoint* p = m_ImoList.First(); p; p = p->Next()) {
                       p->Write(os, mask);
                       if (p->Next())
                           os << Vxendl;
                   }
               });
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
    if (!pro) {
        VxApplicationLogger::Log(1, "Project file %s could not be written", fileName);
        return 0;
    }

    // Every file is first written beside its target; nothing is replaced
    // before all of them were written in full.
    VxAtomicFileWriter cooFile(SideFileName(target, VexaFileCoo).chars());
    VxAtomicFileWriter coo2File(SideFileName(target, VexaFileCoo2).chars());
    VxAtomicFileWriter proFile(target.chars());
    if (!cooFile.IsOpen() || !coo2File.IsOpen() || !proFile.IsOpen()) {
        VxApplicationLogger::Log(1, "Project file %s could not be written", fileName);
        return 0;
    }
    cooFile.Stream().precision(16);
    WritePoints(cooFile.Stream(), m_CooList, kCooColumns);
    coo2File.Stream().precision(16);
    WritePoints(coo2File.Stream(), m_CooList, kCoo2Columns);
    proFile.Stream() << pro.str();
    // Every text reaches its temporary file before anything is replaced; a
    // full disk shows here and leaves the previous file set untouched.
    bool ok = true;
    for (VxAtomicFileWriter* file : {&cooFile, &coo2File, &proFile})
        ok = static_cast<bool>(file->Stream().flush()) && ok;
    if (ok && keepBackup)
        ok = KeepBackup(target);
    if (ok) {
        // The clouds are saved when they changed or when the project goes to
        // a file set that does not hold them yet.
        const String cloudFile = SideFileName(target, VexaFileVxptc);
        VxPointCloudContainer& clouds = m_PointCloudContainer;
        if (clouds.GetList().First()) {
            const bool elsewhere = target != m_ProjectFilename || !VxExistFile(cloudFile);
            if (clouds.GetDirty() != 0 || elsewhere)
                ok = clouds.Write(AnsiToUni(cloudFile.chars())()) != 0;
        }
    }
    ok = ok && cooFile.Commit() && coo2File.Commit() && proFile.Commit();
    if (ok && !m_PointCloudContainer.GetList().First()) {
        // A cloud file left from an earlier save would bring deleted clouds
        // back on the next read.
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(SideFileName(target, VexaFileVxptc).chars()), ec);
    }
    if (!ok) {
        VxApplicationLogger::Log(1, "Project file %s could not be written", fileName);
        return 0;
    }
    return 1;
}

/*
 * Reads cameras from two text formats into a linked list and writes them back, or writes a plain
 * line list for the bundle engine. Reading goes through ReadWith, which registers one callback on
 * a VxReader; the callback handles a camera block, and the list's count before and after gives the
 * number added. Read tries the keyword form first and turns to the positional form when that added
 * nothing. A camera is held by a unique_ptr until its block is accepted, so a refused block leaves
 * no entry. Saving chooses the form from the engine flag and the cameras' modes.
 */
#include "core/model/VxCameraList.h"

#include <locale>
#include <map>
#include <memory>
#include <ostream>

#include "core/base/VxAtomicSave.h"
#include "core/base/VxDebugOutput.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxSystemChecks.h"
#include "core/base/VxWriter.h"

namespace {

const char kVersionLine[] = "VEXAMETRIC 10 Version 8.205";

// Read errors other than a passed-over block of an unknown keyword.
int CountHardErrors(const VxReader* reader) {
  int n = 0;
  // Without a reader the count is 0 both before and after a block, so ReadFormatFull then takes
  // the camera.
  if (!reader) return 0;
  for (const VxReaderError* e = reader->GetReaderErrorList().First(); e; e = e->Next()) {
    if (e->GetStatus() != ParserStatusOK) ++n;
  }
  return n;
}

}  // namespace

VxCameraList::VxCameraList(const char* path) { Read(path); }

VxCameraList::~VxCameraList() = default;

VxCamera* VxCameraList::AddCamera(VxReaderObject* reader, bool full) {
  auto camera = std::make_unique<VxCamera>(reader, full);
  return Add(camera.release());
}

int VxCameraList::ReadFormatSimple(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  parser.GetToken(VxTokenBlockBegin);
  // Taken before anything inside the block is read, so the catch below can get back to this level
  // wherever the record broke off.
  const int depth = parser.GetOpenBlockCount();
  try {
    sp.Advance();
    auto camera = std::make_unique<VxCamera>(reader, false);
    // The record must fill its block exactly.
    parser.GetToken(VxTokenBlockEnd);
    // Reached only after the closing brace was found. A record with a value too many or too few
    // ends in the catch instead, and the unique_ptr frees its camera.
    Add(camera.release());
  } catch (const VxParserStatus& status) {
    // A camera that cannot be read is refused; the next block is the
    // next camera.
    VxReader* file = reader->GetReader();
    // Without a reader to note the refusal, or when it declines, the error goes on to the caller.
    if (!file || !file->RefuseRecord(status)) throw;
    file->SkipRestOfBlock(depth);
  }
  return 1;
}

int VxCameraList::ReadFormatFull(VxReaderObject* reader) {
  // The error list also holds errors of earlier blocks, so only the difference counts: 3 before
  // and 3 after takes the camera, 3 before and 4 after drops it.
  const int errorsBefore = CountHardErrors(reader->GetReader());
  auto camera = std::make_unique<VxCamera>(reader, true);
  // A block cut off or broken inside leaves a camera with some values
  // missing: it is not taken.
  if (CountHardErrors(reader->GetReader()) == errorsBefore) Add(camera.release());
  return 1;
}

int VxCameraList::LnkReadFormatSimple(void* reader) { return ReadFormatSimple(static_cast<VxReaderObject*>(reader)); }

int VxCameraList::LnkReadFormatFull(void* reader) { return ReadFormatFull(static_cast<VxReaderObject*>(reader)); }

int VxCameraList::ReadWith(const char* path, bool full, LogErrors log) {
  if (!path || !VxExistFile(path)) return 0;
  // The list may already hold cameras, since reading appends: 4 before and 7 after means 3 added.
  const int before = Count();
  VxReader reader(path);
  if (full) {
    VxReaderObject camera("CAMERA", Link(this, &VxCameraList::LnkReadFormatFull));
    reader.RegisterObject(camera);
  } else {
    VxReaderObject anonymous(Link(this, &VxCameraList::LnkReadFormatSimple));
    reader.RegisterObject(anonymous);
  }
  reader.DoProcess(true);
  const int added = Count() - before;
  if (log == LogAlways || (log == LogWhenAdded && added > 0)) reader.LogErrorsToApplicationLogger();
  return added;
}

int VxCameraList::ReadFileFormatSimple(const char* path) {
  ReadWith(path, false, LogAlways);
  return 1;
}

int VxCameraList::ReadFileFormatFull(const char* path) {
  if (!path || !VxExistFile(path)) return 0;
  ReadWith(path, true, LogAlways);
  return 1;
}

int VxCameraList::Read(const char* path) {
  // A simple file read as a general purpose file stops at its first block;
  // those errors mean nothing when the simple reader takes over.
  if (ReadWith(path, true, LogWhenAdded) == 0) ReadWith(path, false, LogAlways);
  // Looks at the whole list, so cameras from before this call count too.
  TestForMultipleCameras();
  return 1;
}

int VxCameraList::TestForMultipleCameras() const {
  // The map keeps its keys sorted, so Ids are reported in ascending order, whatever the order of
  // the list.
  std::map<unsigned int, int> counts;
  for (const VxCamera* cam = First(); cam; cam = cam->Next()) ++counts[cam->GetId()];
  int reported = 0;
  for (const auto& [id, count] : counts) {
    if (count > 2) {
      VexaBeep(1000, 100);
      dbgprintf("** VxCameraList::TestForMultipleCameras Id %d %d Entries", static_cast<int>(id), count);
      ++reported;
    }
  }
  return reported;
}

bool VxCameraList::ContainsOnlyKavrinCams() const {
  for (const VxCamera* cam = First(); cam; cam = cam->Next()) {
    if (cam->mode != VxCameraModeVexa) return false;
  }
  return true;
}

void VxCameraList::WriteSimpleHeaderComment(std::ostream& os) const {
  os << VxComment << '\n';
  os << VxComment << kVersionLine << " Simple Camera File\n";
  os << VxComment << '\n';
  os << VxComment << "File Format: { Id  C  Xh  Yh  A1  A2  R0 \"Infotext\"}\n";
  os << VxComment << '\n';
  os << '\n';
}

void VxCameraList::WriteSimpleFormat(std::ostream& os) const {
  // The locale is set before any number is written and stays on the stream after the return.
  os.imbue(VxWriterLocale());
  for (const VxCamera* cam = First(); cam; cam = cam->Next()) {
    // ReadFormatSimple requires these braces around each record.
    os << VxBeginBlock;
    cam->Write(os);
    os << VxEndBlock << Vxendl;
  }
}

void VxCameraList::WriteFile(std::ostream& os, bool kavrin) const {
  if (kavrin) {
    os.imbue(VxWriterLocale());
    for (const VxCamera* cam = First(); cam; cam = cam->Next()) {
      cam->WriteKavrinFormat(os);
      os << '\n';
    }
    return;
  }
  WriteSimpleHeaderComment(os);
  WriteSimpleFormat(os);
}

void VxCameraList::WriteFormatFull(std::ostream& os) const {
  os.imbue(VxWriterLocale());
  os << VxComment << '\n';
  os << VxComment << kVersionLine << " General Purpose Camera File\n";
  os << VxComment << '\n';
  os << VxComment << "Ident: "
     << "ID"
     << "        "
     << " Camera Id\n";
  const struct {
    const char* keywords;
    const char* text;
  } lines[] = {
      {"NAME", " Camera Name"},
      {"MD", " Mode: 0,1,2"},
      {"C", " Camera Constant"},
      {"CV", " Camera Constant Zori"},
      {"XH YH", " Principial Point"},
      {"XHV YHV", " Principial Point Zori"},
      {"R0 RM", " Radial Symmetric Distortion, Rmax"},
      {"A1 A2 A3", " Radial Symmetric Distortion"},
      {"B1 B2", " Affine Distortion"},
      {"C1 C2", " Tangential Distortion"},
  };
  for (const auto& line : lines) {
    std::string keywords = line.keywords;
    // Padding to 10 characters lines up the texts: "C" gets 9 blanks, "XHV YHV" gets 3.
    keywords.resize(10, ' ');
    os << VxComment << "       " << keywords << line.text << '\n';
  }
  os << VxComment << '\n';
  os << '\n';  // the empty line before the blocks
  for (const VxCamera* cam = First(); cam; cam = cam->Next()) {
    // The keyword must match the one ReadWith registers for the full format.
    os << s10 << "CAMERA" << VxBeginBlock;
    cam->WriteFullData(os);
    os << ' ' << VxEndBlock << Vxendl;
  }
}

int VxCameraList::WriteFileFormatFull(const String& path) const {
  return VxSaveFileAtomic(path.chars(),
                          [this](std::ostream& os) {
                            WriteFormatFull(os);
                            return true;
                          })
             ? 1
             : 0;
}

int VxCameraList::WriteFile(const String& path, bool kavrin) const {
  // The simple record cannot carry a mode, so one CAP camera among ten sends all ten to the
  // general purpose file. An empty list passes the test and gives a simple file with only its
  // header. An engine list is written whatever the modes are.
  if (!kavrin && !ContainsOnlyKavrinCams()) return WriteFileFormatFull(path);
  return VxSaveFileAtomic(path.chars(),
                          [this, kavrin](std::ostream& os) {
                            WriteFile(os, kavrin);
                            return true;
                          })
             ? 1
             : 0;
}

// The measurement log and its file.

#include "core/model/VxLogItem.h"

#include <chrono>
#include <fstream>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>

#include "core/base/VxClock.h"
#include "core/base/VxLogger.h"
#include "core/base/VxPathHelpers.h"
#include "core/base/VxReader.h"
#include "core/base/VxWriter.h"

namespace {

// Keeps a log of measured points in memory and mirrors every added record to a text file. AddItem
// links a record into the list, then WriteItem formats it as one line and appends it to the file
// within the same call. Reading goes the other way: ReadFile starts the keyword reader, which
// calls back into the list's Read, and that builds records until the parser throws a status. The
// column tables here fix the field order for both directions, so a changed table no longer fits
// logs already written.
const eVxPointRWMask kPointColumns[] = {VxRWId, VxRWX, VxRWY, VxRWZ, VxRWDx, VxRWDy, VxRWDz, VxRWEnd};
const eVxPointRWMask kImageColumns[] = {VxRWPhotoId, VxRWX, VxRWY, VxRWEnd};
const eVxPointRWMask kCooColumns[] = {VxRWId, VxRWControlText, VxRWX, VxRWY, VxRWZ, VxRWEnd};

const TVxFormatTable<eVxPointRWMask>& PointMask() {
  static const TVxFormatTable<eVxPointRWMask> mask(kPointColumns);
  return mask;
}

// m_Imos.Read takes no mask argument, so the constructors and Read have to set this one on the
// list beforehand, while Write passes it explicitly.
const TVxFormatTable<eVxPointRWMask>& ImageMask() {
  static const TVxFormatTable<eVxPointRWMask> mask(kImageColumns);
  return mask;
}

}  // namespace

// ---------------------------------------------------------------- record

VxLogItem::VxLogItem() { m_Imos.SetMask(ImageMask()); }

// The stamp at the end replaces the number the point came with: a point 17 is logged under the
// current second instead.
VxLogItem::VxLogItem(const VxPoint& point, const VxPointList* imos, eVxMeasureMode mode, unsigned int reference)
    : m_Point(point), m_Mode(mode), m_nReference(reference) {
  m_Imos.SetMask(ImageMask());
  if (imos) {
    for (const VxPoint* p = imos->First(); p; p = p->Next()) m_Imos.Add(*p);
  }
  TimeStamp();
}

// AddItem(const VxLogItem&) copies through here, so the logged copy keeps the original time stamp,
// which travels as the id inside m_Point and is not taken anew.
VxLogItem::VxLogItem(const VxLogItem& other) : VxListnode(), VxFlag() {
  m_Imos.SetMask(ImageMask());
  CopyRecord(other);
}

// Delegating first means the object counts as constructed when Read throws, so its destructor runs
// and frees the image points read so far.
VxLogItem::VxLogItem(VxReaderObject* reader) : VxLogItem() { Read(reader); }

VxLogItem& VxLogItem::operator=(const VxLogItem& other) {
  // Needed for correctness: CopyRecord empties m_Imos before it walks the other record's list, so
  // self-assignment would lose the image points.
  if (this == &other) return *this;
  VxListnode::operator=(other);
  VxFlag::operator=(other);
  CopyRecord(other);
  return *this;
}

VxLogItem::~VxLogItem() = default;

void VxLogItem::CopyRecord(const VxLogItem& other) {
  m_Point = other.m_Point;
  m_Imos.SetNotify(false);
  m_Imos.Destroy();
  for (const VxPoint* p = other.m_Imos.First(); p; p = p->Next()) m_Imos.Add(*p);
  m_Imos.SetNotify(true);
  m_Mode = other.m_Mode;
  m_nReference = other.m_nReference;
}

void VxLogItem::TimeStamp() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(VxGetClock().WallNow().time_since_epoch()).count();
  // Ids have a resolution of one second, so records made within the same second share one. A count
  // of 4294967301 seconds would wrap to 5.
  m_Point.SetId(static_cast<unsigned int>(static_cast<unsigned long long>(seconds)));
}

// Takes the fields in exactly the order Write puts them out: seven point columns, mode, reference,
// brace, image points. A change to one method needs the same change in the other.
int VxLogItem::Read(VxReaderObject* reader) {
  const VxStreamParser sp = reader->GetStreamParser();
  VxParser& parser = *sp.GetParser();
  m_Point.Read(reader, PointMask());
  m_Mode = static_cast<eVxMeasureMode>(parser.GetTokenInt());
  sp.Advance();
  m_nReference = parser.GetTokenUnsigned();
  sp.Advance();
  sp.Advance();  // the "{" of the image points
  m_Imos.SetMask(ImageMask());
  m_Imos.Read(reader);
  return 1;
}

std::ostream& VxLogItem::Write(std::ostream& os) const {
  m_Point.Write(os, PointMask());
  os << w4 << static_cast<int>(m_Mode) << w4 << m_nReference << ' ' << VxBeginBlock;
  // The image points stay on the record's line.
  for (const VxPoint* p = m_Imos.First(); p; p = p->Next()) p->Write(os, ImageMask());
  return os << VxEndBlock;
}

// ---------------------------------------------------------------- log

VxLogItemList::VxLogItemList(const VxLogItemList& other)
    : TVxListHeader<VxLogItem>(other), LinkHdl(), m_FileName(other.m_FileName) {}

VxLogItemList& VxLogItemList::operator=(const VxLogItemList& other) {
  if (this == &other) return *this;
  TVxListHeader<VxLogItem>::operator=(other);
  m_FileName = other.m_FileName;
  return *this;
}

VxLogItemList::~VxLogItemList() = default;

VxLogItem* VxLogItemList::AddItem(const VxLogItem& item) { return AddItem(new VxLogItem(item)); }

VxLogItem* VxLogItemList::AddItem(VxLogItem* item) {
  if (!item) return nullptr;
  // From here on the list owns the item. Adding comes before writing, so a failed write cannot
  // lose the record from memory.
  Add(item);
  return WriteItem(item);
}

VxLogItem* VxLogItemList::WriteItem(VxLogItem* item) {
  if (!item) return nullptr;
  // The line is composed in memory first, so the file receives the finished record in one
  // insertion.
  std::ostringstream line;
  line.imbue(VxWriterLocale());
  item->Write(line);
  line << '\n';
  // Opened and closed for each record, so nothing waits in a buffer between two measurements.
  // Binary mode keeps the line end a single '\n' on Windows too.
  std::ofstream file(m_FileName.chars(), std::ios::out | std::ios::app | std::ios::binary);
  if (file) file << line.str();
  // Catches a failed open or insertion through the stream state, and otherwise forces the data out
  // to notice a full disk. The item is returned either way.
  if (!file || !file.flush()) {
    VxApplicationLogger::Log(1, "Measurement log %s could not be written", m_FileName.chars());
  }
  return item;
}

std::ostream& VxLogItemList::Write(std::ostream& os) const {
  // The caller's stream keeps this locale after the call.
  os.imbue(VxWriterLocale());
  for (const VxLogItem* item = First(); item; item = item->Next()) {
    item->Write(os);
    os << '\n';
  }
  return os;
}

int VxLogItemList::Read(VxReaderObject* reader) {
  SetNotify(false);
  const VxStreamParser sp = reader->GetStreamParser();
  try {
    // The loop has no normal exit; it ends when the record constructor throws a parser status. A
    // record enters the list only once it is completely read, so a partial one is discarded.
    for (;;) {
      auto item = std::make_unique<VxLogItem>(reader);
      Add(item.release());
    }
  } catch (const VxParserStatus&) {
    SetNotify(true);
    // One notification stands for the whole batch, and it is sent before a possible rethrow
    // because the records read so far stay in the list.
    NotifyChanged(nullptr, nullptr);
    // A status raised at a closing brace is the regular end of the block. With another token
    // current it is passed on to the caller.
    if (sp.GetParser()->GetToken().GetType() != VxTokenBlockEnd) throw;
  }
  return 1;
}

int VxLogItemList::LnkRead(void* reader) { return Read(static_cast<VxReaderObject*>(reader)); }

int VxLogItemList::ReadFile(const String& fileName) {
  if (fileName.length() == 0 || !VxExistFile(fileName)) return 0;
  VxReader reader(fileName.chars());
  VxReaderObject records{Link(this, &VxLogItemList::LnkRead)};
  reader.RegisterObject(records);
  return reader.DoProcess(true);
}

String VxLogItemList::GetDefaultCooFilename() const {
  // For a log "job/run.log" the result is "job/run_MLG.coo".
  if (m_FileName.length() == 0) return String("MLG.coo");
  String name = VxGetFilenameNoExt(m_FileName);
  name += "_MLG.coo";
  return VxMakeFilename(VxGetPath(m_FileName), name);
}

// Numbers copies in a scratch list, so the time stamps in the log stay untouched. With firstId 100
// and three records the file holds points 100, 101 and 102, and the result is 3. An empty log
// gives 0, as a failed write does.
int VxLogItemList::WriteAsCooFile(String fileName, unsigned int firstId) {
  VxPointList points;
  points.SetNotify(false);
  unsigned int id = firstId;
  for (const VxLogItem* item = First(); item; item = item->Next()) {
    VxPoint* p = points.Add(item->GetPoint());
    p->SetId(id++);
  }
  const int count = points.Count();
  const TVxFormatTable<eVxPointRWMask> mask(kCooColumns);
  if (!points.WriteFile(fileName.chars(), mask)) return 0;
  return count;
}

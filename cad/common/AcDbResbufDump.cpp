/*
 * Formats result buffers as text lines and sends them to the command line or a file, and lists the
 * model space entities with a test of whether each opens for write. AcDbFormatResbuf handles
 * exactly one buffer; the two chain functions follow the rbnext links and call it for each node,
 * reusing one string that it clears every time. The chains are only read and stay with the caller.
 */
#include "cad/common/AcDbResbufDump.h"

#include <cstdio>

#include "cad/common/AcDbConnector.h"
#include "cadhost/arx/acutads.h"
#include "cadhost/arx/dbsymtb.h"
#include "core/base/VxCLocale.h"
#include "core/base/VxFormatText.h"

namespace {

bool inRange(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

int AcDbFormatResbuf(std::string& text, const resbuf* rb) {
  text.clear();
  if (!rb) return RTNONE;
  const VxCLocale numbers(LC_NUMERIC);
  // The type code decides which member of the resval union holds the value, so each branch may
  // read only the member that belongs to its codes.
  const int code = rb->restype;
  if (inRange(code, 0, 9) || code == 1000 || code == 1001 || code == RTSTR) {
    text += VxFormatText("(%d . \"%s\")\n", code, rb->resval.rstring ? rb->resval.rstring : "");
  } else if (inRange(code, 10, 19) || inRange(code, 210, 239) || code == RT3DPOINT) {
    text += VxFormatText("(%d . %0.3f %0.3f %0.3f)\n", code, rb->resval.rpoint[0], rb->resval.rpoint[1],
                         rb->resval.rpoint[2]);
  } else if (inRange(code, 38, 59) || code == RTREAL) {
    text += VxFormatText("(%d . %0.3f)\n", code, rb->resval.rreal);
  } else if (code == 90) {
    // Read through rlong, since rint has only 16 bits: a value of 70000 would come out as 4464
    // there.
    text += VxFormatText("(%d . %d)\n", code, static_cast<int>(rb->resval.rlong));
  } else if (inRange(code, 60, 89) || code == RTSHORT) {
    text += VxFormatText("(%d . %d)\n", code, static_cast<int>(rb->resval.rint));
  } else if (code == -1 || code == -2) {
    // Keeps the low 32 bits so that the value fits an unsigned long of either width: 0x123456789
    // is printed as 23456789.
    text += VxFormatText("(%d . <Entity name: %8lx>)\n", code,
                         static_cast<unsigned long>(static_cast<Adesk::UInt64>(rb->resval.rlname[0]) & 0xFFFFFFFFu));
  } else {
    text += VxFormatText("(%d . Unknown type)\n", code);
  }
  return code;
}

int AcDbPrintResbufChain(const resbuf* chain, const char* title) {
  if (title) acutPrintf("%s\n", title);
  if (!chain) acutPrintf("const resbuf *eb = NULL\n");
  std::string line;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    AcDbFormatResbuf(line, rb);
    // The line goes in as an argument, not as the format, because text from a buffer may itself
    // contain percent signs.
    acutPrintf("%s", line.c_str());
  }
  acutPrintf("\n");
  return 1;
}

int AcDbWriteResbufChain(const resbuf* chain, const char* fileName, const char* title) {
  if (!fileName) return -1;
  // Appends to what the file already holds, and binary mode writes each "\n" unchanged.
  std::FILE* file = std::fopen(fileName, "ab");
  if (!file) return -1;
  std::string text;
  if (title) text += VxFormatText("%s\n", title);
  if (!chain) text += "ep = NULL\n";
  std::string line;
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    AcDbFormatResbuf(line, rb);
    text += line;
  }
  text += "\n";
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return 1;
}

void AcDbDumpModelSpace() {
  // The model space stays open for the whole loop and is closed by the destructor on every way
  // out.
  AcDbConnector connector(true);
  if (!connector.IsConnected()) return;
  AcDbBlockTableRecordIterator* iterator = nullptr;
  if (connector.GetModelSpace()->newIterator(iterator) != Acad::eOk || !iterator) return;
  for (iterator->start(); !iterator->done(); iterator->step()) {
    AcDbObjectId id;
    if (iterator->getEntityId(id) != Acad::eOk) continue;
    AcDbEntity* entity = nullptr;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForRead) == Acad::eOk) {
      char handle[24] = "";
      entity->handle().getIntoAsciiBuffer(handle, 21);
      acutPrintf("Object Id %lx, handle %s, class %-15s ", static_cast<unsigned long>(id.asOldId()), handle,
                 entity->isA()->name());
      // The read access has to end here; an entity still open for read would refuse the write
      // attempt below and always show 0.
      entity->close();
    }
    int writable = 0;
    if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) == Acad::eOk) {
      writable = 1;
      entity->close();
    }
    acutPrintf("AcDb::kForWrite: %d\n", writable);
  }
  delete iterator;
}

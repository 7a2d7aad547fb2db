/*
 * Holds the registered printer in one plain global pointer; swapping it deletes neither the old
 * printer nor the new one.
 */
#include "gui/images/VxImagePrinter.h"

VxImagePrinter::~VxImagePrinter() = default;

namespace {
VxImagePrinter* g_pPrinter = nullptr;
}  // namespace

VxImagePrinter* VxGetImagePrinter() { return g_pPrinter; }

VxImagePrinter* VxSetImagePrinter(VxImagePrinter* printer) {
  VxImagePrinter* previous = g_pPrinter;
  g_pPrinter = printer;
  return previous;
}

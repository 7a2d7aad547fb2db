// The display hook of the plane rectification.
#include "compute/matching/VxCalcVxspTrafoGUI.h"

#include "core/model/VxPhoto.h"

VxMeasureSymbolSink::~VxMeasureSymbolSink() = default;

namespace {
VxMeasureSymbolSink* g_pSymbolSink = nullptr;
}  // namespace

VxMeasureSymbolSink* VxGetMeasureSymbolSink() { return g_pSymbolSink; }

VxMeasureSymbolSink* VxSetMeasureSymbolSink(VxMeasureSymbolSink* sink) {
  VxMeasureSymbolSink* previous = g_pSymbolSink;
  g_pSymbolSink = sink;
  return previous;
}

VxCalcVxspTrafoGUI::~VxCalcVxspTrafoGUI() = default;

bool VxCalcVxspTrafoGUI::DisplayGeneratedMeasures() {
  VxPhoto* photo = GetPhoto();
  if (!photo || !m_pMeasureGUI) return false;
  VxPointList measures(GetGeneratedMeasures());
  VxPointList suggested(m_SuggestedPoints);
  photo->ConvertList(&measures, BikoToPixel);
  m_pMeasureGUI->DeleteMeasureDrawItemSymbol(0, photo, false);
  m_pMeasureGUI->DeleteSuggestDrawItemSymbol(0, photo, false);
  m_pMeasureGUI->AddToMeasureDrawItemSymbol(&measures, photo);
  m_pMeasureGUI->AddToSuggestSymbol(&suggested, photo);
  m_pMeasureGUI->RedrawPhotoImageView(photo);
  return true;
}

/*
 * Stores the hooks a GUI installs and falls back to built-in behaviour when there are none. The
 * two interface pointers are atomics, while the callbacks and the GUI thread's id share one mutex.
 * Callbacks are copied under that mutex and called after it is released, so a callback may itself
 * use these functions without deadlock.
 */
#include "imaging/attributes/VxPhotoImagePorts.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Only the pointer is atomic; the object must outlive its registration.
std::atomic<VxPageChooser*> gChooser{nullptr};
std::atomic<VxPinholeImageMaker*> gPinhole{nullptr};

std::mutex gMutex;
std::function<void(bool)> gBusy;
std::function<std::string(unsigned)> gTexts;
// Set during static initialisation, hence by the thread that loads the library.
std::thread::id gGuiThread = std::this_thread::get_id();

const char* GermanText(unsigned id) {
  switch (id) {
    case 753: return "Kann das Bild %1 nicht laden.";
    case 758: return "Lade Bilddatei %1";
    case 915: return "Speichere Bilddatei %1";
    default: return "";
  }
}

}  // namespace

VxPageChooser::~VxPageChooser() = default;
void VxSetPageChooser(VxPageChooser* chooser) { gChooser = chooser; }
VxPageChooser* VxGetPageChooser() { return gChooser; }

VxPinholeImageMaker::~VxPinholeImageMaker() = default;
void VxSetPinholeImageMaker(VxPinholeImageMaker* maker) { gPinhole = maker; }
VxPinholeImageMaker* VxGetPinholeImageMaker() { return gPinhole; }

void VxSetBusyIndicator(std::function<void(bool)> indicator) {
  std::lock_guard lock(gMutex);
  gBusy = std::move(indicator);
}

VxBusyScope::VxBusyScope() {
  // Comes before the lock below, because VxIsGuiThread takes the same non-recursive mutex.
  if (!VxIsGuiThread()) return;
  std::function<void(bool)> busy;
  {
    std::lock_guard lock(gMutex);
    busy = gBusy;
  }
  if (busy) {
    busy(true);
    m_Shown = true;
  }
}

VxBusyScope::~VxBusyScope() {
  // Only a scope that reported true reports false, which keeps the calls paired even if an
  // indicator is installed midway.
  if (!m_Shown) return;
  std::function<void(bool)> busy;
  {
    std::lock_guard lock(gMutex);
    busy = gBusy;
  }
  if (busy) busy(false);
}

void VxSetGuiThread() {
  std::lock_guard lock(gMutex);
  gGuiThread = std::this_thread::get_id();
}

bool VxIsGuiThread() {
  std::lock_guard lock(gMutex);
  return std::this_thread::get_id() == gGuiThread;
}

void VxSetImagingTextSource(std::function<std::string(unsigned)> source) {
  std::lock_guard lock(gMutex);
  gTexts = std::move(source);
}

std::string VxImagingText(unsigned id) {
  std::function<std::string(unsigned)> source;
  {
    std::lock_guard lock(gMutex);
    source = gTexts;
  }
  if (source) {
    std::string text = source(id);
    // An empty text counts as not translated and falls through to the German one.
    if (!text.empty()) return text;
  }
  return GermanText(id);
}

std::string VxImagingText(unsigned id, const std::string& argument) {
  std::string text = VxImagingText(id);
  const std::size_t at = text.find("%1");
  // Replaces the first %1 only: 758 with "a.jpg" gives "Lade Bilddatei a.jpg" from the built-in
  // text.
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

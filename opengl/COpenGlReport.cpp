/*
 * Turns OpenGL and system error codes into text, logs failures and passes the serious ones to the
 * user. GlShowError logs first and then calls the installed hook, or the default message box when
 * none is set. The hook is shared by all threads and guarded by a mutex.
 */
#include "opengl/COpenGlReport.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/base/VxDebugOutput.h"
#include "core/base/VxFormatText.h"
#include "core/base/VxLogger.h"
#include "core/base/VxSystemChecks.h"

namespace {

std::mutex g_HookMutex;
GlErrorHook g_ErrorHook;

// Shown after the current event (never inside a frame), only while an
// application object exists.
void DefaultErrorHook(const std::string& caption, const std::string& text) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  // Queued to the application object's thread; the lambda holds its own copies of both strings,
  // since the caller's may be gone by then.
  QMetaObject::invokeMethod(
      app,
      [caption, text] {
        QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
      },
      Qt::QueuedConnection);
}

}  // namespace

const char* GlErrorText(unsigned int code) {
  switch (code) {
    case GL_NO_ERROR: return "GL_NO_ERROR\nNo error has been recorded |!??";
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM\nA numeric argument is out of range.";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE\nThe offending function is ignored.";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION\nThe specified operation is not allowed in the current state.";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW\nThis function would cause a stack overflow.";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW\nThis function would cause a stack underflow.";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY\nThere is not enough memory left to execute the function.";
    default: return "Unknown OpenGl Error";
  }
}

const char* GlSystemErrorText() {
  // The returned pointer stays valid until the same thread calls this function again.
  thread_local std::string text;
  const int error = errno;
  text = error != 0 ? std::strerror(error) : "Unknown Windows Error";
  return text.c_str();
}

void GlLogText(const std::string& text) {
  VxApplicationLogger::Log(2, "%s", text.c_str());
  VxOutputDebugString(text.c_str());
  VexaBeep(2000, 50);
}

void GlReportError(const char* text, bool force) {
  // Reading the error also clears it, so a later glGetError does not see this one again.
  const GLenum code = glGetError();
  if (!force && code == GL_NO_ERROR) return;
  GlLogText(text ? text : "");
  GlLogText(VxFormatText("OpenGl: %d - %s", static_cast<int>(code), GlErrorText(code)));
}

void GlSetErrorHook(GlErrorHook hook) {
  std::lock_guard<std::mutex> lock(g_HookMutex);
  g_ErrorHook = std::move(hook);
}

void GlShowError(const std::string& text) {
  GlLogText(text);
  // The hook is copied under the lock but called outside it, so it may itself call GlSetErrorHook
  // without a deadlock.
  GlErrorHook hook;
  {
    std::lock_guard<std::mutex> lock(g_HookMutex);
    hook = g_ErrorHook;
  }
  if (hook)
    hook("OpenGl", text);
  else
    DefaultErrorHook("OpenGl", text);
}

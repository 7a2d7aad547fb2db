#pragma once
// A translation template of a module: a Qt ".ts" file with one message per
// string number (source "401", the German text as the translator's note),
// to be translated with Qt Linguist and built into a pack with lrelease.

#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

// The template's text; language is the pack's locale ("en_US"), "" for none.
QString VxTranslationTemplate(const VxResourceModule& module, const QString& language);

#include <ostream>
#include <vector>

// The program vexats: "vexats MODULE [LOCALE]" writes the template of one
// of the given modules to out. Returns the exit status: 0 done, 1 unknown
// module, 2 wrong arguments.
int VxTranslationTemplateTool(const std::vector<const VxResourceModule*>& modules, int argc, const char* const* argv,
                              std::ostream& out, std::ostream& err);

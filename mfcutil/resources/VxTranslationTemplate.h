#pragma once
// A translation template of a module: a Qt ".ts" file with one message per
// string number (source "401", the German text as the translator's note),
// to be translated with Qt Linguist and built into a pack with lrelease.

#include "mfcutil/resources/VxResourceModule.h"

#include <QString>

// The template's text; language is the pack's locale ("en_US"), "" for none.
QString VxTranslationTemplate(const VxResourceModule& module, const QString& language);

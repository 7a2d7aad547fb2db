/*
 * Defines the destructor out of line, in this one place.
 */
#include "gui/framework/VxFrameworkDocument.h"

VxFrameworkDocument::~VxFrameworkDocument() = default;

/*
 * Defines the virtual destructor, through which sequences held as base pointers are destroyed.
 */
#include "gui/framework/VxPointLabelSequence.h"

VxPointLabelSequence::~VxPointLabelSequence() = default;

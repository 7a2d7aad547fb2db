#include "gui/testsupport/VxRecordingPainter.h"

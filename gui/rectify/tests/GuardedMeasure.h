#pragma once
// The measuring object of the plane dialog tests. Measuring a number the
// photo holds already asks the modal double-measurement question, which
// nobody answers in a test: the run would wait for ever. Here the question
// fails the test and keeps the stored point.

#include "compute/rectify/VxMeasure.h"
#include "core/model/VxPoint.h"
#include "gui/measure/VxMeasureGUI.h"

#include <gtest/gtest.h>

class GuardedMeasure : public VxMeasureGUI {
 public:
  int DlgDoubleMeasure(const VxPhoto*, const VxPoint* existing, const VxPoint*) override {
    ADD_FAILURE() << "a second measurement of point " << (existing ? existing->GetId() : 0u);
    return DblMeasKeep;
  }
};

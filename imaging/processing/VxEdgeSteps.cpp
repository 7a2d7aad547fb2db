/*
 * Forwards both edge steps to the matching routines with the calling thread's parallel count.
 */
#include "imaging/processing/VxEdgeSteps.h"

#include "core/base/VxParallelFor.h"
#include "match/targets/ellipse/VxSobelGradient.h"

void ComputeEdgeGradients(const ImageMap<unsigned char>&, const ImageMap<unsigned char>& grey, ImageMap<int>& magnitude,
                          ImageMap<int>& direction) {
  CalcSobelGradient(grey, magnitude, direction, VxGetParallelCount());
}

// The call inside has the same name and argument count; the argument types alone select the other
// overload.
void SuppressNonMaxima(const ImageMap<unsigned char>&, ImageMap<unsigned char>& edges, const ImageMap<int>& magnitude,
                       const ImageMap<int>& direction) {
  ::SuppressNonMaxima(magnitude, direction, edges, VxGetParallelCount());
}

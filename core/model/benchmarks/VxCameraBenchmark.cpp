// Speed of the camera correction tables: the build of one table with 1, 2 and
// 4 threads for the own radial model and for the CAP model (the target: with
// N threads at least 0.7 N times as fast as with one), and the cost of one
// InvAdjust once the table exists.
//
//   build/release/bin/VexaModelBenchmarks
#include <benchmark/benchmark.h>

#include "core/model/VxCamera.h"
#include "core/model/VxInvAdjustTable.h"

namespace {

VxCamera OwnModel() {
  VxCamera cam(1, 24.12, 0.012, -0.031, -0.00012, 2.3e-7, 10, "own");
  cam.rmax = 21.0;
  return cam;
}

VxCamera CapModel() {
  VxCamera cam(2, 24.5, 0.012, -0.031, -1.1e-4, 6e-8, 12.0, "CAP");
  cam.mode = VxCameraModeCAP;
  cam.a3 = -2e-11;
  cam.c1 = 1.2e-5;
  cam.c2 = -8e-6;
  cam.b1 = 1.5e-4;
  cam.b2 = -6e-5;
  cam.rmax = 22.0;
  return cam;
}

void BuildTable(benchmark::State& state, const VxCamera& cam) {
  const int threads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    VxInvAdjustTable table(VxInvAdjustKey::Of(cam));
    table.Fill(threads);
    benchmark::DoNotOptimize(table.NodeX(780, 780));
  }
}

void BM_BuildOwnModelTable(benchmark::State& state) { BuildTable(state, OwnModel()); }

void BM_BuildCapTable(benchmark::State& state) { BuildTable(state, CapModel()); }

void InvAdjustPoints(benchmark::State& state, const VxCamera& cam) {
  double x = 1.0, y = 2.0;
  cam.InvAdjust(&x, &y);  // builds the table
  int k = 0;
  for (auto _ : state) {
    x = -15.0 + (k % 300) * 0.1;
    y = 12.0 - (k % 240) * 0.1;
    ++k;
    cam.InvAdjust(&x, &y);
    benchmark::DoNotOptimize(x);
  }
}

void BM_InvAdjustOwnModel(benchmark::State& state) { InvAdjustPoints(state, OwnModel()); }

void BM_InvAdjustCap(benchmark::State& state) { InvAdjustPoints(state, CapModel()); }

}  // namespace

BENCHMARK(BM_BuildOwnModelTable)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildCapTable)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InvAdjustOwnModel);
BENCHMARK(BM_InvAdjustCap);

BENCHMARK_MAIN();

// Vertex writes through a Float32Array against a plain float array: the
// batcher's per-frame path.

#include <benchmark/benchmark.h>

#include <vector>

#include "kiln/common/buffers/TypedArray.h"

namespace {

constexpr int kFloats = 9 * 4 * 1024;  // 1024 quads of position, tcoord and colour

void BM_Float32ArrayWrites(benchmark::State& state) {
    kiln::api::buffers::Float32Array list(kFloats);
    for (auto _ : state) {
        for (int i = 0; i < kFloats; ++i) list.put(i, i * 0.5);
        benchmark::DoNotOptimize(list.toBytes()->data());
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
}
BENCHMARK(BM_Float32ArrayWrites);

void BM_PlainFloatWrites(benchmark::State& state) {
    std::vector<float> list(kFloats);
    for (auto _ : state) {
        for (int i = 0; i < kFloats; ++i) list[static_cast<std::size_t>(i)] = static_cast<float>(i * 0.5);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * kFloats);
}
BENCHMARK(BM_PlainFloatWrites);

}  // namespace

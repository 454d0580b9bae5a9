// Balanced tree: insertion, removal and iteration at a small and a large size.
// Keys are shuffled so the tree sees a realistic mix of paths.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "zoro_support/structural/BalancedBST.h"

namespace {

using Tree = zoro::structural::BalancedBST<int, std::shared_ptr<int>>;

int compare_ints(const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::vector<int> shuffled_keys(int n) {
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), 0);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void fill(Tree& tree, const std::vector<int>& keys) {
    for (int k : keys) tree.insert(k, std::make_shared<int>(k));
}

void BM_Insert(benchmark::State& state) {
    const auto keys = shuffled_keys(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Tree tree(compare_ints);
        fill(tree, keys);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Remove(benchmark::State& state) {
    const auto keys = shuffled_keys(static_cast<int>(state.range(0)));
    auto order = keys;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        state.PauseTiming();
        Tree tree(compare_ints);
        fill(tree, keys);
        state.ResumeTiming();
        for (int k : order) benchmark::DoNotOptimize(tree.remove(k));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One draw pass: the first iteration after a change builds the value array,
// later passes only walk it.
void BM_Iterate(benchmark::State& state) {
    Tree tree(compare_ints);
    fill(tree, shuffled_keys(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        long sum = 0;
        for (auto it = tree.iterator(); it.hasNext();) sum += *it.next();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A change followed by a pass, as a layer sees when one geometry is added per frame.
void BM_ChangeThenIterate(benchmark::State& state) {
    Tree tree(compare_ints);
    fill(tree, shuffled_keys(static_cast<int>(state.range(0))));
    const int extra = static_cast<int>(state.range(0));
    for (auto _ : state) {
        tree.insert(extra, std::make_shared<int>(extra));
        long sum = 0;
        for (auto it = tree.iterator(); it.hasNext();) sum += *it.next();
        tree.remove(extra);
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(BM_Insert)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Remove)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Iterate)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeThenIterate)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

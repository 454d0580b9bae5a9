// The per-frame maths: vector operations with and without a listener, matrix
// products, inversion and composition.

#include <benchmark/benchmark.h>

#include "prism/Matrix.h"
#include "prism/Quaternion.h"
#include "prism/Vector.h"

namespace {

// The baseline for BM_VectorAddWithListener: both use the same start vector and step, so keep them
// equal or the two timings no longer show what a listener costs.
void BM_VectorAddWithoutListener(benchmark::State& state) {
    prism::Vector v(1, 2, 3);
    const prism::Vector d(0.001, 0.002, 0.003);
    for (auto _ : state) benchmark::DoNotOptimize(v.add(d));
}
BENCHMARK(BM_VectorAddWithoutListener);

void BM_VectorAddWithListener(benchmark::State& state) {
    prism::Vector v(1, 2, 3);
    const prism::Vector d(0.001, 0.002, 0.003);
    double seen = 0;
    // The callback holds a reference to the local sum, so that variable has to stay alive for as
    // long as the vector is changed.
    prism::Vector::Listen(v, [&](double x) { seen += x; });
    for (auto _ : state) benchmark::DoNotOptimize(v.add(d));
    // Using the sum after the loop keeps the compiler from discarding the callback's additions as
    // dead work.
    benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_VectorAddWithListener);

void BM_MatrixMultiply(benchmark::State& state) {
    prism::Matrix a, b;
    a.makeRotationZ(0.3).setPosition(prism::Vector(1, 2, 3));
    b.makeScale(2, 3, 4);
    for (auto _ : state) benchmark::DoNotOptimize(a.multiply(b));
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state) {
    // The result matrix is declared once, outside the loop, so its construction isn't timed with
    // the inversion.
    prism::Matrix a, r;
    a.makePerspective(60, 1.5, 0.1, 100);
    for (auto _ : state) benchmark::DoNotOptimize(r.getInverse(a));
}
BENCHMARK(BM_MatrixInverse);

void BM_MatrixComposeWithOrigin(benchmark::State& state) {
    prism::Matrix m;
    prism::Quaternion q;
    q.setFromAxisAngle(prism::Vector(0, 0, 1), 0.5);
    const prism::Vector pos(10, 20, 0), origin(5, 5, 0), scale(2, 2, 1);
    for (auto _ : state) benchmark::DoNotOptimize(m.compose_with_origin(pos, origin, q, scale));
}
BENCHMARK(BM_MatrixComposeWithOrigin);

}  // namespace

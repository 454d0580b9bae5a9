#pragma once
// The options record of the drawing calls of `zoro::Draw`: a plain
// string-keyed record (a map held by reference), so the defaults a call
// supplies are written into the caller's own record and a record used a
// second time carries them. A key that is missing or holds null counts as
// absent.
//
// Keys the calls read themselves (the geometry constructors read the rest):
//   id (text), batcher (prism::Batcher): written when absent, by every call
//     but `text`, which sets only the batcher;
//   p0, p1 (prism::Vector): the ends of a line, both required;
//   sides (integer), r, x, y (numbers), angle (degrees), solid (non-zero is
//     true), color (prism::Color): a regular polygon;
//   texture (prism::Texture), pos and size (anything with x and y),
//     x, y, w, h (numbers; written when absent), uv (anything with x, y, w
//     and h, in texture pixels): a textured quad.
// Integers are cut toward zero; a missing component of pos, size or uv reads 0.

#include "base/Dynamic.h"

namespace zoro::options {

using DrawOptions = base::Dynamic;

}  // namespace zoro::options

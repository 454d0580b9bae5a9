#pragma once
// kiln::api::buffers::Int32Array, one of the element views of TypedArray.h.

#include "kiln/api/buffers/TypedArray.h"

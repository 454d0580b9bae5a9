#pragma once
// kiln::api::buffers::Float64Array, one of the element views of TypedArray.h.

#include "kiln/common/buffers/TypedArray.h"

#pragma once
// kiln::api::buffers::Int32Array, one of the element views of TypedArray.h.

#include "kiln/common/buffers/TypedArray.h"

#pragma once
// kiln::api::buffers::Uint16Array, one of the element views of TypedArray.h.

#include "kiln/api/buffers/TypedArray.h"

#pragma once
// kiln::api::buffers::Uint8Array, one of the element views of TypedArray.h.

#include "kiln/common/buffers/TypedArray.h"

// Registration of the native image decoders.

#include "kiln/assets/decoders/Image.h"
#include "kiln/common/Registry.h"

namespace {
using namespace kiln::native;

const RegistrationTable image_natives{
    native("kiln_assets_image_load_info", &kiln_assets_image_load_info),
    native("kiln_assets_image_info_from_bytes", &kiln_assets_image_info_from_bytes),
};
}  // namespace

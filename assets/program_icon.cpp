#include "assets/program_icon.h"

namespace assets {

// 32 × 32, 16 colours: four irregular patches (red, green, blue, yellow) with a grey shadow.
const forms::TIconTable ProgramIcon = {{
#include "assets/icon_pixels.inc"
}};

}  // namespace assets

// The programs' window and task-bar icon.
#pragma once

#include "forms/core/icon.h"

namespace assets {
extern const forms::TIconTable ProgramIcon;
}

// Everything a program's form unit uses from the form and canvas layer.
#pragma once

#include "forms/core/announce.h"
#include "forms/core/ansi_string.h"
#include "forms/core/application.h"
#include "forms/core/bitmap.h"
#include "forms/core/canvas.h"
#include "forms/core/colors.h"
#include "forms/core/components.h"
#include "forms/core/exceptions.h"
#include "forms/core/form.h"
#include "forms/core/input.h"
#include "forms/core/languages.h"
#include "forms/core/timer.h"

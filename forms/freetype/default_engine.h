// The process-wide text engine behind forms::DefaultFontEngine().
#pragma once

#include "forms/freetype/freetype_engine.h"

namespace forms::text {

// Created on first use from the system's fonts (TahomaCandidates, else the nearest of StandInCandidates)
// and kept for the rest of the process.
// The concrete type gives access to FaceDescription() for logs.
FreeTypeEngine& DefaultTextEngine();

}  // namespace forms::text

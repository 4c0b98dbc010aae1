# The floors check (cmake/include_floors.cmake) on a small tree of its own: every include that runs
# sideways, upwards or into an unknown room is named, and no allowed one is.
#   cmake -DCHECK=<include_floors.cmake> -DWORK=<an empty folder to build the tree in> -P include_floors_test.cmake

# file | the include it holds | whether the check lets it pass
set(cases
  "bmp/decode.cpp|forms/bmp/reader.h|yes"
  "bmp/leak.cpp|forms/core/frame.h|no"
  "core/canvas.cpp|forms/bmp/decode.h|yes"
  "core/up.cpp|forms/text_policy/metrics.h|no"
  "posix/read.cpp|forms/core/platform.h|yes"
  "posix/aside.cpp|forms/text_policy/metrics.h|no"
  "text_policy/fit.h|forms/core/font_engine.h|yes"
  "freetype/engine.cpp|forms/text_policy/fit.h|yes"
  "freetype/file.cpp|forms/posix/read.h|yes"
  "sdl/backend.cpp|forms/bmp/decode.h|yes"
  "sdl/aside.cpp|forms/freetype/engine.h|no"
  "headless/aside.cpp|forms/sdl/keys.h|no"
  "web/unknown.cpp|forms/gui/button.h|no"
  "forms.h|forms/core/form.h|yes"
)

file(REMOVE_RECURSE "${WORK}")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 include)
  file(APPEND "${WORK}/forms/${file}" "#include <vector>\n  #include \"${include}\"  // a comment\n")
endforeach()
# A folder the floors do not know at all.
file(WRITE "${WORK}/forms/gui/button.h" "#pragma once\n")

execute_process(COMMAND "${CMAKE_COMMAND}" -DFORMS_DIR=${WORK}/forms -P "${CHECK}"
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
set(failures)
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree with faults")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 include)
  list(GET fields 2 passes)
  string(FIND "${output}" "forms/${file} includes ${include}" at)
  if(passes AND NOT at EQUAL -1)
    list(APPEND failures "forms/${file} including ${include} was refused")
  elseif(NOT passes AND at EQUAL -1)
    list(APPEND failures "forms/${file} including ${include} was not named")
  endif()
endforeach()
string(FIND "${output}" "forms/gui/button.h: the folder forms/gui is in no floor" at)
if(at EQUAL -1)
  list(APPEND failures "a folder in no floor was not named")
endif()
file(REMOVE_RECURSE "${WORK}")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${text}\nThe check said:\n${output}")
endif()

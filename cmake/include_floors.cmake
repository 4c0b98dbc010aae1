# Checks that every file of the form layer includes only what its room may include:
#   cmake -DFORMS_DIR=<the forms folder> -P include_floors.cmake
# Each room (a folder of forms/) stands on a floor; a file may include its own room and the rooms of the
# floors below, never a room of its own floor or one above, so that the include graph has no circle and
# nothing low depends on anything high. The files directly in forms/ (the programs' header) stand above
# every room. Fails naming each file and include that breaks the rule.

# room floor
set(forms_floors
  bmp         1   # the decoder: the standard library alone
  png         1   # the PNG writer: the standard library alone
  core        2   # the platform-free layer and its seams
  posix       3   # the POSIX system's file reader
  text_policy 3   # the text policy the engines share
  freetype    4   # the text engines and the backends
  sdl         4
  win32       4
  web         4
  headless    4
  template    4
  link_asio   4   # the message links, one a platform
  link_winhttp 4
  link_web    4
)

if(NOT FORMS_DIR OR NOT IS_DIRECTORY "${FORMS_DIR}")
  message(FATAL_ERROR "include_floors: FORMS_DIR (the forms folder) is not a folder: '${FORMS_DIR}'")
endif()

set(rooms)
list(LENGTH forms_floors count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET forms_floors ${i} room)
  list(GET forms_floors ${j} floor)
  set(floor_${room} ${floor})
  list(APPEND rooms ${room})
endforeach()

# What a room may include, in words, for the message.
function(allowed_rooms room out)
  set(allowed)
  foreach(other IN LISTS rooms)
    if(floor_${other} LESS floor_${room})
      list(APPEND allowed ${other})
    endif()
  endforeach()
  list(APPEND allowed "its own")
  list(JOIN allowed ", " text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${FORMS_DIR}" "${FORMS_DIR}/*.h" "${FORMS_DIR}/*.cpp" "${FORMS_DIR}/*.inc")
list(SORT files)
set(faults)
foreach(file IN LISTS files)
  if(file MATCHES "^([^/]+)/")
    set(room "${CMAKE_MATCH_1}")
    if(NOT DEFINED floor_${room})
      list(APPEND faults "forms/${file}: the folder forms/${room} is in no floor of cmake/include_floors.cmake")
      continue()
    endif()
    set(floor ${floor_${room}})
  else()
    set(room "")
    set(floor 99)
  endif()
  file(STRINGS "${FORMS_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]forms/")
  foreach(line IN LISTS includes)
    string(REGEX MATCH "[\"<](forms/[^\">]*)" ignored "${line}")
    set(target "${CMAKE_MATCH_1}")
    if(NOT target MATCHES "^forms/([^/]+)/")
      continue()  # the programs' header, forms/forms.h, stands above every room
    endif()
    set(other "${CMAKE_MATCH_1}")
    if(other STREQUAL room)
      continue()
    endif()
    if(NOT DEFINED floor_${other})
      list(APPEND faults "forms/${file} includes ${target}: forms/${other} is in no floor")
    elseif(NOT floor_${other} LESS floor)
      if(floor_${other} EQUAL floor)
        set(way "sideways")
      else()
        set(way "upwards")
      endif()
      allowed_rooms(${room} allowed)
      list(APPEND faults "forms/${file} includes ${target}, ${way}: ${room} may include ${allowed}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "An include runs against the floors of the form layer (cmake/include_floors.cmake):\n  ${text}")
endif()

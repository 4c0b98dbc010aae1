# Desktop entries from their templates (duelpad.desktop.in, duelpick.desktop.in beside this file).
#
# Included twice: by packaging/CMakeLists.txt at configure time, which writes the entries for the configured
# prefix into the build tree, and by the install step, which writes them again for the prefix the install
# actually uses (`cmake --install build --prefix DIR` changes it after configuring) and installs those. So
# Exec and Path always name the installed program and the installed data folder.

# The path to a directory under the install prefix: DIR itself when absolute, else PREFIX/DIR.
function(duel_full_install_dir out_var prefix dir)
  if(IS_ABSOLUTE "${dir}")
    cmake_path(SET full NORMALIZE "${dir}")
  else()
    cmake_path(SET full NORMALIZE "${prefix}/${dir}")
  endif()
  # No trailing slash (a prefix of "/usr/" would leave one).
  string(REGEX REPLACE "(.)/$" "\\1" full "${full}")
  set(${out_var} "${full}" PARENT_SCOPE)
endfunction()

# A value of string type in a desktop entry: a backslash is written as two.
function(duel_desktop_string out_var text)
  if(text MATCHES "[\r\n\t]")
    message(FATAL_ERROR "desktop entry: a path with a tab or line break cannot go into an entry: ${text}")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The Exec value that runs PROGRAM with no arguments. The program's path is quoted when it holds a
# character the desktop entry rules reserve, with ", `, $ and \ escaped inside the quotes; % is doubled
# (field codes); then the whole is written as a string value.
function(duel_desktop_exec out_var program)
  set(value "${program}")
  string(REGEX MATCH "[] \"'\\\\><~|&;$*?#()`[]" reserved "${value}")
  if(NOT reserved STREQUAL "")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "`" "\\`" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    set(value "\"${value}\"")
  endif()
  string(REPLACE "%" "%%" value "${value}")
  duel_desktop_string(value "${value}")
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Writes duelpad.desktop and duelpick.desktop into OUTPUT_DIR for programs installed in GAMES_DIR and the
# picture in DATA_DIR (each relative to PREFIX unless absolute).
function(duel_write_desktop_entries)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TEMPLATE_DIR;OUTPUT_DIR;PREFIX;GAMES_DIR;DATA_DIR;ICON_NAME" "")
  duel_full_install_dir(games "${arg_PREFIX}" "${arg_GAMES_DIR}")
  duel_full_install_dir(data "${arg_PREFIX}" "${arg_DATA_DIR}")
  set(DUEL_ICON_NAME "${arg_ICON_NAME}")
  duel_desktop_string(DUEL_DESKTOP_PATH "${data}")
  foreach(program duelpad duelpick)
    duel_desktop_exec(DUEL_DESKTOP_EXEC "${games}/${program}")
    configure_file("${arg_TEMPLATE_DIR}/${program}.desktop.in" "${arg_OUTPUT_DIR}/${program}.desktop" @ONLY)
  endforeach()
endfunction()

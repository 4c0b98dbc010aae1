# Writes the site's service worker (OUT) from IN: @FILES@ becomes the list of the files it keeps (FILES,
# full paths, given by their names) and @BUILD@ a digest of their contents, so that the worker changes
# whenever any file of the site does.
#   cmake -DIN=sw.js.in -DOUT=sw.js "-DFILES=a;b;..." -P make_worker.cmake
set(digests "")
set(names "")
list(SORT FILES)
foreach(file IN LISTS FILES)
  file(SHA256 "${file}" digest)
  get_filename_component(name "${file}" NAME)
  string(APPEND digests "${name} ${digest}\n")
  if(names)
    string(APPEND names ", ")
  endif()
  string(APPEND names "'${name}'")
endforeach()
string(SHA256 BUILD "${digests}")
string(SUBSTRING "${BUILD}" 0 16 BUILD)
set(FILES "${names}")
configure_file("${IN}" "${OUT}" @ONLY)

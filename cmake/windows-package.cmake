# The zip of a Windows build, made by CPack:
#   cmake --build <build> --target package     ->  duelpad-<version>-win32.zip or -win64.zip
# holding duelpad.exe, duelpick.exe, key.bmp (beside duelpick.exe, which reads it from the folder it is
# started in), README.txt and the licence, LICENSE.txt. The programs need no DLL beyond Windows' own.
#
# The files are installed as a component of their own, and only that component is packed, so that
# install rules other parts of the build add never end up in the zip.

set(DUEL_WINDOWS_ZIP_COMPONENT windows_zip)

install(TARGETS duelpad duelpick RUNTIME DESTINATION . COMPONENT ${DUEL_WINDOWS_ZIP_COMPONENT})
install(FILES "${PROJECT_SOURCE_DIR}/assets/key.bmp" DESTINATION . COMPONENT ${DUEL_WINDOWS_ZIP_COMPONENT})
# Windows' Notepad of older versions shows a text only with CRLF line ends.
configure_file("${CMAKE_CURRENT_LIST_DIR}/windows-README.txt" "${PROJECT_BINARY_DIR}/README.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/README.txt" DESTINATION . COMPONENT ${DUEL_WINDOWS_ZIP_COMPONENT})
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_BINARY_DIR}/LICENSE.txt" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${PROJECT_BINARY_DIR}/LICENSE.txt" DESTINATION . COMPONENT ${DUEL_WINDOWS_ZIP_COMPONENT})

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(duel_windows_arch win64)
else()
  set(duel_windows_arch win32)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME duelpad)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "duelpad")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rock, paper, scissors for two at one computer")
set(CPACK_PACKAGE_FILE_NAME "duelpad-${PROJECT_VERSION}-${duel_windows_arch}")
# The programs without their symbol tables.
set(CPACK_STRIP_FILES ON)
# Unpacked, the zip gives one folder named like the zip.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# build folder; project; component; folder inside the package
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};${DUEL_WINDOWS_ZIP_COMPONENT};/")
include(CPack)

# Run by cpack after it has installed the files into its staging folder and before it builds the package
# (CPACK_PRE_BUILD_SCRIPTS). The install creates directories under the umask of whoever runs cpack; in the
# package every directory is rwxr-xr-x.
file(GLOB_RECURSE duel_staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS duel_staged)
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(CHMOD "${path}"
      DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()

# What `make install` puts under the prefix, and the script `make uninstall` runs to
# take exactly that away again. The program finds its data as ../share/tallypop from
# its own folder, so these destinations are fixed.
install(TARGETS tallypop RUNTIME DESTINATION bin)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/tallypop-tmux DESTINATION bin)
install(FILES ${TALLYPOP_DATA_FILES} DESTINATION share/tallypop)
install(FILES ${CMAKE_SOURCE_DIR}/docs/tallypop.1 DESTINATION share/man/man1)

set(installed bin/tallypop bin/tallypop-tmux share/man/man1/tallypop.1)
foreach(file ${TALLYPOP_DATA_FILES})
  get_filename_component(name ${file} NAME)
  list(APPEND installed share/tallypop/${name})
endforeach()

# Run as: DESTDIR=... cmake -DPREFIX=... -P build/uninstall.cmake
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY CONTENT [[
# Removes the files of an install under $DESTDIR and PREFIX, then the program's
# own data folder if nothing else is left in it. Shared folders (bin, man1) stay.
if(NOT DEFINED PREFIX)
  set(PREFIX "@CMAKE_INSTALL_PREFIX@")
endif()
set(root "$ENV{DESTDIR}${PREFIX}")
foreach(file @installed@)
  if(EXISTS "${root}/${file}" OR IS_SYMLINK "${root}/${file}")
    message(STATUS "Removing ${root}/${file}")
    file(REMOVE "${root}/${file}")
  endif()
endforeach()
set(own "${root}/share/tallypop")
if(IS_DIRECTORY "${own}")
  file(GLOB left "${own}/*" "${own}/.*")
  if(left)
    message(WARNING "${own} still holds files that were not installed; it stays")
  else()
    message(STATUS "Removing ${own}")
    file(REMOVE_RECURSE "${own}")
  endif()
endif()
]])

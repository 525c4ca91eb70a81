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

# The install notes in the data folder which folders it made (a custom PREFIX has no bin
# or share/man/man1 yet), so that the uninstall takes those away again once empty while
# a bin or man1 that was there before stays. The note is written by install.cmake, not
# by cmake --install, so that a package built by CPack holds no such note.
set(folders_note share/tallypop/install-folders.txt)

# Run as: DESTDIR=... cmake -DPREFIX=... -P build/install.cmake
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/install.cmake @ONLY CONTENT [[
# Installs this build under $DESTDIR and PREFIX and notes which folders that made.
if(NOT DEFINED PREFIX)
  set(PREFIX "@CMAKE_INSTALL_PREFIX@")
endif()
set(root "$ENV{DESTDIR}${PREFIX}")
set(note "${root}/@folders_note@")
# The folders this install makes, relative to the root: those of the files, then the
# root itself and the folders above it that do not exist yet.
set(made)
foreach(folder share/tallypop share/man/man1 share/man share bin)
  if(NOT IS_DIRECTORY "${root}/${folder}")
    list(APPEND made "${folder}")
  endif()
endforeach()
set(up ".")
set(dir "${root}")
while(NOT IS_DIRECTORY "${dir}" AND NOT dir STREQUAL "/" AND NOT dir STREQUAL "")
  list(APPEND made "${up}")
  get_filename_component(dir "${dir}" DIRECTORY)
  if(up STREQUAL ".")
    set(up "..")
  else()
    set(up "${up}/..")
  endif()
endwhile()
execute_process(COMMAND "@CMAKE_COMMAND@" --install "@CMAKE_BINARY_DIR@" --prefix "${PREFIX}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
# A second install over the first keeps what the first made.
if(EXISTS "${note}")
  file(STRINGS "${note}" before)
  list(APPEND before ${made})
  set(made ${before})
  list(REMOVE_DUPLICATES made)
endif()
list(JOIN made "\n" text)
file(WRITE "${note}" "${text}\n")
]])

# Run as: DESTDIR=... cmake -DPREFIX=... -P build/uninstall.cmake
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY CONTENT [[
# Removes the files of an install under $DESTDIR and PREFIX, then the program's own
# data folder if nothing else is left in it, then the folders the install made, each
# once it is empty. Folders that were there before (a shared bin, man1) stay.
if(NOT DEFINED PREFIX)
  set(PREFIX "@CMAKE_INSTALL_PREFIX@")
endif()
set(root "$ENV{DESTDIR}${PREFIX}")
set(made)
if(EXISTS "${root}/@folders_note@")
  file(STRINGS "${root}/@folders_note@" made)
endif()
foreach(file @installed@ @folders_note@)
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
# An ancestor sorts before its descendants, so in reverse order each folder comes
# after those inside it.
set(folders)
foreach(folder ${made})
  get_filename_component(path "${root}/${folder}" ABSOLUTE)
  list(APPEND folders "${path}")
endforeach()
list(SORT folders)
list(REVERSE folders)
foreach(path ${folders})
  if(IS_DIRECTORY "${path}" AND NOT IS_SYMLINK "${path}")
    file(GLOB left "${path}/*" "${path}/.*")
    if(NOT left)
      message(STATUS "Removing ${path}")
      file(REMOVE_RECURSE "${path}")
    endif()
  endif()
endforeach()
]])

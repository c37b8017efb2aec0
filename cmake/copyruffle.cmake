# Copies Ruffle's files (the help movies' player) from where the set-up
# installs them (SOURCE) to the folder beside the program (TARGET). Files
# that a newer Ruffle no longer has are removed. Without Ruffle installed it
# copies nothing: the help screen then names the folder it looked in.
if(NOT EXISTS "${SOURCE}/ruffle.js")
  message(STATUS "Ruffle is not installed in ${SOURCE} (scripts/setup.sh installs it)")
  return()
endif()
file(GLOB _files LIST_DIRECTORIES false "${SOURCE}/*")
file(MAKE_DIRECTORY "${TARGET}")
file(COPY ${_files} DESTINATION "${TARGET}")
file(GLOB _copied LIST_DIRECTORIES false "${TARGET}/*")
foreach(_file ${_copied})
  get_filename_component(_name "${_file}" NAME)
  if(NOT EXISTS "${SOURCE}/${_name}")
    file(REMOVE "${_file}")
  endif()
endforeach()

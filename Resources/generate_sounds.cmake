# Placeholder sounds: every file the sound table names, written as a short WAV.
set(sound_list ${CMAKE_CURRENT_SOURCE_DIR}/sounds.plist)
# A glob rather than if(EXISTS): the build then re-runs CMake when the table first appears.
file(GLOB sound_list_found CONFIGURE_DEPENDS ${sound_list})
if(NOT sound_list_found)
  message(STATUS "Resources/sounds.plist is not there yet: no sounds are generated")
  return()
endif()

# The outputs are the table's file names, so CMake reads the table again whenever it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sound_list})
file(READ ${sound_list} sound_table)
string(REGEX MATCHALL "<key>[^<]*</key>[ \t\r\n]*<string>[^<]*</string>" sound_pairs "${sound_table}")
set(sound_outputs)
foreach(pair IN LISTS sound_pairs)
  string(REGEX REPLACE ".*<string>([^<]*)</string>" "\\1" sound_file "${pair}")
  # make_sounds skips names that would leave the asset folder; so must the outputs.
  if(sound_file AND NOT sound_file MATCHES "(^/|(^|/)\\.\\.(/|$))")
    list(APPEND sound_outputs ${GENERATED_RESOURCES}/${sound_file})
  endif()
endforeach()
if(NOT sound_outputs)
  message(STATUS "Resources/sounds.plist names no files: no sounds are generated")
  return()
endif()
list(REMOVE_DUPLICATES sound_outputs)

add_custom_command(
  OUTPUT ${sound_outputs}
  COMMAND make_sounds ${sound_list} ${GENERATED_RESOURCES}
  DEPENDS make_sounds ${sound_list}
  WORKING_DIRECTORY ${GENERATED_RESOURCES}
  COMMENT "Writing the placeholder sounds"
  VERBATIM)
add_custom_target(gen_sounds DEPENDS ${sound_outputs})
add_dependencies(resources gen_sounds)

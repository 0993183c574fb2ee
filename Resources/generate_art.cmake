# Placeholder pictures and sprite sheets, painted from the description in art/art.json.
set(GAME_CJK_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
    "TrueType font the bitmap font and the placeholder captions are rendered from")
set(art_description ${CMAKE_CURRENT_SOURCE_DIR}/art/art.json)

if(NOT EXISTS ${art_description})
  message(STATUS "Resources/art/art.json is missing: no placeholder art is generated")
  return()
endif()
# The outputs are named in the description, so CMake reads it again whenever it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${art_description})
file(READ ${art_description} art_json)

# art_list_length(<out> <json> <key>): length of the list under key, 0 when absent.
function(art_list_length out json key)
  string(JSON length ERROR_VARIABLE missing LENGTH "${json}" ${key})
  if(missing)
    set(length 0)
  endif()
  set(${out} ${length} PARENT_SCOPE)
endfunction()

string(JSON art_type ERROR_VARIABLE art_error TYPE "${art_json}")
if(art_error OR NOT art_type STREQUAL "OBJECT")
  message(SEND_ERROR "art/art.json is not a JSON object: ${art_error}")
  return()
endif()

set(art_outputs)
art_list_length(picture_count "${art_json}" pictures)
if(picture_count GREATER 0)
  math(EXPR last "${picture_count} - 1")
  foreach(i RANGE ${last})
    string(JSON picture_file ERROR_VARIABLE bad GET "${art_json}" pictures ${i} file)
    if(NOT bad)
      list(APPEND art_outputs ${GENERATED_RESOURCES}/${picture_file})
    endif()
  endforeach()
endif()
art_list_length(sheet_count "${art_json}" sheets)
if(sheet_count GREATER 0)
  math(EXPR last "${sheet_count} - 1")
  foreach(i RANGE ${last})
    string(JSON manifest ERROR_VARIABLE bad GET "${art_json}" sheets ${i} manifest)
    if(bad)
      continue()
    endif()
    get_filename_component(sheet_folder ${manifest} DIRECTORY)
    get_filename_component(sheet_stem ${manifest} NAME_WE)
    string(JSON texture ERROR_VARIABLE no_texture GET "${art_json}" sheets ${i} texture)
    if(no_texture)
      set(texture ${sheet_stem}.png)
    endif()
    list(APPEND art_outputs ${GENERATED_RESOURCES}/${manifest} ${GENERATED_RESOURCES}/${sheet_folder}/${texture})
  endforeach()
endif()
if(NOT art_outputs)
  message(STATUS "art/art.json describes nothing: no placeholder art is generated")
  return()
endif()

add_custom_command(
  OUTPUT ${art_outputs}
  COMMAND make_art ${art_description} ${GAME_CJK_FONT} ${GENERATED_RESOURCES}
  DEPENDS make_art ${art_description} ${GAME_CJK_FONT}
  WORKING_DIRECTORY ${GENERATED_RESOURCES}
  COMMENT "Painting the placeholder art"
  VERBATIM)
add_custom_target(gen_art DEPENDS ${art_outputs})
add_dependencies(resources gen_art)

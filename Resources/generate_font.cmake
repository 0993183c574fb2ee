# The bitmap font, rendered from a Debian CJK font with every character of the text files here.
set(GAME_CJK_FONT /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf CACHE FILEPATH
    "TrueType font the bitmap font and the placeholder captions are rendered from")

file(GLOB_RECURSE font_text_files CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/*.plist ${CMAKE_CURRENT_SOURCE_DIR}/*.json ${CMAKE_CURRENT_SOURCE_DIR}/*.txt)
# The list itself is an input too: a removed file (and so its characters) must also re-render.
# file(CONFIGURE) rewrites the list only when it changes.
list(JOIN font_text_files "\n" font_text_list)
set(font_text_list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/font_text_files.txt)
file(CONFIGURE OUTPUT ${font_text_list_file} CONTENT "${font_text_list}\n")
set(font_output ${GENERATED_RESOURCES}/fonts/a-oft_maru_fork_pro.fnt)
add_custom_command(
  OUTPUT ${font_output} ${GENERATED_RESOURCES}/fonts/a-oft_maru_fork_pro_0.png
  COMMAND make_font ${CMAKE_CURRENT_SOURCE_DIR} ${GAME_CJK_FONT} ${font_output}
  DEPENDS make_font ${GAME_CJK_FONT} ${font_text_files} ${font_text_list_file}
  WORKING_DIRECTORY ${GENERATED_RESOURCES}
  COMMENT "Rendering the bitmap font"
  VERBATIM)
add_custom_target(gen_font DEPENDS ${font_output})
add_dependencies(resources gen_font)

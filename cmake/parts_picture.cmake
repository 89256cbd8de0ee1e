# The picture of the engine's parts in docs/architecture.md, drawn from the
# parts' own links as this configure sees them, into parts.mmd of the build
# tree; Docs.PartsPicture holds the page to it (check_parts_picture.cmake).
# Included by engine/CMakeLists.txt once every part is declared; the parts
# are what sdyav::engine links, in its order.
get_target_property(_sdyav_engine_links engine INTERFACE_LINK_LIBRARIES)
set(_sdyav_parts "")
foreach(link ${_sdyav_engine_links})
  if(link MATCHES "^sdyav::engine_([a-z]+)$")
    list(APPEND _sdyav_parts ${CMAKE_MATCH_1})
  endif()
endforeach()
set(_sdyav_picture "flowchart TD\n")
string(APPEND _sdyav_picture
  "  ui[\"ui/: the window sdyav, Qt 6\"] --> engine\n"
  "  web[\"web/: the page sdyav.html, Emscripten\"] --> engine\n"
  "  batch[\"batch/: sdyav-batch\"] --> engine\n"
  "  subgraph engine[\"engine/: sdyav::engine, the standard library only\"]\n")
set(_sdyav_outside "")
foreach(part ${_sdyav_parts})
  get_target_property(_sdyav_links engine_${part} LINK_LIBRARIES)
  set(_sdyav_edges "")
  foreach(link ${_sdyav_links})
    if(link MATCHES "^sdyav::engine_([a-z]+)$")
      string(APPEND _sdyav_edges "    ${part} --> ${CMAKE_MATCH_1}\n")
    elseif(link STREQUAL "sdyav::json")
      string(APPEND _sdyav_outside "  ${part} --> json[(\"nlohmann-json\")]\n")
    endif()
  endforeach()
  if(_sdyav_edges STREQUAL "")
    string(APPEND _sdyav_picture "    ${part}\n")
  else()
    string(APPEND _sdyav_picture "${_sdyav_edges}")
  endif()
endforeach()
string(APPEND _sdyav_picture "  end\n${_sdyav_outside}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/parts.mmd CONTENT "${_sdyav_picture}" @ONLY)

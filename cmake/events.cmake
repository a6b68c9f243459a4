# The story scenes: each script under content/events/ (UTF-8, the game's
# script language) is checked and turned into CP932 behind its event number
# (gen_eventpack), then scrambled as the data files are (gen_pack) into
# build/game/event/E??????.dat. content/events/index.txt names each event's
# number and file; an event without a script has no file, and the game then
# plays no scene there.
set(_event_outputs)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/events ${YP_GAME_DIR}/event)
file(STRINGS ${CMAKE_SOURCE_DIR}/content/events/index.txt _event_lines REGEX "^[0-9]+[ \t]+E[0-9]+")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/events/index.txt)
foreach(line ${_event_lines})
  string(REGEX REPLACE "^([0-9]+)[ \t]+(E[0-9]+).*" "\\1;\\2" _fields "${line}")
  list(GET _fields 0 _number)
  list(GET _fields 1 _code)
  set(_src ${CMAKE_SOURCE_DIR}/content/events/${_code}.txt)
  if(NOT EXISTS ${_src})
    continue()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_src})
  set(_plain ${CMAKE_BINARY_DIR}/generated/events/${_code}.bin)
  set(_dat ${YP_GAME_DIR}/event/${_code}.dat)
  add_custom_command(
    OUTPUT ${_dat}
    BYPRODUCTS ${_plain}
    COMMAND gen_eventpack --event ${_number} ${_src} ${_plain}
    COMMAND gen_pack ${_plain} ${_dat}
    DEPENDS gen_eventpack gen_pack ${_src}
    COMMENT "Building event/${_code}.dat"
    VERBATIM)
  list(APPEND _event_outputs ${_dat})
endforeach()
add_custom_target(yp_event_files ALL DEPENDS ${_event_outputs})
add_dependencies(yp_data yp_event_files)

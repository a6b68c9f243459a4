# The premade last floors: content/maps/mapNN.txt -> a compiled-in array in
# yp_dungeon, checked by gen_mapgen on the way.
set(_maps_src)
foreach(i RANGE 0 13)
  if(i LESS 10)
    set(_n "0${i}")
  else()
    set(_n "${i}")
  endif()
  list(APPEND _maps_src ${CMAKE_SOURCE_DIR}/content/maps/map${_n}.txt)
endforeach()
set(_maps_cpp ${CMAKE_BINARY_DIR}/generated/dungeon/premade_maps_data.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/dungeon)
add_custom_command(
  OUTPUT ${_maps_cpp}
  COMMAND gen_mapgen ${_maps_cpp} ${_maps_src}
  DEPENDS gen_mapgen ${_maps_src} ${CMAKE_SOURCE_DIR}/dungeon/floorgen/premade_maps.h
  COMMENT "Checking the premade maps and compiling them in"
  VERBATIM)
set_source_files_properties(${_maps_cpp} PROPERTIES GENERATED TRUE)
target_sources(yp_dungeon PRIVATE ${_maps_cpp})

# The catalogue test runs build/floorcat.
function(_yp_floor_test_needs_floorcat)
  if(TARGET test_floors AND TARGET floorcat)
    add_dependencies(test_floors floorcat)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _yp_floor_test_needs_floorcat)

# The fourteen dungeon data files: each readable source under content/dungeons/
# becomes a checked plain image (gen_dungeonpack) and then the scrambled file
# the game reads (gen_pack), build/game/stdata/<name>.dat.
target_sources(gen_dungeonpack PRIVATE ${CMAKE_SOURCE_DIR}/data/dungeon_def.cpp)
# The packer scrambles with the game's own table.
target_sources(gen_pack PRIVATE ${CMAKE_SOURCE_DIR}/data/unscramble_table.cpp)

set(_dungeon_names story1 story2 story3 story4 story5 story6 story7
                   siren seirei mote akuma tie basram lost)
set(_dungeon_outputs)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated/dungeons)
foreach(n ${_dungeon_names})
  set(_src ${CMAKE_SOURCE_DIR}/content/dungeons/${n}.txt)
  set(_plain ${CMAKE_BINARY_DIR}/generated/dungeons/${n}.bin)
  set(_dat ${YP_GAME_DIR}/stdata/${n}.dat)
  add_custom_command(
    OUTPUT ${_dat}
    BYPRODUCTS ${_plain}
    COMMAND gen_dungeonpack ${_src} ${_plain}
    COMMAND gen_pack ${_plain} ${_dat}
    DEPENDS gen_dungeonpack gen_pack ${_src}
    COMMENT "Building stdata/${n}.dat"
    VERBATIM)
  list(APPEND _dungeon_outputs ${_dat})
endforeach()
add_custom_target(yp_dungeon_files ALL DEPENDS ${_dungeon_outputs})
# Every program that links the game (the game itself, the tests) is built
# after the data files are in the game folder.
add_dependencies(yp_data yp_dungeon_files)

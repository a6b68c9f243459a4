# The monster tests record every rule draw: the linker routes the game's
# calls of rnd and chance through the recorder in tests/support.
function(_yp_monster_test_wrap)
  if(TARGET test_monsters)
    target_link_options(test_monsters PRIVATE -Wl,--wrap=_Z3rndii -Wl,--wrap=_Z6chancei)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _yp_monster_test_wrap)

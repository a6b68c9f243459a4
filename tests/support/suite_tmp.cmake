# The suite's temporary folder: STEP=make makes DIR fresh before the tests,
# STEP=check after them fails when anything is left in it (naming what), and
# removes it either way.
if(NOT DIR MATCHES "/yurapeko-tests-[0-9a-f]+$")
  message(FATAL_ERROR "not the suite's temporary folder: ${DIR}")
endif()
if(STEP STREQUAL "make")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
  return()
endif()
file(GLOB _left RELATIVE "${DIR}" "${DIR}/*" "${DIR}/.*")
file(REMOVE_RECURSE "${DIR}")
if(_left)
  list(JOIN _left "\n  " _names)
  message(FATAL_ERROR "the tests left in ${DIR}:\n  ${_names}")
endif()
message(STATUS "nothing left in ${DIR}")

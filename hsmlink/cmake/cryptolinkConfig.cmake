include(${CMAKE_CURRENT_LIST_DIR}/cryptolinkTargets.cmake)

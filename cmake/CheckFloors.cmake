# cmake -DROOT=<tree> -P CheckFloors.cmake: fails when a file below
# <tree>/src includes a header of a floor above its own (cmake/Floors.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/Floors.cmake)
if(NOT ROOT)
  message(FATAL_ERROR "CheckFloors.cmake: give the tree to check as -DROOT=<path>")
endif()
kestlund_check_floors(${ROOT})

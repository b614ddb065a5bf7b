# cmake -DADDRESS=<address> [-DALLOW=ON] -P check_base_address.cmake
# Runs the configure-time check of the backend address on its own.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/BaseAddress.cmake)
if(NOT DEFINED ALLOW)
  set(ALLOW OFF)
endif()
ostrevin_check_base_address("${ADDRESS}" "${ALLOW}")
message(STATUS "accepted: ${ADDRESS}")

# cmake -DAPPLE=ON|OFF -P check_hardening_flags.cmake
# The hardening flags for one target platform: an Apple build gets no ELF-only linker
# flag (-z anything, --as-needed, ...: Apple's linker refuses them); a Linux build gets
# full RELRO with immediate binding.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/HardeningFlags.cmake)
ostrevin_hardening_flags(cppflags cxxflags ldflags)
set(all "${cppflags} ${cxxflags} ${ldflags}")
message("APPLE=${APPLE}: ${all}")
if(APPLE)
  if(all MATCHES "-z[ ,]|-z$|relro|--as-needed|--no-undefined|--build-id|-Wl,-O")
    message(FATAL_ERROR "an ELF-only linker flag in an Apple build: ${all}")
  endif()
else()
  if(NOT ldflags MATCHES "-z,relro" OR NOT ldflags MATCHES "-z,now")
    message(FATAL_ERROR "a Linux build without full RELRO: ${ldflags}")
  endif()
endif()
if(NOT cxxflags MATCHES "-fstack-protector-strong" OR NOT cppflags MATCHES "_FORTIFY_SOURCE")
  message(FATAL_ERROR "the compiler's hardening is missing: ${all}")
endif()

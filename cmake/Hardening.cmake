# The flags Debian builds its own packages with (cmake/HardeningFlags.cmake), plus stack
# clash and control-flow protection, which dpkg of Debian 12 does not add yet, where the
# compiler has them; and PIE.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
include(${CMAKE_CURRENT_LIST_DIR}/HardeningFlags.cmake)

ostrevin_hardening_flags(_cppflags _cxxflags _ldflags)

foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "OSTREVIN_HAS${flag}" _has)
  check_cxx_compiler_flag(${flag} ${_has})
  if(${_has} AND NOT _cxxflags MATCHES "${flag}")
    string(APPEND _cxxflags " ${flag}")
  endif()
endforeach()

string(APPEND CMAKE_CXX_FLAGS " ${_cppflags} ${_cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_ldflags}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${_ldflags}")
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()
message(STATUS "Hardened build: ${_cppflags} ${_cxxflags} | ${_ldflags} | PIE")

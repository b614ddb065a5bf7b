# The flags Debian builds its own packages with (dpkg-buildflags, hardening=+all):
# fortify source, strong stack protector, full RELRO with immediate binding, PIE; plus
# stack clash and control-flow protection, which dpkg of Debian 12 does not add yet,
# where the compiler has them. Off the Debian toolchain the same list is used as is.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(_cxxflags "-fstack-protector-strong -Wformat -Werror=format-security")
set(_cppflags "-D_FORTIFY_SOURCE=2")
set(_ldflags "-Wl,-z,relro -Wl,-z,now")
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS)
  foreach(kind CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE _value OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _failed)
    if(NOT _failed)
      string(TOLOWER ${kind} _name)
      set(_${_name} "${_value}")
    endif()
  endforeach()
  # Debian's -O2 would undo the build type's optimisation level, which follows it.
  string(REGEX REPLACE "(^| )-O[0-9s]( |$)" " " _cxxflags "${_cxxflags}")
endif()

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

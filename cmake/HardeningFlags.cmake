# The hardening flags that need no compiler check, by target platform; also used in
# script mode (tests/build_settings/check_hardening_flags.cmake), where APPLE is given.
# Debian's own packages build with dpkg-buildflags (hardening=+all): fortify source,
# strong stack protector, full RELRO with immediate binding. Apple's linker knows no
# RELRO (-z relro, -z now are ELF ideas; its binaries are PIE and bound through their
# own tables), so an Apple build gets no linker flags here and never asks dpkg, which
# a Mac may have from Homebrew.
function(ostrevin_hardening_flags cppflags_var cxxflags_var ldflags_var)
  set(_cxxflags "-fstack-protector-strong -Wformat -Werror=format-security")
  set(_cppflags "-D_FORTIFY_SOURCE=2")
  if(APPLE)
    set(_ldflags "")
  else()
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
  endif()
  set(${cppflags_var} "${_cppflags}" PARENT_SCOPE)
  set(${cxxflags_var} "${_cxxflags}" PARENT_SCOPE)
  set(${ldflags_var} "${_ldflags}" PARENT_SCOPE)
endfunction()

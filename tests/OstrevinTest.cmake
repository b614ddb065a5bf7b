# ostrevin_add_test(<name> <sources...> [KEYRING] [LIBS <libs...>] [WRAPPER <command...>])
# ostrevin_add_test_run(<name> <command...>): one more run of a Qt Test program built
# elsewhere (wrappers before it, arguments after it), through the same verdict.
# KEYRING: the test reaches the real keychain. It runs in a D-Bus session of its own with
# a fresh, unlocked gnome-keyring (scripts/with-test-keyring.sh), also under a plain
# `ctest` on a desktop, so the user's own keyring is never read or written.
# WRAPPER runs the test program (it is appended as the last argument) and brings its own
# bus. Every other test gets a session bus address that leads nowhere: a keychain call
# it should not make fails instead of reaching the user's session.
# A run that passed with a QSKIP exits 77 (tests/support/qtest_verdict.sh), which CTest
# reports as skipped, never as passed.
function(ostrevin_add_test name)
  cmake_parse_arguments(T "KEYRING" "" "LIBS;WRAPPER" ${ARGN})
  qt_add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  if(APPLE)
    # The bundle's parts are built with their installed run paths; a test program lives
    # outside the bundle and finds them by the build tree's.
    set_target_properties(${name} PROPERTIES BUILD_WITH_INSTALL_RPATH OFF)
  endif()
  target_compile_definitions(${name} PRIVATE
    OSTREVIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    OSTREVIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(T_KEYRING)
    set(T_WRAPPER ${PROJECT_SOURCE_DIR}/scripts/with-test-keyring.sh)
    # A bus of its own even inside scripts/test.sh's shared one.
    set(bus "OSTREVIN_IN_TEST_KEYRING=unset:")
  elseif(NOT T_WRAPPER)
    set(bus "DBUS_SESSION_BUS_ADDRESS=set:unix:path=/nonexistent/ostrevin-test-has-no-session-bus")
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/qtest_verdict.sh ${T_WRAPPER}
                                $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material"
    TIMEOUT 400 SKIP_RETURN_CODE 77)
  if(DEFINED bus)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT_MODIFICATION "${bus}")
  endif()
endfunction()

function(ostrevin_add_test_run name)
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/qtest_verdict.sh ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

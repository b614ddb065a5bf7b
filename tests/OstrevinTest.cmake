# ostrevin_add_test(<name> <sources...> [LIBS <libs...>] [WRAPPER <command...>])
# WRAPPER runs the test program (it is appended as the last argument).
function(ostrevin_add_test name)
  cmake_parse_arguments(T "" "" "LIBS;WRAPPER" ${ARGN})
  qt_add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    OSTREVIN_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    OSTREVIN_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_CONTROLS_STYLE=Material" TIMEOUT 400)
endfunction()

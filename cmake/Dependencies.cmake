# Every external package, with why it is needed. A missing one stops the configure
# with one summary instead of a cascade of errors.
set(_missing "")
macro(ostrevin_require pkg why)
  find_package(${pkg} ${ARGN} QUIET)
  if(NOT ${pkg}_FOUND)
    list(APPEND _missing "${pkg} (${why})")
  endif()
endmacro()

ostrevin_require(Qt6 "GUI toolkit: Quick, Controls, Network; D-Bus for one window per session" COMPONENTS Core Gui Qml Quick QuickControls2 Network DBus Test)
ostrevin_require(QCoro6 "coroutines over Qt signals, replies and D-Bus calls" COMPONENTS Core Network DBus)
ostrevin_require(Qt6Keychain "the OS keychain behind the secure store plug-in")
if(NOT APPLE)
  ostrevin_require(Qt6DBus "the secure store asks the Secret Service whether an entry is locked")
endif()
ostrevin_require(nlohmann_json "ordered JSON reader and writer")
ostrevin_require(OpenSSL "HS256 tokens and password hashing in the local backend")

if(_missing)
  string(REPLACE ";" "\n  " _list "${_missing}")
  message(FATAL_ERROR "Missing packages:\n  ${_list}\nRun scripts/install-deps.sh")
endif()


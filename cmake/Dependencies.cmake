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
# On macOS the secure store talks to the Security framework itself.
if(NOT APPLE)
  ostrevin_require(Qt6Keychain "the OS keychain behind the secure store plug-in")
  ostrevin_require(Qt6DBus "the secure store asks the keychain over D-Bus whether an entry is locked")
endif()
ostrevin_require(nlohmann_json "ordered JSON reader and writer")
if(OSTREVIN_BUILD_DEV_BACKEND)
  ostrevin_require(OpenSSL "HS256 tokens and password hashing in the local backend")
endif()

# Qt Quick's private headers: hidden-text inputs get an accessible built on Qt Quick's own.
if(Qt6_FOUND)
  find_file(OSTREVIN_QUICK_ACCESSIBLE_HEADER qaccessiblequickitem_p.h
    PATHS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS}/QtQuick/${Qt6Quick_VERSION}/QtQuick/private"
          # Qt for macOS keeps its headers in its frameworks.
          "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBS}/QtQuick.framework/Headers/${Qt6Quick_VERSION}/QtQuick/private"
    NO_DEFAULT_PATH)
  if(NOT OSTREVIN_QUICK_ACCESSIBLE_HEADER)
    list(APPEND _missing "Qt6 Quick private headers (qt6-declarative-private-dev: the accessible of hidden-text inputs)")
  endif()
endif()

# Qt 6.4 links its OpenGL users with the AGL framework, which newer macOS SDKs no longer
# ship (Qt dropped it later) and nothing calls: the link goes without it.
if(APPLE AND TARGET WrapOpenGL::WrapOpenGL)
  get_target_property(_gl_links WrapOpenGL::WrapOpenGL INTERFACE_LINK_LIBRARIES)
  list(FILTER _gl_links EXCLUDE REGEX "[Aa][Gg][Ll]")
  set_property(TARGET WrapOpenGL::WrapOpenGL PROPERTY INTERFACE_LINK_LIBRARIES "${_gl_links}")
endif()

if(_missing)
  string(REPLACE ";" "\n  " _list "${_missing}")
  message(FATAL_ERROR "Missing packages:\n  ${_list}\nRun scripts/install-deps.sh")
endif()


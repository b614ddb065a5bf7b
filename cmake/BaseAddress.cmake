# The backend address is compiled in, and the sign-in sends the password to it. Over
# plain http the password crosses the network readable by anyone on the path, so http
# is accepted only for this machine (loopback) unless the build opts in.
#   ostrevin_check_base_address(<address> <allow-cleartext>)
# Shared by the top-level CMakeLists.txt and tests/build_settings (cmake -P).

# Whether `host` (as written in an address, IPv6 in brackets) names this machine.
function(_ostrevin_is_loopback host out)
  string(TOLOWER "${host}" host)
  if(host STREQUAL "localhost" OR host MATCHES "\\.localhost$" OR host STREQUAL "[::1]"
     OR host MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(ostrevin_check_base_address address allow)
  if(NOT address MATCHES "^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#]*)")
    message(FATAL_ERROR "OSTREVIN_API_BASE_URL '${address}' is not an absolute http or https address")
  endif()
  string(TOLOWER "${CMAKE_MATCH_1}" scheme)
  set(authority "${CMAKE_MATCH_2}")
  # Drop a user part and the port: only the host decides.
  string(REGEX REPLACE "^.*@" "" authority "${authority}")
  if(authority MATCHES "^(\\[[^]]*\\])")
    set(host "${CMAKE_MATCH_1}")
  else()
    string(REGEX REPLACE ":[0-9]*$" "" host "${authority}")
  endif()
  if(host STREQUAL "")
    message(FATAL_ERROR "OSTREVIN_API_BASE_URL '${address}' names no host")
  endif()
  if(scheme STREQUAL "https")
    return()
  endif()
  if(NOT scheme STREQUAL "http")
    message(FATAL_ERROR "OSTREVIN_API_BASE_URL '${address}': the scheme must be http or https")
  endif()
  _ostrevin_is_loopback("${host}" loopback)
  if(loopback)
    return()
  endif()
  if(allow)
    message(WARNING "OSTREVIN_API_BASE_URL '${address}' is plain http to another machine: passwords and "
                    "tokens cross the network unencrypted (allowed by OSTREVIN_ALLOW_CLEARTEXT_HTTP=ON)")
  else()
    message(FATAL_ERROR "OSTREVIN_API_BASE_URL '${address}' is plain http to another machine: the password "
                        "would cross the network unencrypted. Use https, or configure with "
                        "-DOSTREVIN_ALLOW_CLEARTEXT_HTTP=ON to build it anyway.")
  endif()
endfunction()

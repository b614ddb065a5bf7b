# Sourced: backend_port URL prints the port of the backend address URL that a program was
# built with, when it is plain http on this machine (127.x.x.x, localhost or [::1]).
# Otherwise it says why and returns 1: an end-to-end test signs in with a password at that
# address and stands in for the backend there, which it can do only on this machine.
backend_port() {
  local url="$1"
  if [[ "${url,,}" =~ ^http://(127\.[0-9]+\.[0-9]+\.[0-9]+|localhost|\[::1\])(:([0-9]+))?/?$ ]]; then
    echo "${BASH_REMATCH[3]:-80}"
    return 0
  fi
  echo "FAIL: the program is built for the backend address $url; an end-to-end test signs in with a password" \
    "there and plays the backend, so it runs only on a build for http on this machine" \
    "(-DOSTREVIN_API_BASE_URL=http://127.0.0.1:7015)" >&2
  return 1
}

# port_taken PORT: true when something already listens on 127.0.0.1:PORT.
port_taken() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

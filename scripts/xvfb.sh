# Sourced by the run and test scripts: starts a virtual X display (Xvfb,
# 1280x1024x24) on a free display number (or on :N with
# QUINTEL_XVFB_DISPLAY=N, to keep to numbers of one's own), exports DISPLAY
# and stops the server when the calling script exits.
start_virtual_display() {
  local fdfile
  fdfile=$(mktemp)
  # -noreset: by default the server resets whenever its last client leaves,
  # and a test connecting in that moment loses its connection.
  Xvfb ${QUINTEL_XVFB_DISPLAY:+":$QUINTEL_XVFB_DISPLAY"} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac -noreset 3>"$fdfile" >"${QUINTEL_XVFB_LOG:-/dev/null}" 2>&1 &
  QUINTEL_XVFB_PID=$!
  trap 'kill "$QUINTEL_XVFB_PID" 2>/dev/null; wait "$QUINTEL_XVFB_PID" 2>/dev/null' EXIT
  # No bound but the server's end: a count of sleeps is a wall-clock bound
  # that a busy machine reaches while the server still starts.
  while [ ! -s "$fdfile" ] && kill -0 "$QUINTEL_XVFB_PID" 2>/dev/null; do
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}

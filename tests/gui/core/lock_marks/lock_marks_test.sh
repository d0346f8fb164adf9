#!/bin/sh
# Checks that clang's lock analysis sees every reader of what the engine's
# window thread shares: each use below without globalLock must be refused,
# with globalLock named as the reason, and the same uses under the lock, and
# the queries that need no lock, must pass.
# Usage: lock_marks_test.sh <clang++> <source root>
compiler=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

compile() {  # compile <name> <body of a function of RyEngine* e>
  {
    echo '#include "gui/core/RyEngine.h"'
    echo '#include "gui/core/RySystemState.h"'
    echo "void use(RyEngine* e) { $2; }"
  } >"$work/$1.cpp"
  "$compiler" -std=c++17 -fsyntax-only -Wthread-safety -Werror=thread-safety -I"$root" \
    "$work/$1.cpp" >"$work/$1.log" 2>&1
}

refused() {  # refused <name> <body>: must fail for want of the lock
  if compile "$1" "$2"; then
    echo "FAILED: $1: passes without globalLock: $2"
    status=1
  elif ! grep -q "^$work/$1.cpp:[0-9]*:[0-9]*: error: .*requires holding mutex 'globalLock'" \
      "$work/$1.log"; then
    echo "FAILED: $1: refused for another reason:"
    cat "$work/$1.log"
    status=1
  fi
}

refused current_snapshot 'RyWidget* w = e->currentInput().focusWidget; (void)w'
refused previous_snapshot 'int held = e->previousInput().heldButton; (void)held'
refused pending_input 'int wheel = e->pendingInput().wheel; (void)wheel'
refused ime_result 'bool any = e->imeResultText().isNotEmpty(); (void)any'
refused ime_result_taken 'RyString text = e->takeImeResultText(); (void)text'
refused ime_point 'e->setImePoint(1, 2)'
refused ime_font 'int h = e->imeFontHeight(); (void)h'
refused click_times 'uint8_t b = e->systemState().lastReleasedButton; (void)b'
refused focus_requests 'bool none = e->focusRequests().empty(); (void)none'
refused snapshots_restarted 'e->restartSnapshotsAfterPause()'

# The same under the lock, and what needs none: the atomic key-state bytes,
# and the focus request, which takes the lock itself.
if ! compile held '
  RyFocusRequest request;
  e->requestFocus(request);
  uint8_t key = e->systemState().keyState(0x41); (void)key;
  RyLockGuard hold(globalLock);
  RyWidget* w = e->currentInput().focusWidget; (void)w;
  int held = e->previousInput().heldButton; (void)held;
  int wheel = e->pendingInput().wheel; (void)wheel;
  bool any = e->imeResultText().isNotEmpty(); (void)any;
  RyString text = e->takeImeResultText(); (void)text;
  e->setImePoint(1, 2);
  int h = e->imeFontHeight(); (void)h;
  uint8_t b = e->systemState().lastReleasedButton; (void)b;
  bool none = e->focusRequests().empty(); (void)none;
  e->restartSnapshotsAfterPause()'; then
  echo "FAILED: the uses under the lock are refused:"
  cat "$work/held.log"
  status=1
fi
[ $status -eq 0 ] && echo "every unlocked use refused, every locked one passed"
exit $status

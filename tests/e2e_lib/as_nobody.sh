# Running a program as the user nobody, for the end-to-end tests that try the suite
# with more than one user on the machine. Sourcing it ends the test with 77 (skipped)
# where it cannot run: when not root, or where setpriv cannot change the user.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/as_nobody.sh" "why root is needed"
#   "${as_nobody[@]}" COMMAND...

if [ "$(id -u)" != 0 ]; then
  echo "needs root, $1"
  exit 77
fi
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
if ! "${as_nobody[@]}" true 2>/dev/null; then
  echo "cannot run a program as the user nobody here (setpriv)"
  exit 77
fi

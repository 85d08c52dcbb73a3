# Finds the processes of one test run, so that the test command can tell that its run
# left nothing behind, while other runs on the same machine and a sysop's own tavlix
# stay out of it.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/run_processes.sh"
#   export TAV_TEST_RUN=ID             before starting the run: every process of the
#                                      run inherits it
#   run_processes ID                   prints "PID TEST COMMAND LINE" for each process
#                                      of run ID: one whose environment holds
#                                      TAV_TEST_RUN=ID, or that descends from one (a tmux
#                                      pane started with env -i, say); TEST is the
#                                      TAV_TEST_NAME that ctest gives each test, or "-"
#   run_leftovers ID [SECONDS]         waits up to SECONDS (default 5) for the processes
#                                      of run ID to end by themselves (a watchdog that
#                                      notices its script is gone, wineserver's linger);
#                                      then names those left on stderr, ends them and
#                                      returns 1; returns 0 when none was left
#
# Only bash builtins read /proc: a program started for the search would carry the run's
# environment and find itself.

run_processes() {
  local wanted="TAV_TEST_RUN=$1" dir pid line variable in_run test
  local -A parent_of=() test_of=()
  for dir in /proc/[0-9]*; do
    pid=${dir#/proc/}
    [ "$pid" = "$$" ] || [ "$pid" = "$BASHPID" ] && continue
    { read -r line <"$dir/stat"; } 2>/dev/null || continue
    # The second field, the command name, is in parentheses and may hold spaces.
    line=${line##*) }
    line=${line#* }
    parent_of[$pid]=${line%% *}
    in_run="" test=-
    while IFS= read -r -d '' variable; do
      case $variable in
        "$wanted") in_run=1 ;;
        TAV_TEST_NAME=*) test=${variable#*=} ;;
      esac
    done 2>/dev/null <"$dir/environ"
    [ -z "$in_run" ] || test_of[$pid]=$test
  done
  local ancestor command
  local -a arguments
  for pid in "${!parent_of[@]}"; do
    ancestor=$pid
    while [ -n "$ancestor" ] && [ "$ancestor" -gt 1 ] && [ -z "${test_of[$ancestor]:-}" ]; do
      ancestor=${parent_of[$ancestor]:-}
    done
    [ -n "$ancestor" ] && [ -n "${test_of[$ancestor]:-}" ] || continue
    arguments=()
    { mapfile -d '' -t arguments <"/proc/$pid/cmdline"; } 2>/dev/null || continue
    # A kernel thread or a zombie has no command line; neither can be ended by us.
    [ "${#arguments[@]}" -gt 0 ] || continue
    command="${arguments[*]}"
    printf '%s %s %s\n' "$pid" "${test_of[$ancestor]}" "${command:0:200}"
  done
}

run_leftovers() {
  local run=$1 seconds=${2:-5} left tries
  for tries in $(seq $((seconds * 10))); do
    left=$(run_processes "$run")
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  {
    echo "processes of this test run are still running; ending them:"
    echo "$left"
  } >&2
  # Only the processes just named: their ids came from the run's own environment.
  kill -TERM $(cut -d ' ' -f 1 <<<"$left") 2>/dev/null || true
  sleep 1
  left=$(run_processes "$run")
  [ -z "$left" ] || kill -KILL $(cut -d ' ' -f 1 <<<"$left") 2>/dev/null || true
  return 1
}

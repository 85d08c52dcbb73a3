# Runs a DOS batch file in DOSBox with no display, no sound and no keyboard, for the
# end-to-end tests that share a board directory between DOS and POSIX programs.
#
# Use (bash):
#   source "$TAV_SOURCE/tests/e2e_lib/dosbox.sh"
#   dosbox_run DIR BATCH [SECONDS]
#
# DIR is mounted as drive C: and made current; BATCH (a file name such as TEST.BAT in
# DIR, in 8.3 form) is run with CALL, then DOSBox exits. SECONDS (default 60) bounds
# the whole run: DOSBox gets SIGTERM after it and SIGKILL 5 seconds later (a busy
# batch loop ignores SIGTERM), so a hanging batch fails the test instead of blocking
# it. The status is that of DOSBox (124 or 137 after a timeout); DOS's ERRORLEVEL does
# not come back, so a batch reports its results through files in DIR.
#
# DOSBox caches the directory listing of a mounted drive when it starts: every file a
# batch reads must exist before dosbox_run is called. A file that a POSIX program
# creates during the run is not seen; one that it replaces is seen with its new content
# (create a placeholder first). Names a DOS program creates are upper case.
#
# Needs the Debian package dosbox. Works as root and without an X display
# (SDL_VIDEODRIVER=dummy). DOSBOX_LOG, when set, names a file that receives DOSBox's
# own output; otherwise it is discarded. DOSBOX_OPENS, when set, names a file that
# receives strace's list of the host files DOSBox opened (needs strace): a DOS
# program's open of a file on drive C: is an open of that file here.

# Writes a DOSBox configuration without sound or MIDI to the file $1.
dosbox_write_conf() {
  cat >"$1" <<'CONF'
[sdl]
fullscreen=false
output=surface
autolock=false
waitonerror=false

[dosbox]
machine=svga_s3
memsize=16

[render]
frameskip=0
aspect=false
scaler=none

[cpu]
core=auto
cputype=auto
cycles=max

[mixer]
nosound=true

[midi]
mpu401=none
mididevice=none

[sblaster]
sbtype=none

[gus]
gus=false

[speaker]
pcspeaker=false
tandy=off
disney=false

[joystick]
joysticktype=none

[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled

[dos]
xms=true
ems=true
umb=true
keyboardlayout=none

[ipx]
ipx=false

[autoexec]
CONF
}

# Runs DIR's batch file BATCH in DOSBox; see the top of this file.
dosbox_run() {
  local dir=$1 batch=$2 seconds=${3:-60}
  local home
  home=$(mktemp -d)
  dosbox_write_conf "$home/dosbox.conf"
  local status=0 tracer=()
  [ -z "${DOSBOX_OPENS:-}" ] || tracer=(strace -f -e trace=openat -o "$DOSBOX_OPENS")
  # A private HOME keeps DOSBox from reading or writing the user's own configuration.
  # The subshell keeps bash's "Killed" notice after a timeout out of the test's output.
  (HOME=$home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 5 "$seconds" "${tracer[@]}" dosbox -conf "$home/dosbox.conf" \
    -c "mount c \"$dir\"" -c "c:" -c "call $batch" -c exit \
    </dev/null >"${DOSBOX_LOG:-/dev/null}" 2>&1 || exit $?) 2>/dev/null || status=$?
  rm -rf "$home"
  return "$status"
}

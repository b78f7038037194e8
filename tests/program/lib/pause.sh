# pause SECONDS: waits inside the shell, on a pipe nobody writes to. The
# checks poll many times a second, and a sleep process started for each wait
# costs a loaded machine more than the waiting. Sourced by lib/xvfb.sh,
# lib/lan.sh and lib/online.sh; the pipe's name is gone once it is open.
zax_pause_pipe=$(mktemp -u)
mkfifo "$zax_pause_pipe"
exec {zax_pause_fd}<>"$zax_pause_pipe"
rm -f "$zax_pause_pipe"
pause() { read -rt "$1" -u "$zax_pause_fd" _ || true; }

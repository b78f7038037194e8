# The processes of a check that reads their output from files: member I runs
# as ${pids[I]}, reads commands from the pipe on descriptor ${ins[I]}, is
# called ${names[I]} and prints to $work/outI and $work/errI. Sourced by
# lib/lan.sh and lib/online.sh.
#
#   quit_members       tells every member to quit and waits for each, 30 s at
#                      most before it is killed (a stopped one is continued)
#   show_members N [PATTERN]  the last N lines each member printed (leaving
#                      out those matching PATTERN), and its errors

quit_members() {
  # A member already gone has no reader on its pipe: the write then fails
  # instead of ending the check.
  trap '' PIPE
  for i in "${!pids[@]}"; do
    kill -CONT "${pids[$i]}" 2>/dev/null || true
    echo quit >&"${ins[$i]}" 2>/dev/null || true
  done
  for i in "${!pids[@]}"; do
    for _ in $(seq 300); do kill -0 "${pids[$i]}" 2>/dev/null || break; pause 0.1; done
    kill -9 "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
}

show_members() {
  for i in "${!names[@]}"; do
    echo "--- ${names[$i]}"
    grep -v '^$' "$work/out$i" 2>/dev/null | grep -v -e "${2:-^$}" | tail -n "$1" || true
    grep -v '^ALSA\|^$' "$work/err$i" 2>/dev/null | tail -n 5 || true
  done
}

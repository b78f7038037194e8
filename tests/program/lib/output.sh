# What a check's programs print, read without starting a process. The checks
# poll the output many times a second, and a grep started for each poll (a
# fork for the command substitution, another for grep) cost a loaded
# machine more processor time than the programs under test. Sourced by
# lib/xvfb.sh, lib/lan.sh and lib/online.sh.
#
#   zax_scan PATTERN FILE   sets zax_n to the number of lines of FILE that
#                           match the grep pattern PATTERN (as grep -ac
#                           counts them) and zax_last to the last of them
#                           (empty when none)
#   has_line PATTERN FILE   whether a line of FILE matches
#   zax_forget FILE         drops what was read of FILE: call it before the
#                           file is made anew
#
# Each file is read once, as it grows, into the shell's memory; each pattern
# counts from where it last stopped. The pattern is translated to the
# extended form the shell matches with; one the translation does not know
# (back-references, GNU's \w and kin), and every call from a shell forked
# off the check's own (it would move the check's read offset, which it
# shares), is answered by grep.

declare -gA zax_rd_k=() zax_rd_re=() zax_rd_upto=() zax_rd_n=() zax_rd_last=() zax_line=()
declare -ga zax_rd_fd=() zax_rd_lines=() zax_rd_part=()
zax_rd_pid=$BASHPID
zax_rd_next=0
zax_n=0
zax_last=""

# Sets zax_rd_re[PATTERN] to the extended form of the basic pattern, or to
# a lone "\" when it has no translation here; false in that case.
_zax_ere() {
  local p=$1 out="" c n i=0 len=${#1} start=1 j
  if [ -n "${zax_rd_re[p$p]+set}" ]; then [ "${zax_rd_re[p$p]}" != '\' ]; return; fi
  while [ "$i" -lt "$len" ]; do
    c=${p:i:1}
    i=$((i + 1))
    case $c in
      \\)
        n=${p:i:1}
        i=$((i + 1))
        case $n in
          '|' | '(') out+=$n; start=1; continue ;;
          ')' | '{' | '}' | '+' | '?') out+=$n ;;
          '.' | '[' | ']' | '*' | '^' | '$' | '\' | '/' | '-' | ' ' | ':' | ',' | '=' | '!' | '"' | '#' | '%' | '&' | ';' | '@' | '~' | '_')
            out+="\\$n" ;;
          *) zax_rd_re[p$p]='\'; return 1 ;;
        esac
        ;;
      '[')
        # A bracket expression is the same in both forms: copied to its end
        # (a "]" first, or after "^", is one of its characters).
        j=$i
        [ "${p:j:1}" = '^' ] && j=$((j + 1))
        [ "${p:j:1}" = ']' ] && j=$((j + 1))
        while [ "$j" -lt "$len" ] && [ "${p:j:1}" != ']' ]; do
          if [ "${p:j:2}" = '[:' ] || [ "${p:j:2}" = '[=' ] || [ "${p:j:2}" = '[.' ]; then
            j=$((j + 2))
            while [ "$j" -lt "$len" ] && [ "${p:j:1}" != ']' ]; do j=$((j + 1)); done
          fi
          j=$((j + 1))
        done
        [ "$j" -lt "$len" ] || { zax_rd_re[p$p]='\'; return 1; }
        out+="[${p:i:j-i+1}"
        i=$((j + 1))
        ;;
      '|' | '(' | ')' | '{' | '}' | '+' | '?') out+="\\$c" ;;
      '^')
        if [ "$start" = 1 ]; then out+='^'; continue; fi
        out+='\^'
        ;;
      '$')
        if [ "$i" = "$len" ] || [ "${p:i:2}" = '\)' ] || [ "${p:i:2}" = '\|' ]; then out+='$'; else out+='\$'; fi
        ;;
      '*')
        if [ "$start" = 1 ]; then out+='\*'; else out+='*'; fi
        ;;
      *) out+=$c ;;
    esac
    start=0
  done
  # An empty pattern matches every line.
  zax_rd_re[p$p]=${out:-^}
}

# Reads what file K gained since its last read: whole lines into zax_line,
# an unfinished last one kept aside until the rest of it comes.
_zax_pull() {
  local k=$1 fd=${zax_rd_fd[$1]} n=${zax_rd_lines[$1]} part=${zax_rd_part[$1]} line=""
  while IFS= read -r -u "$fd" line; do
    zax_line[$k,$n]=$part$line
    n=$((n + 1))
    part=""
    line=""
  done
  zax_rd_lines[$k]=$n
  zax_rd_part[$k]=$part$line
}

_zax_grep() {
  zax_n=$(grep -ac -- "$1" "$2" 2>/dev/null || true)
  zax_n=${zax_n:-0}
  zax_last=$(grep -a -- "$1" "$2" 2>/dev/null | tail -n 1 || true)
}

zax_scan() {
  local k fd key i n last re end line
  if [ "$BASHPID" != "$zax_rd_pid" ] || ! _zax_ere "$1"; then
    _zax_grep "$1" "$2"
    return 0
  fi
  k=${zax_rd_k[$2]:-}
  if [ -z "$k" ]; then
    zax_n=0
    zax_last=""
    [ -f "$2" ] || return 0
    exec {fd}<"$2"
    k=$zax_rd_next
    zax_rd_next=$((k + 1))
    zax_rd_k[$2]=$k
    zax_rd_fd[$k]=$fd
    zax_rd_lines[$k]=0
    zax_rd_part[$k]=""
  fi
  _zax_pull "$k"
  re=${zax_rd_re[p$1]}
  key=$k,$1
  i=${zax_rd_upto[$key]:-0}
  n=${zax_rd_n[$key]:-0}
  last=${zax_rd_last[$key]:-}
  end=${zax_rd_lines[$k]}
  while [ "$i" -lt "$end" ]; do
    line=${zax_line[$k,$i]}
    if [[ $line =~ $re ]]; then
      n=$((n + 1))
      last=$line
    fi
    i=$((i + 1))
  done
  zax_rd_upto[$key]=$i
  zax_rd_n[$key]=$n
  zax_rd_last[$key]=$last
  zax_n=$n
  zax_last=$last
  # The unfinished last line counts, as it does for grep.
  line=${zax_rd_part[$k]}
  if [ -n "$line" ] && [[ $line =~ $re ]]; then
    zax_n=$((n + 1))
    zax_last=$line
  fi
}

has_line() { zax_scan "$1" "$2"; [ "$zax_n" -gt 0 ]; }

zax_forget() {
  local k=${zax_rd_k[$1]:-} fd
  [ -n "$k" ] || return 0
  fd=${zax_rd_fd[$k]}
  [ "$BASHPID" != "$zax_rd_pid" ] || exec {fd}<&-
  unset "zax_rd_k[$1]"
}

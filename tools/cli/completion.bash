# bash completion for corvane-qos, installed as share/bash-completion/completions/corvane-qos.
#
# The candidates come from the tool itself (`corvane-qos __complete -- WORD...`, one per line), so
# that completion always offers the commands, options, chips, tables, fields and types of the
# installed build. The tool completed is the one on the command line, so a tool run by its path
# (build/release/tools/cli/corvane-qos) is asked too.

_corvane_qos() {
  local tool=${COMP_WORDS[0]}
  [[ $tool == "~/"* ]] && tool=$HOME/${tool#"~/"}

  # Bash splits words at the characters of COMP_WORDBREAKS as well, so that FIELD=VALUE,
  # --chip=NAME and Corvane::Type arrive in pieces. The pieces that touch each other on the
  # command line are joined back into the words that the tool will be given.
  local -a words=()
  local rest=${COMP_LINE-} trimmed word i
  local use_line=${COMP_LINE+1}
  for ((i = 0; i <= COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -n $use_line ]]; then
      trimmed=${rest#"${rest%%[![:space:]]*}"}
      if [[ $trimmed != "$word"* ]]; then
        use_line=  # the line does not read as the words do: take the words as they are
      elif ((i > 0)) && [[ $trimmed == "$rest" ]]; then
        words[-1]+=$word
        rest=${trimmed:${#word}}
        continue
      else
        rest=${trimmed:${#word}}
      fi
    fi
    words+=("$word")
  done

  # A file only where the tool reads one (whereis --from FILE): bash's own file names, which it
  # offers nowhere else (not after FIELD=, where a value is typed).
  local current=${words[-1]}
  if [[ ${words[-2]-} == --from || $current == --from=* ]]; then
    COMPREPLY=()
    compopt -o default 2>/dev/null
    return 0
  fi

  # Bash replaces only the last piece: each candidate loses what comes before that piece.
  local piece=${COMP_WORDS[COMP_CWORD]}
  local keep=$((${#current} - ${#piece}))
  local -a found=()
  mapfile -t found < <("$tool" __complete -- "${words[@]:1}" 2>/dev/null)
  COMPREPLY=()
  local candidate
  for candidate in "${found[@]}"; do
    COMPREPLY+=("${candidate:keep}")
    # FIELD= and ATTR= go on with the value, without a blank.
    [[ $candidate == *= ]] && compopt -o nospace 2>/dev/null
  done
  return 0
}

complete -F _corvane_qos corvane-qos

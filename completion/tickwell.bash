# Completion of tickwell for bash: its commands, their options and the options' values, and
# the notes' texts for search, remove and change. tickwell works the words out itself
# (tickwell __complete WORD...), the same for every shell; this hands them over and back.
_tickwell() {
  local cur=${COMP_WORDS[COMP_CWORD]} quote="" prefix="" i line
  local -a words=() found=()
  # bash splits "--date=fri" at the '=' (COMP_WORDBREAKS): tickwell gets it whole again,
  # and what bash replaces is what follows the '='.
  for ((i = 1; i <= COMP_CWORD; i++)); do
    local w=${COMP_WORDS[i]}
    if [[ $w == "=" && ${#words[@]} -gt 0 && ${words[-1]} == --* ]]; then
      words[-1]+="="
      [[ $i == "$COMP_CWORD" ]] && cur="" && prefix=${words[-1]}
    elif [[ ${#words[@]} -gt 0 && ${words[-1]} == --*= && $i -gt 1 &&
            ${COMP_WORDS[i - 1]} == "=" ]]; then
      words[-1]+=$w
      [[ $i == "$COMP_CWORD" ]] && prefix=${words[-1]%"$w"}
    else
      words+=("$w")
    fi
  done
  # A text begun with a quote is completed inside it, as typed; else with its blanks escaped.
  if [[ -z $prefix && $cur == [\"\']* ]]; then
    quote=${cur:0:1}
    cur=${cur:1}
  fi
  if [[ -z $prefix ]]; then
    words[-1]=$cur
  fi
  COMPREPLY=()
  while IFS= read -r line; do
    found+=("$line")
  done < <(tickwell __complete "${words[@]}" 2>/dev/null)
  if [[ ${found[0]-} == "::files" ]]; then
    compopt -o filenames 2>/dev/null
    while IFS= read -r line; do
      COMPREPLY+=("$line")
    done < <(compgen -f -- "$cur")
    return 0
  fi
  for line in "${found[@]}"; do
    line=${line#"$prefix"}
    if [[ -n $quote ]]; then
      COMPREPLY+=("$line")
    else
      COMPREPLY+=("$(printf '%q' "$line")")
    fi
  done
  return 0
}
complete -F _tickwell tickwell

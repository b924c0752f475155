# bash completion for skarnhold
#
# The lists below follow `skarnhold --help`; a test fails when they miss a mode or an option it prints.
# A mode with commands of its own gets a line in _skarnhold_commands.

_skarnhold_options="--settings --drives --print-command-line --launch --help --version"
_skarnhold_modes="settings"

# The commands of a mode, or nothing for a mode without any.
_skarnhold_commands() {
    case $1 in
    settings) echo "list get set delete" ;;
    esac
}

# Splits the line before the cursor into `words` as the shell will pass them, quotes and backslashes
# removed; the last word is the one being typed, maybe empty. bash's own COMP_WORDS would also split at
# "=" and ":", which drive maps and --settings=FILE hold.
_skarnhold_words() {
    local line=${COMP_LINE:0:COMP_POINT} word="" quote="" c i started=0
    words=()
    for ((i = 0; i < ${#line}; i++)); do
        c=${line:i:1}
        if [[ -n $quote ]]; then
            if [[ $c == "$quote" ]]; then
                quote=""
            elif [[ $c == \\ && $quote == '"' ]]; then
                ((++i))
                word+=${line:i:1}
            else
                word+=$c
            fi
        elif [[ $c == [\'\"] ]]; then
            quote=$c
            started=1
        elif [[ $c == \\ ]]; then
            ((++i))
            word+=${line:i:1}
            started=1
        elif [[ $c == [[:space:]] ]]; then
            ((started)) && words+=("$word")
            word=""
            started=0
        else
            word+=$c
            started=1
        fi
    done
    words+=("$word")
}

# Offers the lines of $1 that start with the word typed, quoted for the shell. The lines come from the
# settings store, so they are compared as plain text, never expanded as compgen -W would.
_skarnhold_offer() {
    local line
    while IFS= read -r line; do
        [[ -n $line && $line == "$typed"* ]] && COMPREPLY+=("$(printf '%q' "$line")")
    done <<<"$1"
}

_skarnhold() {
    local program=$1 words typed
    COMPREPLY=()
    _skarnhold_words
    local last=$((${#words[@]} - 1))
    typed=${words[last]}
    if [[ ${words[last - 1]} == --settings || $typed == --settings=* ]]; then
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        COMPREPLY=($(compgen -f -- "${typed#--settings=}"))
        return
    fi
    [[ ${words[last - 1]} == --drives || $typed == --drives=* ]] && return # a map such as C:=/srv/q2

    # The options before the mode choose the store the sections and keys come from.
    local i mode="" at=0 store=()
    for ((i = 1; i < last; i++)); do
        case ${words[i]} in
        --settings | --drives) store+=("${words[i]}" "${words[i + 1]}") && ((i++)) ;;
        --settings=* | --drives=*) store+=("${words[i]}") ;;
        -*) ;;
        *)
            mode=${words[i]}
            at=$i
            break
            ;;
        esac
    done

    if [[ -z $mode ]]; then
        if [[ $typed == -* ]]; then
            COMPREPLY=($(compgen -W "$_skarnhold_options" -- "$typed"))
        else
            COMPREPLY=($(compgen -W "$_skarnhold_modes" -- "$typed"))
        fi
        return
    fi
    local operand=$((last - at))
    if ((operand == 1)); then
        COMPREPLY=($(compgen -W "$(_skarnhold_commands "$mode")" -- "$typed"))
        return
    fi
    [[ $mode == settings ]] || return
    # SECTION after list, get, set and delete; KEY after the section of get, set and delete.
    local command=${words[at + 1]}
    if ((operand == 2)); then
        _skarnhold_offer "$("$program" "${store[@]}" settings list 2>/dev/null | cut -f1 | uniq)"
    elif ((operand == 3)) && [[ $command != list ]]; then
        _skarnhold_offer "$("$program" "${store[@]}" settings list "${words[at + 2]}" 2>/dev/null | cut -f1)"
    fi
}
complete -F _skarnhold skarnhold

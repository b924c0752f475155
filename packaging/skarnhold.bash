# bash completion for skarnhold
#
# The lists below follow `skarnhold --help`; a test fails when they miss a mode or an option it prints.
# A mode with commands of its own gets a line in _skarnhold_commands.

_skarnhold_options="--settings --preset --drives --engine --print-command-line --launch --wait --map-drives --force --players --json --dedicated --port --name --help --version"
_skarnhold_modes="settings preset check maps servers join host report"

# The commands of a mode, or nothing for a mode without any.
_skarnhold_commands() {
    case $1 in
    settings) echo "list get set delete" ;;
    preset) echo "list save delete show export import shortcut" ;;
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

# Offers the files whose names start with the word typed, less `$1` (an option's "--name=").
_skarnhold_files() {
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "${typed#"$1"}"))
}

# Runs the program on the store the line names (with _skarnhold's `program` and `store`).
_skarnhold_store() {
    "$program" "${store[@]}" "$@" 2>/dev/null
}

_skarnhold() {
    local program=$1 words typed
    COMPREPLY=()
    _skarnhold_words
    local last=$((${#words[@]} - 1))
    typed=${words[last]}

    # The options before the mode choose the store the sections, keys and presets come from.
    local i mode="" at=0 store=()
    for ((i = 1; i < last; i++)); do
        case ${words[i]} in
        --settings | --drives) store+=("${words[i]}" "${words[i + 1]}") && ((i++)) ;;
        --settings=* | --drives=*) store+=("${words[i]}") ;;
        --preset | --engine) ((i++)) ;;
        -*) ;;
        *)
            mode=${words[i]}
            at=$i
            break
            ;;
        esac
    done

    if [[ -z $mode ]]; then
        case ${words[last - 1]} in
        --settings)
            _skarnhold_files ""
            return
            ;;
        --drives) return ;; # a map such as C:=/srv/q2
        --engine)
            # The engines known by name, or the path of any other.
            _skarnhold_files ""
            COMPREPLY+=($(compgen -W "wine quake2 q2pro" -- "$typed"))
            return
            ;;
        --preset)
            _skarnhold_offer "$(_skarnhold_store preset list)"
            return
            ;;
        esac
        case $typed in
        --settings=*) _skarnhold_files --settings= ;;
        --drives=*) ;;
        --engine=*)
            _skarnhold_files --engine=
            typed=${typed#--engine=}
            COMPREPLY+=($(compgen -W "wine quake2 q2pro" -- "$typed"))
            ;;
        --preset=*)
            typed=${typed#--preset=}
            _skarnhold_offer "$(_skarnhold_store preset list)"
            ;;
        -*) COMPREPLY=($(compgen -W "$_skarnhold_options" -- "$typed")) ;;
        *) COMPREPLY=($(compgen -W "$_skarnhold_modes" -- "$typed")) ;;
        esac
        return
    fi

    # report takes a console log, offered once its name is begun, and --json.
    if [[ $mode == report ]]; then
        if [[ $typed == -* ]]; then
            COMPREPLY=($(compgen -W "--json" -- "$typed"))
        elif [[ -n $typed ]]; then
            _skarnhold_files ""
        fi
        return
    fi
    local operand=$((last - at)) command=${words[at + 1]}
    if ((operand == 1)); then
        COMPREPLY=($(compgen -W "$(_skarnhold_commands "$mode")" -- "$typed"))
        return
    fi
    # The operands: mode:command:position.
    case $mode:$command:$operand in
    settings:*:2) _skarnhold_offer "$(_skarnhold_store settings list | cut -f1 | uniq)" ;;
    settings:list:3) ;;
    settings:*:3) _skarnhold_offer "$(_skarnhold_store settings list "${words[at + 2]}" | cut -f1)" ;;
    preset:import:2 | preset:export:3 | preset:shortcut:3) _skarnhold_files "" ;;
    preset:list:*) ;;
    preset:*:2) _skarnhold_offer "$(_skarnhold_store preset list)" ;;
    esac
}
complete -F _skarnhold skarnhold

# The end-to-end case tables, read and checked the same way on every host;
# sourced by each host's runner (tests/e2e/run.sh, tests/windows/e2e.sh,
# tests/dos/run.sh).
#
# A table (cases.txt) has one case a line, in columns split at blanks:
#
#   name  program  hosts  directory  environment  status  arguments...
#
#   name         the case, the same for both programs where they run it
#                alike; its expected standard output is
#                expected/NAME.PROGRAM.out beside the table, byte for byte,
#                line endings and all, and its standard error the same name
#                ending in .err (none: it is empty)
#   program      us or eu
#   hosts        the hosts whose programs run the case on this table's trees,
#                comma-separated: linux, windows, dosbox, freedos
#   directory    where the run starts, below the trees' root ("." for it)
#   environment  NAME=VALUE settings for the run, comma-separated ("-": none);
#                NAME alone unsets NAME, and \, is a comma inside a value
#   status       the exit status
#   arguments    the rest of the line, split at blanks: {root} stands for the
#                trees' root as the host names it, {dos} as DOS does, where
#                the runner gives them
#
# Empty lines and lines starting with '#' are comments. A run may print at
# most output_cap bytes and take at most case_seconds. The runner sets `work` (a scratch directory), and may
# set tree_root and tree_dos_root for the two placeholders.

output_cap=$((4 << 20))
case_seconds=60
tree_root=
tree_dos_root=
update=false
cases_run=0
cases_failed=0

# Reads the arguments of a host's runner, BUILD [--linux LINUX_BUILD]
# [--update], after the runner's NAME: sets host_build and linux_build (empty
# without --linux) to absolute paths, and update.
read_runner_arguments() {
    local name=$1
    shift
    [ $# -ge 1 ] || { echo "usage: $name BUILD [--linux LINUX_BUILD] [--update]" >&2; exit 2; }
    host_build=$(cd "$1" && pwd) || exit 2
    shift
    linux_build=
    while [ $# -gt 0 ]; do
        case $1 in
        --linux) linux_build=$(cd "$2" && pwd) || exit 2; shift 2 ;;
        --update) update=true; shift ;;
        *) echo "$name: unknown argument $1" >&2; exit 2 ;;
        esac
    done
}

# Reads the next case from standard input into the case_ variables that
# parse_case sets; returns false at the end of the table.
read_case() {
    local line
    while IFS= read -r line; do
        case $line in '' | '#'*) continue ;; esac
        parse_case "$line"
        return 0
    done
    return 1
}

# Reads one row of a table into case_name, case_program, case_hosts,
# case_directory, case_environment (an array), case_env_arguments (the same
# as arguments of env), case_status and case_arguments (an array).
parse_case() {
    local line=$1 environment arguments setting
    read -r case_name case_program case_hosts case_directory environment case_status arguments <<<"$line"
    if [ -z "$case_status" ] || ! [[ $case_status =~ ^[0-9]+$ ]]; then
        echo "table: a case needs six columns and a numeric status: $line" >&2
        exit 2
    fi
    case_environment=()
    # Without -r, read keeps an escaped comma in its field.
    # shellcheck disable=SC2162
    [ "$environment" = - ] || IFS=, read -a case_environment <<<"$environment"
    case_env_arguments=()
    for setting in ${case_environment[@]+"${case_environment[@]}"}; do
        if [[ $setting == *=* ]]; then case_env_arguments+=("$setting"); else case_env_arguments+=(-u "$setting"); fi
    done
    arguments=${arguments//\{root\}/$tree_root}
    arguments=${arguments//\{dos\}/$tree_dos_root}
    read -r -a case_arguments <<<"$arguments"
    problems=()
}

# Whether the case is run by HOST.
case_runs_on() {
    [[ ,$case_hosts, == *,$1,* ]]
}

# Runs COMMAND in DIRECTORY with no input, in the case's environment, its
# standard output into OUT and its standard error into ERR, each cut after
# output_cap bytes, and stops it after case_seconds; sets run_status. A cut
# or a stop is a problem of the case: a fault in the program can neither
# fill the disk nor hold the run.
run_bounded() {
    local directory=$1 out=$2 err=$3 status_file=$work/run-status
    shift 3
    rm -f "$status_file"
    { { (cd "$directory" &&
        exec timeout -k 5 "$case_seconds" env ${case_env_arguments[@]+"${case_env_arguments[@]}"} "$@" </dev/null) &&
        echo 0 >"$status_file" || echo $? >"$status_file"; } 2>&1 >&3 3>&- |
        head -c $((output_cap + 1)) >"$err"; } 3>&1 | head -c $((output_cap + 1)) >"$out"
    run_status=$(cat "$status_file")
    case $run_status in
    124 | 137) problems+=("stopped after $case_seconds s") ;;
    esac
    [ "$(stat -c %s "$out")" -le "$output_cap" ] || problems+=("printed more than $output_cap bytes")
    [ "$(stat -c %s "$err")" -le "$output_cap" ] || problems+=("wrote more than $output_cap bytes on standard error")
}

# Checks a run (or rewrites the expected files with --update): the status,
# OUT against EXPECTED (expected/NAME.PROGRAM.out) byte for byte, and ERR
# against expected/NAME.PROGRAM.err where the case has one, or else that it
# is empty.
check_run() {
    local out=$1 err=$2 expected=$3
    local expected_err=${expected%.out}.err
    [ "$run_status" -eq "$case_status" ] || problems+=("exit status $run_status, not $case_status")
    if $update; then
        cp "$out" "$expected"
        if [ -s "$err" ]; then cp "$err" "$expected_err"; else rm -f "$expected_err"; fi
        return
    fi
    compare_file "$expected" "$out"
    if [ -f "$expected_err" ]; then
        compare_file "$expected_err" "$err"
    elif [ -s "$err" ]; then
        problems+=("wrote to standard error: $(head -c 200 "$err")")
    fi
}

# Adds a problem unless ACTUAL holds the bytes of EXPECTED.
compare_file() {
    local expected=$1 actual=$2
    if [ ! -f "$expected" ]; then
        problems+=("no expected file $expected")
    elif ! cmp -s "$actual" "$expected"; then
        problems+=("differs from $expected:
$(diff <(sed -n l "$expected") <(sed -n l "$actual") | head -40 || true)")
    fi
}

# Whether every line feed in FILE comes after a carriage return, as DOS and
# Windows text ends its lines.
lines_end_in_crlf() {
    local lines crlfs
    lines=$(tr -cd '\n' <"$1" | wc -c)
    crlfs=$(grep -c $'\r$' "$1" || true)
    [ "$lines" -eq "$crlfs" ]
}

# Prints the case's result and counts it; NAME defaults to the case's name
# and program.
finish_case() {
    local name=${1:-$case_name ($case_program)}
    cases_run=$((cases_run + 1))
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok    $name"
    else
        cases_failed=$((cases_failed + 1))
        echo "FAIL  $name"
        printf '      %s\n' "${problems[@]}"
    fi
}

# The last line, and the status of the whole run: a table that ran no case
# fails too.
finish_table() {
    $update && echo "expected files rewritten; a status that changed is the table's to fix by hand"
    echo "$((cases_run - cases_failed)) passed, $cases_failed failed"
    [ "$cases_failed" -eq 0 ] && [ "$cases_run" -gt 0 ]
}

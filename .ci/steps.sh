# The start that .ci/dos.sh and .ci/windows.sh share, sourced from the
# sources' root: the job count, the Linux build to compare with, and the
# timing of each step.
#
#   ci_start DEFAULT_LINUX_BUILD "$@"
#
# sets jobs, linux_build (DEFAULT_LINUX_BUILD, or the DIR of
# --linux-build DIR) and linux_built (whether DIR was given, made already);
# took NAME then records how long the step since the last call took, and
# timings holds those lines.
export DEBIAN_FRONTEND=noninteractive

ci_start() {
    jobs=$(nproc)
    linux_build=$1
    linux_built=false
    if [ "${2:-}" = --linux-build ]; then
        linux_build=$3
        linux_built=true
    fi
    started=$SECONDS
    mark=$SECONDS
    timings=()
}

took() {
    timings+=("$(printf '%-26s %4d s' "$1" $((SECONDS - mark)))")
    mark=$SECONDS
}

# Shared by scripts/run.sh and scripts/test.sh: install what is missing,
# generate the locales the tests use, configure and build into build/.
# Everything here may run again at any time and does only what is missing.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${ROOT}/build"
JOBS="$(nproc 2>/dev/null || echo 2)"

say() { printf '==> %s\n' "$*"; }

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This step needs root rights and sudo is not installed: $*" >&2
        exit 1
    fi
}

install_packages() {
    local wanted missing=()
    while read -r wanted; do
        case "${wanted}" in '' | '#'*) continue ;; esac
        if ! dpkg-query -W -f='${Status}' "${wanted}" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("${wanted}")
        fi
    done <"${ROOT}/scripts/packages.txt"
    if [ "${#missing[@]}" -eq 0 ]; then
        say "All packages are installed"
        return
    fi
    say "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# C library locales of the languages the tests switch to.
ensure_locales() {
    local name
    for name in de_DE en_US; do
        if ! locale -a 2>/dev/null | grep -qix "${name}.utf-\?8"; then
            say "Generating the ${name}.UTF-8 locale"
            as_root localedef -i "${name}" -f UTF-8 "${name}.UTF-8"
        fi
    done
}

# The build's kind: a first configuration is a Release build; later ones keep
# what the build directory has unless SANITIZE is set. SANITIZE=ON makes a
# Debug build with AddressSanitizer and UndefinedBehaviorSanitizer (the
# quickest to compile, with the clearest reports), SANITIZE=OFF a plain
# Release build again.
configure() {
    local kind=()
    case "${SANITIZE:-}" in
    ON) kind=(-DCMAKE_BUILD_TYPE=Debug -DPANDREL_SANITIZE=ON) ;;
    OFF) kind=(-DCMAKE_BUILD_TYPE=Release -DPANDREL_SANITIZE=OFF) ;;
    *) [ -f "${BUILD_DIR}/CMakeCache.txt" ] || kind=(-DCMAKE_BUILD_TYPE=Release) ;;
    esac
    say "Configuring ${BUILD_DIR}${SANITIZE:+ (sanitizers ${SANITIZE})}"
    cmake -S "${ROOT}" -B "${BUILD_DIR}" "${kind[@]}" -DPANDREL_BUILD_TESTS=ON \
        -DPANDREL_BUILD_BENCH=OFF >/dev/null
}

# build [target...]: everything when no target is given.
build() {
    configure
    local targets=()
    local t
    for t in "$@"; do targets+=(--target "${t}"); done
    say "Building with ${JOBS} jobs"
    cmake --build "${BUILD_DIR}" -j "${JOBS}" "${targets[@]}"
}

# Whether the sources define an executable (the sandbox launcher may not
# exist yet).
has_program() {
    grep -rqs --include=CMakeLists.txt "add_executable($1[ )]" "${ROOT}"
}

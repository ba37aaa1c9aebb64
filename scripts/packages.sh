# Sourced by scripts/run and scripts/test: installs the Debian packages
# that are missing, as root or through sudo.

# What building and running the viewer needs.
VIEWER_PACKAGES="cmake make g++ libglut-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri libx11-dev"
# What the tests need besides: a private X server, screenshots, XTest input
# (and its library, for our pointer),
# the GL tracer, GoogleTest, Python for the end-to-end tests, a window
# manager and its remote control, a real Spaceball daemon, groff for the
# manual page, a Wayland compositor with Xwayland, the menu's launcher
# (gio) and a terminal, and the validators of the menu's files.
TEST_PACKAGES="xvfb x11-apps x11-utils xdotool libxtst-dev imagemagick apitrace apitrace-tracers
  libgtest-dev python3 openbox wmctrl spacenavd groff-base weston xwayland
  libglib2.0-bin xterm desktop-file-utils appstream"
# What making and checking the Debian package needs (dpkg-shlibdeps reads
# the program with file; hardening-check is in devscripts), and the format
# check.
PACKAGE_PACKAGES="dpkg-dev file lintian devscripts clang-format"
# What scripts/fuzz needs: AFL++, the compiler it instruments with, and
# that compiler's sanitizer runtime (only a Recommends of clang).
FUZZ_PACKAGES="afl++ clang libclang-rt-14-dev"
# What scripts/windows needs besides the tests' packages: the cross
# compiler, Wine to run its program, and dpkg-source (with xz) to unpack
# freeglut's source package.
WINDOWS_PACKAGES="mingw-w64 wine64 dpkg-dev xz-utils"

install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            as_root=(sudo)
        else
            echo "vessora: these Debian packages are missing: ${missing[*]}" >&2
            echo "vessora: install them as root (apt-get install ${missing[*]}), then run this again." >&2
            exit 1
        fi
    fi
    echo "Installing ${missing[*]}"
    # Another apt or dpkg at work holds the lock: wait for it.
    local apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
    "${apt[@]}" update -qq
    "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Configures the project into build directory DIR with the cmake options
# that follow, and builds it (or the targets that --target names).
build() {
    local dir=$1 options=() targets=()
    shift
    while [ $# -gt 0 ]; do
        if [ "$1" = --target ]; then
            targets+=(--target "$2")
            shift 2
        else
            options+=("$1")
            shift
        fi
    done
    cmake -S . -B "$dir" "${options[@]}"
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}

build_release() {
    build build/release -DCMAKE_BUILD_TYPE=Release
}

# The tests' mouse (an XTest client), for what drags the viewer outside
# the suite: the Windows check, the benchmarks and the soak.
build_pointer() {
    build build/test -DVESSORA_TESTS=ON -DVESSORA_WERROR=ON --target pointer
    export POINTER=$PWD/build/test/tests/pointer
}

# shellcheck shell=bash
# The scripts' library, sourced by every script here (each of which sets
# -euo pipefail itself, so this file sets no shell options of its own): how
# they install what is missing (as root, or through sudo), build, refuse
# what root must not do, check numbers from the environment, and build and
# compare the Debian packages; with the package lists of packages.sh.
# Each function checks the status of every step it takes and returns the
# first failure's, since a caller that checks the function's own status
# (f || ...) turns set -e off inside it.
. scripts/packages.sh || return

# Runs the command that follows as root: itself where this is root, else
# through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        sudo "$@"
    fi
}

# Installs the Debian packages given that are missing, as root (through
# sudo where this is a user), saying so, and how many packages apt will
# download, how many MB and about how long that takes; then apt's own
# progress, a line a package fetched, unpacked or set up.  All that apt
# says goes to build/apt.log too, whose end is shown if the install fails.
# A user who may not run apt-get through sudo is told in one line what to
# install, and how.
install_missing() {
    local missing=() package installed
    # The packages wholly installed, asked of dpkg once for all (it names
    # those it does not know on its standard error, and fails).
    installed=$'\n'$(dpkg-query -W -f='${Package}\t${Status}\n' "$@" 2>/dev/null |
        sed -n 's/\tinstall ok installed$//p')$'\n' || true
    for package in "$@"; do
        # An npm that works stands for Debian's: Node.js's own packages
        # bundle one, and conflict with Debian's.
        [ "$package" = npm ] && npm --version >/dev/null 2>&1 && continue
        [[ $installed == *$'\n'"$package"$'\n'* ]] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300)
    if [ "$(id -u)" -ne 0 ] && ! { command -v sudo >/dev/null 2>&1 && sudo -l "${apt[@]}" >/dev/null 2>&1; }; then
        echo "vessora: these Debian packages are missing, and only root may install them:" \
            "run 'apt-get install ${missing[*]}' as root, then $0 again" >&2
        return 1
    fi
    local log=build/apt.log
    mkdir -p build || return
    echo "Installing ${missing[*]} (apt's log: $log)"
    # One install of this clone's at a time (CI runs scripts side by side),
    # so that the log shown is this one's: apt takes turns all the same.
    if ! (
        flock 9 || exit
        apt_waiting as_root "${apt[@]}" update -qq >"$log" 2>&1 || { tail -n 20 "$log" >&2; exit 1; }
        said_what_apt_downloads "${missing[@]}"
        # apt's own progress, a line a package, as it goes.
        apt_waiting as_root "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}" 2>&1 |
            tee -a "$log" | grep --line-buffered -E '^(Get:|Unpacking |Setting up )'
        [ "${PIPESTATUS[0]}" -eq 0 ] || { tail -n 20 "$log" >&2; exit 1; }
    ) 9>>"$log.lock"; then
        echo "vessora: the install of ${missing[*]} failed (apt's log: $log)" >&2
        return 1
    fi
}

# Says how many packages apt will download to install the packages given,
# how many MB, and about how long that takes (at 2 MB/s, a home's line;
# less on a fast one), as apt plans it.
said_what_apt_downloads() {
    local planned
    planned=$(as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --print-uris --no-install-recommends \
        "$@" 2>/dev/null | awk '$1 ~ /^\047/ { count++; bytes += $3 } END { printf "%d %d", count, bytes / 1048576 }') ||
        return 0
    read -r count megabytes <<<"$planned" || return 0
    [ "${count:-0}" -gt 0 ] || return 0
    echo "apt downloads $count packages, $megabytes MB: about $((megabytes / 120 + 1)) min at 2 MB/s"
}

# Installs the driver of the web page's tests' browsers and the checker it
# runs in the page (tests/web's package.json pins them: puppeteer-core,
# which downloads no browser, and axe-core) from npm, where it is not
# there yet or its lock has changed since; what npm says goes to
# build/npm.log.  A Node.js older than the driver's lock asks for is named,
# with the version it needs.
install_web_driver() {
    local folder=tests/web needed have
    [ "$folder/node_modules/.package-lock.json" -nt "$folder/package-lock.json" ] && return 0
    needed=$(node -p "require('./$folder/package-lock.json').packages['node_modules/puppeteer-core'].engines.node" \
        2>/dev/null | tr -dc 0-9.) || needed=
    needed=${needed%%.*}
    have=$(node -p 'process.versions.node' 2>/dev/null) || have=
    have=${have%%.*}
    if [[ ! $needed =~ ^[0-9]{1,3}$ || ! $have =~ ^[0-9]{1,3}$ ]]; then
        echo "vessora: node cannot say its version or the one the web page's tests' driver needs" >&2
        return 1
    fi
    if [ "$have" -lt "$needed" ]; then
        echo "vessora: the web page's tests' driver needs Node.js $needed or later; this one is $have" >&2
        return 1
    fi
    mkdir -p build || return
    local count
    count=$(node -p "Object.keys(require('./$folder/package-lock.json').packages).length - 1") || return
    # What they come to, measured (2027-01-05: 83 packages, 8 MB in npm's cache).
    echo "Installing the web page's tests' driver from npm: $count packages, about 8 MB to download," \
        "seconds on a fast line (npm's log: build/npm.log)"
    # Node trusts the authorities it was built with; the system's too.
    local authorities=/etc/ssl/certs/ca-certificates.crt
    [ -f "$authorities" ] || authorities=
    # npm's own line for each package it fetches, counted as it comes;
    # npm's status is the install's, whatever the shell's options.
    if NODE_EXTRA_CA_CERTS=$authorities npm ci --prefix "$folder" --ignore-scripts --no-audit --no-fund \
        --loglevel http 2>&1 | tee build/npm.log |
        awk -v count="$count" '/ fetch GET .*\.tgz/ { sub(/.*\/-\//, ""); sub(/\.tgz.*/, "")
                                                  printf "npm: %d of %d: %s\n", ++n, count, $0; fflush() }'
        [ "${PIPESTATUS[0]}" -ne 0 ]; then
        tail -n 20 build/npm.log >&2
        echo "vessora: npm could not install the driver (npm's log: build/npm.log)" >&2
        return 1
    fi
    # As root, npm gives what it unpacks the owners that its archives name
    # (often a user's 1000), who could then change what root runs: root's.
    if [ "$(id -u)" -eq 0 ] && [ -d "$folder/node_modules" ]; then
        chown -R --no-dereference 0:0 "$folder/node_modules" || return
    fi
}

# Runs the apt-get command given (its standard input closed), what it
# says shown as it says it.  It waits for another apt or dpkg at work on
# dpkg's lock (DPkg::Lock::Timeout), but fails at once while another apt
# holds the package lists' lock (an update) or the package cache's (an
# install), so it is tried again, its complaint unshown, until
# APT_LOCK_SECONDS (default 600) have passed.
apt_waiting() {
    local seconds deadline said status
    seconds=$(whole_number APT_LOCK_SECONDS "${APT_LOCK_SECONDS:-600}" 0) || return
    deadline=$((SECONDS + seconds))
    said=$(mktemp) || return
    while :; do
        "$@" </dev/null 2>&1 | tee "$said" | grep --line-buffered -v "Could not get lock"
        status=${PIPESTATUS[0]}
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$said"; then
            rm -f "$said"
            [ "$status" -eq 0 ]
            return
        fi
        if [ $SECONDS -ge $deadline ]; then
            grep "Could not get lock" "$said" >&2
            rm -f "$said"
            echo "vessora: another apt held a lock that apt needs for $seconds s; try again when it is done" >&2
            return 1
        fi
        sleep 1
    done
}

# Prints VALUE, the setting NAME, once it is shown to be a whole number
# (digits alone, six at most) from LEAST to MOST (default 999999);
# otherwise says so,
# naming the setting, and fails.  No value from the environment reaches
# shell arithmetic or a command line before it has passed here.
whole_number() {
    local name=$1 value=$2 least=$3 most=${4:-999999}
    if [[ ! $value =~ ^[0-9]{1,6}$ ]] || [ "$((10#$value))" -lt "$least" ] || [ "$((10#$value))" -gt "$most" ]; then
        printf 'vessora: %s must be a whole number from %s to %s, not %q\n' "$name" "$least" "$most" "$value" >&2
        return 1
    fi
    echo "$((10#$value))"
}

# The mark that scripts/fresh puts in a root it has made for one run: root's
# own file, holding the token that it hands that run's command as
# VESSORA_THROWAWAY_ROOT.  A user cannot make such a file, and a variable
# alone proves nothing.
THROWAWAY_MARK=/run/vessora-throwaway-root

# Whether this is a root that scripts/fresh made for this run alone, where
# a step may install packages and change users: the mark is a file of
# root's (not a link, writable by root alone) holding the token that
# VESSORA_THROWAWAY_ROOT gives.
made_for_this_run() {
    local token=${VESSORA_THROWAWAY_ROOT:-} mark=$THROWAWAY_MARK
    [ "$throwaway_machine" = yes ] && return 0
    [[ $token =~ ^[0-9a-f]{32}$ ]] || return 1
    [ -f "$mark" ] && [ ! -L "$mark" ] || return 1
    [[ $(stat -c %u:%A "$mark") == 0:-????-??-? ]] || return 1
    [ "$(cat "$mark")" = "$token" ]
}

# Called first by a step that installs packages or changes users, with the
# words that say it is skipped and why: where this root was not made for
# the run, it says so and ends the script, with status 0, or in the
# project's own CI (.ci/run sets VESSORA_CI), where no step may be skipped,
# with status 1.  Any other CI (CI set) skips it as a person's machine does:
# a variable may make a run stricter, never grant it these steps.
only_in_a_root_made_for_the_run() {
    made_for_this_run && return 0
    echo "$1, so it runs only in a root made for the run (scripts/fresh, as CI runs it," \
        "or scripts/test --throwaway-machine)"
    if [ -n "${VESSORA_CI:-}" ]; then
        echo "vessora: in the project's CI no step may be skipped" >&2
        exit 1
    fi
    exit 0
}

# Set by a script's own --throwaway-machine alone (scripts/test,
# scripts/debian): the person running it says that this machine is one
# that its steps may install packages on and change users of.  Never taken
# from the environment.
throwaway_machine=

# Says so when a filesystem that holds one of the folders given is (all but)
# full, naming it: a step that failed for want of space often says only
# that a download or a write failed.
say_if_full() {
    local folder free target
    for folder in "$@"; do
        [ -d "$folder" ] || continue
        read -r free target < <(df --output=avail,target "$folder" 2>/dev/null | tail -n 1) || continue
        if [[ $free =~ ^[0-9]+$ ]] && [ "$free" -lt 65536 ]; then
            echo "vessora: no space left on the device: $target (which holds $folder) has only $((free / 1024)) MB free" >&2
        fi
    done
    return 0
}

# Whether the folder given is root's alone: not a link, owned by root, and
# writable by nobody else (by its group only where that is root's, by all
# only where it is sticky, as /tmp is).  Says why not, and fails, if not.
roots_alone() {
    local folder=$1 owner mode group
    if [ -L "$folder" ] || [ ! -d "$folder" ]; then
        echo "vessora: $folder is not a folder but a link or a file" >&2
        return 1
    fi
    read -r owner group mode < <(stat -c '%u %g %a' "$folder") || return
    if [ "$owner" != 0 ] || { [ $((8#$mode & 020)) -ne 0 ] && [ "$group" != 0 ]; } ||
        { [ $((8#$mode & 002)) -ne 0 ] && [ $((8#$mode & 01000)) -eq 0 ]; }; then
        echo "vessora: $folder is not root's alone (owner $(stat -c %U "$folder"), mode $mode)" >&2
        return 1
    fi
}

# Whether root may work in the clone here: the clone and every folder
# above it are root's alone, and so is everything in it, build/ and .git
# included, by the same rule (a user's link in build/ would have root's
# steps write where that user points, a user's hook run as root).  Left
# out are the folders of root's alone that hold others' files by design,
# which no step but their maker's enters: the roots that scripts/fresh
# makes in build/ (a run's root holds its user's home) and their apt's
# lists (build/apt-lists, where apt gives folders to its own user).
# Git's object files are left out too: a local clone shares them with the
# repository it came from, as hard links that keep their owner, and no
# step writes to one (git adds objects beside them, by rename).  Says what
# is not, and fails.
roots_clone() {
    local folder found
    folder=$(pwd -P) || return
    while :; do
        roots_alone "$folder" || return
        [ "$folder" = / ] && break
        folder=$(dirname "$folder")
    done
    found=$(find . \( -path './build/fresh.*' -o -path ./build/apt-lists \) \
        -type d -uid 0 ! -perm /022 -prune -o -path './.git/objects/*' -type f -o \
        \( ! -uid 0 -o ! -type l \( -perm -g+w ! -gid 0 -o -perm -o+w ! -perm -1000 \) \) \
        -printf '%p (owner %u, mode %m)\n' -quit) ||
        return
    [ -z "$found" ] && return 0
    echo "vessora: ${found#./} is not root's alone" >&2
    return 1
}

# Called first by every script that builds: a clone that a user owns is
# built by that user.  Run as root (through sudo, say), a script would
# leave root's files in its build/, which the user could then neither
# rebuild nor remove; and in a clone where anything is another's, root
# would write and run what that one chose.
refuse_root_in_users_clone() {
    local owner
    [ "$(id -u)" -eq 0 ] || return 0
    if [ "$(stat -c %u .)" -ne 0 ]; then
        owner=$(stat -c %U .)
        echo "vessora: this clone belongs to $owner: run $0 as $owner, not as root" \
            "(it calls sudo for apt-get alone)" >&2
        exit 1
    fi
    roots_clone || {
        echo "vessora: run $0 as root only in a clone that root owns, in folders that only root can change:" \
            "remove what is another's (or give it to root), and run it again" >&2
        exit 1
    }
}

# Configures the project into build directory DIR with the cmake options
# that follow, and builds it (or the targets that --target names).  One
# build of DIR at a time: another script or ctest run building it (a
# second scripts/run, say) waits for this one, which it would otherwise
# break (the suite's build fixture takes the same lock).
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
    mkdir -p "$dir" || return
    (
        flock 9 || exit
        # A misspelt option is a variable that nothing reads, which cmake
        # only warns about: it would build something other than asked.
        said=$(cmake -S . -B "$dir" "${options[@]}" 2>&1) || { echo "$said" >&2; exit 1; }
        echo "$said" || exit
        if [[ $said == *"Manually-specified variables were not used by the project"* ]]; then
            echo "vessora: cmake was given options that the project does not have (above)" >&2
            exit 1
        fi
        cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
    ) 9>"$dir/.build.lock"
}

# The Debian mirror of this machine's own apt sources (deb822 or one-line
# form) for the suite given (the release's own unless given), for roots
# made from it.
# shellcheck disable=SC2120 # scripts/fresh names the security suite
mirror() {
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v release="${1:-$DEBIAN_RELEASE}" '
        function stanza_end() { if (deb && suite && uri != "") { print uri; deb = 0 } deb = suite = 0; uri = "" }
        /^[ \t]*$/ { stanza_end() }
        $1 == "Types:"  { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
        $1 == "Suites:" { for (i = 2; i <= NF; i++) if ($i == release) suite = 1 }
        $1 == "URIs:"   { uri = $2 }
        END { stanza_end() }'
    awk -v release="${1:-$DEBIAN_RELEASE}" '$1 == "deb" { sub(/\[[^]]*\]/, ""); if ($3 == release) print $2 }' \
        /etc/apt/sources.list 2>/dev/null || true
}

# A copy of this tree as it stands, committed or not (the files git tracks
# or would), in the new folder DIR: no build, nothing git ignores.
copy_of_the_tree() {
    mkdir -p "$1" || return
    git ls-files -z --cached --others --exclude-standard >"$1.files" || return
    tar --null --ignore-failed-read -T "$1.files" -cf "$1.tar" 2>/dev/null || return
    tar -xf "$1.tar" -C "$1" || return
    rm -f "$1.files" "$1.tar"
}

# Builds the Debian packages from a copy of this tree in DIR (default
# build/deb), where dpkg-buildpackage leaves them beside the copy; with
# -b, the binary packages alone.
build_package() {
    local dir=${1:-build/deb}
    shift || true
    rm -rf "$dir" || return
    copy_of_the_tree "$dir/vessora" || return
    (cd "$dir/vessora" && dpkg-buildpackage -us -uc "$@")
}

# Builds a copy of this tree twice with reprotest, which varies the second
# build as it varies what Debian checks: its path, time, time zone,
# locale, umask, home, environment, number of CPUs, kernel's name and
# address layout; and fails, showing how they differ (diffoscope), unless
# what each made is the same to the byte.  Left as they are: the user (it
# needs a second one, with sudo), the order of a folder's files (FUSE) and
# the host's name (namespaces), which a container does not give.  The
# first build's artifacts stay in DIR/made/control, each at its path from
# the copy's root, which is source-root there.
# Usage: built_reproducibly DIR COMMAND PATTERN (the build's command, run
# in the copy's root, and its artifacts' shell pattern, from there)
built_reproducibly() {
    local dir=$1 cpus
    rm -rf "$dir" || return
    copy_of_the_tree "$dir/source" || return
    mkdir -p "$dir/tmp" || return
    # The first on half the cores, the second on more.
    cpus=$(( ($(nproc) + 1) / 2 ))
    TMPDIR=$PWD/$dir/tmp reprotest --verbosity 0 --min-cpus "$cpus" \
        --variations=+all,-user_group,-fileordering,-domain_host --store-dir "$dir/made" -c "$2" "$dir/source" "$3" \
        -- null || return
    rm -rf "$dir/tmp"
}

# Builds the source package in DIR again, as Debian's build daemons do: in
# a clean chroot of Debian 12 (mmdebstrap's buildd variant, from this
# machine's mirror) with sbuild in its unshare mode, into DIR-chroot; a
# Build-Depends missing from debian/control fails it.  The building user
# is given a range of subordinate ids for it, so this is for a root made
# for the run alone (as root, or through sudo).
build_in_chroot() {
    local dir=$1 user
    user=$(id -un) || return
    as_root usermod --add-subuids 100000-165535 --add-subgids 100000-165535 "$user" || return
    rm -rf "$dir-chroot" || return
    mkdir -p "$dir-chroot" || return
    # Each chroot made from it goes when its build or test ends: its dpkg
    # need not make what it unpacks safe against a power cut.
    mmdebstrap --quiet --variant=buildd --mode=unshare --dpkgopt=force-unsafe-io "$DEBIAN_RELEASE" \
        "$dir-chroot/$DEBIAN_RELEASE.tar.zst" \
        "$(mirror | head -n 1)" ||
        return
    sbuild --chroot-mode=unshare --chroot="$PWD/$dir-chroot/$DEBIAN_RELEASE.tar.zst" --dist="$DEBIAN_RELEASE" --arch-any \
        --no-arch-all --no-source --no-run-lintian --no-run-piuparts --no-run-autopkgtest --nolog \
        --build-dir="$PWD/$dir-chroot" "$dir"/vessora_*.dsc
}

# Fails, showing how they differ (diffoscope), unless every binary package
# in directory A is the same to the byte as the one of its name in B.
same_packages() {
    local deb found=no
    for deb in "$1"/*.deb; do
        [ -e "$deb" ] || continue
        found=yes
        if ! cmp -s "$deb" "$2/${deb##*/}"; then
            diffoscope "$deb" "$2/${deb##*/}" || true
            echo "vessora: ${deb##*/} differs between two builds of the same tree" >&2
            return 1
        fi
    done
    [ $found = yes ] || { echo "vessora: no package in $1 to compare" >&2; return 1; }
}

build_release() {
    build build/release -DCMAKE_BUILD_TYPE=Release
}

# Builds DIR (with the cmake options that follow) as the build that the
# tests' support drives: VESSORA_BUILD names it, and every program's path
# (the viewer's, the tests' mouse's, their peers') comes from it; the
# support itself is found on PYTHONPATH.
use_build() {
    build "$@" || return
    export VESSORA_BUILD=$PWD/$1 PYTHONPATH=$PWD/tests
}

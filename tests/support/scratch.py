"""Scratch trees in the test's own /tmp, where the wiring tests run the real
scripts (.ci/run, scripts/test, scripts/fresh, scripts/library.sh's
functions) with stand-ins for the commands they call."""
import os
import shutil
import stat
import subprocess
import tempfile

from support.build import SOURCE
from support.runner import NO_NAMESPACES
from support.sandbox import namespaces_here

# Whether the cases that need root and a mount namespace of their own can
# run here (a mark of scripts/fresh's, a small disk, scripts/fresh itself):
# root in a plain chroot has no namespaces.
ROOT_WITH_NAMESPACES = os.geteuid() == 0 and namespaces_here()
WITHOUT_THEM = NO_NAMESPACES + " (a container, a plain chroot): it needs root's" if os.geteuid() == 0 else \
    "it needs root, with namespaces of its own"

# A stand-in for any command: it logs its command line and fails (status
# 7) when that line begins with what STANDIN_FAIL says; as dpkg-query it
# finds every package installed but those MISSING names (and those
# HALF_INSTALLED names half configured), as
# dpkg-buildpackage, sbuild and reprotest (its first build's, in its store)
# it leaves an empty package, as id it says
# the user is STANDIN_UID where that is set, and as sudo it runs its
# command (with the stand-ins on PATH; the variables that --preserve-env
# names are kept, as all are), or for -l says whether it may (not where
# SUDO_REFUSES is set).
STANDIN = r"""#!/bin/bash
if [ "${0##*/}" = sudo ]; then
    [ "$1" != -l ] || { [ -z "${SUDO_REFUSES:-}" ]; exit; }
    [[ $1 != --preserve-env=* ]] || shift
    exec "$@"
fi
if [ "${0##*/}" = id ] && [ -n "${STANDIN_UID:-}" ] && [ "$*" = -u ]; then echo "$STANDIN_UID"; exit 0; fi
[ "${0##*/}" = id ] && exec /usr/bin/id "$@"
line="${0##*/} $*"
echo "$line" >>"$STANDIN_LOG"
# reprotest keeps its first build's package in its store even where the
# two builds differ and it fails.
if [ "${0##*/}" = reprotest ]; then
    for ((i = 1; i < $#; i++)); do
        [ "${!i}" != --store-dir ] || { j=$((i + 1)); mkdir -p "${!j}/control" && : >"${!j}/control/vessora_stand-in.deb"; }
    done
fi
if [ -n "${STANDIN_FAIL:-}" ] && [[ $line == "$STANDIN_FAIL"* ]]; then exit 7; fi
if [ "${0##*/}" = dpkg-query ]; then
    for package in "${@:3}"; do
        if [[ " ${HALF_INSTALLED:-} " == *" $package "* ]]; then printf '%s\tinstall ok half-configured\n' "$package"
        elif [[ " ${MISSING:-} " != *" $package "* ]]; then printf '%s\tinstall ok installed\n' "$package"; fi
    done
fi
[ "${0##*/}" = dpkg-buildpackage ] && : >../vessora_stand-in.deb
if [ "${0##*/}" = sbuild ]; then
    for arg; do [[ $arg != --build-dir=* ]] || : >"${arg#--build-dir=}/vessora_stand-in.deb"; done
fi
exit 0
"""
# Variables of the environment that would change what a script does.
SCRIPTS_OWN = ("CI", "VESSORA_CI", "VESSORA_THROWAWAY_ROOT", "throwaway_machine")


def setting(name):
    """A setting of scripts/library.sh (or of the lists it reads), as it says it."""
    return subprocess.run(["bash", "-c", '. scripts/library.sh && echo "$%s"' % name], cwd=SOURCE,
                          capture_output=True, text=True, check=True, timeout=30).stdout.strip()


def packages(name):
    """A list of scripts/packages.sh, as a set."""
    return set(setting(name).split())


# Runs its arguments in a mount namespace of its own where the folder of
# scripts/fresh's mark is a fresh tmpfs holding a mark as MARK_* say: its
# content, owner and mode, and whether it is a link to such a file.  A
# tree under that folder (a build under /run) is bound back in its place.
WITH_MARK = r"""
set -e
exec 3<.
mount -t tmpfs -o mode=755 marks "${MARK%/*}"
if [[ $PWD/ == "${MARK%/*}"/* ]]; then
    mkdir -p "$PWD"
    mount --no-canonicalize --bind /proc/self/fd/3 "$PWD"
    cd "$PWD"
fi
exec 3<&-
file=$MARK
[ -z "$MARK_LINK" ] || { file=${MARK%/*}/elsewhere; ln -s "$file" "$MARK"; }
printf '%s\n' "$MARK_CONTENT" >"$file"
chmod "$MARK_MODE" "$file"
chown "$MARK_OWNER" "$file"
exec "$@"
"""
# A token as scripts/fresh makes one.
TOKEN = "0123456789abcdef0123456789abcdef"


class Scratch:
    """A scratch tree in the test's temporary folder (the sandbox's /tmp,
    which goes with the test even when its time runs out), with stand-ins
    on its PATH; it goes with the test that made it."""

    def __init__(self, test):
        # The tree one folder down, so that what a command leaves beside it
        # (dpkg-buildpackage's packages, in ..) goes with it too.
        folder = tempfile.mkdtemp(prefix="wiring-")
        test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        self.dir = os.path.join(folder, "tree")
        os.mkdir(self.dir)
        self.bin = os.path.join(self.dir, "bin")
        os.mkdir(self.bin)
        self.log = os.path.join(self.dir, "log")

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def copy(self, *paths):
        for path in paths:
            os.makedirs(self.path(os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(SOURCE, path), self.path(path))

    def write(self, path, text):
        path = self.path(path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)

    def edit(self, path, old, new):
        """Replaces old by new in the tree's copy of path, which must hold it."""
        with open(self.path(path)) as text:
            content = text.read()
        assert old in content, "%r is not in %s" % (old, path)
        self.write(path, content.replace(old, new))

    def stand_in(self, *names, at=None):
        """Stand-ins for commands on the tree's PATH, or for the script at
        a path of the tree (at)."""
        for name in names:
            self.write(at or os.path.join("bin", name), STANDIN)

    def environment(self, env=None):
        """The environment the tree's commands run in: the stand-ins first
        on PATH, none of the variables that would change what a script
        does, and env."""
        full_env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"], STANDIN_LOG=self.log)
        for name in SCRIPTS_OWN:
            full_env.pop(name, None)
        full_env.update(env or {})
        return full_env

    def run(self, *command, env=None, timeout=120, mark=None):
        """Runs command in the tree; returns (status, output, the stand-ins' log lines).
        With mark (root only), it runs where scripts/fresh's mark is as mark
        says: a dict of its content, owner, mode and link (each with a
        default: the token, root, 0644, none)."""
        if os.path.exists(self.log):
            os.remove(self.log)
        full_env = self.environment()
        if mark is not None:
            mark = dict({"content": TOKEN, "owner": "0", "mode": "644", "link": ""}, **mark)
            full_env.update({"MARK": setting("THROWAWAY_MARK"),
                             **{"MARK_" + key.upper(): value for key, value in mark.items()}})
            command = ("unshare", "--mount", "--propagation", "private", "bash", "-c", WITH_MARK, "with-mark",
                       *command)
        full_env.update(env or {})
        done = subprocess.run(command, cwd=self.dir, env=full_env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)
        logged = []
        if os.path.exists(self.log):
            with open(self.log) as log:
                logged = log.read().splitlines()
        return done.returncode, done.stdout, logged


def mounts_under(path):
    """This process's mounts at or under path, without their ids (which a
    remount renews): what a run in a tree there could have changed."""
    with open("/proc/self/mountinfo") as table:
        fields = [line.split() for line in table]
    return sorted(" ".join(entry[3:]) for entry in fields
                  if entry[4] == path or entry[4].startswith(path.rstrip("/") + "/"))


class FreshClone:
    """A clone of this tree in a scratch tree, with the working tree's
    scripts/fresh, library.sh and packages.sh committed, and a stand-in
    mmdebstrap that makes a root of this machine's own bash and a few
    programs; scripts/fresh needs root.  The test that makes one fails if a
    mount under the scratch tree outlives it."""

    MMDEBSTRAP = r"""#!/bin/bash
set -euo pipefail
# Its words: options, the release, the root, then the sources, which it
# gives the root as apt's, as mmdebstrap does.
while [[ $1 == -* ]]; do shift; done
root=$2
shift 2
mkdir -p "$root/etc/apt"
printf '%s\n' "$@" >"$root/etc/apt/sources.list"
[ -z "${MMDEBSTRAP_FAILS:-}" ] || { echo "E: Couldn't download packages" >&2; exit 1; }
if [ -n "${MMDEBSTRAP_FILLS:-}" ]; then # as a download into a full disk fails
    head -c 1G /dev/zero >"$root/package.deb" 2>/dev/null || { echo "E: Couldn't download packages" >&2; exit 1; }
fi
# A package downloaded into apt's cache, unless it is there already; each
# download is said in MMDEBSTRAP_DOWNLOADS, where that is set.
archives=$root/var/cache/apt/archives
[ -e "$archives/base.deb" ] || { touch "$archives/base.deb"; echo base.deb >>"${MMDEBSTRAP_DOWNLOADS:-/dev/null}"; }
mkdir -p "$root"/{etc,proc,sys,dev,src,usr/bin,usr/lib,usr/lib64,tmp,root}
echo root:x:0:0:root:/root:/bin/bash >"$root/etc/passwd"
echo root:x:0: >"$root/etc/group"
for link in bin lib lib64; do ln -s usr/$link "$root/$link"; done
for program in bash env setpriv sleep touch mount umount rm ln stat cat; do
    path=$(command -v $program)
    cp "$path" "$root/usr/bin/"
    for library in $(ldd "$path" | grep -o '/[^ ]*'); do
        mkdir -p "$root$(dirname "$library")"
        cp -n "$library" "$root$library"
    done
done
"""

    # apt-get update, into the lists folder that its command line names: a
    # list that gives the hash of each package that LISTED names ("name=
    # sha256" words; by default base.deb, empty, as mmdebstrap's leaves it),
    # or, where LISTED is "unreachable", a failure to fetch it.
    APT_GET = r"""#!/bin/bash
[ "${LISTED:-}" != unreachable ] || { echo "E: Failed to fetch the lists" >&2; exit 100; }
for arg; do [[ $arg != Dir::State::Lists=* ]] || lists=${arg#*=}; done
[ "${@: -1}" = update ] && [ -n "${lists:-}" ] || { echo "apt-get: not a stand-in's command: $*" >&2; exit 1; }
for package in ${LISTED:-base.deb=e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855}; do
    printf 'Package: %s\nFilename: pool/main/%s\nSHA256: %s\n\n' "${package%%=*}" "${package%%=*}" "${package#*=}"
done >"$lists/mirror_dists_bookworm_main_binary-amd64_Packages"
"""

    # Runs scripts/fresh (its path, then its arguments) in a mount namespace
    # of the test's own, where the scratch tree is a shared mount, as
    # systemd makes every mount: a mount of the run's that propagated back
    # would show under the tree in this namespace, where nothing may change.
    # The mount that holds the tree is made private first, in this
    # namespace alone, so that nothing of the test's reaches the machine.
    # FIRST, where given, is a shell command run there first, with the
    # tree as $1 (to mount what the run must find).
    ON_SHARED_MOUNTS = r"""
set -e
mount --make-rprivate "$(findmnt --noheadings --output TARGET --target "$0")"
mount --bind "$0" "$0"
mount --make-rshared "$0"
set +e
table() { cut -d' ' -f3- /proc/self/mountinfo | awk -v tree="$0" '$3 == tree || index($3, tree "/") == 1' | sort; }
[ -z "${FIRST:-}" ] || bash -c "$FIRST" first "$0" || exit 98
before=$(table)
status=0
bash "$@" || status=$?
[ "$(table)" = "$before" ] || { echo "the mounts that propagated back:"; diff <(echo "$before") <(table); exit 99; }
exit $status
"""

    def __init__(self, test, path="clone"):
        self.test = test
        self.tree = Scratch(test)
        self.tree.write("bin/mmdebstrap", self.MMDEBSTRAP)
        self.tree.write("bin/apt-get", self.APT_GET)
        self.clone = self.make_clone(path)
        mounts = mounts_under(self.tree.dir)
        test.addCleanup(lambda: test.assertEqual(mounts_under(self.tree.dir), mounts, "a mount outlived the run"))

    def make_clone(self, path):
        clone = self.tree.path(path)
        subprocess.run(["git", "clone", "--quiet", SOURCE, clone], check=True, timeout=60)
        for script in ("scripts/fresh", "scripts/library.sh", "scripts/packages.sh"):
            shutil.copy2(os.path.join(SOURCE, script), os.path.join(clone, script))
        # Committed, so that the clone a run makes in its root has them too.
        subprocess.run(["git", "-C", clone, "-c", "user.name=vessora tests", "-c", "user.email=tests@invalid",
                        "commit", "--quiet", "--allow-empty", "--all", "--message", "the working tree's scripts"],
                       check=True, timeout=60)
        return clone

    def fresh(self, *command, clone=None, env=None):
        """scripts/fresh run to its end with command; (status, output, _)."""
        return self.tree.run("unshare", "--mount", "--propagation", "unchanged", "bash", "-c", self.ON_SHARED_MOUNTS,
                             self.tree.dir, os.path.join(clone or self.clone, "scripts", "fresh"), *command, env=env)

    def roots(self, clone=None):
        """What runs have left in the clone's build/: roots, their locks and logs."""
        build = os.path.join(clone or self.clone, "build")
        return [os.path.join(build, name) for name in os.listdir(build)
                if name.startswith("fresh.")] if os.path.isdir(build) else []

"""The scripts' own functions (scripts/library.sh), each run for real in a
scratch tree: the comparison of two builds' packages, apt's update beside
another apt, and the refusal to build as root in a user's clone."""
import json
import os
import re
import shutil
import socket
import subprocess
import unittest

from support import runner
from support.build import SOURCE
from support.children import spawn
from support.deadlines import read_line_within
from support.scratch import Scratch


class SamePackages(unittest.TestCase):
    """The comparison of two builds' packages, which must be able to fail."""

    def compare(self, first, second):
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh")
        for name, packages in (("a", first), ("b", second)):
            os.makedirs(tree.path(name))
            for package, content in packages.items():
                with open(tree.path(name, package), "w") as out:
                    out.write(content)
        return tree.run("bash", "-c", ". scripts/library.sh && same_packages a b")[:2]

    def test_packages_that_differ_or_are_missing_fail_it(self):
        self.assertEqual(self.compare({"v_1.deb": "x"}, {"v_1.deb": "x"})[0], 0)
        status, said = self.compare({"v_1.deb": "x"}, {"v_1.deb": "y"})
        self.assertEqual(status, 1)
        self.assertIn("v_1.deb differs between two builds", said)
        self.assertEqual(self.compare({"v_1.deb": "x"}, {})[0], 1)
        self.assertEqual(self.compare({}, {})[0], 1)


class AptLock(unittest.TestCase):
    """apt-get, which fails at once while another apt holds the package
    lists' lock or the package cache's, is tried again until it is free."""

    APT = r"""#!/bin/bash
echo "apt-get $*" >>"$STANDIN_LOG"
calls=$(wc -l <"$STANDIN_LOG")
if [ "$calls" -le "${BUSY_CALLS:-0}" ]; then
    echo "E: Could not get lock /var/cache/apt/archives/lock. It is held by process 1 (apt-get)" >&2
    exit 100
fi
[ -z "${BROKEN:-}" ] || { echo "E: The repository is not signed." >&2; exit 100; }
"""

    def update(self, **env):
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh")
        tree.write("bin/apt-get", self.APT)
        status, output, calls = tree.run("bash", "-c", ". scripts/library.sh && apt_waiting apt-get install -y hello", env=env)
        return status, output, len(calls)

    def test_apt_waits_for_the_lock_then_fails_saying_so(self):
        self.assertEqual(self.update(BUSY_CALLS="2")[::2], (0, 3))
        status, output, calls = self.update(BUSY_CALLS="99", APT_LOCK_SECONDS="1")
        self.assertEqual(status, 1)
        self.assertIn("another apt held a lock that apt needs for 1 s", output)

    def test_a_wait_that_is_no_number_is_refused_and_runs_nothing(self):
        tree = Scratch(self)
        planted = tree.path("planted")
        for value in ("a[$(touch %s)]" % planted, "soon", "-1"):
            with self.subTest(value=value):
                status, output, calls = self.update(APT_LOCK_SECONDS=value)
                self.assertEqual((status, calls), (1, 0), output)
                self.assertIn("APT_LOCK_SECONDS must be a whole number", output)
                self.assertFalse(os.path.exists(planted))

    def test_any_other_failure_fails_at_once(self):
        status, output, calls = self.update(BROKEN="yes")
        self.assertEqual((status, calls), (1, 1))
        self.assertIn("not signed", output)


class InstallMissing(unittest.TestCase):
    """install_missing, with stand-ins for dpkg-query, apt-get, id and sudo."""

    # apt-get: as it plans an install, two packages of 3 and 2 MB; as it
    # installs, 300 packages unpacked.
    APT = "#!/bin/bash\necho \"apt-get $*\" >>\"$STANDIN_LOG\"\n" \
          "if [[ \" $* \" == *\" --print-uris \"* ]]; then echo \"'http://a/a.deb' a.deb 3145728 SHA256:1\"; " \
          "echo \"'http://a/c.deb' c.deb 2097152 SHA256:2\"; exit; fi\n" \
          "for i in $(seq 300); do echo \"Unpacking $i\"; done\n" \
          "[ -z \"${APT_FAILS:-}\" ] || { echo 'E: Unable to fetch'; exit 100; }\n"
    # What it says before apt's own progress.
    SAID = "Installing %s (apt's log: build/apt.log)\napt downloads 2 packages, 5 MB: about 1 min at 2 MB/s\n"

    def install(self, packages="a b c", npm=None, **env):
        """install_missing packages; npm, where given, is the status of an
        npm on the PATH asked its version."""
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh")
        tree.stand_in("dpkg-query", "id", "sudo")
        tree.write("bin/apt-get", self.APT)
        if npm is not None:
            tree.write("bin/npm", "#!/bin/sh\necho 10.8.2\nexit %d\n" % npm)
        status, output, logged = tree.run("bash", "-c", ". scripts/library.sh && install_missing " + packages,
                                          env=dict({"MISSING": "a c"}, **env))
        return status, output, [line for line in logged if line.startswith("apt-get")]

    def test_an_npm_that_works_stands_for_debian_s(self):
        for npm, installed in ((0, "a c"), (1, "a npm c")):
            with self.subTest(npm_status=npm):
                status, output, apt = self.install("a npm c", npm=npm, STANDIN_UID="0", MISSING="a npm c")
                self.assertEqual((status, output.startswith(self.SAID % installed)), (0, True), output[:200])

    def test_what_is_missing_is_installed_saying_what_it_downloads_then_apt_s_progress(self):
        for who, env in (("root", {"STANDIN_UID": "0"}), ("a user with sudo", {"STANDIN_UID": "1000"})):
            with self.subTest(who):
                status, output, apt = self.install(**env)
                progress = "".join("Unpacking %d\n" % i for i in range(1, 301))
                self.assertEqual((status, output), (0, self.SAID % "a c" + progress))
                self.assertEqual([[verb for verb in ("update", "install") if verb in line.split()] for line in apt],
                                 [["update"], ["install"], ["install"]])
                self.assertIn("--print-uris", apt[1])
                self.assertTrue(apt[2].endswith("--no-install-recommends a c"), apt[2])

    def test_a_package_not_wholly_installed_counts_as_missing(self):
        status, output, apt = self.install(STANDIN_UID="0", MISSING="", HALF_INSTALLED="b")
        self.assertEqual((status, output.startswith(self.SAID % "b")), (0, True), output[:200])

    def test_nothing_missing_installs_nothing(self):
        self.assertEqual(self.install(MISSING="")[::2], (0, []))

    def test_a_user_who_may_not_install_is_told_in_one_line_what_to_install_and_how(self):
        status, output, apt = self.install(STANDIN_UID="1000", SUDO_REFUSES="yes")
        self.assertEqual((status, apt), (1, []))
        self.assertEqual(len(output.splitlines()), 1, output)
        self.assertIn("run 'apt-get install a c' as root", output)

    def test_a_failed_install_shows_the_end_of_apt_s_log(self):
        status, output, apt = self.install(STANDIN_UID="0", APT_FAILS="yes")
        self.assertEqual(status, 1)
        self.assertIn("E: Unable to fetch", output)
        self.assertIn("the install of a c failed (apt's log: build/apt.log)", output)
        # After its progress, the end of apt's log alone.
        self.assertLess(len(output.split("Unpacking 300\n")[-1].splitlines()), 25)


class WebDriver(unittest.TestCase):
    """install_web_driver, with a Node.js that says its version."""

    def test_it_installs_again_once_the_lock_has_changed_and_not_before(self):
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh", "tests/web/package-lock.json")
        tree.stand_in("npm")
        lock = tree.path("tests/web/package-lock.json")
        installed = tree.path("tests/web/node_modules/.package-lock.json")
        tree.write("tests/web/node_modules/.package-lock.json", "")
        ran = []
        for lock_seconds, installed_seconds in ((1000, 2000), (3000, 2000)):
            os.utime(lock, (lock_seconds, lock_seconds))
            os.utime(installed, (installed_seconds, installed_seconds))
            status, output, logged = tree.run("bash", "-c", ". scripts/library.sh && install_web_driver")
            self.assertEqual(status, 0, output)
            ran.append([line.split()[:2] for line in logged])
        self.assertEqual(ran, [[], [["npm", "ci"]]])

    @unittest.skipUnless(os.geteuid() == 0, "only root's npm gives its files their archives' owners")
    def test_as_root_what_npm_unpacks_is_root_s(self):
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh", "tests/web/package-lock.json")
        # npm as root unpacks its archives with the owners they name.
        tree.write("bin/npm", "#!/bin/sh\nmkdir -p tests/web/node_modules/a && touch tests/web/node_modules/a/b.js "
                              "&& ln -s b.js tests/web/node_modules/a/c.js && chown -hR 1000:1000 tests/web/node_modules\n")
        status, output, _ = tree.run("bash", "-c", ". scripts/library.sh && install_web_driver")
        self.assertEqual(status, 0, output)
        owners = {(info.st_uid, info.st_gid) for info in
                  (os.lstat(os.path.join(folder, name)) for folder, folders, files in
                   os.walk(tree.path("tests/web/node_modules")) for name in folders + files)}
        self.assertEqual(owners, {(0, 0)})

    def test_a_node_older_than_the_driver_asks_for_is_named_with_the_version_it_needs(self):
        with open(os.path.join(SOURCE, "tests", "web", "package-lock.json")) as lock:
            needs = json.load(lock)["packages"]["node_modules/puppeteer-core"]["engines"]["node"]
        needed = int(re.search(r"\d+", needs).group())
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh", "tests/web/package-lock.json")
        node = shutil.which("node")
        tree.write("bin/node", '#!/bin/sh\n[ "$2" = process.versions.node ] && { echo "$NODE_SAYS"; exit; }\n'
                               'exec %s "$@"\n' % node)
        tree.stand_in("npm")
        for says, words in (("%d.1.0" % (needed - 1), "needs Node.js %d or later; this one is %d" % (needed, needed - 1)),
                            ("", "node cannot say its version")):
            with self.subTest(node_says=says):
                status, output, logged = tree.run("bash", "-c", ". scripts/library.sh && install_web_driver",
                                                  env={"NODE_SAYS": says})
                self.assertEqual(status, 1, output)
                self.assertIn(words, output)
                self.assertFalse([line for line in logged if line.startswith("npm")], "npm ran")


def may_take(port):
    """Whether this process may listen on port of 127.0.0.1."""
    with socket.socket() as probe:
        try:
            probe.bind(("127.0.0.1", port))
        except PermissionError:
            return False
        except OSError:  # taken: by someone who could
            pass
    return True


class WebServer(unittest.TestCase):
    """scripts/web's server, with stand-ins for the page's build: a port it
    cannot take is said so, in words, and the address only once it serves."""

    def setUp(self):
        self.tree = Scratch(self)
        self.tree.copy("scripts/web", "scripts/library.sh", "scripts/packages.sh", "web/serve.py")
        self.tree.stand_in("dpkg-query", "cmake")

    def test_a_port_out_of_range_is_refused_before_anything_is_built(self):
        for port in ("70000", "0", "8o80"):
            with self.subTest(port=port):
                status, output, logged = self.tree.run("bash", "scripts/web", port)
                self.assertEqual(status, 1, output)
                self.assertIn("PORT must be a whole number from 1 to 65535", output)
                self.assertFalse([line for line in logged if line.startswith("cmake")], "it built")

    def test_a_port_it_cannot_take_is_said_so_and_a_free_one_is_served(self):
        taken = socket.socket()
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        ports = [(str(taken.getsockname()[1]), "Address already in use")]
        if not may_take(80):  # a user, where only root may take ports below 1024
            ports.append(("80", "Permission denied"))
        for port, why in ports:
            with self.subTest(port=port):
                status, output, _ = self.tree.run("bash", "scripts/web", port)
                self.assertEqual(status, 1, output)
                self.assertIn("web: cannot serve on port %s: %s; choose another" % (port, why), output)
                self.assertNotIn("The page is at", output)
                self.assertNotIn("Traceback", output)
        taken.close()
        server = spawn(["bash", "scripts/web", ports[0][0]], cwd=self.tree.dir, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, env=dict(os.environ, PATH=self.tree.bin + os.pathsep +
                                                          os.environ["PATH"], STANDIN_LOG=self.tree.log))
        self.addCleanup(lambda: (server.kill(), server.wait(), server.stdout.close()))
        said = read_line_within(server.stdout, 60, "the server to say its address")
        self.assertEqual(said, "The page is at http://127.0.0.1:%s/ (Ctrl-C ends the server)" % ports[0][0])


# Every script that builds or installs, with what it is called with.
BUILDING_SCRIPTS = {"run": [], "test": [], "ci": [], "fuzz": [], "debian": [], "windows": [], "bench": [], "soak": [],
                    "memcheck": [], "pictures": [], "model-digest": [], "check-statuses": [], "front-door": [],
                    "mutants": [], "web": [],
                    "fresh": ["true"]}


@unittest.skipUnless(os.geteuid() == 0, "only root can be root in another user's clone")
class RootInAUsersClone(unittest.TestCase):
    def test_every_script_that_builds_refuses_as_root_in_a_users_clone_before_it_does_anything(self):
        listed = sorted(name for name in os.listdir(os.path.join(SOURCE, "scripts")) if not name.endswith(".sh"))
        self.assertEqual(listed, sorted(BUILDING_SCRIPTS), "a script that this table does not know")
        for script, args in BUILDING_SCRIPTS.items():
            with self.subTest(script=script):
                tree = Scratch(self)
                tree.copy("scripts/" + script, "scripts/library.sh", "scripts/packages.sh")
                tree.stand_in("dpkg-query", "cmake", "ctest", "apt-get", "git", "python3", "mmdebstrap", "sudo")
                subprocess.run(["chown", "-R", "65534:65534", tree.dir], check=True, timeout=30)  # nobody's clone
                status, output, logged = tree.run("bash", "scripts/" + script, *args, env={"DISPLAY": ":0"})
                self.assertEqual((status, logged), (1, []), output)
                self.assertRegex(output, "not as root|in a clone that root owns")

    def test_root_refuses_a_clone_where_anything_is_another_s_or_others_may_write(self):
        # What a user could have left in a clone of root's, as (path, kind,
        # owner, mode): each would have root's steps write, or run, what
        # that user chose.  "above" is the folder that holds the clone.
        user, users_group = (65534, 65534), (0, 65534)
        cases = {"a user's link in build/": ("build/npm.log", "link", user, None),
                 "a user's folder deep in build/": ("build/test/CMakeFiles", "folder", user, None),
                 "a user's hook": (".git/hooks/post-checkout", "file", user, None),
                 "a folder in it that all may write": ("build/open", "folder", None, 0o777),
                 "a folder in it that another group may write": ("build/grouped", "folder", users_group, 0o2775),
                 "a folder above it that another group may write": (None, "above", users_group, 0o2775)}
        for case, (path, kind, owner, mode) in cases.items():
            for script in ("test", "fresh"):
                with self.subTest(case, script=script):
                    above = Scratch(self)
                    tree = Scratch(self)
                    clone = above.path("clone")
                    os.rename(tree.dir, clone)
                    tree.dir, tree.bin, tree.log = clone, os.path.join(clone, "bin"), os.path.join(clone, "log")
                    tree.copy("scripts/" + script, "scripts/library.sh", "scripts/packages.sh")
                    tree.stand_in("dpkg-query", "cmake", "ctest", "apt-get", "git", "python3", "mmdebstrap", "sudo")
                    target = above.dir if kind == "above" else tree.path(path)
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    victim = above.path("victim")
                    with open(victim, "w") as out:
                        out.write("root's alone\n")
                    if kind == "link":
                        os.symlink(victim, target)
                    elif kind == "file":
                        tree.write(path, "#!/bin/sh\n")
                    elif kind == "folder":
                        os.makedirs(target)
                    if owner:
                        os.lchown(target, *owner)
                    if mode:
                        os.chmod(target, mode)
                    status, output, logged = tree.run("bash", "scripts/" + script, "true", env={"DISPLAY": ":0"})
                    self.assertEqual((status, logged), (1, []), output)
                    self.assertIn("is not root's alone", output)
                    self.assertIn("in a clone that root owns, in folders that only root can change", output)
                    with open(victim) as kept:
                        self.assertEqual(kept.read(), "root's alone\n")


class BuildOptions(unittest.TestCase):
    def test_an_option_that_the_project_does_not_have_fails_the_build(self):
        tree = Scratch(self)
        tree.copy("scripts/library.sh", "scripts/packages.sh")
        build = os.path.join(tree.dir, "misspelt")
        status, output, _ = tree.run("bash", "-c", '. scripts/library.sh && cd "$0" && build "$1" -DVESSORA_TSTS=ON',
                                     SOURCE, build, timeout=120)
        self.assertEqual(status, 1, output)
        self.assertIn("cmake was given options that the project does not have", output)
        self.assertIn("VESSORA_TSTS", output)

if __name__ == "__main__":
    runner.main()

"""Checks the Windows build under Wine against the Linux build, on a private
X server under openbox (scripts/windows):
- over a table of answer streams that end before the dialogue does, the
  same prompts, the same message and the same exit status;
- the first frames of the reference pictures, and the drag among them;
- the window manager's close ends it with status 0, with nothing on
  standard error;
- vessora-export.exe beside it writes each format to the same bytes as
  the Linux build's, and refuses what that refuses, in the same words.
Then its installer, in a Wine prefix of its own, by what it installs (Wine
says 0 whether or not anything was installed):
- a silent install: the zip's files under Program Files, the two Start
  menu entries naming them, the uninstall entry with its values in the
  registry's 64-bit view and nothing in the 32-bit one;
- the installed viewer: the end of the input, then a whole first frame and
  the window manager's close;
- a second install over the first: the same state;
- an install or an uninstall while the viewer runs: refused (status 2
  where it is waited for), and nothing touched, whichever way it starts;
- the silent uninstall that the registry names, and a restart: the
  prefix's files and registry keys as they were before the install, but
  for the empty folder that the uninstaller's copy of itself leaves in the
  temporary folder.
Usage: windows_check.py VESSORA.EXE SETUP.EXE [--installer-only]   (the Linux build: the one VESSORA_BUILD
names)
Under Wine, freeglut for Windows takes DISPLAY (which Wine needs for its
X connection) for the name of a Windows display device and warns that it
cannot open it; every start here names Windows' first display device
instead, as a start on Windows itself would use."""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

from support.build import EXPORTER, SOURCE, VESSORA
from support.children import run
from support.deadlines import wait_for
from support.pictures import EDGE_PIXELS, REFERENCES, reference
from support.sessions import picture
from support.texts import ALL_ASKED, DIALOGUE_STREAMS, END_OF_INPUT
from support.viewer import Viewer
from support.xserver import XServer

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"
FIRST_DISPLAY_DEVICE = ["-display", r"\\.\DISPLAY1"]
# A prefix of its own, kept between runs (preparing one takes seconds), and
# a fresh one for the installer, made anew at every run.
PREFIX = os.path.join(SOURCE, "build", "windows-deps", "wineprefix")
INSTALLER_PREFIX = os.path.join(SOURCE, "build", "windows-deps", "installer-prefix")
# Wine's menu builder stays off: it would write the Start menu's entries
# into the desktop's menus, outside the prefix.
WINE_ENV = {"WINEPREFIX": PREFIX, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}



# Long enough for Wine to start a program, and no more: a dialogue that
# should have ended and goes on (into a window, say) fails in seconds.
DIALOGUE_SECONDS = 15


def converse(command, answers):
    try:
        done = subprocess.run(command, input=answers.encode(), capture_output=True, timeout=DIALOGUE_SECONDS)
    except subprocess.TimeoutExpired:
        return "still running after %d s" % DIALOGUE_SECONDS
    # Windows' C library writes a line break as CR LF.
    return done.stdout, done.stderr.replace(b"\r\n", b"\n").decode(), done.returncode


def check_dialogue(exe, linux):
    for answers in DIALOGUE_STREAMS:
        windows, native = converse(through_wine(exe), answers), converse([linux], answers)
        assert windows == native, "the dialogue differs for %r:\n windows %r\n linux   %r" % (answers, windows, native)
    print("windows: the dialogue as on Linux over %d streams" % len(DIALOGUE_STREAMS))


def through_wine(exe):
    """The command line that starts the Windows build."""
    return [WINE, exe, *FIRST_DISPLAY_DEVICE]


def check_pictures(exe, linux):
    for name, answers, drag_up in REFERENCES:
        shown = picture(answers, drag_up, command=through_wine(exe), traced=False)
        differing = shown.differing(reference(name))
        assert differing <= EDGE_PIXELS, "%s: %d pixels differ from the reference" % (name, differing)
        if drag_up:  # the same drag on Linux, on the same screen
            on_linux = picture(answers, drag_up, command=[linux], traced=False)
            assert shown.differing(on_linux) <= EDGE_PIXELS, name + ": the drag differs from Linux's"
    print("windows: %d pictures as the references and as on Linux" % len(REFERENCES))


# What both exporters are given: a mug of each format at a scale of its
# own, and command lines they must refuse.
EXPORTS = [["--scale", "3.5", "2.5", "10", "20", "mug" + extension] for extension in (".stl", ".3mf", ".glb")]
REFUSED = [["0.5", "8", "20", "mug.stl"], ["2", "8", "20", "mug.obj"], ["--scale", "0", "2", "8", "20", "mug.stl"]]


def check_export(exe, linux):
    windows_exporter = [WINE, os.path.abspath(os.path.join(os.path.dirname(exe), "vessora-export.exe"))]
    with tempfile.TemporaryDirectory(prefix="vessora-export-") as folder:
        for side, command in (("windows", windows_exporter), ("linux", [linux])):
            os.mkdir(os.path.join(folder, side))
            for args in EXPORTS:
                subprocess.run(command + args, cwd=os.path.join(folder, side), check=True, timeout=60,
                               capture_output=True)
        for args in EXPORTS:
            with open(os.path.join(folder, "windows", args[-1]), "rb") as windows, \
                    open(os.path.join(folder, "linux", args[-1]), "rb") as native:
                assert windows.read() == native.read(), "%s differs from the Linux build's" % args[-1]
        for args in REFUSED:
            said = [subprocess.run(command + args, cwd=folder, capture_output=True, timeout=60)
                    for command in (windows_exporter, [linux])]
            windows, native = [(done.returncode, done.stderr.replace(b"\r\n", b"\n")) for done in said]
            assert windows == native, "refusing %s: windows %r, linux %r" % (args, windows, native)
            assert not os.path.exists(os.path.join(folder, args[-1])), args
    print("windows: the exporter writes the Linux build's bytes in each format and refuses as it does")


def check_close(exe):
    with Viewer(command=through_wine(exe), traced=False) as viewer:
        status = viewer.close(timeout=5, managed=True)
        viewer.stop()
    assert (status, viewer.stderr) == (0, ""), (status, viewer.stderr)
    print("windows: the window manager's close ends it with status 0")


# ---- The installer

INSTALLED = r"C:\Program Files\Vessora"
# What it installs besides the zip's files, and where the menu's entries go.
UNINSTALLER = "Uninstall.exe"
MENU = os.path.join("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Vessora")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vessora"
EXPECTED_VALUES = {
    "DisplayName": "Vessora", "DisplayVersion": "1.0.0", "Publisher": "Vessora developers",
    "DisplayIcon": INSTALLED + r"\vessora.exe", "InstallLocation": INSTALLED,
    "UninstallString": '"%s\\%s"' % (INSTALLED, UNINSTALLER),
    "QuietUninstallString": '"%s\\%s" /S' % (INSTALLED, UNINSTALLER),
    "NoModify": "0x1", "NoRepair": "0x1"}
# What an NSIS uninstaller leaves, as every one does: the folder in which
# its copy of itself ran (it runs from there so that it can remove its own
# file from the program's folder), empty once Windows has started again.
LEFT_BY_THE_UNINSTALLER = re.compile(r"drive_c/users/[^/]+/Temp/~nsu\d+\.tmp$")


def drive(path):
    """The prefix's file for a path on its drive C."""
    return os.path.join(INSTALLER_PREFIX, "drive_c", path.replace("C:\\", "").replace("\\", "/"))


def settled():
    """Waits until every Wine process of the prefix has ended (an
    uninstaller hands over to a copy of itself and ends at once), so that
    its files and registry are what they will stay."""
    run(WINESERVER, "-w", check=False, timeout=120)


def wine(*args, **options):
    done = run(WINE, *args, check=False, timeout=300, **options)
    settled()
    return done


def state():
    """The prefix as a list: every file and folder of its drive, and every
    registry key, each by its path."""
    files = set()
    for folder, folders, names in os.walk(os.path.join(INSTALLER_PREFIX, "drive_c")):
        for name in folders + names:
            files.add(os.path.relpath(os.path.join(folder, name), INSTALLER_PREFIX))
    keys = set()
    for hive in ("system.reg", "user.reg"):
        with open(os.path.join(INSTALLER_PREFIX, hive), encoding="utf-8", errors="replace") as registry:
            keys |= {hive + ":" + line.split("]")[0][1:] for line in registry if line.startswith("[")}
    return files, keys


def values(view):
    """The uninstall entry's values in the registry's 64- or 32-bit view,
    or None where it has none; any other failure of reg fails the check,
    with what reg said."""
    done = run(WINE, "reg", "query", UNINSTALL_KEY, "/reg:%d" % view, check=False)
    if done.returncode != 0:
        said = done.stdout + done.stderr
        assert "Unable to find the specified registry key" in said, \
            "reg query %s failed (status %d): %s" % (UNINSTALL_KEY, done.returncode, said)
        return None
    found = (line.split(None, 2) for line in done.stdout.splitlines() if line.startswith("    "))
    return {parts[0]: parts[2] if len(parts) > 2 else "" for parts in found}


def link_target(link):
    """The program a Start menu link names: Windows' shell links hold it
    as a path in the ANSI code page, after their header."""
    with open(link, "rb") as shortcut:
        content = shortcut.read()
    found = re.search(rb"C:\\[ -~]+?\.exe", content)
    return found and found.group(0).decode()


def assert_installed(zipped, what):
    folder = drive(INSTALLED)
    assert os.path.isdir(folder), "%s: nothing under %s (whatever Wine's status said)" % (what, INSTALLED)
    assert sorted(os.listdir(folder)) == sorted(os.listdir(zipped) + [UNINSTALLER]), (what, os.listdir(folder))
    for name in os.listdir(zipped):
        with open(os.path.join(zipped, name), "rb") as ours, open(os.path.join(folder, name), "rb") as installed:
            assert ours.read() == installed.read(), "%s: %s is not the zip's file" % (what, name)
    menu = os.path.join(INSTALLER_PREFIX, "drive_c", MENU)
    links = {name: link_target(os.path.join(menu, name)) for name in sorted(os.listdir(menu))}
    assert links == {"Uninstall Vessora.lnk": INSTALLED + "\\" + UNINSTALLER,
                     "Vessora.lnk": INSTALLED + "\\vessora.exe"}, (what, links)
    assert values(64) == EXPECTED_VALUES, (what, values(64))
    assert values(32) is None, "%s: an uninstall entry in the registry's 32-bit view" % what


def check_installed_viewer():
    program = INSTALLED + "\\vessora.exe"
    assert converse([WINE, program, *FIRST_DISPLAY_DEVICE], "2\n10\n") == (
        ALL_ASKED.encode(), END_OF_INPUT, 1), "the installed viewer at the end of its input"
    with Viewer(command=[WINE, program, *FIRST_DISPLAY_DEVICE], traced=False) as viewer:
        differing = viewer.first.differing(reference("smallest"))
        status = viewer.close(managed=True)
        viewer.stop()
    assert differing <= EDGE_PIXELS, "the installed viewer: %d pixels differ from the reference" % differing
    assert (status, viewer.stderr) == (0, ""), (status, viewer.stderr)


def in_place(uninstaller, folder):
    """Runs the uninstaller in its folder, as the installer runs an earlier
    one and as one waits for it (NSIS's "_?=" takes the rest of the command
    line as it stands, which Wine's own start would quote): through a batch
    file of the check's own, outside the prefix.  Returns its status."""
    with tempfile.TemporaryDirectory(prefix="vessora-uninstall-") as scratch:
        batch = os.path.join(scratch, "in-place.bat")
        with open(batch, "w") as out:
            out.write('"%s" /S _?=%s\r\nexit /b %%ERRORLEVEL%%\r\n' % (uninstaller, folder))
        return run(WINE, "cmd", "/c", "Z:" + batch.replace("/", "\\"), check=False, timeout=300).returncode


def check_while_running(setup, installed):
    """The installer and the uninstaller, each started every way it can be,
    while the viewer runs: each refuses, and nothing is touched."""
    uninstaller = INSTALLED + "\\" + UNINSTALLER
    with Viewer(command=[WINE, INSTALLED + "\\vessora.exe", *FIRST_DISPLAY_DEVICE], traced=False) as viewer:
        statuses = {"the uninstaller in its folder": in_place(uninstaller, INSTALLED),
                    "the installer": run(WINE, setup, "/S", check=False, timeout=300).returncode}
        # Started as the registry says, it hands over to a copy of itself
        # and ends at once; the copy refuses.
        run(WINE, uninstaller, "/S", check=False, timeout=120)
        wait_for(lambda: not running("Un.exe"), timeout=120, what="the uninstaller's copy to end")
        left = state()
        status = viewer.close(managed=True)
        viewer.stop()
    settled()
    assert statuses == {what: 2 for what in statuses}, "while the viewer runs: %s" % statuses
    # Nothing touched, but for the uninstaller's copy in the temporary folder.
    copies = {path for path in left[0] if LEFT_BY_THE_UNINSTALLER.search(path) or
              LEFT_BY_THE_UNINSTALLER.search(os.path.dirname(path))}
    assert left[1] == installed[1] and left[0] - copies == installed[0], \
        "a run while the viewer ran touched it: %s" % sorted(left[0] ^ installed[0])
    assert status == 0


def running(name):
    """Whether a process whose command line holds name runs."""
    return any(name.encode() in cmdline for cmdline in command_lines())


def command_lines():
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as line:
                yield line.read()
        except OSError:
            continue


def check_installer(setup, zipped):
    os.environ["WINEPREFIX"] = INSTALLER_PREFIX
    shutil.rmtree(INSTALLER_PREFIX, ignore_errors=True)
    run(WINE, "wineboot", "-i", timeout=300)
    # Restarted once, as it will be after the uninstall (Wine's start adds
    # keys of its own the first time).
    wine("wineboot", "-r")
    before = state()
    wine(setup, "/S")
    assert_installed(zipped, "after a silent install")
    installed = state()
    check_installed_viewer()
    wine(setup, "/S")
    assert_installed(zipped, "after a second install over the first")
    assert state() == installed, "a second install leaves another state than the first"
    check_while_running(setup, installed)
    assert_installed(zipped, "after an install and uninstalls while the viewer ran")
    quiet = values(64)["QuietUninstallString"]
    uninstaller, switch = quiet.rsplit(" ", 1)
    assert wine(uninstaller.strip('"'), switch).returncode == 0, "the silent uninstall failed"
    # The copy removes its own file at the next start of Windows (a restart
    # here), and leaves its folder.
    wine("wineboot", "-r")
    after = state()
    left = {path for path in after[0] - before[0] if not LEFT_BY_THE_UNINSTALLER.search(path)}
    assert (left, before[0] - after[0]) == (set(), set()), "files the uninstall left, or took: %s" % (
        sorted(left | (before[0] - after[0])))
    assert after[1] == before[1], "registry keys the uninstall left, or took: %s" % sorted(after[1] ^ before[1])
    print("windows: the installer installs, runs, installs again, refuses while the viewer runs and"
          " uninstalls to the state before")


def main(exe, setup, installer_only=False, linux=os.path.abspath(VESSORA)):
    os.environ.update(WINE_ENV)
    with XServer(managed=True):
        try:
            if not installer_only:
                if not os.path.isdir(PREFIX):
                    run(WINE, "wineboot", "-i", timeout=300)
                # One server, and one start of Wine's own services, for all
                # the programs that follow: by itself the server ends a few
                # seconds after its last program, and one that starts just
                # then loses it ("wine client error:104", or a page fault).
                # The services, started here, hold none of their pipes.
                for line in ([WINESERVER, "--persistent"], [WINE, "wineboot"]):
                    subprocess.run(line, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, check=True, timeout=300)
                check_dialogue(exe, linux)
                check_pictures(exe, linux)
                check_close(exe)
                check_export(exe, os.path.abspath(EXPORTER))
                run(WINESERVER, "-k", check=False)
                settled()
            with tempfile.TemporaryDirectory(prefix="vessora-zip-") as unpacked:
                check_installer(setup, zipped_files(exe, unpacked))
        finally:
            run(WINESERVER, "-k", check=False)
            run(WINESERVER, "-w", check=False, timeout=60)


def zipped_files(exe, into):
    """The folder of the zip beside the program built, unpacked into into:
    the installer must install the very same files."""
    found = glob.glob(os.path.join(os.path.dirname(exe), "vessora-*-win64.zip"))
    assert len(found) == 1, found
    with zipfile.ZipFile(found[0]) as zipped:
        folders = {name.split("/")[0] for name in zipped.namelist()}
        assert len(folders) == 1, "the zip holds more than its one folder: %s" % sorted(folders)
        zipped.extractall(into)
    return os.path.join(into, folders.pop())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], installer_only=sys.argv[3:] == ["--installer-only"])

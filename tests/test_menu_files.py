"""The menu's files as the build installs them: the desktop entry and the
AppStream metainfo pass their validators, the metainfo's launchable is
the entry installed beside it, and the icon is the screenshot's mug, 256
by 256 on a transparent background, as scripts/pictures makes it; so is
the Windows program's icon (windows/vessora.ico), in each of its sizes.
The build is the one that VESSORA_BUILD names."""
import os
import subprocess
import tempfile
import unittest

from support import runner
from support.build import BUILD
from support.children import run
from support.pictures import (ICON, ICON_SIZE, SCREENSHOT, WINDOWS_ICON, WINDOWS_ICON_SIZES, make_icon,
                              make_windows_icon)
from support.texts import APP_ID


def rgba(png):
    return subprocess.run(["convert", png, "rgba:-"], capture_output=True, check=True, timeout=30).stdout


class InstalledMenuFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="vessora-install-")
        cls.prefix = cls.tmp.name
        run("cmake", "--install", BUILD, "--prefix", cls.prefix)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def installed(self, *path):
        return os.path.join(self.prefix, "share", *path)

    def test_the_desktop_entry_validates(self):
        checked = run("desktop-file-validate", self.installed("applications", APP_ID + ".desktop"), check=False)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

    def test_the_metainfo_validates_and_launches_the_entry_beside_it(self):
        run("appstreamcli", "validate-tree", "--no-net", self.prefix)

    def test_the_icon_is_the_screenshot_made_into_an_icon(self):
        icon = self.installed("icons", "hicolor", "%dx%d" % (ICON_SIZE, ICON_SIZE), "apps", APP_ID + ".png")
        self.assertEqual(run("identify", "-format", "%w %h %[channels]", icon).stdout,
                         "%d %d srgba" % (ICON_SIZE, ICON_SIZE))
        remade = os.path.join(self.prefix, "remade.png")
        make_icon(SCREENSHOT, remade)
        self.assertTrue(rgba(icon) == rgba(remade), "the icon is not made from the screenshot")

    def test_the_windows_icon_is_the_menu_s_in_each_of_its_sizes(self):
        remade = os.path.join(self.prefix, "remade.ico")
        make_windows_icon(ICON, remade)
        sizes = run("identify", "-format", "%w ", WINDOWS_ICON).stdout.split()
        self.assertEqual(sizes, [str(size) for size in WINDOWS_ICON_SIZES])
        # Each size's pixels, which ImageMagick's versions store in other bytes.
        for index, size in enumerate(WINDOWS_ICON_SIZES):
            self.assertTrue(rgba("%s[%d]" % (WINDOWS_ICON, index)) == rgba("%s[%d]" % (remade, index)),
                            "windows/vessora.ico at %d pixels is not made from the menu's icon" % size)


if __name__ == "__main__":
    runner.main()

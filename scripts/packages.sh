# shellcheck shell=bash disable=SC2034 # each list is read by the scripts that source this file
# The Debian packages the project needs, each list for what needs it, and
# nothing else: scripts/library.sh reads them, and every script sources
# that.  No shell options are set here: each script sets -euo pipefail
# itself.

# The Debian release the project is made and tested on, whose roots the
# scripts make (scripts/fresh, the clean chroot of scripts/debian).
DEBIAN_RELEASE=bookworm
# What building the viewer needs besides a C++ compiler and make, and what
# running it needs besides: Mesa's drivers.
BUILD_PACKAGES="cmake libglut-dev libglu1-mesa-dev libgl-dev libx11-dev"
VIEWER_PACKAGES="make g++ $BUILD_PACKAGES libgl1-mesa-dri"
# What reading the manual pages needs (the README's Install section).
MANUAL_PACKAGES="man-db"
# What the web page's module is built with (scripts/web): clang for
# wasm32 with lld, and the C library, C++ library and compiler builtins
# (the model's long double arithmetic) for it, and binaryen's optimiser,
# which makes it smaller.
WEB_PACKAGES="clang lld wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32 binaryen"
# What the tests need besides: a private X server, screenshots, XTest input
# (and its library, for our pointer),
# the GL tracer, GoogleTest, Python for the end-to-end tests, a window
# manager and its remote control, a real Spaceball daemon, groff for the
# manual page, the desktops' compositors with Xwayland (weston, GNOME's
# mutter, KDE's kwin, sway; a session bus for the first two, and xhost to
# let the test's user into sway's), the menu's launcher (gio) and a
# terminal, the validators of the menu's files, the format check, git for
# the list of sources, readelf for the programs' hardening, and the web
# page's build with the browsers it is tested in (Chromium, Firefox ESR)
# and Node.js with npm for their driver and checker (puppeteer-core and
# axe-core, from npm), the tools that judge the exported files
# (PrusaSlicer, admesh, lib3mf and f3d; Khronos's glTF validator is from
# npm), and the fonts every test draws with (tests/support/fonts.conf).
TEST_PACKAGES="xvfb x11-apps x11-utils xdotool libxtst-dev imagemagick apitrace apitrace-tracers
  libgtest-dev python3 bubblewrap openbox wmctrl spacenavd groff-base weston xwayland mutter kwin-wayland sway dbus
  x11-xserver-utils libglib2.0-bin xterm desktop-file-utils appstream clang-format shellcheck git binutils
  $WEB_PACKAGES chromium firefox-esr nodejs npm prusa-slicer admesh lib3mf-dev f3d fonts-dejavu-core"
# What making and checking the Debian package needs besides the viewer's
# build (debian/control's Build-Depends, which test_agreement holds to
# BUILD_PACKAGES): dpkg-buildpackage (which asks for build-essential) and
# debhelper, lintian, hardening-check (in devscripts), a clean chroot's
# build (sbuild, mmdebstrap, its id maps and zstd), piuparts and
# autopkgtest.
PACKAGE_PACKAGES="build-essential dpkg-dev debhelper lintian devscripts sbuild mmdebstrap uidmap zstd piuparts
  autopkgtest"
# What building a thing twice and comparing the two needs
# (built_reproducibly): reprotest, which varies the second build, the
# clock and locales it varies it with, and diffoscope, which shows how
# two differ.
REPRODUCIBLE_PACKAGES="reprotest faketime locales-all diffoscope-minimal"
# What scripts/mutants needs besides: ccache, through which each copy's
# build takes what an earlier copy's compiled.
MUTANTS_PACKAGES="ccache"
# What scripts/fuzz needs: AFL++, the compiler it instruments with, and
# that compiler's sanitizer runtime (only a Recommends of clang).
FUZZ_PACKAGES="afl++ clang libclang-rt-14-dev"
# What scripts/windows needs besides the tests' packages: the 64-bit
# cross compilers it builds with (C for freeglut, C++ for the viewer; not
# the whole of mingw-w64, which brings 32-bit and POSIX-thread ones too),
# Wine to run its program, dpkg-source (with xz) to unpack freeglut's
# source package, and NSIS for the installer.
WINDOWS_PACKAGES="gcc-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-win32 wine64 dpkg-dev xz-utils nsis"

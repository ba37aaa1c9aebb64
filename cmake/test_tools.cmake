# The tools the test suite runs, and how a test is registered with the
# ones it needs (included by the top CMakeLists.txt with VESSORA_TESTS).
# Under CI (CI set in the environment, as CI sets it, and not to false or
# 0, which say no) nothing may go
# untested: a missing tool or library fails the configuration, naming it.
# Elsewhere a test whose tools are missing is still registered, disabled,
# and ctest lists it as not run, with cmake having said what it lacks.
string(TOLOWER "$ENV{CI}" ci)
if(ci STREQUAL "" OR ci STREQUAL "false" OR ci STREQUAL "0")
  set(MISSING_SEVERITY WARNING)
else()
  set(MISSING_SEVERITY SEND_ERROR)
endif()

find_package(GTest)
# Debian's own Python 3, whose modules the tests use, not whatever comes
# first on PATH: a version manager's shim there costs half a second a
# start, and seconds under load.  Every test is handed this one.
if(EXISTS /usr/bin/python3 AND NOT DEFINED Python3_EXECUTABLE)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter)
if(NOT GTest_FOUND OR NOT Python3_FOUND)
  message(${MISSING_SEVERITY} "Tests not built: they need GoogleTest and Python 3 "
                              "(Debian: libgtest-dev python3; scripts/test installs them)")
  set(VESSORA_TESTS_FOUND OFF)
  return()
endif()
set(VESSORA_TESTS_FOUND ON)
include(GoogleTest)


# What the tests need besides the build: each tool (a program on PATH,
# or one of the two libraries below) with the Debian package that has it.
# scripts/packages.sh installs them all; test_agreement checks that it does.
set(TOOL_PACKAGES
  "Xvfb:xvfb" "xdpyinfo:x11-utils" "xprop:x11-utils" "xwininfo:x11-utils" "xwd:x11-apps" "xdotool:xdotool"
  "convert:imagemagick" "identify:imagemagick" "apitrace:apitrace" "glxtrace:apitrace-tracers"
  "xtest:libxtst-dev" "openbox:openbox" "wmctrl:wmctrl" "spacenavd:spacenavd" "weston:weston"
  "Xwayland:xwayland" "xterm:xterm" "gio:libglib2.0-bin" "groff:groff-base"
  "desktop-file-validate:desktop-file-utils" "appstreamcli:appstream" "clang-format:clang-format" "shellcheck:shellcheck"
  "git:git" "readelf:binutils" "mutter:mutter" "kwin_wayland:kwin-wayland" "sway:sway" "swaymsg:sway"
  "dbus-run-session:dbus" "xhost:x11-xserver-utils"
  "clang++:clang" "wasm-ld:lld" "wasi-libc:wasi-libc" "wasm-libc++:libc++-14-dev-wasm32"
  "wasm-builtins:libclang-rt-14-dev-wasm32" "wasm-opt:binaryen" "chromium:chromium" "firefox-esr:firefox-esr" "node:nodejs"
  "npm:npm" "prusa-slicer:prusa-slicer" "admesh:admesh" "lib3mf:lib3mf-dev" "f3d:f3d")
file(GLOB GLX_TRACER /usr/lib/*/apitrace/wrappers/glxtrace.so)
# The web page's C library, C++ library and compiler builtins for wasm32,
# found by their files.
file(GLOB WASI_LIBC /usr/lib/wasm32-wasi/libc.a)
file(GLOB WASM_LIBCXX /usr/lib/wasm32-wasi/libc++.a)
file(GLOB WASM_BUILTINS /usr/lib/llvm-*/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
# The 3MF Consortium's library, which reads the exported 3MF back.
find_path(LIB3MF_INCLUDE_DIR Model/COM/NMR_DLLInterfaces.h PATH_SUFFIXES lib3mf)
find_library(LIB3MF_LIBRARY 3MF)
foreach(entry ${TOOL_PACKAGES})
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 tool)
  list(GET entry 1 package)
  set(PACKAGE_OF_${tool} ${package})
  if(tool STREQUAL "glxtrace")
    set(HAVE_${tool} "${GLX_TRACER}")
  elseif(tool STREQUAL "xtest")
    set(HAVE_${tool} "${X11_Xtst_FOUND}")
  elseif(tool STREQUAL "wasi-libc")
    set(HAVE_${tool} "${WASI_LIBC}")
  elseif(tool STREQUAL "wasm-libc++")
    set(HAVE_${tool} "${WASM_LIBCXX}")
  elseif(tool STREQUAL "wasm-builtins")
    set(HAVE_${tool} "${WASM_BUILTINS}")
  elseif(tool STREQUAL "lib3mf")
    if(LIB3MF_INCLUDE_DIR AND LIB3MF_LIBRARY)
      set(HAVE_${tool} ON)
    endif()
  else()
    find_program(TOOL_${tool} ${tool})
    set(HAVE_${tool} "${TOOL_${tool}}")
  endif()
endforeach()
# The browsers' driver for the web page's tests, the accessibility
# checker it runs in the page, and Khronos's glTF validator come from npm,
# not from Debian:
# tests/web's package.json pins them, and scripts/test installs them.
set(NPM_TOOLS puppeteer-core axe-core gltf-validator)
foreach(tool ${NPM_TOOLS})
  set(PACKAGE_OF_${tool} "npm package ${tool}: npm ci --prefix tests/web --ignore-scripts")
  if(EXISTS ${PROJECT_SOURCE_DIR}/tests/web/node_modules/${tool}/package.json)
    set(HAVE_${tool} ON)
  endif()
endforeach()
# The list test_agreement compares with scripts/packages.sh.
list(JOIN TOOL_PACKAGES "\n" tool_lines)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/tool_packages.txt "${tool_lines}\n")

# Registers test NAME as COMMAND...; with NEEDS the tools it runs.  A test
# whose tools are missing stays registered, disabled (under CI: an error).
function(vessora_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "NEEDS;COMMAND")
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  vessora_needs(${name} ${arg_NEEDS})
endfunction()

function(vessora_needs name)
  set(missing "")
  foreach(tool ${ARGN})
    if(NOT HAVE_${tool} AND tool IN_LIST NPM_TOOLS)
      list(APPEND missing "${tool} (${PACKAGE_OF_${tool}})")
    elseif(NOT HAVE_${tool})
      list(APPEND missing "${tool} (Debian package ${PACKAGE_OF_${tool}})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(${MISSING_SEVERITY} "${name} is not run: it needs ${missing} (scripts/test installs them)")
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

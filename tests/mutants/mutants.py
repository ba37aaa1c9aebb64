"""The suite's planted faults: each an edit of one file of its wiring (its
scripts, checks, support or build), the check that must fail on it, and
why that matters.  scripts/mutants applies each in a copy of the tree of
its own, runs only its check there, and fails, naming it, on every fault
that the check no longer catches.  A new guard comes with its fault here.

Each check runs in the copy, with the suite's build (build/test) for the
programs and the copy's own tests; one marked with a build of its own
first builds the targets it names from the copy (the fault is in what they
are built from).  One that needs a tool says so; where the tool is missing
it is skipped, and under CI the skip fails."""
from collections import namedtuple

Mutant = namedtuple("Mutant", "name path old new check why builds needs", defaults=((), ()))

PYTHON = "python3"
SANDBOXED = [PYTHON, "tests/support/sandbox.py", "run"]


def unit(module, *cases):
    """A Python test of the suite, on a machine of its own, as ctest runs it."""
    return SANDBOXED + [PYTHON, "tests/%s.py" % module, *cases]


def window(module, *cases):
    """A window test, with an X server of its own."""
    return SANDBOXED + ["--display", PYTHON, "tests/%s.py" % module, *cases]


def web(case):
    """A case of the web page's tests, in real browsers."""
    return window("test_web", "WebPage.test_" + case)


# What the web page's checks need, and what those that compare with the
# desktop's picture build besides the page.
BROWSERS = ("chromium", "firefox-esr", "node")
WEB_AND_DESKTOP = ("web_page", "vessora", "pointer", "close_window")

MUTANTS = [
    # ---- The verdicts everything else rests on
    Mutant("runner-passes-failures", "tests/support/runner.py",
           "sys.exit(0 if result.wasSuccessful() else 1)", "sys.exit(0)",
           unit("test_verdicts", "Runner"),
           "a Python test whose assertion fails would pass, and with it a far plane of 1000"),
    Mutant("runner-lets-skips-pass-under-ci", "tests/support/runner.py",
           'if os.environ.get("CI") and result.skipped:', "if False:",
           unit("test_verdicts", "Runner"),
           "a test that skips itself under CI would leave its behaviour untested, and CI green"),
    Mutant("gtest-main-misses-suite-skips", "tests/gtest_main.cpp",
           "if (suite.ad_hoc_test_result().Skipped())", "if (false)",
           unit("test_verdicts", "SkipCheck"),
           "a GoogleTest suite skipped in SetUpTestSuite would pass under CI", builds=("skip_control",)),
    Mutant("must-fail-accepts-success", "tests/checks/must_fail.py",
           "if done.returncode == 0:", "if False:",
           unit("test_verdicts", "MustFail"),
           "a canary that survives (a sanitizer that recovers) would pass its control"),
    Mutant("must-fail-ignores-the-report", "tests/checks/must_fail.py",
           "if not re.search(pattern, said):", "if False:",
           unit("test_verdicts", "MustFail"),
           "a guard that fails for another reason (a broken build) would pass as biting"),
    Mutant("registration-check-finds-nothing", "tests/checks/registered.py",
           "            if not found:", "            if False:",
           unit("test_verdicts", "RegistrationCheck"),
           "a GoogleTest case compiled out of the build would go unseen"),
    Mutant("registration-check-reads-no-python-case", "tests/checks/registered.py",
           "if name not in named and kind.name not in named:", "if False:",
           unit("test_verdicts", "RegistrationCheck"),
           "a case of the web page's tests left out of the build's list would never run"),
    Mutant("digest-compared-with-itself", "tests/model_digest_test.cpp",
           "EXPECT_EQ(got[i], expected[i])", "EXPECT_EQ(expected[i], expected[i])",
           unit("test_verdicts", "DigestComparison"),
           "a wall computed in single precision would pass the digest", builds=("model_digest_test",)),
    Mutant("ci-gate-reads-a-variable", "cmake/test_tools.cmake",
           'if("$ENV{CI}" STREQUAL "")', 'if("${CI}" STREQUAL "")',
           unit("test_verdicts", "CiGate"),
           "a missing tool would leave tests not run under CI, with ctest at status 0"),
    Mutant("mutants-pass-what-got-through", "tests/mutants/run.py",
           '        if verdict not in ("caught", "passes without the fault") and (', "        if False and (",
           unit("test_verdicts", "Mutants"),
           "a guard that stopped guarding would pass this very table"),
    # ---- The dialogue, from both sides of each range
    Mutant("lower-bound-left-out", "app/dialogue.cpp",
           "if (*cell < question->lowest || *cell != *cell)", "if (*cell <= question->lowest || *cell != *cell)",
           ["sh", "-c", '"$VESSORA_BUILD/tests/dialogue_test" --gtest_filter="BothSides/*"'],
           "a mug at its smallest would be refused", builds=("dialogue_test",)),
    Mutant("upper-bound-opened", "app/dialogue.cpp",
           "if (*cell > question->highest)", "if (*cell > question->highest * 1.0000002f)",
           ["sh", "-c", '"$VESSORA_BUILD/tests/dialogue_test" --gtest_filter="BothSides/*"'],
           "a height a hair above 32 would be taken", builds=("dialogue_test",)),
    # ---- The web page's platform
    Mutant("page-lights-left-unplaced", "web/gl11.cpp",
           "        const GLfloat *m = modelview[modelviewTop].m;", "        const GLfloat *m = IDENTITY.m;",
           web("chromium_draws_the_reference_mugs_as_the_desktop_the_same_every_time"),
           "the page would light the mug from elsewhere than the desktop", builds=("web_page",), needs=BROWSERS),
    Mutant("page-drag-mirrored", "web/vessora.js",
           "[Math.round(event.offsetX), Math.round(event.offsetY)]",
           "[-Math.round(event.offsetX), Math.round(event.offsetY)]",
           web("a_drag_with_a_mouse_a_finger_or_a_pen_turns_it_one_degree_a_pixel"),
           "a drag on the page would turn the mug the other way", builds=WEB_AND_DESKTOP, needs=BROWSERS),
    Mutant("page-drags-with-any-button", "web/vessora.js",
           "if (dragPointer !== null || !event.isPrimary || event.button !== 0)",
           "if (dragPointer !== null || !event.isPrimary)",
           web("one_pointer_and_the_left_button_alone_turn_it_also_outside_the_canvas"),
           "a right press (for the page's menu) would turn the mug", builds=("web_page",), needs=BROWSERS),
    Mutant("page-drags-with-every-finger", "web/vessora.js",
           "if (dragPointer !== null || !event.isPrimary || event.button !== 0)", "if (event.button !== 0)",
           web("one_pointer_and_the_left_button_alone_turn_it_also_outside_the_canvas"),
           "a pinch would throw the mug round, the second finger's press taken as the drag's last place",
           builds=("web_page",), needs=BROWSERS),
    Mutant("page-drops-pointer-capture", "web/vessora.js",
           "        page.canvas.setPointerCapture(event.pointerId);\n", "",
           web("one_pointer_and_the_left_button_alone_turn_it_also_outside_the_canvas"),
           "a drag leaving the canvas would stop turning it, and a release out there would leave the drag on",
           builds=("web_page",), needs=BROWSERS),
    Mutant("page-frame-for-every-request", "web/vessora.js",
           "    if (framePending)\n        return;\n", "",
           web("a_burst_of_requests_is_one_frame_and_frames_drawn_at_once_are_whole"),
           "every motion event would cost a frame, however many come before the screen's next refresh",
           builds=("web_page",), needs=BROWSERS),
    Mutant("page-keeps-depth-between-frames", "web/vessora.js",
           "        gl.clear(mask);", "        gl.clear(mask & ~gl.DEPTH_BUFFER_BIT);",
           web("a_burst_of_requests_is_one_frame_and_frames_drawn_at_once_are_whole"),
           "the benchmark's frames drawn at once would draw nothing after the first", builds=("web_page",),
           needs=BROWSERS),
    Mutant("page-hidden-test-inverted", "web/vessora.js",
           "        if (document.hidden) {", "        if (!document.hidden) {",
           web("a_hidden_page_ends_the_drag"),
           "a drag whose release never came (the page hidden meanwhile) would go on turning the mug",
           builds=("web_page",), needs=BROWSERS),
    Mutant("page-address-answers-a-refused-question", "web/vessora.js",
           "if (reached !== question || !given.has(name))", "if (!given.has(name))",
           web("the_address_opens_its_mug_and_a_bad_answer_in_it_brings_its_question"),
           "a link whose radius is refused would take its height for the radius", builds=("web_page",),
           needs=BROWSERS),
    Mutant("page-address-answer-spills-over", "web/page.cpp",
           "    while (getchar() != EOF) {\n    }\n", "",
           web("the_address_opens_its_mug_and_a_bad_answer_in_it_brings_its_question"),
           "one key of a link would answer the questions after its own", builds=("web_page",), needs=BROWSERS),
    Mutant("page-label-for-nothing", "web/index.html",
           '<label for="answer" id="question">', '<label id="question">',
           web("axe_finds_nothing_and_a_screen_reader_hears_each_question_again"),
           "a screen reader would not say what the field asks", builds=("web_page",), needs=BROWSERS),
    Mutant("page-canvas-not-focused", "web/vessora.js",
           "    page.canvas.focus();\n", "",
           web("the_arrow_keys_turn_it_as_a_drag_of_five_pixels_once_it_has_the_focus"),
           "after the last answer the keys would turn nothing until a pointer chose the canvas",
           builds=("web_page",), needs=BROWSERS),
    Mutant("page-buffer-in-css-pixels", "web/vessora.js",
           "            fit(box.inlineSize, box.blockSize);",
           "            fit(Math.round(entry.contentRect.width), Math.round(entry.contentRect.height));",
           web("its_drawing_buffer_is_the_screens_pixels_and_a_drag_turns_it_by_css_pixels"),
           "every edge would be blurred on a HiDPI screen", builds=WEB_AND_DESKTOP, needs=BROWSERS),
    Mutant("page-canvas-fixed-width", "web/index.html",
           "canvas { display: block; width: 100%; height: auto;", "canvas { display: block;",
           web("it_fits_a_phone_and_a_narrow_window_and_turns_there_by_css_pixels"),
           "on a phone a third of the mug, handle and all, would be off the screen", builds=WEB_AND_DESKTOP,
           needs=BROWSERS),
    Mutant("page-context-not-rebuilt", "web/vessora.js",
           '        page.lost.textContent = "";\n        setUpWebgl();\n', '        page.lost.textContent = "";\n',
           web("a_lost_context_is_said_and_the_same_picture_comes_back"),
           "after a graphics reset the canvas would stay black", builds=("web_page",), needs=BROWSERS),
    Mutant("page-store-overflow-unsaid", "web/triangles.cpp",
           "    if (vertexCount >= TRIANGLES_VERTEX_ROOM)\n", "    if (false)\n",
           ["sh", "-c", '"$VESSORA_BUILD/tests/triangles_test" --gtest_filter="TrianglesDeathTest.*"'],
           "a store too small would draw a mug with pieces missing, or write past its end",
           builds=("triangles_test",)),
    # ---- The scripts' functions
    Mutant("misspelt-option-only-warns", "scripts/library.sh",
           'echo "vessora: cmake was given options that the project does not have (above)" >&2\n            exit 1',
           'echo "vessora: cmake was given options that the project does not have (above)" >&2',
           unit("test_script_functions", "BuildOptions"),
           "-DVESSORA_SANITISE would build a suite without sanitizers, and pass"),
    Mutant("half-installed-counts-as-installed", "scripts/library.sh",
           "grep -q 'ok installed'", "grep -q 'ok '",
           unit("test_script_functions", "InstallMissing"),
           "a package that failed to configure would be taken as there, and its tool missed later"),
    Mutant("root-builds-in-a-users-clone", "scripts/library.sh",
           'if [ "$(id -u)" -eq 0 ] && [ "$(stat -c %u .)" -ne 0 ]; then', "if false; then",
           unit("test_script_functions", "RootInAUsersClone"),
           "root's files in a user's build/ would stop the user's next build", needs=("root",)),
    Mutant("packages-compared-by-name-alone", "scripts/library.sh",
           'if ! cmp -s "$deb" "$2/${deb##*/}"; then', 'if [ ! -e "$2/${deb##*/}" ]; then',
           unit("test_script_functions", "SamePackages"),
           "two builds of one tree that differ would pass as the same"),
    Mutant("a-number-unchecked", "scripts/library.sh",
           "if [[ ! $value =~ ^[0-9]{1,6}$ ]] ||", "if false &&",
           unit("test_script_functions", "AptLock"),
           "an expression in APT_LOCK_SECONDS would run as root"),
    Mutant("the-mark-trusts-the-variable", "scripts/library.sh",
           '    [ -f "$mark" ] && [ ! -L "$mark" ] || return 1\n', "    return 0\n",
           unit("test_statuses", "TestScript"),
           "VESSORA_THROWAWAY_ROOT=yes would run usermod and installs on anyone's machine"),
    # ---- The statuses that reach CI
    Mutant("ci-run-drops-a-status", ".ci/run",
           "'scripts/test && scripts/mutants && scripts/front-door && scripts/windows && scripts/web --zip'",
           "'scripts/test; scripts/mutants && scripts/front-door && scripts/windows && scripts/web --zip'",
           unit("test_statuses", "CiRun"),
           "a failing suite would reach CI as green, the Windows check's status in its place"),
    Mutant("test-script-without-e", "scripts/test",
           "\nset -euo pipefail\n", "\nset -uo pipefail\n",
           unit("test_statuses", "ShellOptions"),
           "a step that a future edit leaves unchecked would lose its status"),
    Mutant("test-script-drops-the-suite-s-status", "scripts/test",
           '"${ctest_args[@]}" ||\n        failed "the suite in $dir" $?', '"${ctest_args[@]}" || true',
           unit("test_statuses", "TestScript"),
           "a failing suite would let scripts/test go on and end 0", needs=("root",)),
    Mutant("debian-steps-anywhere", "scripts/debian",
           "\nonly_in_a_root_made_for_the_run ", "\n: ",
           unit("test_statuses", "TestScript"),
           "the packages' steps would install and remove packages on a user's machine"),
    Mutant("front-door-skips-under-ci", "scripts/library.sh",
           'if [ -n "${CI:-}" ]; then', "if false; then",
           unit("test_statuses", "FrontDoor"),
           "under CI the README's commands would go unrun and CI green"),
    Mutant("fresh-waits-for-any-job", "scripts/fresh",
           'wait "$run" || status=$?', "wait || status=$?",
           unit("test_statuses", "FreshStatus"),
           "every run in a fresh root would end 0, whatever its command did", needs=("root",)),
    # ---- scripts/fresh, as root
    Mutant("fresh-hands-no-ci", "scripts/fresh",
           'CI="${CI:-}" VESSORA_THROWAWAY_ROOT', 'CI= VESSORA_THROWAWAY_ROOT',
           unit("test_fresh", "FreshScript.test_what_reaches_the_root_is_ci_the_limit_and_nothing_of_the_machine"),
           "inside CI's root, skips would pass", needs=("root",)),
    Mutant("fresh-sweeps-what-it-did-not-make", "scripts/fresh",
           '    local dir=$1 lock=$1.lock why=""\n', '    local dir=$1 lock=$1.lock why=""\n    return 0\n',
           unit("test_fresh", "FreshScript.test_the_sweep_removes_only_roots_that_runs_made_and_names_the_rest"),
           "a link planted in build/ would have root delete what it points to", needs=("root",)),
    Mutant("fresh-in-a-users-clone", "scripts/fresh",
           '    roots_alone "$folder" || {', "    true || {",
           unit("test_fresh", "FreshScript.test_root_in_a_clone_that_a_user_could_change_is_refused_before_"
                              "anything_is_touched"),
           "a clone's owner could point root's mounts and deletions anywhere", needs=("root",)),
    # ---- Each test's machine and X server
    Mutant("sandbox-shares-the-network", "tests/support/sandbox.py",
           'NAMESPACES = ["--net", ', "NAMESPACES = [",
           window("test_busy_machine"),
           "on a busy machine mutter's and sway's Xwayland would lose their display numbers"),
    Mutant("sandbox-misses-what-is-left", "tests/support/sandbox.py",
           "    left = _others()\n", "    left = []\n",
           unit("test_sandbox"),
           "a helper in a session of its own would outlive every test, for a day"),
    Mutant("xvfb-admits-anyone", "tests/support/xserver.py",
           '"-auth", authority, ', "",
           window("test_private_servers"),
           "any user of the machine could read a test's window or send it input"),
    # ---- The Debian package
    Mutant("lintian-pedantic-tags-pass", "tests/tools/package_check.py",
           'if re.match(r"[A-Z]: ", line)]', 'if re.match(r"[EW]: ", line)]',
           [PYTHON, "-c", "import sys; sys.path[:0] = ['tests', 'tests/tools']; import package_check; "
                          "package_check.assert_lintian_verdict_bites()"],
           "the package would be called lintian-clean to the pedantic checks with pedantic tags",
           needs=("lintian", "dpkg-deb")),
]

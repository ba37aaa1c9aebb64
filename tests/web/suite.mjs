// What the web page's tests share: the build under test (VESSORA_BUILD,
// which ctest sets), the page's own server, a browser of each engine for
// a test file (a fresh tab for each case, whose console must stay
// silent), the desktop's texts and pictures, and how far a browser's
// picture may stray from the desktop's.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after } from "node:test";
import { fileURLToPath } from "node:url";
import { launch, newTab, openMug, WAIT } from "./browsers.mjs";
import { load } from "./pictures.mjs";

export const SOURCE = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const BUILD = process.env.VESSORA_BUILD;
if (!BUILD)
    throw new Error("VESSORA_BUILD names no build: run the page's tests through ctest");
export const PAGE = join(BUILD, "web", "web", "page");
export const DIGEST_MODULE = join(BUILD, "web", "web", "model_digest.wasm");
export const VESSORA = join(BUILD, "vessora");
export const EXPORTER = join(BUILD, "vessora-export");
// The interpreter that the build found, which the suite runs its Python with.
const PYTHON = process.env.VESSORA_PYTHON || "python3";
const FOR_THE_PAGE = [join(SOURCE, "tests", "tools", "for_the_page.py")];
const PYTHON_ENV = { ...process.env, PYTHONPATH: join(SOURCE, "tests") };

// The program's texts and the answers the tests give most, as the
// desktop's tests have them (tests/support/texts.py), and the reference
// pictures' list (name, answers, pixels dragged upwards first).
export const TEXTS = JSON.parse(execFileSync(PYTHON, [...FOR_THE_PAGE, "facts"], { env: PYTHON_ENV,
                                                                                   timeout: WAIT }).toString());
// The engines that the cases of both run in: both, unless VESSORA_BROWSERS
// names fewer (the planted faults' checks name Chromium alone, but for
// what is Firefox's own).  A case of one engine runs in it whatever it says.
export const ENGINES = (process.env.VESSORA_BROWSERS || "chrome,firefox").split(",").filter(
    (kind) => ["chrome", "firefox"].includes(kind));
// Answers as the address gives them.
export const ADDRESSES = {
    [TEXTS.SMALLEST]: "thickness=1&radius=4&height=12", [TEXTS.MIDDLE]: "thickness=2.5&radius=10&height=20",
    [TEXTS.LARGEST]: "thickness=4&radius=15&height=32", [TEXTS.SHOWN]: "thickness=2&radius=8&height=20",
};
// A drag that turns the mug 60 degrees about y and 30 about x, in CSS
// pixels of the canvas: on the desktop, desktopAfterDrag()'s picture.
export const TURNING = [[100, 100], [130, 115], [160, 130]];
// What the page says of a refused answer: the text, the question's name, its range.
export const refused = (text, name, range) =>
    `\u201c${text}\u201d is refused: the ${name} must be one number between ${range}.`;

// What the file's cases leave to be undone once they have all ended (the
// last made, the first undone): browsers, servers, folders; by a hook of
// the file's own, registered here before any case runs.
const cleanups = [];
after(async () => {
    for (const cleanup of cleanups.reverse())
        await cleanup();
});

// A folder of the test's own, removed when the file's cases end.
export function scratch() {
    const folder = mkdtempSync(join(process.env.TMPDIR || tmpdir(), "vessora-web-"));
    cleanups.push(() => rmSync(folder, { recursive: true, force: true }));
    return folder;
}

// The page (or folder) served on 127.0.0.1 by the page's own server, on a
// port that the server chose: {url, stop}, stopped when the file's cases
// end, or by stop() (the network gone, for the page).
export async function served(folder = PAGE) {
    const server = spawn(PYTHON, [join(SOURCE, "web", "serve.py"), "0", folder],
                         { stdio: ["ignore", "pipe", "ignore"] });
    const stop = () => server.exitCode === null && server.signalCode === null && server.kill("SIGKILL");
    cleanups.push(stop);
    const said = await new Promise((done, fail) => {
        let text = "";
        server.stdout.on("data", (chunk) => (text += chunk) && text.includes("\n") && done(text));
        server.on("exit", (status) => fail(new Error(`the page's server ended first (status ${status})`)));
        setTimeout(() => fail(new Error(`the page's server said no address in ${WAIT / 1000} s`)), WAIT).unref();
    });
    return { url: said.match(/http:\/\/127\.0\.0\.1:\d+\//)[0], stop };
}

// One browser of each engine for the file, launched when a case first
// needs it and closed when the file's cases end.
const browsers = {};
export function browser(kind) {
    if (!browsers[kind]) {
        browsers[kind] = launch(kind);
        cleanups.push(async () => (await browsers[kind]).close());
    }
    return browsers[kind];
}

// A fresh tab for a case, of the file's browser of kind, or, where more
// gives the arguments and preferences to launch with, of a browser of the
// case's own.  Once the case is done the tab (and a browser of its own) is
// closed, and the console must have said nothing (but what heard says it
// may).
export async function tab(t, kind, { more, heard = () => false } = {}) {
    const own = more && await launch(kind, more);
    const opened = await newTab(own || await browser(kind));
    t.after(async () => {
        await opened.close();
        await own?.close();
        assert.deepEqual(opened.said.filter((line) => !heard(line)), [], "what the page's console said");
    });
    return opened;
}

// A tab of kind with the mug of answers open from the server's address.
export async function mugTab(t, kind, server, answers = TEXTS.SMALLEST, options = {}) {
    const opened = await tab(t, kind, options);
    await openMug(opened, server.url + "#" + ADDRESSES[answers]);
    return opened;
}

// A reference picture, by its name.
export const reference = (name) => load(join(SOURCE, "tests", "reference", name + ".png"));

// The desktop viewer's picture of the smallest mug after the TURNING drag,
// on the test's own X server.
export function desktopAfterDrag() {
    const out = join(scratch(), "desktop.png");
    execFileSync(PYTHON, [...FOR_THE_PAGE, "drawn", TEXTS.SMALLEST, out, ...TURNING.map(String)],
                 { env: PYTHON_ENV, timeout: WAIT, stdio: ["ignore", "ignore", "inherit"] });
    return load(out);
}

// How far a browser's picture may stray from the desktop's, per browser and
// picture (the measured values, with room, are in docs/benchmarks.md):
// where the desktop's picture is flat, by more than OFF_LEVELS at no more
// pixels than SEAMS says, all of them on seams between sections that
// overlap, where the two rasterisers' depths settle a near tie apart; by
// more than EDGE_LEVELS at no more pixels than EDGES says, nearly all on
// silhouettes, where the browsers' 4x multisampling puts its samples
// elsewhere than llvmpipe's (their patterns are mirrored in GL's window
// coordinates).
const OFF_LEVELS = 2;
const EDGE_LEVELS = 20;
const SEAMS = { chrome: { smallest: 5, middle: 5, largest: 5, "middle-from-below": 100, turned: 15 },
                firefox: { smallest: 5, middle: 5, largest: 5, "middle-from-below": 10, turned: 15 } };
const EDGES = { chrome: { smallest: 400, middle: 950, largest: 1150, "middle-from-below": 1300, turned: 450 },
                firefox: { smallest: 400, middle: 950, largest: 1150, "middle-from-below": 750, turned: 450 } };

export function assertLike(kind, name, shot, desktop) {
    const off = shot.offAwayFromEdges(desktop, OFF_LEVELS), edges = shot.differing(desktop, EDGE_LEVELS);
    assert.ok(off <= SEAMS[kind][name] && edges <= EDGES[kind][name],
              `${kind}, ${name}: ${off} pixels off where the desktop's is flat, ${edges} over ${EDGE_LEVELS} levels`);
}

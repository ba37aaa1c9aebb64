// What the page draws: its module computes the model to the bit, as the
// desktop's digest; the reference mugs' first frames in Chromium, the
// same on every run, and in Firefox, each like the desktop's picture; a
// drag with a mouse, a finger and a pen; a burst of requests drawn as one
// frame, and frames drawn at once whole; a lost context said and its
// picture given back; the page opened from disk.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { drag, open, openMug, screenshot, settled } from "./browsers.mjs";
import { decode } from "./pictures.mjs";
import { ADDRESSES, DIGEST_MODULE, ENGINES, PAGE, SOURCE, TEXTS, TURNING, assertLike, desktopAfterDrag, mugTab,
         reference, served, tab } from "./suite.mjs";

const server = await served();
// The drag of the desktop's test_pictures: the middle mug from below.
const FROM_BELOW = [[256, 200 + 180], [256, 290], [256, 200]];
// The desktop's picture of the TURNING drag, made once the first case needs it.
let desktop;
const desktopTurned = () => (desktop ||= desktopAfterDrag());

// Each reference mug's picture in a tab of kind's browser, from the address
// that opens it (and a drag where the reference has one): {name: Image}.
async function shoot(t, kind) {
    const shots = {}, opened = await tab(t, kind);
    for (const [name, answers, dragUp] of TEXTS.REFERENCES) {
        await openMug(opened, server.url + "#" + ADDRESSES[answers]);
        if (dragUp)
            await drag(opened, FROM_BELOW);
        shots[name] = decode(await screenshot(opened));
    }
    return shots;
}

test("the module computes the model to the bit", () => {
    const digest = execFileSync("node", [join(SOURCE, "tests", "web", "digest.mjs"), DIGEST_MODULE]).toString();
    assert.equal(digest, readFileSync(join(SOURCE, "tests", "reference", "model.digest"), "utf8"));
});

test("chromium draws the reference mugs as the desktop the same every time", async (t) => {
    const [first, second] = [await shoot(t, "chrome"), await shoot(t, "chrome")];
    for (const [name] of TEXTS.REFERENCES) {
        assert.ok(first[name].same(second[name]), `${name} differs between two runs`);
        assertLike("chrome", name, first[name], reference(name));
    }
});

test("firefox draws the reference mugs as the desktop", async (t) => {
    const shots = await shoot(t, "firefox");
    for (const [name] of TEXTS.REFERENCES)
        assertLike("firefox", name, shots[name], reference(name));
});

test("a drag with a mouse a finger or a pen turns it one degree a pixel", async (t) => {
    const pointing = { chrome: ["mouse", "touch", "pen"], firefox: ["mouse"] };
    for (const [kind, pointers] of ENGINES.map((engine) => [engine, pointing[engine]])) {
        const turned = {}, opened = await tab(t, kind);
        for (const pointer of pointers) {
            await openMug(opened, server.url + "#" + ADDRESSES[TEXTS.SMALLEST]);
            await drag(opened, TURNING, pointer);
            turned[pointer] = decode(await screenshot(opened));
        }
        // The desktop's picture of the same drag: 60 degrees about y, 30
        // about x; each pointer's the mouse's.
        for (const pointer of pointers) {
            assertLike(kind, "turned", turned[pointer], desktopTurned());
            assert.ok(turned[pointer].same(turned.mouse), `${kind}: the drag with a ${pointer} differs`);
        }
    }
});

test("a burst of requests is one frame and frames drawn at once are whole", async (t) => {
    const opened = await mugTab(t, "chrome", server);
    const first = decode(await screenshot(opened));
    const before = await settled(opened);
    // Five arrow keys within one task, before any refresh: the requests for
    // frames they make come to one frame.
    await opened.$eval("#view", (canvas) => {
        for (let i = 0; i < 5; ++i)
            canvas.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
    });
    assert.equal(await settled(opened), before + 1, "five requests before a refresh: one frame");
    // Each of the frames drawn at once clears its depth as well as its colour.
    await opened.evaluate(() => window.vessora.drawFrames(3));
    await settled(opened);
    assert.ok(first.differing(decode(await screenshot(opened))) > 0, "the burst turned the mug");
    // Read from the canvas in the task that drew them, before the page can
    // draw again: three frames at once, and one alone, each begun once the
    // frame before was shown.
    const drawn = (frames) => opened.evaluate((n) => (window.vessora.drawFrames(n),
                                                      document.getElementById("view").toDataURL()), frames);
    await openMug(opened, server.url + "#" + ADDRESSES[TEXTS.SMALLEST]);
    await settled(opened);
    const alone = await drawn(1);
    await settled(opened);
    assert.ok(alone === await drawn(3), "frames drawn at once differ from one drawn alone");
});

test("a lost context is said and the same picture comes back", async (t) => {
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server, TEXTS.SMALLEST, { heard: (line) => line.includes("loseContext") });
        await drag(opened, TURNING);
        const before = decode(await screenshot(opened));
        // Takes the context from the page, and gives it back, as a graphics reset does.
        await opened.evaluate(() => (window.loser = document.getElementById("view").getContext("webgl")
            .getExtension("WEBGL_lose_context")).loseContext());
        await opened.waitForFunction(() => document.getElementById("lost").textContent !== "");
        assert.match(await opened.$eval("#lost", (words) => words.textContent), /WebGL/);
        await opened.evaluate(() => window.loser.restoreContext());
        await opened.waitForFunction(() => document.getElementById("lost").textContent === "");
        await settled(opened);
        assert.ok(decode(await screenshot(opened)).same(before), `${kind}: the picture after the context came back`);
    }
});

test("the page works opened from disk", async (t) => {
    const fromDisk = "file://" + join(PAGE, "index.html");
    for (const kind of ENGINES) {
        const opened = await tab(t, kind);
        await open(opened, fromDisk);
        assert.deepEqual(await opened.evaluate(() => window.vessora.prompts), [TEXTS.ASK_THICKNESS]);
        await openMug(opened, fromDisk + "#" + ADDRESSES[TEXTS.SMALLEST]);
        const disk = decode(await screenshot(opened));
        await openMug(opened, server.url + "#" + ADDRESSES[TEXTS.SMALLEST]);
        assert.ok(decode(await screenshot(opened)).same(disk), `${kind}: from disk, another picture`);
    }
});

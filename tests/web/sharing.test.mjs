// What the page keeps and gives: no frame while idle; two hundred new
// measures leaving no buffer or memory behind; a link that shows exactly
// what was seen; full screen at the screen's pixels; from a server, a page
// that installs and opens again without the network; the files it makes,
// the exporter's to the byte.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { drag, installabilityErrors, openMug, screenshot, settled } from "./browsers.mjs";
import { decode } from "./pictures.mjs";
import { ADDRESSES, ENGINES, EXPORTER, TEXTS, TURNING, mugTab, scratch, served, tab } from "./suite.mjs";

const server = await served();
const address = (opened) => opened.evaluate(() => location.hash);

test("the idle page draws no frame", async (t) => {
    const opened = await mugTab(t, "chrome", server);
    // The page's frames once the display has refreshed so many times: a
    // second's worth, then five more, for frames that nothing asked for.
    const framesAfter = (refreshes) => opened.evaluate((left) => new Promise((done) => {
        const next = () => (--left > 0 ? requestAnimationFrame(next) : done(window.vessora.frames));
        requestAnimationFrame(next);
    }), refreshes);
    assert.equal(await framesAfter(60), 1);
    assert.equal(await framesAfter(300), 1);
});

test("two hundred new measures leave no buffer or memory behind", async (t) => {
    const opened = await mugTab(t, "chrome", server, TEXTS.SHOWN);
    const measure = (radii) => opened.evaluate((values) => {
        const field = document.getElementById("measure-radius");
        for (const value of values) {
            field.value = String(value);
            field.dispatchEvent(new Event("change"));
        }
    }, radii);
    await measure([15]);
    await settled(opened);
    const memory = await opened.evaluate(() => window.vessora.memory);
    // Counts the WebGL buffers that the page makes and deletes from now on.
    await opened.evaluate(() => {
        const gl = document.getElementById("view").getContext("webgl");
        const make = gl.createBuffer.bind(gl), drop = gl.deleteBuffer.bind(gl);
        window.live = 0;
        gl.createBuffer = () => (++window.live, make());
        gl.deleteBuffer = (buffer) => (--window.live, drop(buffer));
    });
    await measure(Array.from({ length: 200 }, (_, i) => 4 + i % 12));
    await settled(opened);
    assert.deepEqual(await opened.evaluate(() => [window.live, window.vessora.memory, location.hash]),
                     [0, memory, "#thickness=2&radius=11&height=20"]);
});

test("a link shows exactly what was seen", async (t) => {
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server, TEXTS.SHOWN);
        await drag(opened, TURNING);
        await opened.keyboard.press("+");
        await opened.keyboard.press("+");
        await settled(opened);
        const seen = decode(await screenshot(opened));
        const link = await opened.evaluate(() => location.href);
        assert.match(link, /#thickness=2&radius=8&height=20&turn=[-\d.]+,[-\d.]+&zoom=1\.5625$/);
        const linked = await tab(t, kind);
        await openMug(linked, link);
        assert.ok(decode(await screenshot(linked)).same(seen), `${kind}: the link shows another picture`);
    }
});

test("full screen is sharp at the screen s pixels and escape brings it back", async (t) => {
    const sizes = (opened) => opened.evaluate(() => new Promise((done) => requestAnimationFrame(
        () => requestAnimationFrame(() => {
            const canvas = document.getElementById("view");
            done([canvas.width, canvas.height, Math.min(innerWidth, innerHeight) * devicePixelRatio,
                  document.fullscreenElement === canvas]);
        }))));
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server, TEXTS.SHOWN);
        await opened.click("#full-screen");
        await opened.waitForFunction(() => document.fullscreenElement !== null);
        const [width, height, screen, full] = await sizes(opened);
        assert.deepEqual([width, height, full], [screen, screen, true], kind);
        assert.ok(screen > 512, `${kind}: the screen's ${screen} pixels`);
        if (kind === "firefox") { // Chromium's headless shell leaves Escape to the page
            await opened.keyboard.press("Escape");
            await opened.waitForFunction(() => document.fullscreenElement === null);
            const [back, down, , stillFull] = await sizes(opened);
            assert.deepEqual([back, down, stillFull], [512, 512, false]);
        }
    }
});

test("from a server it can be installed and opened again without the network", async (t) => {
    for (const kind of ENGINES) {
        const own = await served();
        const opened = await mugTab(t, kind, own, TEXTS.SHOWN);
        await opened.waitForFunction(() => navigator.serviceWorker.controller !== null);
        if (kind === "chrome")
            assert.deepEqual(await installabilityErrors(opened), [], "what keeps it from being installed");
        own.stop();
        await openMug(opened, own.url + "#" + ADDRESSES[TEXTS.MIDDLE]);
        assert.equal(await address(opened), "#" + ADDRESSES[TEXTS.MIDDLE]);
    }
});

test("the files it makes are the exporter s to the byte", async (t) => {
    const folder = scratch(), sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");
    const expected = [".stl", ".3mf", ".glb"].map((extension) => {
        const name = "vessora-2-8-20" + extension;
        execFileSync(EXPORTER, ["2", "8", "20", name], { cwd: folder, timeout: 30000 });
        return [name, sha256(readFileSync(join(folder, name)))];
    });
    for (const kind of ENGINES) {
        const opened = await mugTab(t, kind, server, TEXTS.SHOWN);
        // Each download button clicked as a user clicks it, and the link it
        // follows held back and read: its name and the SHA-256 of its bytes.
        const files = await opened.evaluate(() => new Promise((done) => {
            const held = [];
            document.addEventListener("click", (event) => {
                const link = event.target.closest("a[download]");
                if (link) {
                    event.preventDefault();
                    held.push([link.download, link.href]);
                }
            }, true);
            for (const button of document.querySelectorAll("#make button"))
                button.click();
            Promise.all(held.map(async ([name, href]) => {
                const bytes = await (await fetch(href)).arrayBuffer();
                const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
                return [name, Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("")];
            })).then(done);
        }));
        assert.deepEqual(files, expected, kind);
        assert.match(await opened.$eval("#scale", (shown) => shown.textContent), / 4 mm to a unit/);
    }
});

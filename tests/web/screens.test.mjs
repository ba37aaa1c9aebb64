// The page on other screens: a drawing buffer of the screen's own pixels,
// followed when they change, a drag turning it by CSS pixels; an emulated
// pixel ratio; a phone's screen and a narrow window, which it fits.
import assert from "node:assert/strict";
import { test } from "node:test";
import { canvasSizes, drag, open, openMug, resizeWindow, screenshot, settled, xkey } from "./browsers.mjs";
import { decode } from "./pictures.mjs";
import { ADDRESSES, ENGINES, TEXTS, TURNING, assertLike, desktopAfterDrag, served, tab } from "./suite.mjs";

const server = await served();
const SMALLEST = server.url + "#" + ADDRESSES[TEXTS.SMALLEST];
// Each engine at two device pixels to a CSS pixel.
const TWICE = { chrome: { args: ["--force-device-scale-factor=2"] },
                firefox: { prefs: { "layout.css.devPixelsPerPx": "2" } } };
// The desktop's picture of the TURNING drag, made once the first case needs it.
let desktop;
const desktopTurned = () => (desktop ||= desktopAfterDrag());

test("its drawing buffer is the screens pixels and a drag turns it by css pixels", async (t) => {
    for (const [kind, more] of ENGINES.map((engine) => [engine, TWICE[engine]])) {
        const opened = await tab(t, kind, { more });
        await openMug(opened, SMALLEST);
        assert.deepEqual(await canvasSizes(opened), [1024, 1024, 512, 512], kind);
        await drag(opened, TURNING);
        // Seen at the desktop's size, the picture of the same drag.
        assertLike(kind, "turned", decode(await screenshot(opened)).scaled(512), desktopTurned());
        if (kind === "chrome") {
            // A change of the canvas's device pixels is followed, and drawn
            // anew: a narrower window.
            await openMug(opened, SMALLEST);
            await resizeWindow(opened, { width: 400, height: 800 });
            await opened.waitForFunction(() => window.vessora.frames > 1);
            const frames = await settled(opened), [width, height, cssWidth, cssHeight] = await canvasSizes(opened);
            assert.deepEqual([frames, width, height], [2, 2 * cssWidth, 2 * cssHeight]);
            assert.ok(cssWidth < 400, `${cssWidth} CSS pixels across`);
        }
    }
});

test("firefox s own zoom gets a buffer of the screen s pixels", async (t) => {
    // Its device pixels as the browser snaps them to the screen's.  The
    // keys go to the window in front: this browser's alone, as no other
    // of this file's is open now.
    const zoomed = await tab(t, "firefox", { more: {} });
    await openMug(zoomed, SMALLEST);
    xkey("ctrl+plus");
    await zoomed.waitForFunction(() => window.vessora.frames > 1);
    const frames = await settled(zoomed);
    const [ratio, [width, height, cssWidth, cssHeight]] = [await zoomed.evaluate(() => devicePixelRatio),
                                                           await canvasSizes(zoomed)];
    assert.ok(ratio > 1, "zoomed in");
    assert.equal(frames, 2);
    assert.ok(Math.abs(width - cssWidth * ratio) <= 1, "the zoomed canvas's device pixels across");
    assert.ok(Math.abs(height - cssHeight * ratio) <= 1, "the zoomed canvas's device pixels down");
});

test("an emulated pixel ratio gets a buffer of as many pixels", async (t) => {
    // DevTools' device mode: a pixel ratio of 2 whose canvas the browser
    // reports in CSS pixels.
    const opened = await tab(t, "chrome");
    await opened.setViewport({ width: 800, height: 900, deviceScaleFactor: 2 });
    await openMug(opened, SMALLEST);
    await settled(opened);
    assert.deepEqual([await opened.evaluate(() => devicePixelRatio), await canvasSizes(opened)],
                     [2, [1024, 1024, 512, 512]]);
});

test("it fits a phone and a narrow window and turns there by css pixels", async (t) => {
    const fits = (opened) => opened.evaluate(() => document.documentElement.scrollWidth <= innerWidth &&
        document.getElementById("view").getBoundingClientRect().right <= innerWidth);
    for (const [name, viewport] of [["phone", { width: 375, height: 667, isMobile: true, hasTouch: true }],
                                    ["narrow", { width: 480, height: 700 }]]) {
        const opened = await tab(t, "chrome");
        await opened.setViewport(viewport);
        await open(opened, server.url);
        assert.ok(await opened.evaluate(() => document.documentElement.scrollWidth <= innerWidth),
                  `${name}: the question scrolls sideways`);
        await openMug(opened, SMALLEST);
        assert.ok(await fits(opened), `${name}: the page scrolls sideways`);
        const [width, height, cssWidth, cssHeight] = await canvasSizes(opened);
        assert.ok(width === height && height === cssWidth && cssWidth === cssHeight && width < 512,
                  `${name}: ${[width, height, cssWidth, cssHeight]}`);
        await drag(opened, TURNING, viewport.hasTouch ? "touch" : "mouse");
        assertLike("chrome", "turned", decode(await screenshot(opened)), desktopTurned().scaled(width));
    }
});
